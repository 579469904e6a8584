// Endpoint initialisation and the run sequence around every command:
// "init", auto-init after a new login, after "init" and with the failure
// marker, plain HTTP endpoints, help and usage errors, trace and fatal
// configuration errors, as the real binary does them against the emulator.
#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

const std::string kInsecure = "Insecure endpoint requires the --insecure flag. Endpoint is: ";
const std::string kUnreachable = "The endpoint could not be accessed. Try again later.";

class CommandsInit : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Login();
    emulator_.ClearRequests();
  }
  std::string Service() const { return emulator_.HostURL("containers"); }

  e2e::Emulator emulator_;
  e2e::CsHome home_{emulator_};
};

TEST_F(CommandsInit, InitChecksAndStoresTheEndpoint) {
  std::string hostPort = Service().substr(std::string("https://").size());
  auto result = home_.Cs({"init", "--host", hostPort});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out, "Using user provided API endpoint: " + Service() + "\nOK\n");
  json config = home_.PluginConfig();
  EXPECT_EQ(config.value("api-cs-endpoint", ""), Service());
  EXPECT_EQ(config.value("api-vk-endpoint", ""), emulator_.HostURL("api"));
  EXPECT_EQ(config.value("api-manual-init", ""), "true");
  EXPECT_EQ(config.value("api-is-dedicated", "x"), "");
  // "init" itself runs no auto-init: one probe of the given endpoint.
  auto requests = emulator_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/v1/config");
  EXPECT_EQ(requests[0]["headers"].value("Authorization", "none"), "none");

  // Later commands keep the retained endpoint quietly.
  auto clusters = home_.Cs({"kube-versions", "-s"});
  EXPECT_EQ(clusters.exitStatus, 0) << clusters.out;
  EXPECT_EQ(clusters.out.find("Using"), std::string::npos);
}

TEST_F(CommandsInit, PlainHTTPNeedsInsecureAndUnreachableEndpointsFail) {
  std::string http = "http://containers.localhost:" + std::to_string(emulator_.Port());
  auto refused = home_.Cs({"init", "--host", http});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "Using user provided API endpoint: " + http + "\nFAILED\n" + kInsecure +
                             http + "\n\n\n");
  EXPECT_FALSE(home_.PluginConfig().contains("api-cs-endpoint"));
  EXPECT_TRUE(emulator_.Requests().empty());

  // Allowed, but nothing answers plain HTTP there: the marker is stored.
  auto unreachable = home_.Cs({"init", "--host", http, "--insecure"});
  EXPECT_EQ(unreachable.exitStatus, 1);
  EXPECT_EQ(unreachable.out,
            "Using user provided API endpoint: " + http + "\nFAILED\n" + kUnreachable +
                "\ncontainers.localhost closed the connection without answering. Try again "
                "later.\n\n\n");
  EXPECT_EQ(home_.PluginConfig().value("api-cs-endpoint", ""), "api-cs-endpoint");
  EXPECT_EQ(home_.PluginConfig().value("api-manual-init", "unset"), "unset");
}

TEST_F(CommandsInit, EndpointPasswordIsShownMasked) {
  const std::string port = std::to_string(emulator_.Port());
  auto refused = home_.Cs({"init", "--host", "http://user:s3cret@containers.localhost:" + port});
  const std::string shown = "http://user:xxxxx@containers.localhost:" + port;
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "Using user provided API endpoint: " + shown + "\nFAILED\n" + kInsecure +
                             shown + "\n\n\n");
}

TEST_F(CommandsInit, RetainedPlainHTTPEndpointIsAcceptedByAutoInit) {
  e2e::Emulator plain({}, /*tls=*/false);
  e2e::CsHome home(plain);
  home.Login(plain.HostURL("api"));
  auto init = home.Cs({"init", "--host", plain.URL(), "--insecure"});
  ASSERT_EQ(init.exitStatus, 0) << init.out;
  EXPECT_EQ(init.out, "Using user provided API endpoint: " + plain.URL() + "\nOK\n");
  auto versions = home.Cs({"kube-versions"});
  EXPECT_EQ(versions.exitStatus, 0) << versions.out;
  EXPECT_EQ(versions.out, "OK\nVersion   \n1.8.11   \n1.9.7 (default)   \n1.10.1   \n");
}

TEST_F(CommandsInit, AutoInitOutsideTheRegionTableFailsEveryCommandButInit) {
  for (std::vector<std::string> line : std::vector<std::vector<std::string>>{
           {"clusters"}, {"initialize"}, {"clusters", "--bogus"}}) {
    auto result = home_.Cs(line);
    EXPECT_EQ(result.exitStatus, 1) << line[0];
    EXPECT_EQ(result.out, "FAILED\n" + kInsecure + "\n\n\n") << line[0];
  }
  // Help needs no endpoint: it is shown from the command table alone.
  EXPECT_EQ(home_.Cs({"help"}).exitStatus, 0);
  EXPECT_TRUE(emulator_.Requests().empty());
}

TEST_F(CommandsInit, NewLoginDropsTheManualEndpoint) {
  home_.Init();
  home_.SetTarget(emulator_.HostURL("api-eu"));
  auto result = home_.Cs({"clusters"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "FAILED\n" + kInsecure + "\n\n\n");
  EXPECT_EQ(home_.PluginConfig().value("api-manual-init", ""), "false");
}

TEST_F(CommandsInit, FailedCheckBeforeACommandKeepsTheEndpointChosenWithInit) {
  home_.Init();
  const auto stored = home_.PluginConfig();
  emulator_.AddFault({{"method", "GET"},
                      {"path", "/v1/config"},
                      {"status", 503},
                      {"body", R"({"errorMessage":"maintenance","errorCode":503})"}});
  auto failed = home_.Cs({"clusters"});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.out, "FAILED\n" + kUnreachable + "\n\n\n");
  EXPECT_TRUE(emulator_.RequestsTo("GET", "/v1/clusters").empty());
  const auto after = home_.PluginConfig();
  for (const char* key : {"api-cs-endpoint", "api-vk-endpoint", "api-manual-init"}) {
    EXPECT_EQ(after.value(key, ""), stored.value(key, "")) << key;
  }

  // Once the service answers again, the next command works unchanged.
  EXPECT_EQ(home_.Cs({"clusters", "-s"}).exitStatus, 0);
  EXPECT_FALSE(emulator_.RequestsTo("GET", "/v1/clusters").empty());
}

TEST_F(CommandsInit, FailureMarkerOfAFailedInitCountsAsNoRetainedEndpoint) {
  home_.Init();
  emulator_.AddFault({{"method", "GET"},
                      {"path", "/v1/config"},
                      {"status", 503},
                      {"body", R"({"errorMessage":"maintenance","errorCode":503})"}});
  auto failed = home_.Cs({"init", "--host", Service()});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(home_.PluginConfig().value("api-cs-endpoint", ""), "api-cs-endpoint");

  // The marker is not an endpoint: the next run derives none (insecure
  // allowed after "init"), cannot reach it and keeps the marker.
  emulator_.ClearRequests();
  auto again = home_.Cs({"clusters"}, "", {{"VELMORA_TRACE", "true"}});
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_EQ(again.out, "FAILED\n" + kUnreachable + "\n\n\n");
  EXPECT_NE(again.err.find("Retained endpoint: api-cs-endpoint\n"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("Validate endpoint: \n"), std::string::npos) << again.err;
  EXPECT_TRUE(emulator_.Requests().empty());
  EXPECT_EQ(home_.PluginConfig().value("api-cs-endpoint", ""), "api-cs-endpoint");

  // A new "init" mends it.
  home_.Init();
  EXPECT_EQ(home_.Cs({"clusters", "-s"}).exitStatus, 0);
}

TEST_F(CommandsInit, HelpUnknownCommandsAndUsageErrors) {
  home_.Init();
  auto general = home_.Cs({});
  EXPECT_EQ(general.exitStatus, 0);
  EXPECT_EQ(general.out.rfind("NAME:\n   velmora cs", 0), 0u);
  EXPECT_NE(general.out.find("\n   webhook-create            Register a webhook.\n"),
            std::string::npos);
  EXPECT_EQ(home_.Cs({"help"}).out, general.out);

  auto initHelp = home_.Cs({"help", "init"});
  EXPECT_EQ(initHelp.exitStatus, 0);
  EXPECT_EQ(initHelp.out.rfind("NAME:\n\t\tinit - Initialize the Orvane Cloud Deradorur Oreziva "
                               "plugin and get authentication tokens.\n\n\t\tUSAGE:\n\t\t   vk cs "
                               "init\n\t\t\n\t\tPARAMETERS:\n",
                               0),
            0u)
      << initHelp.out;
  EXPECT_EQ(home_.Cs({"init", "--help"}).out, initHelp.out);

  auto unknown = home_.Cs({"clusterz", "--json"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out,
            "'clusterz' is not a registered command. See 'vk cs help'.\n"
            "Did you mean 'clusters'?\n\n" +
                general.out);

  emulator_.ClearRequests();
  for (const auto& [line, reason] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"clusters", "--bogus"}, "flag provided but not defined: --bogus"},
           {{"webhook-create", "--cluster"}, "flag needs an argument: --cluster"},
           {{"clusters", "--json=maybe"}, "invalid boolean value \"maybe\" for flag --json"}}) {
    auto result = home_.Cs(line);
    EXPECT_EQ(result.exitStatus, 1) << line[0];
    auto help = home_.Cs({"help", line[0]});
    EXPECT_EQ(result.out, "FAILED\nIncorrect Usage.\n" + reason + "\n\n" + help.out);
  }
  EXPECT_TRUE(emulator_.RequestsTo("GET", "/v1/clusters").empty());

  auto api = home_.Cs({"api", "a", "b"});
  EXPECT_EQ(api.exitStatus, 1);
  EXPECT_EQ(api.out, "FAILED\nIncorrect Usage.\n\n" + home_.Cs({"help", "api"}).out + "\n");
}

TEST_F(CommandsInit, TraceMasksSecretsAndBrokenHostConfigurationIsFatal) {
  home_.Init();
  auto traced = home_.Cs({"kube-versions"}, "", {{"VELMORA_TRACE", "true"}});
  EXPECT_EQ(traced.exitStatus, 0);
  EXPECT_NE(traced.err.find("Performing auto-init\n"), std::string::npos);
  EXPECT_NE(traced.err.find("Validate endpoint: " + Service() + "\n"), std::string::npos);
  EXPECT_NE(traced.err.find("Authorization: [PRIVATE DATA HIDDEN]"), std::string::npos);
  std::string token = home_.workspace().HostConfig().value("IAMToken", "");
  ASSERT_GT(token.size(), 20u);
  EXPECT_EQ(traced.err.find(token.substr(7)), std::string::npos);

  // A host configuration that can be neither read nor rewritten.
  std::string hostFile = home_.workspace().ConfigDir() + "/config.json";
  std::filesystem::remove(hostFile);
  std::filesystem::create_directory(hostFile);
  auto fatal = home_.Cs({"clusters"});
  EXPECT_EQ(fatal.exitStatus, 1);
  EXPECT_EQ(fatal.out.rfind("configuration error: ", 0), 0u) << fatal.out;
  EXPECT_EQ(fatal.out.back(), '\n');
}

}  // namespace
