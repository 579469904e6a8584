// Shared set-up of the command end-to-end tests: the real container-service
// run as a child process against a cs-emulator, with a temporary
// VELMORA_HOME whose host configuration is written here (an identity token
// of the emulator, its account, the host API endpoint, English locale).
//
// The emulator is started from its own state with every cluster creation
// date replaced by a fixed distance from now (or by text that is no time
// stamp), so listings print the same relative times on every day.
#pragma once

#include <chrono>
#include <ctime>

#include "e2e/e2e_fixture.h"
#include "sdk/base/base64.h"

namespace e2e {

// The claims segment of a JWT ("Bearer " prefix allowed).
inline nlohmann::json JWTClaims(std::string token) {
  if (token.rfind("Bearer ", 0) == 0) token = token.substr(7);
  std::string segment = token.substr(token.find('.') + 1);
  segment = segment.substr(0, segment.find('.'));
  auto decoded = sdk::DecodeBase64(segment, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
  return nlohmann::json::parse(decoded.value_or(""), nullptr, false);
}

// `seconds` before now as 2006-01-02T15:04:05+0000.
inline std::string TimestampAgo(long long seconds) {
  std::time_t moment = std::time(nullptr) - seconds;
  std::tm utc{};
  gmtime_r(&moment, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+0000", &utc);
  return text;
}

// Cluster creation dates of the emulator used by these tests.
inline const std::map<std::string, std::string>& CreatedDates() {
  static const std::map<std::string, std::string> dates = {
      {"prod-east", TimestampAgo(3 * 24 * 3600 + 60)},
      {"legacy-app", TimestampAgo(45 * 24 * 3600)},
      {"staging-ci", TimestampAgo(2 * 3600 + 5)},
      {"sandbox", "last tuesday"},
  };
  return dates;
}

// An emulator whose state is the default one with CreatedDates().
inline std::unique_ptr<Emulator> StartCommandsEmulator(TempDir& scratch) {
  nlohmann::json state;
  {
    Emulator seedSource;
    state = seedSource.Hook("GET", "/_emulator/state");
  }
  for (auto& cluster : state["clusters"]) {
    auto date = CreatedDates().find(cluster["name"].get<std::string>());
    if (date != CreatedDates().end()) cluster["createdDate"] = date->second;
  }
  std::ofstream(scratch / "seed.json") << state.dump();
  return std::make_unique<Emulator>(std::vector<std::string>{"--seed", scratch / "seed.json"});
}

// One user's home: host configuration logged in to the emulator, the
// plug-in run directly.
class CsHome {
 public:
  explicit CsHome(const Emulator& emulator) : emulator_(emulator), workspace_(emulator) {}

  Workspace& workspace() { return workspace_; }
  std::string PluginConfigPath() const { return workspace_.PluginDir() + "/config.json"; }
  nlohmann::json PluginConfig() const { return workspace_.ReadJSON(PluginConfigPath()); }

  // Writes the host files: tokens of the seed's login, its account and
  // `apiEndpoint` (default https://api.localhost:<port>) as the target.
  void Login(std::string apiEndpoint = "") {
    if (apiEndpoint.empty()) apiEndpoint = emulator_.HostURL("api");
    nlohmann::json tokens = emulator_.Tokens();
    std::string access = "Bearer " + tokens["access_token"].get<std::string>();
    account_ = JWTClaims(access)["account"]["bss"].get<std::string>();
    std::filesystem::create_directories(workspace_.ConfigDir() + "/.cf");
    nlohmann::json host = {{"IAMToken", access},
                           {"IAMRefreshToken", tokens.value("refresh_token", "")},
                           {"Account", {{"GUID", account_}, {"Name", "Demo Account"}}},
                           {"Region", "us-south"},
                           {"Locale", "en_US"}};
    std::ofstream(workspace_.ConfigDir() + "/config.json") << host.dump(2);
    SetTarget(apiEndpoint);
  }
  // Changes the host API endpoint (a login elsewhere).
  void SetTarget(const std::string& apiEndpoint) {
    std::filesystem::create_directories(workspace_.ConfigDir() + "/.cf");
    std::ofstream(workspace_.ConfigDir() + "/.cf/config.json")
        << nlohmann::json{{"ConfigVersion", 3}, {"Target", apiEndpoint}}.dump(2);
  }
  const std::string& Account() const { return account_; }

  // container-service ARGS... (the host's command run).
  RunResult Cs(const std::vector<std::string>& args, const std::string& input = "",
               const EnvMap& extra = {}) const {
    return workspace_.Run(PluginBinary(), args, input, extra);
  }
  // Points the plug-in at the emulator's service name with "init".
  void Init() const {
    auto result = Cs({"init", "--host", emulator_.HostURL("containers")});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  }

 private:
  const Emulator& emulator_;
  Workspace workspace_;
  std::string account_;
};

// A suite that shares one emulator started on the seed, with a fresh home
// per test, logged in and initialised, and an empty request journal.
template <typename Suite>
class SharedEmulatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new TempDir();
    emulator_ = StartCommandsEmulator(*scratch_).release();
  }
  static void TearDownTestSuite() {
    delete emulator_;
    emulator_ = nullptr;
    delete scratch_;
    scratch_ = nullptr;
  }
  void SetUp() override {
    home_ = std::make_unique<CsHome>(*emulator_);
    home_->Login();
    home_->Init();
    emulator_->ClearRequests();
  }

  static inline TempDir* scratch_ = nullptr;
  static inline Emulator* emulator_ = nullptr;
  std::unique_ptr<CsHome> home_;
};

}  // namespace e2e
