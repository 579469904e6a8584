// "api", "api-key-reset", "credentials-set", "credentials-unset" and
// "webhook-create" against the emulator: output, exit status, the settings
// stored and what the service received.
#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

class CommandsAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Login();
    home_.Init();
    emulator_.ClearRequests();
  }
  std::string Service() const { return emulator_.HostURL("containers"); }

  e2e::Emulator emulator_;
  e2e::CsHome home_{emulator_};
};

TEST_F(CommandsAccount, ApiShowsAndSetsTheEndpointSettings) {
  auto view = home_.Cs({"api"});
  EXPECT_EQ(view.exitStatus, 0);
  // Two empty headers: the first padded to the label column, no fill after the last.
  EXPECT_EQ(view.out, std::string(26, ' ') + "\n" + "API Endpoint:          " + Service() +
                          "   \nAPI Version:           v1   \n" +
                          "Skip SSL Validation:   false   \n");

  auto set = home_.Cs({"api", Service(), "--skip-ssl-validation", "--api-version", "v1"});
  EXPECT_EQ(set.exitStatus, 0) << set.out;
  EXPECT_EQ(set.out, "Setting the API endpoint to " + Service() + "...\nOK\n");
  json config = home_.PluginConfig();
  EXPECT_EQ(config["api-skip-ssl-validation"], true);
  EXPECT_EQ(config["api-version"], "v1");
  EXPECT_NE(home_.Cs({"api"}).out.find("Skip SSL Validation:   true   \n"), std::string::npos);

  auto insecure = home_.Cs({"api", "http://x.localhost"});
  EXPECT_EQ(insecure.exitStatus, 1);
  EXPECT_EQ(insecure.out,
            "FAILED\nEndpoint insecure requires --insecure argument to attempt to connect, "
            "endpoint is http://x.localhost\n\n\n");

  // With --insecure it goes on; nothing answers there, so the marker stays.
  std::string http = "http://127.0.0.1:" + std::to_string(emulator_.Port());
  auto unreachable = home_.Cs({"api", http, "--insecure"});
  EXPECT_EQ(unreachable.exitStatus, 1);
  EXPECT_EQ(unreachable.out, "Insecure argument present...\nSetting the API endpoint to " + http +
                                 "...\nFAILED\nThe endpoint could not be accessed. Try again "
                                 "later.\n127.0.0.1 closed the connection without answering. Try "
                                 "again later.\n\n\n");
  EXPECT_EQ(home_.PluginConfig().value("api-cs-endpoint", ""), "api-cs-endpoint");
}

TEST_F(CommandsAccount, ApiShowsAnEndpointPasswordMasked) {
  const auto withUser = [](const std::string& url, const std::string& userInfo) {
    const size_t hostStart = url.find("://") + 3;
    return url.substr(0, hostStart) + userInfo + "@" + url.substr(hostStart);
  };
  const std::string http = "http://127.0.0.1:" + std::to_string(emulator_.Port());
  struct Case {
    std::vector<std::string> args;
    int exitStatus;
    std::string outStart;
  };
  for (const auto& c : std::vector<Case>{
           {{"api", withUser(Service(), "user:s3cret")},
            0,
            "Setting the API endpoint to " + withUser(Service(), "user:xxxxx") + "...\nOK\n"},
           // The stored endpoint keeps its password; the view masks it.
           {{"api"},
            0,
            std::string(26, ' ') + "\nAPI Endpoint:          " + withUser(Service(), "user:xxxxx") +
                "   \n"},
           {{"api", withUser("http://x.localhost", "user:s3cret")},
            1,
            "FAILED\nEndpoint insecure requires --insecure argument to attempt to connect, "
            "endpoint is http://user:xxxxx@x.localhost\n"},
           {{"api", withUser(http, "user:s3cret"), "--insecure"},
            1,
            // Last: its failure marker ends the endpoint of later commands.
            "Insecure argument present...\nSetting the API endpoint to " +
                withUser(http, "user:xxxxx") + "...\nFAILED\n"},
       }) {
    auto result = home_.Cs(c.args);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out;
    EXPECT_EQ(result.out.rfind(c.outStart, 0), 0u) << result.out;
    EXPECT_EQ(result.out.find("s3cret"), std::string::npos) << result.out;
  }
}

TEST_F(CommandsAccount, ApiKeyResetAsksFirst) {
  auto declined = home_.Cs({"api-key-reset"}, "n\n");
  EXPECT_EQ(declined.exitStatus, 1);
  EXPECT_EQ(declined.out, "Reset account API key? (Y/N)> n\nFAILED\nOperation cancelled\n\n\n");
  EXPECT_TRUE(emulator_.RequestsTo("POST", "/v1/keys").empty());

  auto confirmed = home_.Cs({"api-key-reset"}, "yes\n");
  EXPECT_EQ(confirmed.exitStatus, 0) << confirmed.out;
  EXPECT_EQ(confirmed.out, "Reset account API key? (Y/N)> yes\nOK\n");
  EXPECT_EQ(emulator_.RequestsTo("POST", "/v1/keys").size(), 1u);
}

TEST_F(CommandsAccount, CredentialsTravelOnlyInHeaders) {
  auto missing = home_.Cs({"credentials-set", "--infrastructure-username", "ops@example"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, "FAILED\nParameter --infrastructure-api-key is required\n\n\n");

  auto set = home_.Cs({"credentials-set", "--infrastructure-username", " ops@example ",
                       "--infrastructure-api-key=s3cr3t-key"},
                      "", {{"VELMORA_TRACE", "true"}});
  EXPECT_EQ(set.exitStatus, 0) << set.out;
  EXPECT_EQ(set.out, "OK\n");
  auto posts = emulator_.RequestsTo("POST", "/v1/credentials");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["headers"].value("X-Auth-Ironleaf-Username", ""), "ops@example");
  EXPECT_EQ(posts[0]["headers"].value("X-Auth-Ironleaf-Apikey", ""), "s3cr3t-key");
  EXPECT_EQ(posts[0].value("body", ""), "");
  EXPECT_EQ(set.err.find("s3cr3t-key"), std::string::npos);
  EXPECT_NE(set.err.find("X-Auth-Ironleaf-Username: ops@example"), std::string::npos);

  auto unset = home_.Cs({"credentials-unset"});
  EXPECT_EQ(unset.exitStatus, 0);
  EXPECT_EQ(unset.out, "OK\n");
  auto deletes = emulator_.RequestsTo("DELETE", "/v1/credentials");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_FALSE(deletes[0]["headers"].contains("X-Auth-Ironleaf-Apikey"));
}

TEST_F(CommandsAccount, WebhookCreateSendsTheRecord) {
  auto missing = home_.Cs({"webhook-create", "--url", "https://hooks.example/x"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, "FAILED\nParameter --cluster is required\n\n\n");

  auto created = home_.Cs({"webhook-create", "--cluster", "prod-east", "--type", "slack", "--url",
                           "  https://hooks.slack.example/T1/B2  ", "-s"});
  EXPECT_EQ(created.exitStatus, 0) << created.out;
  EXPECT_EQ(created.out, "OK\n");
  auto posts = emulator_.RequestsTo("POST", "/v1/clusters/prod-east/webhooks");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(
      json::parse(posts[0]["body"].get<std::string>()),
      (json{
          {"type", "slack"}, {"url", "https://hooks.slack.example/T1/B2"}, {"level", "Warning"}}));
  EXPECT_EQ(posts[0]["headers"].value("Content-Type", ""), "application/json");

  // The service decides about the values; its error is shown with its ID.
  auto refused = home_.Cs({"webhook-create", "--cluster", "prod-east", "--type", "teams", "--url",
                           "https://hooks.example/x", "--level", "Normal"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out.rfind("FAILED\n\nThe webhook type 'teams' is not supported; use slack.", 0),
            0u)
      << refused.out;
  EXPECT_NE(refused.out.find("(E0062)\nIncident ID: "), std::string::npos);
}

}  // namespace
