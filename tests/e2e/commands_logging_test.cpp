// logging-config-get, -create, -update and -rm against the emulator: the
// two titled tables and the filter, the collector settings, namespace
// configurations written through the update operation, the all-namespaces
// rule, removal by namespace or through the ID lookup, the failures of the
// flags, and the paths and bodies the service received.
#include "e2e/fresh_emulator_test.h"

namespace {

using nlohmann::json;

const std::string kKubernetesID = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";

class CommandsLogging : public e2e::FreshEmulatorTest<CommandsLogging> {
 public:
  // prod-east keeps the seed's "default" (syslog) and kubernetes
  // configurations and gets one without a log source, an application
  // configuration without host or paths and a worker one.
  static void Seed(json& state) {
    for (auto& cluster : state["clusters"]) {
      if (cluster["name"] != "prod-east") continue;
      auto& configs = cluster["loggingConfigs"];
      configs.push_back({{"namespace", "kube-system"},
                         {"loggingType", "syslog"},
                         {"remoteLogServer", "10.0.0.9"},
                         {"remoteLogPort", 601},
                         {"id", "no-source-1"}});
      configs.push_back({{"loggingType", "orvane"}, {"logSource", "application"}, {"id", "app-1"}});
      configs.push_back({{"loggingType", "syslog"},
                         {"remoteLogServer", "logs.velmora.example"},
                         {"remoteLogPort", 514},
                         {"logSource", "worker"},
                         {"id", "wrk-1"},
                         {"logSourcePaths", {"/var/log/syslog"}}});
    }
  }
};

// The log-source section of the seed above, unfiltered.
const std::string kLogSourceSection =
    "Logging Configurations\n"
    "Id                                     Source        Host                             Port   "
    "Protocol   Paths   \n" +
    kKubernetesID +
    "   kubernetes    ingest.logging.velmora.example   9091   orvane     "
    "/var/log/kubelet.log,/var/log/kube-proxy.log   \n"
    "app-1                                  application   -                                0      "
    "orvane     -   \n"
    "wrk-1                                  worker        logs.velmora.example             514    "
    "syslog     /var/log/syslog   \n"
    "\n";
const std::string kNamespaceSection =
    "Container Log Namespace Configurations\n"
    "Namespace     Host                   Port   Protocol   \n"
    "default       logs.velmora.example   514    syslog   \n"
    "kube-system   10.0.0.9               601    syslog   \n";
const std::string kRetrieving = "Retrieving cluster prod-east logging configurations...\nOK\n";

TEST_F(CommandsLogging, GetPrintsBothSectionsAndFilters) {
  // A configuration without a log source is a namespace configuration;
  // empty cells show "-", paths are joined by commas.
  auto all = home_->Cs({"logging-config-get", "prod-east"});
  EXPECT_EQ(all.exitStatus, 0) << all.err;
  EXPECT_EQ(all.out, kRetrieving + kLogSourceSection + kNamespaceSection);

  auto namespaces = home_->Cs({"logging-config-get", "prod-east", "--logsource", " namespaces "});
  EXPECT_EQ(namespaces.exitStatus, 0);
  EXPECT_EQ(namespaces.out, kRetrieving + kNamespaceSection);

  auto application = home_->Cs({"logging-config-get", "prod-east", "--logsource", "application"});
  EXPECT_EQ(application.exitStatus, 0);
  EXPECT_EQ(application.out, kRetrieving +
                                 "Logging Configurations\n"
                                 "Id      Source        Host   Port   Protocol   Paths   \n"
                                 "app-1   application   -      0      orvane     -   \n"
                                 "\n");

  // A source nobody uses leaves the header alone.
  auto ingress = home_->Cs({"logging-config-get", "prod-east", "--logsource", "ingress"});
  EXPECT_EQ(ingress.exitStatus, 0);
  EXPECT_EQ(
      ingress.out,
      kRetrieving + "Logging Configurations\nId   Source   Host   Port   Protocol   Paths   \n\n");

  auto empty = home_->Cs({"logging-config-get", "sandbox"});
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out,
            "Retrieving cluster sandbox logging configurations...\nOK\n"
            "Logging Configurations\nId   Source   Host   Port   Protocol   Paths   \n\n"
            "Container Log Namespace Configurations\nNamespace   Host   Port   Protocol   \n");
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                "GET /v1/logging/prod-east/loggingconfig",
                                "GET /v1/logging/prod-east/loggingconfig",
                                "GET /v1/logging/prod-east/loggingconfig",
                                "GET /v1/logging/prod-east/loggingconfig",
                                "GET /v1/logging/sandbox/loggingconfig",
                            }));
}

TEST_F(CommandsLogging, CreateWritesNamespaceConfigurationsByNamespace) {
  // Syslog written with a capital S, no port: 514, addressed by namespace.
  auto created = home_->Cs({"logging-config-create", "prod-east", "-n", "dev", "--type", "SysLog",
                            "--hostname", " logs.dev.example "});
  EXPECT_EQ(created.exitStatus, 0) << created.out;
  EXPECT_EQ(created.out,
            "Creating logging configuration for namespaces logs in cluster prod-east...\n"
            "OK\n"
            "Namespace   Host               Port   Protocol   \n"
            "dev         logs.dev.example   514    syslog   \n");
  // The namespace that has one already is written again, not refused.
  auto again = home_->Cs({"logging-config-create", "prod-east", "--namespace", "default", "--type",
                          "syslog", "--hostname", "h2", "--port", "1514", "--logsource", "worker"});
  EXPECT_EQ(again.exitStatus, 0) << again.out;
  EXPECT_EQ(again.out,
            "Creating logging configuration for namespaces logs in cluster prod-east...\n"
            "OK\n"
            "Namespace   Host   Port   Protocol   \n"
            "default     h2     1514   syslog   \n");
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                "PUT /v1/logging/prod-east/loggingconfig/namespaces/dev",
                                "PUT /v1/logging/prod-east/loggingconfig/namespaces/default",
                            }));
  EXPECT_EQ(BodiesOf("PUT", "/v1/logging/prod-east/loggingconfig/namespaces/dev"),
            std::vector<std::string>{
                R"({"namespace":"dev","loggingType":"syslog","remoteLogServer":"logs.dev.example",)"
                R"("remoteLogPort":514,"logSource":"namespaces"})"});
}

TEST_F(CommandsLogging, CreateForALogSourceSendsNoCollectorForOtherTypes) {
  auto created = home_->Cs({"logging-config-create", "prod-east", "--logsource", "ingress",
                            "--type", "Orvane", "--hostname", "ignored", "--port", "9"});
  EXPECT_EQ(created.exitStatus, 0) << created.out;
  ASSERT_EQ(
      created.out.rfind(
          "Creating logging configuration for ingress logs in cluster prod-east...\nOK\n"
          "Id                                     Source    Host   Port   Protocol   Paths   \n",
          0),
      0u)
      << created.out;
  EXPECT_EQ(
      created.out.substr(created.out.find("\n", created.out.find("Paths")) + 1 + 36),
      "   ingress   -      9091   orvane     /var/log/alb/ids/*.log,/var/log/alb/*-error.log   \n");
  EXPECT_EQ(RequestLines(),
            std::vector<std::string>{"POST /v1/logging/prod-east/loggingconfig/ingress"});
  EXPECT_EQ(BodiesOf("POST", "/v1/logging/prod-east/loggingconfig/ingress"),
            std::vector<std::string>{R"({"loggingType":"orvane","logSource":"ingress"})"});
}

TEST_F(CommandsLogging, UpdateAddressesNamespacesOrIDs) {
  // Only a type: every namespace ("*", encoded in the path).
  auto everyNamespace = home_->Cs(
      {"logging-config-update", "prod-east", "--type", "syslog", "--hostname", "all.example"});
  EXPECT_EQ(everyNamespace.exitStatus, 0) << everyNamespace.out;
  EXPECT_EQ(everyNamespace.out,
            "No namespace given, setting configuration for all namespaces.\n"
            "Updating log forwarding configuration for * in cluster prod-east...\n"
            "OK\n"
            "Namespace   Host          Port   Protocol   \n"
            "*           all.example   514    syslog   \n");

  // An ID with a log source: addressed by ID, shown as a log-source row.
  auto byID =
      home_->Cs({"logging-config-update", "prod-east", "--id", kKubernetesID, "--logsource",
                 "kubernetes", "--type", "syslog", "--hostname", "k.example", "--port", "6514"});
  EXPECT_EQ(byID.exitStatus, 0) << byID.out;
  EXPECT_EQ(byID.out,
            "Updating log forwarding configuration for " + kKubernetesID +
                " in cluster prod-east...\n"
                "OK\n"
                "Id                                     Source       Host        Port   Protocol   "
                "Paths   \n" +
                kKubernetesID +
                "   kubernetes   k.example   6514   syslog     "
                "/var/log/kubelet.log,/var/log/kube-proxy.log   \n");

  EXPECT_EQ(RequestLines(),
            (std::vector<std::string>{
                "PUT /v1/logging/prod-east/loggingconfig/namespaces/*",
                "PUT /v1/logging/prod-east/loggingconfig/kubernetes/" + kKubernetesID,
            }));
  EXPECT_EQ(BodiesOf("PUT", "/v1/logging/prod-east/loggingconfig/namespaces/*"),
            std::vector<std::string>{R"({"namespace":"*","loggingType":"syslog",)"
                                     R"("remoteLogServer":"all.example","remoteLogPort":514,)"
                                     R"("logSource":"namespaces"})"});
}

TEST_F(CommandsLogging, RmByNamespaceOrThroughTheIDLookup) {
  // The namespace wins over an ID.
  auto both =
      home_->Cs({"logging-config-rm", "prod-east", "--namespace", "default", "--id", "app-1"});
  EXPECT_EQ(both.exitStatus, 0) << both.out;
  EXPECT_EQ(both.out,
            "Deleting log forwarding configuration for default in cluster prod-east...\nOK\n");
  auto byID = home_->Cs({"logging-config-rm", "prod-east", "--id", "wrk-1"});
  EXPECT_EQ(byID.exitStatus, 0) << byID.out;
  EXPECT_EQ(byID.out, "Deleting logging configuration wrk-1 in cluster prod-east...\nOK\n");
  // Listed without a log source: removed by the namespace it lists.
  auto noSource = home_->Cs({"logging-config-rm", "prod-east", "--id", "no-source-1"});
  EXPECT_EQ(noSource.exitStatus, 0) << noSource.out;
  EXPECT_EQ(noSource.out,
            "Deleting logging configuration no-source-1 in cluster prod-east...\nOK\n");
  auto unknown = home_->Cs({"logging-config-rm", "prod-east", "--id", "wrk-"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out,
            "Deleting logging configuration wrk- in cluster prod-east...\n"
            "FAILED\nLogging configuration not found.\n\n\n");
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                "DELETE /v1/logging/prod-east/loggingconfig/namespaces/default",
                                "GET /v1/logging/prod-east/loggingconfig",
                                "DELETE /v1/logging/prod-east/loggingconfig/worker/wrk-1",
                                "GET /v1/logging/prod-east/loggingconfig",
                                "DELETE /v1/logging/prod-east/loggingconfig/namespaces/kube-system",
                                "GET /v1/logging/prod-east/loggingconfig",
                            }));
  auto left = home_->Cs({"logging-config-get", "prod-east", "--logsource", "worker"});
  EXPECT_EQ(
      left.out,
      kRetrieving + "Logging Configurations\nId   Source   Host   Port   Protocol   Paths   \n\n");
}

TEST_F(CommandsLogging, FlagFailuresComeBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> line;
    std::string out;  // the whole output, or its start for usage failures
  };
  const std::string usage = "FAILED\nIncorrect Usage.\n\nNAME:\n";
  const std::string idAlone =
      "FAILED\nAn ID alone does not name a logging configuration. Add --logsource with its log "
      "source, or --namespace for a namespace configuration.\n\n\n";
  const std::vector<Case> cases = {
      {{"logging-config-get"}, usage},
      {{"logging-config-create"}, usage},
      {{"logging-config-update"}, usage},
      {{"logging-config-rm"}, usage},
      {{"logging-config-create", "prod-east", "--logsource", "worker"},
       "FAILED\nParameter --type is required\n\n\n"},
      {{"logging-config-create", "prod-east", "--type", "orvane"},
       "FAILED\nParameter --logsource is required\n\n\n"},
      {{"logging-config-create", "prod-east", "-n", "dev", "--type", "Syslog", "--port", "514"},
       "FAILED\nParameter --hostname is required\n\n\n"},
      {{"logging-config-update", "prod-east", "--hostname", "h"},
       "FAILED\nParameter --type is required\n\n\n"},
      {{"logging-config-update", "prod-east", "--type", "syslog", "--logsource", "worker"}, usage},
      {{"logging-config-update", "prod-east", "--type", "syslog", "-n", "dev"},
       "FAILED\nParameter --hostname is required\n\n\n"},
      {{"logging-config-rm", "prod-east"},
       "FAILED\nParameter --namespace or --id is required\n\n\n"},
      // An ID names a configuration only with its log source or namespace.
      {{"logging-config-update", "prod-east", "--id", "app-1", "--type", "orvane"}, idAlone},
      {{"logging-config-update", "prod-east", "--id", "app-1", "--logsource", "namespaces",
        "--type", "syslog", "--hostname", "h"},
       idAlone},
  };
  for (const auto& c : cases) {
    auto result = home_->Cs(c.line);
    EXPECT_EQ(result.exitStatus, 1) << c.line.size();
    if (c.out == usage) {
      EXPECT_EQ(result.out.rfind(usage, 0), 0u) << result.out;
      EXPECT_NE(result.out.find("\t\t" + c.line[0] + " - "), std::string::npos) << result.out;
    } else {
      EXPECT_EQ(result.out, c.out) << c.line.size();
    }
  }
  EXPECT_EQ(RequestLines(), std::vector<std::string>{});
}

TEST_F(CommandsLogging, ServiceFailuresAreShownAsTheyCame) {
  auto unknown = home_->Cs({"logging-config-get", "no-such"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out.rfind("Retrieving cluster no-such logging configurations...\nFAILED\n\n"
                              "The specified cluster could not be found: no-such.",
                              0),
            0u)
      << unknown.out;
  auto missing = home_->Cs({"logging-config-update", "prod-east", "--id", "nope", "--logsource",
                            "worker", "--type", "orvane"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.out.find("FAILED\n\nThe logging configuration 'nope' could not be found."),
            std::string::npos)
      << missing.out;
  EXPECT_EQ(missing.out.find("OK"), std::string::npos);
}

}  // namespace
