// The handlers through the dispatcher, over an in-memory context and a
// service client whose operations are replaced.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "fakes/capturing_logger.h"
#include "fakes/command_fixture.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/cluster_handler.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/models/command_table.h"
#include "plugin/resources/endpoint_settings.h"

namespace cs::commands {
namespace {

model::Cluster cluster(std::string name, std::string master, std::string target) {
  model::Cluster c;
  c.ID = name + "-id";
  c.Name = name;
  c.State = "normal";
  c.CreatedDate = "not a date";
  c.WorkerCount = 2;
  c.DataCenter = "dal10";
  c.MasterKubeVersion = std::move(master);
  c.TargetVersion = std::move(target);
  return c;
}

struct Calls {
  std::vector<std::string> log;
  std::vector<model::Cluster> clusters;
  std::optional<std::string> failure;  // error text every operation returns
  model::DedicatedConfig dedicated;
  std::vector<std::string> locations;
};

class FakeEndpoint : public resources::ZorvanEndpoint {
 public:
  explicit FakeEndpoint(Calls& calls) : calls_(calls) {}

  sdk::Result<std::vector<model::Cluster>> GetAllClusters() override {
    calls_.log.push_back("GetAllClusters");
    if (calls_.failure) return sdk::Error(*calls_.failure);
    return calls_.clusters;
  }
  sdk::Status EachCluster(const sdk::json::FieldSet&,
                          const std::function<void(const model::Cluster&)>& each) override {
    calls_.log.push_back("EachCluster");
    if (calls_.failure) return sdk::Error(*calls_.failure);
    for (const auto& cluster : calls_.clusters) each(cluster);
    return sdk::Ok();
  }
  sdk::Result<model::Cluster> GetCluster(const std::string& name, bool showResources) override {
    calls_.log.push_back("GetCluster " + name + (showResources ? " true" : " false"));
    if (calls_.failure) return sdk::Error(*calls_.failure);
    return calls_.clusters.at(0);
  }
  sdk::Result<std::vector<model::KubeVersion>> GetKubeVersions() override {
    calls_.log.push_back("GetKubeVersions");
    return std::vector<model::KubeVersion>{{1, 8, 11, false}, {1, 9, 7, true}};
  }
  sdk::Result<model::DedicatedConfig> IsDedicated() override {
    calls_.log.push_back("IsDedicated");
    return calls_.dedicated;
  }
  sdk::Status RegisterWebhook(const std::string& c, const std::string&, const std::string& type,
                              const std::string& url, const std::string& level) override {
    calls_.log.push_back("RegisterWebhook " + c + "|" + type + "|" + url + "|" + level);
    return sdk::Ok();
  }
  sdk::Result<std::vector<std::string>> GetDedicatedDataCenters() override {
    calls_.log.push_back("GetDedicatedDataCenters");
    if (calls_.failure) return sdk::Error(*calls_.failure);
    return calls_.locations;
  }
  sdk::Status SetCredentials() override {
    calls_.log.push_back("SetCredentials " + IronleafUsername + "|" + IronleafAPIKey);
    if (calls_.failure) return sdk::Error(*calls_.failure);
    return sdk::Ok();
  }

 private:
  Calls& calls_;
};

class HandlersTest : public fakes::CommandFixture {
 protected:
  HandlersTest() {
    serveEndpoint([this](const std::string& user, const std::string& key) {
      auto endpoint = std::make_unique<FakeEndpoint>(calls_);
      endpoint->IronleafUsername = user;
      endpoint->IronleafAPIKey = key;
      return endpoint;
    });
  }

  Calls calls_;
};

TEST_F(HandlersTest, EveryTableCommandHasAnAction) {
  auto app = GetCLIApp(context_.Context(), ui());
  ASSERT_EQ(app.commands.size(), models::CLICommands().size());
  for (const auto& command : app.commands) EXPECT_TRUE(command.action) << command.Name();
}

TEST_F(HandlersTest, ClustersTableWithUpdateHintForTheLastOutdatedCluster) {
  calls_.clusters = {cluster("a", "1.7.4_1502", "1.7.4"), cluster("b", "1.7.4_1502", "1.8.1"),
                     cluster("c", "1.8.0_1", "1.9.2"), cluster("d", "1.9.2", "")};
  calls_.clusters[3].State = "";
  EXPECT_EQ(run({"clusters"}), 0);
  const std::string hint = std::string("* Run cluster-update to update to version 1.9.2. For ") +
                           "update steps and Kubernetes version notes, see the docs: " +
                           settings::ClusterReleaseNotesURL + "\n";
  EXPECT_EQ(output(),
            "OK\n"
            "Name   ID     State    Created      Workers   Datacenter   Version   \n"
            "a      a-id   normal   not a date   2         dal10        1.7.4_1502   \n"
            "b      b-id   normal   not a date   2         dal10        1.7.4_1502*   \n"
            "c      c-id   normal   not a date   2         dal10        1.8.0_1*   \n"
            "d      d-id   -        not a date   2         dal10        1.9.2   \n"
            "\n" +
                hint + "\n");
  EXPECT_EQ(calls_.log, std::vector<std::string>{"EachCluster"});
}

TEST_F(HandlersTest, ClustersQuietAndEmpty) {
  fakes::CapturingLogger trace;
  EXPECT_EQ(run({"clusters", "-s"}), 0);
  EXPECT_EQ(output(), std::string(7 * 3, ' ') + "\n");
  EXPECT_NE(trace.Text().find("Set header to blank\n"), std::string::npos);
  EXPECT_EQ(run({"clusters"}), 0);
  EXPECT_EQ(output(), "OK\nName   ID   State   Created   Workers   Datacenter   Version   \n");
  EXPECT_EQ(run({"clusters", "--json"}), 0);
  EXPECT_EQ(output(), "null");
}

TEST_F(HandlersTest, ClusterGetDetailsAddonsAndVlans) {
  model::Cluster c = cluster("prod", "1.8.0_1", "1.9.2");
  c.CreatedDate = "2017-09-25T14:44:18+0000";
  c.ServerURL = "https://m:1";
  c.IngressHostname = "prod.example";
  c.Addons = {{"kube-dns", true}, {"dashboard", false}};
  c.Vlans = {{"v1", {{"s", {}, true, false, "10.0.0.0/29"}, {"t", {}, false, true, "10.1.0.0/24"}}},
             {"v2", {}}};
  calls_.clusters = {c};
  EXPECT_EQ(run({"cluster-get", "prod", "--showResources", "extra"}), 0);
  EXPECT_EQ(output(),
            "Retrieving cluster prod and all it's resources...\n"
            "OK\n\n"
            "Name:\t\t\tprod\n"
            "ID:\t\t\tprod-id\n"
            "State:\t\t\tnormal\n"
            "Created:\t\t2017-09-25T14:44:18+0000\n"
            "Datacenter:\t\tdal10\n"
            "Master URL:\t\thttps://m:1\n"
            "Ingress subdomain:\tprod.example\n"
            "Ingress secret:\t\t-\n"
            "Workers:\t\t2\n"
            "Version:\t\t1.8.0_1* (1.9.2 latest)\n"
            "\n* Run cluster-update to update to version 1.9.2. For update steps and Kubernetes "
            "version notes, see the docs: " +
                std::string(settings::ClusterReleaseNotesURL) +
                "\n\n"
                "\nAddons\n"
                "Name        Enabled   \n"
                "kube-dns    true   \n"
                "dashboard   false   \n"
                "\nVLANs\n"
                "VLAN ID   Subnet CIDR   Public   User-managed   \n"
                "v1        10.0.0.0/29   true     false   \n"
                "v1        10.1.0.0/24   false    true   \n");
  EXPECT_EQ(calls_.log.back(), "GetCluster prod true");
  EXPECT_EQ(run({"cluster-get", "prod", "--json", "--showResources"}), 0);
  EXPECT_EQ(calls_.log.back(), "GetCluster prod false");
  EXPECT_THAT(output(), testing::StartsWith("{\n    \"id\": \"prod-id\",\n"));
  EXPECT_EQ(output().back(), '}');
}

TEST_F(HandlersTest, ClusterGetWithoutNameOrWithAServiceError) {
  EXPECT_EQ(run({"cluster-get"}), 1);
  EXPECT_EQ(output(), "FAILED\nCluster name or id is required.\n\n");
  calls_.failure =
      R"({"incidentID":"inc-9","code":"E0006","description":"The cluster was not found.","recoveryCLI":"Run 'vk cs clusters'.","type":"Provisioning"})";
  EXPECT_EQ(run({"cluster-get", "nope"}), 1);
  EXPECT_EQ(output(),
            "Retrieving cluster nope...\nFAILED\n\nThe cluster was not found.  Run 'vk cs "
            "clusters'. (E0006)\nIncident ID: inc-9\n");
}

TEST_F(HandlersTest, KubeVersions) {
  EXPECT_EQ(run({"kube-versions"}), 0);
  EXPECT_EQ(output(), "OK\nVersion   \n1.8.11   \n1.9.7 (default)   \n");
  EXPECT_EQ(run({"kube-versions", "--s"}), 0);
  EXPECT_EQ(output(), "   \n1.8.11   \n1.9.7 (default)   \n");
}

TEST_F(HandlersTest, IsDedicatedUsesTheCacheOrAsksOnceAndStoresTheAnswer) {
  EXPECT_EQ(run({"kube-versions"}), 0);
  EXPECT_EQ(calls_.log, std::vector<std::string>{"GetKubeVersions"});

  fakes::CapturingLogger trace;
  ASSERT_TRUE(context_.PluginConfig().Set("api-is-dedicated", "maybe"));
  calls_.log.clear();
  calls_.dedicated = {"dedicated.example", "10.0.0.1"};
  EXPECT_EQ(run({"kube-versions"}), 0);
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"IsDedicated", "GetKubeVersions"}));
  EXPECT_NE(trace.Text().find("An error occurred while checking if the config is dedicated "
                              "strconv.ParseBool: parsing \"maybe\": invalid syntax"),
            std::string::npos);
  EXPECT_EQ(context_.PluginConfig().GetString("api-is-dedicated").value(), "true");
}

TEST_F(HandlersTest, OnlyHandlersWhoseCommandsDependOnTheAccountKindAskForIt) {
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"kube-versions"}, {"IsDedicated", "GetKubeVersions"}},
      {{"webhook-create", "--cluster", "c1", "--type", "slack", "--url", "u", "-s"},
       {"RegisterWebhook c1|slack|u|Warning"}},
  };
  for (const auto& [line, requests] : cases) {
    ASSERT_TRUE(context_.PluginConfig().Set("api-is-dedicated", ""));
    calls_.log.clear();
    EXPECT_EQ(run(line), 0) << line[0];
    EXPECT_EQ(calls_.log, requests) << line[0];
  }
}

TEST_F(HandlersTest, NotLoggedInFailsBeforeAnyRequest) {
  fakes::MemoryPluginContext loggedOut(R"({})", R"({"ConfigVersion": 3})");
  CliApp app = GetCLIApp(loggedOut.Context(), ui());
  for (const char* command : {"clusters", "webhook-create", "credentials-unset", "api-key-reset"}) {
    ui_->ClearOutput();
    EXPECT_THROW(app.Run({"kube", command}), CommandFailure);
    EXPECT_EQ(output(), "FAILED\nThe client is not yet configured. Run `vk login`.\n\n");
  }
  EXPECT_TRUE(calls_.log.empty());
}

TEST_F(HandlersTest, WebhookCreateRequiredValuesInOrderAndDefaultLevel) {
  EXPECT_EQ(run({"webhook-create"}), 1);
  EXPECT_EQ(output(), "FAILED\nParameter --cluster is required\n\n");
  EXPECT_EQ(run({"webhook-create", "--cluster", "c1", "--url", "u"}), 1);
  EXPECT_EQ(output(), "FAILED\nParameter --type is required\n\n");
  EXPECT_EQ(run({"webhook-create", "--cluster", "c1", "--type", "teams", "--url", " https://h/x "}),
            0);
  EXPECT_EQ(output(), "OK\n");
  EXPECT_EQ(calls_.log, std::vector<std::string>{"RegisterWebhook c1|teams|https://h/x|Warning"});
}

TEST_F(HandlersTest, CredentialsSetSendsTheValuesOnlyAsClientCredentials) {
  EXPECT_EQ(run({"credentials-set", "--infrastructure-username", "u"}), 1);
  EXPECT_EQ(output(), "FAILED\nParameter --infrastructure-api-key is required\n\n");
  EXPECT_EQ(
      run({"credentials-set", "--infrastructure-username", "u", "--infrastructure-api-key=k3y"}),
      0);
  EXPECT_EQ(output(), "OK\n");
  EXPECT_EQ(calls_.log, std::vector<std::string>{"SetCredentials u|k3y"});
}

TEST_F(HandlersTest, ApiKeyResetAnsweredNoIsCancelled) {
  fakes::StringUI ui("n\n");
  CliApp app = GetCLIApp(context_.Context(), *ui);
  EXPECT_THROW(app.Run({"kube", "api-key-reset"}), CommandFailure);
  EXPECT_EQ(ui.Output(), "Reset account API key? (Y/N)> n\nFAILED\nOperation cancelled\n\n");
}

TEST_F(HandlersTest, ApiViewAndUsage) {
  EXPECT_EQ(run({"api"}), 0);
  EXPECT_EQ(output(), std::string(26, ' ') + "\n" +
                          "API Endpoint:          " + resources::APIEndpointDefault() +
                          "   \nAPI Version:           v1   \n"
                          "Skip SSL Validation:   false   \n");
  EXPECT_EQ(run({"api", "a", "b"}), 1);
  EXPECT_THAT(output(), testing::StartsWith("FAILED\nIncorrect Usage.\n\nNAME:\n\t\tapi - "));
  EXPECT_EQ(run({"api", "http://x"}), 1);
  EXPECT_EQ(output(),
            "FAILED\nEndpoint insecure requires --insecure argument to attempt to connect, "
            "endpoint is http://x\n\n");
}

TEST(GetDatacenterForAcctTest, DedicatedLocationOrFirstArgument) {
  Calls calls;
  FakeEndpoint endpoint(calls);
  EXPECT_EQ(GetDatacenterForAcct(false, {"dal10", "x"}, endpoint).value(), "dal10");
  EXPECT_EQ(GetDatacenterForAcct(false, {}, endpoint).error().Text(),
            "This is a public account and requires the datacenter to be specified");
  EXPECT_TRUE(calls.log.empty());

  calls.locations = {"dal12", "dal10"};
  EXPECT_EQ(GetDatacenterForAcct(true, {"ignored"}, endpoint).value(), "dal12");
  calls.locations.clear();
  EXPECT_FALSE(GetDatacenterForAcct(true, {}, endpoint).ok());
  calls.failure = "unable to connect to https://x/v1/dedicated/datacenter";
  EXPECT_EQ(GetDatacenterForAcct(true, {}, endpoint).error().Text(), *calls.failure);
}

}  // namespace
}  // namespace cs::commands
