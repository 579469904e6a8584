// The stand-in host CLI: login writes both host files through the
// configuration store, plug-ins are installed and started under their
// namespace with arguments, standard input and exit status passed through,
// and the service-key sub-commands answer in the shapes the plug-in reads.
#include <sys/stat.h>

#include "e2e/e2e_fixture.h"

namespace {

using nlohmann::json;

class VkStandIn : public ::testing::Test {
 protected:
  // Declared before home_, which is built from a reference to it; members are destroyed in reverse
  // order, so the workspace goes first.
  e2e::Emulator emulator_;
  e2e::Workspace home_{emulator_};
};

TEST_F(VkStandIn, LoginWritesTokensAccountRegionAndTarget) {
  home_.Login();
  json host = home_.HostConfig();
  json cf = home_.CFConfig();
  ASSERT_TRUE(host.is_object());
  ASSERT_TRUE(cf.is_object());

  // The value keeps its "Bearer " prefix, which is why it can serve unchanged as the Authorization
  // header of the request further down.
  std::string token = host["IAMToken"];
  ASSERT_TRUE(token.starts_with("Bearer "));
  EXPECT_FALSE(host["IAMRefreshToken"].get<std::string>().empty());
  EXPECT_EQ(host["Account"]["GUID"], "a1b2c3d4e5f60718293a4b5c6d7e8f90");
  EXPECT_EQ(host["Account"]["Name"], "Demo Account");
  EXPECT_EQ(host["Region"], "us-south");
  EXPECT_EQ(host["RegionID"], "orvane:yp:us-south");
  EXPECT_EQ(cf["ConfigVersion"], 3);
  EXPECT_EQ(cf["Target"], emulator_.HostURL("api"));
  EXPECT_FALSE(cf["APIVersion"].get<std::string>().empty());
  EXPECT_TRUE(cf["AccessToken"].get<std::string>().starts_with("Bearer "));
  EXPECT_FALSE(cf["RefreshToken"].get<std::string>().empty());

  // Files readable by the user only, and the token accepted by the service.
  struct stat info {};
  ASSERT_EQ(stat((home_.ConfigDir() + "/config.json").c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions: 0600 is
  // read and write for the owner, nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto clusters = emulator_.Client()->Get("/v1/clusters", {{"Authorization", token}});
  EXPECT_EQ(clusters->status, 200);
  // The login went to the identity host derived from the API endpoint.
  ASSERT_EQ(emulator_.RequestsTo("POST", "/oidc/token").size(), 1u);
  // Indexing is fine here because the assertion before it ends the test unless exactly one token
  // request was logged.
  json login = emulator_.RequestsTo("POST", "/oidc/token")[0];
  EXPECT_EQ(login["headers"]["Host"], "iam.localhost:" + std::to_string(emulator_.Port()));
  EXPECT_TRUE(login["headers"]["Authorization"].get<std::string>().starts_with("Basic "));
}

TEST_F(VkStandIn, LoginFailuresLeaveNoSession) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  // One case for a key the service does not know, one without an endpoint and one without a key;
  // the last two expect the message to mention what was left out.
  const Case cases[] = {
      {{"login", "--apikey", "wrong", "-a", emulator_.HostURL("api")},
       "API key could not be found"},
      {{"login", "--apikey", e2e::kDemoAPIKey}, "API endpoint"},
      {{"login", "-a", emulator_.HostURL("api")}, "--apikey"},
  };
  for (const auto& c : cases) {
    auto result = home_.Vk(c.args);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.out.find("FAILED"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.expected), std::string::npos) << result.out;
  }
  // Looked at once after all three attempts, which share one home. No host file at all is as good
  // as one without a token, and testing is_object() first matters since value() throws on JSON
  // that is not an object.
  json host = home_.HostConfig();
  EXPECT_TRUE(!host.is_object() || host.value("IAMToken", "").empty());
}

TEST_F(VkStandIn, NamespaceRunsThePluginWithArgumentsInputAndExitStatus) {
  // A plug-in of its own that reports how it was started.
  std::string plugin = home_.Home() + "/echo-plugin";
  // The script answers the lone argument SendMetadata with its metadata and otherwise echoes its
  // namespace, arguments and one input line. At end of input `read` fails, so no "input=" line
  // appears. The temporary stream closes at the end of this statement, so the script is complete
  // on disk before it is made executable and installed.
  std::ofstream(plugin) << R"(#!/bin/sh
if [ "$#" -eq 1 ] && [ "$1" = SendMetadata ]; then
  printf '%s' '{"Name":"echo-plugin","Version":{"Major":1,"Minor":2,"Build":3},"Namespaces":[{"Name":"cs","Description":"x"}],"Commands":[{"Name":"say"}]}'
  exit 0
fi
echo "namespace=$VELMORA_PLUGIN_NAMESPACE"
for a in "$@"; do echo "arg=[$a]"; done
read line && echo "input=$line"
echo "to stderr" >&2
exit "${EXIT_WITH:-0}"
)";
  chmod(plugin.c_str(), 0755);
  home_.InstallPlugin(plugin);
  EXPECT_TRUE(std::filesystem::exists(home_.ConfigDir() + "/plugins/echo-plugin/echo-plugin"));

  // "two words" and "" show that arguments are handed over one by one: joining and splitting them
  // again would give two lines for the first and lose the second. The 3 reaches the script through
  // its environment and must come back as the exit status.
  auto result = home_.Cs({"say", "two words", "--flag", ""}, "typed\n", {{"EXIT_WITH", "3"}});
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(result.out,
            "namespace=cs\narg=[say]\narg=[two words]\narg=[--flag]\narg=[]\ninput=typed\n");
  EXPECT_EQ(result.err, "to stderr\n");

  // With no arguments the loop prints nothing, and with no input line only the namespace remains;
  // EXIT_WITH is unset, so the script falls back to 0.
  auto bare = home_.Cs({});
  EXPECT_EQ(bare.exitStatus, 0);
  EXPECT_EQ(bare.out, "namespace=cs\n");

  auto unknown = home_.Vk({"nope", "x"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_NE(unknown.out.find("FAILED"), std::string::npos);
}

TEST_F(VkStandIn, RealPluginRunsEndToEndAgainstTheEmulator) {
  home_.Prepare();
  auto clusters = home_.Cs({"clusters", "--json"});
  ASSERT_EQ(clusters.exitStatus, 0) << clusters.out << clusters.err;
  // Passing false turns parse exceptions off: output that is not JSON gives a discarded value,
  // which fails the array check and gets printed.
  json listed = json::parse(clusters.out, nullptr, false);
  ASSERT_TRUE(listed.is_array()) << clusters.out;
  EXPECT_EQ(listed.size(), 4u);
  auto missing = home_.Cs({"cluster-get", "no-such-cluster"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.out.find("FAILED"), std::string::npos) << missing.out;
  EXPECT_NE(missing.out.find("Incident ID:"), std::string::npos) << missing.out;
  // Every service request carried the logged-in identity.
  for (const auto& entry : emulator_.Requests()) {
    std::string path = entry["path"];
    // Only paths below /v1/ are held to the identity check, with /v1/config exempt. A missing
    // header reads as "" through value() and so fails the expectation instead of throwing.
    if (!path.starts_with("/v1/") || path == "/v1/config") continue;
    EXPECT_TRUE(entry["headers"].value("Authorization", "").starts_with("Bearer ")) << path;
    EXPECT_EQ(entry["headers"].value("X-Auth-Resource-Account", ""),
              "a1b2c3d4e5f60718293a4b5c6d7e8f90")
        << path;
  }
}

TEST_F(VkStandIn, ServiceKeyCommandsAnswerInTheHostShapes) {
  home_.Login();
  auto keys = home_.Vk({"service", "keys", "events-queue"});
  ASSERT_EQ(keys.exitStatus, 0) << keys.out;
  EXPECT_NE(keys.out.find("\nname\nkube-events-queue\n"), std::string::npos) << keys.out;

  // An instance without keys must print no "name" heading at all, so a reader looking for that
  // line finds nothing to list.
  auto none = home_.Vk({"service", "keys", "orders-db"});
  EXPECT_EQ(none.out.find("\nname\n"), std::string::npos) << none.out;

  ASSERT_EQ(home_.Vk({"service", "key-create", "orders-db", "kube-orders-db"}).exitStatus, 0);
  auto shown = home_.Vk({"service", "key-show", "orders-db", "kube-orders-db"});
  ASSERT_EQ(shown.exitStatus, 0);
  // Joined without line ends, the text from the last "{" is the key's JSON.
  std::string joined;
  // getline strips the line ends, so "x\n{\n\"apikey\": \"k\"\n}" becomes x{"apikey": "k"}, and
  // the cut at the last "{" drops the leading x. This relies on the key holding no nested object.
  std::istringstream lines(shown.out);
  for (std::string line; std::getline(lines, line);) joined += line;
  json key = json::parse(joined.substr(joined.rfind('{')), nullptr, false);
  ASSERT_TRUE(key.is_object()) << shown.out;
  EXPECT_TRUE(key.contains("apikey"));

  auto instance = home_.Vk({"service", "show", "7d1c6a0e9b2f4e38a1c5d0f3b6e9a201"});
  EXPECT_EQ(instance.exitStatus, 0);
  EXPECT_NE(instance.out.find("Service: cloudant-nosql\n"), std::string::npos) << instance.out;

  EXPECT_EQ(home_.Vk({"service", "key-delete", "-f", "orders-db", "kube-orders-db"}).exitStatus, 0);
  // Asks the emulator directly, so the deletion is confirmed by the service's own state and not by
  // the CLI's word.
  EXPECT_EQ(emulator_.Hook("GET", "/_emulator/service-instances/orders-db/keys"), json::array());

  // Any character of a name reaches the service as part of one path segment.
  const std::string odd = "my db;$(id)&?#%";
  // Creates the instance under a path encoded by hand, independent of the CLI's encoding: space is
  // %20, "?" is %3F, "#" is %23 and "%" is %25. Left raw, "?" or "#" would end the path early.
  emulator_.Hook("PUT", "/_emulator/service-instances/my%20db%3B%24%28id%29%26%3F%23%25",
                 json{{"service", "s"}});
  // The name also holds ";" and "$(id)", which a shell would act on; the listing below must show
  // it back character for character.
  ASSERT_EQ(home_.Vk({"service", "key-create", odd, "kube-" + odd}).exitStatus, 0);
  auto oddKeys = home_.Vk({"service", "keys", odd});
  EXPECT_NE(oddKeys.out.find("\nname\nkube-" + odd + "\n"), std::string::npos) << oddKeys.out;
  EXPECT_EQ(home_.Vk({"service", "key-show", odd, "kube-" + odd}).exitStatus, 0);
  EXPECT_EQ(home_.Vk({"service", "key-delete", "-f", odd, "kube-" + odd}).exitStatus, 0);

  struct Failure {
    std::vector<std::string> args;
  };
  const Failure failures[] = {
      {{"service", "keys", "missing"}},
      {{"service", "key-show", "orders-db", "missing"}},
      {{"service", "key-create", "missing", "k"}},
      {{"service", "show", "missing"}},
  };
  // A missing key on an existing instance is covered as well as a missing instance, since
  // orders-db is still there after its key was deleted.
  for (const auto& failure : failures) {
    auto result = home_.Vk(failure.args);
    EXPECT_EQ(result.exitStatus, 1) << failure.args[1];
    EXPECT_NE(result.out.find("FAILED\n"), std::string::npos) << result.out;
  }
}

}  // namespace
