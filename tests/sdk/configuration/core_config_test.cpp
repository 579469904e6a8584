/*
 * Exercises the object that plug-ins use to read and change the configuration, which spreads its
 * values over a host file and a Cloud Foundry file. Each file is loaded on the first access that
 * needs it, and created with defaults if it is missing. Setters read the file again under a lock
 * before they write, so changes by other processes survive. Failures do not come back from
 * accessors or setters but go to the handler passed at construction. Most tests therefore prepare
 * the files first, then act through the object, and then read the files directly to see what was
 * stored.
 */
#include "sdk/configuration/core_config.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <set>

#include "build_settings.h"
#include "fakes/counting_file_system.h"
#include "fakes/temp_velmora_home.h"
#include "sdk/configuration/paths.h"

namespace sdk::configuration {
namespace {

using fakes::TempVelmoraHome;

// Reads the file itself, not a config object, so a check through it proves that a value was stored
// and not merely remembered.
nlohmann::json readJson(const std::string& path) {
  return nlohmann::json::parse(TempVelmoraHome::Read(path));
}

// Gives each test its own home directory and gathers the errors of the config objects it creates.
class CoreConfigTest : public ::testing::Test {
 protected:
  // Each call makes a separate object. Its handler holds the fixture's pointer, so the object must
  // not be used after the fixture is gone.
  std::shared_ptr<ReadWriter> config() {
    return NewCoreConfig([this](const Error& error) { errors_.push_back(error.Text()); });
  }
  // To be seen by a first load, content must be written before the first accessor call. Written
  // later, it stands for a change made by another process.
  void writeVK(const std::string& content) { TempVelmoraHome::Write(ConfigFilePath(), content); }
  void writeCF(const std::string& content) { TempVelmoraHome::Write(CFConfigFilePath(), content); }

  TempVelmoraHome home_;
  std::vector<std::string> errors_;
};

// An ID needs exactly three parts separated by colons; two or four give an empty name. The middle
// part must match in full for "yp", so "ypx" gives nothing, while both "ys" and "ys1" count as
// staging. A first part of "dedicated" decides the name by itself, whatever the middle part is.
TEST(CloudNameTest, FromRegionID) {
  const std::pair<const char*, const char*> cases[] = {
      {"orvane:yp:us-south", "velmora"},
      {"orvane:ys1:eu-gb", "staging"},
      {"orvane:ys:eu-gb", "staging"},
      {"orvane:xx:a", ""},
      {"dedicated:acme:a", "dedicated"},
      {"orvane:yp", ""},
      {"orvane:yp:a:b", ""},
      {"", ""},
      {"orvane:ypx:a", ""},
  };
  for (const auto& [regionID, name] : cases)
    EXPECT_EQ(CloudNameOfRegionID(regionID), name) << regionID;
}

TEST_F(CoreConfigTest, NothingIsReadOrWrittenBeforeTheFirstAccessor) {
  auto core = config();
  EXPECT_FALSE(FileExists(ConfigFilePath()));
  // The first accessor of a host value loads the host file and, as there is none, creates it. The
  // Cloud Foundry file follows only when APIEndpoint asks for it.
  EXPECT_EQ(core->Locale(), "");
  EXPECT_TRUE(FileExists(ConfigFilePath()));
  EXPECT_FALSE(FileExists(CFConfigFilePath()));  // only the file asked for
  EXPECT_EQ(core->APIEndpoint(), "");
  EXPECT_EQ(readJson(CFConfigFilePath())["UAAOAuthClient"], "cf");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(CoreConfigTest, AccessorsReadTheirFiles) {
  writeVK(R"({"Region": "us-south", "RegionID": "orvane:yp:us-south", "RegionType": "public",
      "Account": {"GUID": "acc"}, "ResourceGroup": {"GUID": "rg", "Name": "default"},
      "Trace": "false", "Locale": "de_DE", "CheckCLIVersionDisabled": true, "HTTPTimeout": 60})");
  writeCF(R"({"ConfigVersion": 3, "Target": "https://api.x", "APIVersion": "2.0",
      "AuthorizationEndpoint": "https://login.x", "SpaceFields": {"GUID": "s", "Name": "dev"},
      "OrganizationFields": {"GUID": "o"}, "Locale": "fr_FR", "SSLDisabled": true})");
  auto core = config();
  // The name is stored under "Region" and the identifier under "RegionID", but the Region value
  // takes the identifier first.
  EXPECT_EQ(core->Region(), (Region{"orvane:yp:us-south", "us-south", "public"}));
  EXPECT_EQ(core->CloudName(), "velmora");
  EXPECT_EQ(core->CloudType(), "public");
  EXPECT_EQ(core->Account().GUID, "acc");
  EXPECT_TRUE(core->HasAccount());
  EXPECT_TRUE(core->HasResourceGroup());
  EXPECT_EQ(core->Locale(), "de_DE");  // the host record, not the Cloud Foundry one
  EXPECT_TRUE(core->CheckCLIVersionDisabled());
  EXPECT_EQ(core->HTTPTimeout(), 60);
  // The file has no CLIInfoEndpoint, so the accessor falls back to the one from the build
  // settings.
  EXPECT_EQ(core->CLIInfoEndpoint(), settings::HostCLIInfoEndpoint);
  EXPECT_EQ(core->APIEndpoint(), "https://api.x");
  EXPECT_TRUE(core->HasAPIEndpoint());
  EXPECT_EQ(core->AuthenticationEndpoint(), "https://login.x");
  EXPECT_TRUE(core->HasSpace());
  EXPECT_FALSE(core->HasOrganization());  // a GUID without a name
  EXPECT_TRUE(core->IsSSLDisabled());
  // Neither file holds a token, so having an account and an endpoint is not enough to count as
  // logged in.
  EXPECT_FALSE(core->IsLoggedIn());
  EXPECT_TRUE(core->PluginRepos().empty());  // the file exists, so no default entry
}

// The locale lookup at start-up and the plug-in context are two readers of
// one process: each host file is read once, without a lock.
TEST_F(CoreConfigTest, ReadersOfOneProcessReadEachFileOnce) {
  writeVK(R"({"Locale": "de_DE", "IAMToken": "Bearer a"})");
  writeCF(R"({"ConfigVersion": 3, "Target": "https://api.x"})");
  // Installed before the two config objects exist, so that it counts every read they cause.
  fakes::CountingFileSystem files;
  auto first = config();
  auto second = config();

  EXPECT_EQ(first->Locale(), "de_DE");
  // The second object is separate from the first, yet it must be served from what the process
  // already read, which the read count of 1 below confirms.
  EXPECT_EQ(second->Locale(), "de_DE");
  EXPECT_EQ(first->APIEndpoint(), "https://api.x");
  EXPECT_EQ(second->APIEndpoint(), "https://api.x");
  EXPECT_EQ(files.Reads(ConfigFilePath()), 1);
  EXPECT_EQ(files.Reads(CFConfigFilePath()), 1);
  EXPECT_FALSE(FileExists(ConfigFilePath() + ".lock"));
  EXPECT_FALSE(FileExists(CFConfigFilePath() + ".lock"));

  // A later reader starts from what this process wrote.
  second->SetIAMToken("Bearer b");
  // The third object causes no read of its own. The two reads counted are the first load and the
  // one SetIAMToken does under its lock.
  EXPECT_EQ(config()->IAMToken(), "Bearer b");
  EXPECT_EQ(files.Reads(ConfigFilePath()), 2);  // the one re-read under the lock
  EXPECT_EQ(files.Writes(ConfigFilePath()), 1);
  EXPECT_TRUE(errors_.empty());
}

// Names match by simple case folding, one character to one character. The capital sharp s
// therefore matches the small one, but "SS" does not, because that would need one character to
// fold into two.
TEST_F(CoreConfigTest, PluginRepoIgnoresLetterCase) {
  auto core = config();
  core->SetPluginRepo({"Straße-Ärger", "https://b"});
  // Adds a second entry of the same name and does not replace the default one, which is there
  // because no host file existed. A lookup returns the earlier entry.
  core->SetPluginRepo({"Velmora", "https://second"});
  struct Case {
    const char* name;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {"VELMORA", settings::HostPluginRepoURL},  // the first of the two entries
      {"velmora", settings::HostPluginRepoURL},
      {"STRASSE-ÄRGER", std::nullopt},  // full folding is not simple folding
      {"straße-ärger", "https://b"},
      {"STRAẞE-ÄRGER", "https://b"},
      {"Velmor", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<PluginRepo> repo = core->PluginRepo(c.name);
    EXPECT_EQ(repo ? std::optional<std::string>(repo->URL) : std::nullopt, c.url) << c.name;
  }
  core->UnSetPluginRepo("velMORA");
  core->UnSetPluginRepo("absent");
  std::vector<PluginRepo> left = core->PluginRepos();
  EXPECT_EQ(left, (std::vector<PluginRepo>{{"Straße-Ärger", "https://b"},
                                           {"Velmora", "https://second"}}));
  core->UnSetPluginRepo("STRAßE-äRGER");
  core->UnSetPluginRepo("Velmora");
  // Removing the last entry leaves an empty array in the file, not null, so the list still counts
  // as present.
  EXPECT_EQ(readJson(ConfigFilePath())["PluginRepos"], nlohmann::json::array());
}

TEST_F(CoreConfigTest, SettersTouchTheirFilesAndDropUnknownKeys) {
  writeVK(R"({"Locale": "en_US", "Legacy": "x"})");
  writeCF(R"({"ConfigVersion": 3, "Legacy": "y"})");
  auto core = config();

  // Trace is kept in both files, so one call must change both. Each file is rewritten from its
  // decoded record, which is why the "Legacy" keys disappear while the known Locale stays.
  core->SetTrace("true");
  EXPECT_EQ(core->Trace(), "true");
  EXPECT_EQ(readJson(ConfigFilePath())["Trace"], "true");
  EXPECT_EQ(readJson(CFConfigFilePath())["Trace"], "true");
  EXPECT_FALSE(readJson(ConfigFilePath()).contains("Legacy"));
  EXPECT_FALSE(readJson(CFConfigFilePath()).contains("Legacy"));
  EXPECT_EQ(readJson(ConfigFilePath())["Locale"], "en_US");

  // The two tokens go to different files: the IAM token to the host file, the UAA token to the
  // Cloud Foundry file as "AccessToken".
  core->SetIAMToken("Bearer t");
  core->SetUAAToken("bearer u");
  EXPECT_EQ(readJson(ConfigFilePath())["IAMToken"], "Bearer t");
  EXPECT_EQ(readJson(CFConfigFilePath())["AccessToken"], "bearer u");
  EXPECT_TRUE(core->IsLoggedIn());
  EXPECT_EQ(TempVelmoraHome::Mode(ConfigFilePath()), 0600);
  EXPECT_EQ(TempVelmoraHome::Mode(CFConfigFilePath()), 0600);
}

TEST_F(CoreConfigTest, ClearsEmptyTheirFields) {
  auto core = config();
  core->SetRegion({"orvane:yp:us-south", "us-south", "public"});
  core->SetConsoleEndpoint("https://console.x");
  core->SetAPIEndpoint("https://api.x");
  core->SetIAMToken("Bearer i");
  core->SetIAMRefreshToken("r");
  core->SetAccount({"g", "n", "o"});
  core->SetResourceGroup({"rg", "default", "active", true, "q"});
  core->SetUAAToken("bearer u");
  core->SetUAARefreshToken("ur");
  core->SetSpaceFields({"s", "dev", true});
  core->SetOrganizationFields({"o", "org", {}});

  // Clears the endpoints and the region's identifier and name, but keeps the region type and the
  // login.
  core->ClearAPIInfo();
  EXPECT_EQ(core->APIEndpoint(), "");
  EXPECT_EQ(core->Region(), (Region{"", "", "public"}));
  EXPECT_EQ(core->ConsoleEndpoint(), "");
  EXPECT_EQ(core->IAMToken(), "Bearer i");

  // Ends both logins and drops everything chosen under them: account, resource group, organization
  // and space. The region type outlives this call too.
  core->ClearSession();
  EXPECT_EQ(core->IAMToken(), "");
  EXPECT_EQ(core->IAMRefreshToken(), "");
  EXPECT_EQ(core->Account(), Account{});
  EXPECT_EQ(core->ResourceGroup(), ResourceGroup{});
  EXPECT_EQ(core->UAAToken(), "");
  EXPECT_EQ(core->UAARefreshToken(), "");
  EXPECT_EQ(core->SpaceFields(), SpaceFields{});
  EXPECT_EQ(core->OrganizationFields(), OrganizationFields{});
  // The checks so far went through the object; these show that the cleared values also reached the
  // disk.
  nlohmann::json vk = readJson(ConfigFilePath());
  EXPECT_EQ(vk["IAMToken"], "");
  EXPECT_EQ(vk["RegionType"], "public");
}

TEST_F(CoreConfigTest, OldCloudFoundryVersionLoadsEmptyAndIsRewrittenAs3) {
  writeCF(R"({"ConfigVersion": 2, "Target": "https://api.x", "UAAOAuthClient": "cf"})");
  auto core = config();
  EXPECT_EQ(core->APIEndpoint(), "");
  // Any setter will do here. It makes the file be written, and the old Target and client, which
  // were dropped on loading, are then gone from the disk as well.
  core->SetAPIVersion("2.0");
  nlohmann::json cf = readJson(CFConfigFilePath());
  EXPECT_EQ(cf["ConfigVersion"], 3);
  EXPECT_EQ(cf["UAAOAuthClient"], "");
  EXPECT_EQ(cf["Target"], "");
}

TEST_F(CoreConfigTest, SetterKeepsWhatTheHostWroteAfterTheLoad) {
  auto core = config();
  // Loads the host record before the file changes. It also creates the file, which the next read
  // depends on.
  EXPECT_EQ(core->IAMToken(), "");
  // The host CLI logs in while this process runs.
  nlohmann::json vk = readJson(ConfigFilePath());
  vk["IAMToken"] = "Bearer fresh";
  vk["Locale"] = "it_IT";
  writeVK(vk.dump());

  // Writing back the record as it was loaded would erase the login. The setter must instead read
  // the file again and change only Trace in it.
  core->SetTrace("false");

  nlohmann::json written = readJson(ConfigFilePath());
  EXPECT_EQ(written["IAMToken"], "Bearer fresh");
  EXPECT_EQ(written["Locale"], "it_IT");
  EXPECT_EQ(written["Trace"], "false");
}

// Processes that each append a repository all find their entry in the
// file afterwards: every append re-reads the list under the file lock.
TEST_F(CoreConfigTest, ConcurrentProcessesKeepEachOthersChanges) {
  constexpr int kProcesses = 12;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool failed = false;
      // The child reports through its exit code, since changes to errors_ would stay in its own
      // copy of the memory. It leaves with _exit, so the fixture is not destroyed in the child and
      // the test runner does not go on there.
      auto core = NewCoreConfig([&](const Error&) { failed = true; });
      core->SetPluginRepo({"repo-" + std::to_string(i), "https://r"});
      ::_exit(failed ? 1 : 0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Waits for every child before the file is read, so that all the appends are finished.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  nlohmann::json written = readJson(ConfigFilePath());
  std::set<std::string> names;
  for (const auto& repo : written["PluginRepos"]) names.insert(repo["Name"].get<std::string>());
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(names.count("repo-" + std::to_string(i)), 1u) << i;
  // The default entry must survive as well, although the children race to create the file.
  EXPECT_EQ(names.count("Velmora"), 1u);
}

// Claims come from the middle one of the token's three parts, which is base64url text holding
// JSON. The first and last parts are just "x" and "y" here, so no claim may depend on them.
TEST_F(CoreConfigTest, TokenClaimsAreDerived) {
  // {"iam_id":"IBMid-1","account":{"bss":"b1","ims":"77"}}
  const std::string iam =
      "Bearer x.eyJpYW1faWQiOiJJQk1pZC0xIiwiYWNjb3VudCI6eyJic3MiOiJiMSIsImltcyI6Ijc3In19.y";
  // {"user_name":"me","email":"me@x","user_id":"u-1"}
  const std::string uaa =
      "bearer x.eyJ1c2VyX25hbWUiOiJtZSIsImVtYWlsIjoibWVAeCIsInVzZXJfaWQiOiJ1LTEifQ.y";
  auto core = config();
  core->SetIAMToken(iam);
  core->SetUAAToken(uaa);
  EXPECT_EQ(core->IAMID(), "IBMid-1");
  EXPECT_EQ(core->IMSAccountID(), "77");
  EXPECT_EQ(core->Username(), "me");
  EXPECT_EQ(core->UserEmail(), "me@x");
  EXPECT_EQ(core->UserGUID(), "u-1");
  // Text without the three parts must give empty claims, and the IAMID of the earlier token must
  // not linger.
  core->SetIAMToken("garbage");
  EXPECT_EQ(core->IAMID(), "");
}

TEST_F(CoreConfigTest, LoadAndSaveErrorsGoToTheHandler) {
  // A directory where the host file should be cannot be read nor replaced.
  std::filesystem::create_directories(ConfigFilePath());
  auto core = config();
  // The failed load gives the accessor's empty value and exactly one error.
  EXPECT_EQ(core->Locale(), "");
  ASSERT_EQ(errors_.size(), 1u);
  // Locale is stored in both files. Only the host file fails, which adds one error, and that must
  // not stop the write to the other file.
  core->SetLocale("de_DE");
  EXPECT_EQ(errors_.size(), 2u);
  // The Cloud Foundry file was still written.
  EXPECT_EQ(readJson(CFConfigFilePath())["Locale"], "de_DE");
}

}  // namespace
}  // namespace sdk::configuration
