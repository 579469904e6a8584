// alb-types, albs, alb-get and alb-configure against the emulator: the bytes
// printed with colour off (and the coloured labels), the quiet and JSON
// forms, usage and service failures, and what the service received. The
// changing command gets an emulator of its own so the listings always see
// the seed.
#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

class CommandsAlb : public e2e::SharedEmulatorTest<CommandsAlb> {
 protected:
  void TearDown() override { emulator_->Hook("DELETE", "/_emulator/faults"); }

  // "METHOD path" of every journaled request but the run sequence's
  // endpoint check.
  static std::vector<std::string> RequestLines() {
    std::vector<std::string> lines;
    for (const auto& entry : emulator_->Requests())
      if (entry["path"] != "/v1/config")
        lines.push_back(entry["method"].get<std::string>() + " " +
                        entry["path"].get<std::string>());
    return lines;
  }
};

const std::string kProdEastID = "f4c9a26d7a0c4b0db0e6a0f1b7e3c111";
const std::string kPrivateALB = "private-cr" + kProdEastID + "-alb1";
const std::string kPublicALB = "public-cr" + kProdEastID + "-alb1";

TEST_F(CommandsAlb, AlbTypesPlainQuietAndJSON) {
  auto plain = home_->Cs({"alb-types"});
  EXPECT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_EQ(plain.out, "OK\nALBs   \npublic   \nprivate   \n");

  auto quiet = home_->Cs({"alb-types", "-s"});
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.out, "   \npublic   \nprivate   \n");

  auto listing = home_->Cs({"alb-types", "--json"});
  EXPECT_EQ(listing.exitStatus, 0);
  EXPECT_EQ(listing.out, "[\n    \"public\",\n    \"private\"\n]");
  EXPECT_EQ(RequestLines(), std::vector<std::string>(3, "GET /v1/alb/albtypes"));
}

TEST_F(CommandsAlb, AlbsTableQuietAndJSON) {
  auto plain = home_->Cs({"albs", "--cluster", "prod-east"});
  EXPECT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_EQ(plain.out,
            "OK\n"
            "ALB ID                                            Enabled   Status     Type      "
            "ALB IP   \n" +
                kPrivateALB + "   false     disabled   private   -   \n" + kPublicALB +
                "    true      enabled    public    203.0.113.2   \n");
  EXPECT_EQ(RequestLines(), std::vector<std::string>{"GET /v1/alb/clusters/prod-east"});

  auto quiet = home_->Cs({"albs", "--cluster", "legacy-app", "-s"});
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.out, std::string(49 + 7 + 10 + 9 + 3, ' ') +
                           "\n"
                           "public-cra83be1f05d2c4e6f9a7b8c9d0e1f2a22-alb1   true   enabled   "
                           "public   -   \n");

  auto listing = home_->Cs({"albs", "--cluster", "prod-east", "--json"});
  EXPECT_EQ(listing.exitStatus, 0);
  EXPECT_EQ(listing.out.rfind("[\n    {\n        \"albID\": \"" + kPrivateALB + "\",\n", 0), 0u)
      << listing.out;
  EXPECT_EQ(listing.out.find("OK"), std::string::npos);
  json albs = json::parse(listing.out);
  ASSERT_EQ(albs.size(), 2u);
  EXPECT_EQ(albs[1]["albip"], "203.0.113.2");
  EXPECT_EQ(albs[1]["enable"], true);
}

TEST_F(CommandsAlb, AlbGetDetailsColourAndJSON) {
  auto plain = home_->Cs({"alb-get", "--albID", kPublicALB});
  EXPECT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_EQ(plain.out, "Retrieving alb " + kPublicALB +
                           "...\n"
                           "OK\n"
                           "ALB ID:\t\t\t" +
                           kPublicALB +
                           "\n"
                           "Cluster ID:\t\t" +
                           kProdEastID +
                           "\n"
                           "Type:\t\t\tpublic\n"
                           "Status:\t\t\tenabled\n"
                           "Enabled:\t\ttrue\n"
                           "ALB IP\t\t\t203.0.113.2\n"
                           "Replicas\t\t2\n");
  EXPECT_EQ(RequestLines(), std::vector<std::string>{"GET /v1/alb/albs/" + kPublicALB});

  auto coloured = home_->Cs({"alb-get", "--albID", kPrivateALB}, "", {{"VELMORA_COLOR", "true"}});
  EXPECT_EQ(coloured.exitStatus, 0);
  EXPECT_EQ(coloured.out.rfind("Retrieving alb \x1b[1;36m" + kPrivateALB + "\x1b[0m...\n", 0), 0u)
      << coloured.out;
  EXPECT_NE(coloured.out.find("\n\x1b[1;36mEnabled:\x1b[0m\t\tfalse\n"
                              "\x1b[1;36mALB IP\x1b[0m\t\t\t-\n"
                              "\x1b[1;36mReplicas\x1b[0m\t\t2\n"),
            std::string::npos)
      << coloured.out;

  auto record = home_->Cs({"alb-get", "--albID", kPrivateALB, "--json"});
  EXPECT_EQ(record.exitStatus, 0);
  EXPECT_EQ(record.out.rfind("{\n    \"albID\": \"" + kPrivateALB + "\",\n", 0), 0u) << record.out;
  EXPECT_EQ(json::parse(record.out)["state"], "disabled");
}

TEST_F(CommandsAlb, UsageAndServiceFailures) {
  struct Case {
    std::vector<std::string> line;
    std::string head;  // the output starts so
  };
  const std::string usage = "FAILED\nIncorrect Usage.\n";
  const std::vector<Case> cases = {
      {{"albs"}, "FAILED\nParameter --cluster is required\n\n"},
      {{"albs", "--cluster", "  "}, usage},
      {{"alb-get"}, "FAILED\nParameter --albID is required\n\n"},
      {{"alb-get", "--albID", "public-cr1234"}, usage},
      {{"alb-configure"}, "Configuring ALB...\nFAILED\nParameter --albID is required\n\n"},
      {{"alb-configure", "--albID", "cr1234", "--enable"}, "Configuring ALB...\n" + usage},
      {{"alb-configure", "--albID", kPrivateALB}, "Configuring ALB...\n" + usage},
      {{"alb-configure", "--albID", kPrivateALB, "--enable", "--disable"},
       "Configuring ALB...\n" + usage},
  };
  for (const auto& c : cases) {
    auto result = home_->Cs(c.line);
    EXPECT_EQ(result.exitStatus, 1) << c.line[0];
    EXPECT_EQ(result.out.rfind(c.head, 0), 0u) << result.out;
    if (c.head.find("Incorrect Usage.") != std::string::npos) {
      EXPECT_NE(result.out.find("vk cs " + c.line[0]), std::string::npos) << result.out;
    }
  }
  EXPECT_EQ(RequestLines(), std::vector<std::string>{});

  auto unknown = home_->Cs({"alb-get", "--albID", "public-crnothing-alb9"});
  EXPECT_EQ(unknown.exitStatus, 1);
  const std::string head =
      "Retrieving alb public-crnothing-alb9...\nFAILED\n\n"
      "The ALB 'public-crnothing-alb9' could not be found.  To list the ALBs of a cluster, run "
      "'vk cs albs --cluster <cluster>'. (E0060)\nIncident ID: ";
  EXPECT_EQ(unknown.out.rfind(head, 0), 0u) << unknown.out;

  emulator_->AddFault({{"method", "GET"}, {"path", "/v1/alb/albtypes"}, {"status", 500}});
  auto broken = home_->Cs({"alb-types"});
  EXPECT_EQ(broken.exitStatus, 1);
  EXPECT_EQ(broken.out.rfind("FAILED\n", 0), 0u) << broken.out;
  EXPECT_EQ(broken.out.find("OK"), std::string::npos);
}

// Enabling POSTs the whole record with two replicas; disabling DELETEs by ID
// and sends no body, though the trace still shows the record built.
TEST(CommandsAlbConfigure, EnableAndDisableRequests) {
  e2e::Emulator emulator;
  e2e::CsHome home(emulator);
  home.Login();
  home.Init();
  emulator.ClearRequests();

  auto enabled = home.Cs({"alb-configure", "--albID", kPrivateALB, "--enable"});
  EXPECT_EQ(enabled.exitStatus, 0) << enabled.out << enabled.err;
  EXPECT_EQ(enabled.out, "Configuring ALB...\nOK\n");
  auto posts = emulator.RequestsTo("POST", "/v1/alb/albs");
  ASSERT_EQ(posts.size(), 1u);
  json body = json::parse(posts[0]["body"].get<std::string>());
  EXPECT_EQ(body["albID"], kPrivateALB);
  EXPECT_EQ(body["enable"], true);
  EXPECT_EQ(body["numOfInstances"], "2");
  EXPECT_EQ(body["albip"], "");
  EXPECT_EQ(body["albType"], "");
  EXPECT_EQ(body["clusterID"], "");

  e2e::TempDir traceDir;
  const std::string trace = traceDir / "trace.log";
  auto disabled =
      home.Cs({"alb-configure", "--albID", kPrivateALB, "--disable", "--user-ip", " 10.0.0.5 "}, "",
              {{"VELMORA_TRACE", trace}});
  EXPECT_EQ(disabled.exitStatus, 0) << disabled.out << disabled.err;
  EXPECT_EQ(disabled.out, "Configuring ALB...\nOK\n");
  auto deletes = emulator.RequestsTo("DELETE", "/v1/alb/albs/" + kPrivateALB);
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0]["body"], "");
  const std::string traced = e2e::ReadFile(trace);
  const auto line = traced.find("Configuring ALB {");
  ASSERT_NE(line, std::string::npos) << traced;
  json record = json::parse(traced.substr(line + 16, traced.find('\n', line) - line - 16));
  EXPECT_EQ(record["enable"], false);
  EXPECT_EQ(record["albip"], "10.0.0.5");
  EXPECT_EQ(record["numOfInstances"], "2");

  auto state = home.Cs({"alb-get", "--albID", kPrivateALB, "--json"});
  EXPECT_EQ(json::parse(state.out)["state"], "disabled");

  // The service's refusal is the command's failure.
  auto refused =
      home.Cs({"alb-configure", "--albID", kPublicALB, "--enable", "--user-ip", "10.0.0.6"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out.rfind("Configuring ALB...\nFAILED\n\n", 0), 0u) << refused.out;
  EXPECT_NE(refused.out.find("(E0061)\nIncident ID: "), std::string::npos) << refused.out;
}

}  // namespace
