// clusters, cluster-get and kube-versions against the emulator: the bytes
// printed with colour off and on, the quiet and JSON forms, a service error
// with its incident ID, and the requests the service received.
#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

// Passing the class itself as template argument gives this suite its own static emulator and
// scratch directory. Sharing one emulator works because the tests run reading commands only; the
// home is new for each test.
class CommandsClusters : public e2e::SharedEmulatorTest<CommandsClusters> {};

// Expected wherever a cluster older than the default version is shown, here legacy-app with
// 1.8.11. It ends in a newline, so the "\n" added by the tests is a blank line.
const std::string kHint =
    "* Run cluster-update to update to version 1.9.7. For update steps and Kubernetes version "
    "notes, see the docs: https://docs.velmora.example/containers/cs_versions.html\n";

TEST_F(CommandsClusters, ClustersTableWithRelativeDatesAndTheUpdateHint) {
  auto result = home_->Cs({"clusters"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // A column is as wide as its longest cell plus three blanks: names take 10 + 3 = 13. The last
  // column is not aligned; its cells just get three blanks. The star marks a version below the
  // default, so 1.10.1 has none. "last tuesday" is no time stamp and is printed as it stands.
  EXPECT_EQ(result.out,
            "OK\n"
            "Name         ID                                 State       Created        Workers   "
            "Datacenter   Version   \n"
            "prod-east    f4c9a26d7a0c4b0db0e6a0f1b7e3c111   normal      3 days ago     3         "
            "dal10        1.9.7_1510   \n"
            "legacy-app   a83be1f05d2c4e6f9a7b8c9d0e1f2a22   normal      1 month ago    2         "
            "dal12        1.8.11_1509*   \n"
            "staging-ci   5e7d9c1b3a2f4e0d8c6b4a2918f7e333   deploying   2 hours ago    1         "
            "fra02        1.10.1_1520   \n"
            "sandbox      0c1d2e3f4a5b4c6d8e7f9a0b1c2d3444   normal      last tuesday   1         "
            "dal10        1.9.7_1510   \n"
            "\n" +
                kHint + "\n");

  // One listing request with the identity headers; the dedicated check ran
  // once before it and was cached.
  auto requests = emulator_->Requests();
  std::vector<std::string> paths;
  for (const auto& entry : requests)
    paths.push_back(entry["method"].get<std::string>() + " " + entry["path"].get<std::string>());
  // Comparing the full list fixes the order and also fails on an additional request.
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /v1/config", "GET /v1/dedicated/config",
                                             "GET /v1/clusters"}));
  const json& headers = requests.back()["headers"];
  // value() with an empty default turns a missing header into a plain mismatch instead of an
  // exception.
  EXPECT_EQ(headers.value("X-Auth-Resource-Account", ""), home_->Account());
  EXPECT_EQ(headers.value("Authorization", "").rfind("Bearer ", 0), 0u);
  EXPECT_EQ(headers.value("Accept", ""), "application/json");
  // The cached answer is stored as text, not as a JSON boolean.
  EXPECT_EQ(home_->PluginConfig().value("api-is-dedicated", ""), "false");

  emulator_->ClearRequests();
  EXPECT_EQ(home_->Cs({"clusters"}).exitStatus, 0);
  // The second run uses the same home, so it finds the cached answer and does not ask again.
  EXPECT_TRUE(emulator_->RequestsTo("GET", "/v1/dedicated/config").empty());
}

TEST_F(CommandsClusters, QuietAndJSONForms) {
  auto quiet = home_->Cs({"clusters", "-s"});
  EXPECT_EQ(quiet.exitStatus, 0);
  // -s blanks the header texts but keeps the row, so widths come from the cells alone: 9 + 3 for
  // "deploying", 12 + 3 for "last tuesday", 1 + 3 for a worker count, and just 3 for the empty
  // last column, 90 blanks in total. Output without a newline would give an empty substring and
  // fail.
  EXPECT_EQ(quiet.out.substr(0, quiet.out.find('\n') + 1),
            std::string(13 + 35 + 12 + 15 + 4 + 8 + 3, ' ') + "\n");
  EXPECT_EQ(quiet.out.find("OK"), std::string::npos);

  auto listing = home_->Cs({"clusters", "--json"});
  EXPECT_EQ(listing.exitStatus, 0);
  ASSERT_FALSE(listing.out.empty());
  EXPECT_NE(listing.out.back(), '\n');
  // Checked on the raw text because parsing would lose what matters here: the four-blank indent
  // and "id" as the first key.
  EXPECT_EQ(
      listing.out.rfind("[\n    {\n        \"id\": \"f4c9a26d7a0c4b0db0e6a0f1b7e3c111\",\n", 0),
      0u);
  json clusters = json::parse(listing.out);
  ASSERT_EQ(clusters.size(), 4u);
  EXPECT_EQ(clusters[1]["name"], "legacy-app");
  // JSON output keeps the service's time stamp, where the table prints a relative date.
  // CreatedDates() computes its values once per process, so this is the very text given to the
  // emulator.
  EXPECT_EQ(clusters[0]["createdDate"], e2e::CreatedDates().at("prod-east"));

  auto detail = home_->Cs({"cluster-get", "prod-east", "--json", "--showResources"});
  EXPECT_EQ(detail.exitStatus, 0);
  EXPECT_EQ(json::parse(detail.out)["name"], "prod-east");
  auto gets = emulator_->RequestsTo("GET", "/v1/clusters/prod-east");
  ASSERT_EQ(gets.size(), 1u);
  // With --json the resources are not requested, even though --showResources was given.
  EXPECT_EQ(gets[0]["query"].value("showResources", ""), "false");

  auto versions = home_->Cs({"kube-versions", "--s"});
  // The quiet form leaves a header line of three blanks and still marks the default version. The
  // flag is written --s here and -json below: both accept one dash or two.
  EXPECT_EQ(versions.out, "   \n1.8.11   \n1.9.7 (default)   \n1.10.1   \n");
  auto versionsJson = home_->Cs({"kube-versions", "-json"});
  EXPECT_EQ(json::parse(versionsJson.out)[1],
            (json{{"major", 1}, {"minor", 9}, {"patch", 7}, {"default", true}}));
}

TEST_F(CommandsClusters, ClusterGetDetailsWithResources) {
  auto result = home_->Cs({"cluster-get", "legacy-app", "--showResources"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // Here the creation date is the service's own text, not a relative one. The version called
  // latest is the default, 1.9.7, and not the highest on offer, 1.10.1. The add-on and VLAN
  // sections follow the hint, each after a blank line.
  EXPECT_EQ(result.out,
            "Retrieving cluster legacy-app and all it's resources...\n"
            "OK\n\n"
            "Name:\t\t\tlegacy-app\n"
            "ID:\t\t\ta83be1f05d2c4e6f9a7b8c9d0e1f2a22\n"
            "State:\t\t\tnormal\n"
            "Created:\t\t" +
                e2e::CreatedDates().at("legacy-app") +
                "\n"
                "Datacenter:\t\tdal12\n"
                "Master URL:\t\thttps://c2.master.localhost:31002\n"
                "Ingress subdomain:\tlegacy-app.us-south.containers.velmora.example\n"
                "Ingress secret:\t\tlegacy-app\n"
                "Workers:\t\t2\n"
                "Version:\t\t1.8.11_1509* (1.9.7 latest)\n"
                "\n" +
                kHint +
                "\n"
                "\nAddons\n"
                "Name       Enabled   \n"
                "kube-dns   true   \n"
                "\nVLANs\n"
                "VLAN ID   Subnet CIDR      Public   User-managed   \n"
                "2234950   10.177.20.0/29   false    false   \n");
  auto gets = emulator_->RequestsTo("GET", "/v1/clusters/legacy-app");
  ASSERT_EQ(gets.size(), 1u);
  // Without --json the flag does reach the service.
  EXPECT_EQ(gets[0]["query"].value("showResources", ""), "true");

  // Without add-ons, ingress values or resources: no sections, "-" cells.
  auto plain = home_->Cs({"cluster-get", "staging-ci"});
  EXPECT_EQ(plain.exitStatus, 0);
  // Missing values print as "-", so the lines themselves stay in place.
  EXPECT_NE(plain.out.find("Ingress subdomain:\t-\nIngress secret:\t\t-\n"), std::string::npos);
  EXPECT_EQ(plain.out.find("Addons"), std::string::npos);
  EXPECT_EQ(plain.out.find("VLANs"), std::string::npos);
  EXPECT_EQ(plain.out.rfind("Retrieving cluster staging-ci...\nOK\n", 0), 0u);
}

TEST_F(CommandsClusters, ColourSequencesWhereTheTextPutsThem) {
  auto result = home_->Cs({"cluster-get", "legacy-app"}, "", {{"VELMORA_COLOR", "true"}});
  EXPECT_EQ(result.exitStatus, 0);
  const std::string& out = result.out;
  // The sequences are the usual ANSI ones: 1;36 is bold cyan, 1;32 bold green, 1;33 bold yellow,
  // 1;31 bold red, 1;39 bold in the default colour, and 0 resets.
  EXPECT_EQ(
      out.rfind("Retrieving cluster \x1b[1;36mlegacy-app\x1b[0m...\n\x1b[1;32mOK\x1b[0m\n", 0), 0u);
  EXPECT_NE(out.find("\x1b[1;36mName:\x1b[0m\t\t\tlegacy-app\n"), std::string::npos);
  // The star and the brackets stay uncoloured; just the version to update to is highlighted.
  EXPECT_NE(out.find("\x1b[1;36mVersion:\x1b[0m\t\t1.8.11_1509* (\x1b[1;33m1.9.7\x1b[0m latest)\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n* \x1b[1;33mRun cluster-update to update to version 1.9.7."),
            std::string::npos);
  // Padding comes after the reset and counts visible characters: "Name" gets 7 blanks to reach the
  // 11 columns of "kube-dns" plus three.
  EXPECT_NE(
      out.find(
          "\n\x1b[1;39mAddons\x1b[0m\n\x1b[1;39mName\x1b[0m       \x1b[1;39mEnabled\x1b[0m   \n"
          "\x1b[1;36mkube-dns\x1b[0m   true   \n"),
      std::string::npos);

  auto listing = home_->Cs({"clusters"}, "", {{"VELMORA_COLOR", "true"}});
  // In the table it is the outdated version that is coloured, with the reset before the star.
  EXPECT_NE(listing.out.find("   \x1b[1;33m1.8.11_1509\x1b[0m*   \n"), std::string::npos);
  // Colour sequences do not shift the columns.
  EXPECT_NE(listing.out.find("\n\x1b[1;36mlegacy-app\x1b[0m   a83be1f05d2c4e6f9a7b8c9d0e1f2a22   "
                             "normal      1 month ago    2         dal12        "),
            std::string::npos);

  auto failed = home_->Cs({"cluster-get"}, "", {{"VELMORA_COLOR", "true"}});
  EXPECT_EQ(failed.out, "\x1b[1;31mFAILED\x1b[0m\nCluster name or id is required.\n\n\n");
}

TEST_F(CommandsClusters, ServiceErrorWithIncidentID) {
  auto result = home_->Cs({"cluster-get", "no-such-cluster"});
  EXPECT_EQ(result.exitStatus, 1);
  // Fatal on a mismatch, because the text after this prefix is cut off by its length below.
  ASSERT_EQ(result.out.rfind("Retrieving cluster no-such-cluster...\nFAILED\n\n", 0), 0u)
      << result.out;
  // "<description>  <recovery> (<code>)" or "<description> (<code>)", then the ID.
  std::string rest =
      result.out.substr(std::string("Retrieving cluster no-such-cluster...\nFAILED\n\n").size());
  auto idLine = rest.find("\nIncident ID: ");
  ASSERT_NE(idLine, std::string::npos) << result.out;
  // The character before the line break must be the bracket that closes the error code, so nothing
  // stands between the code and the incident ID.
  EXPECT_EQ(rest.substr(idLine - 1, 1), ")");
  EXPECT_GT(rest.size(), idLine + 15);
  EXPECT_EQ(rest.substr(rest.size() - 2), "\n\n");

  // A scripted error body shows all its parts.
  emulator_->AddFault({{"method", "GET"},
                       {"path", "/v1/kube-versions"},
                       {"status", 503},
                       {"body", json{{"incidentID", "inc-42"},
                                     {"code", "E0042"},
                                     {"description", "The service is busy."},
                                     {"recoveryCLI", "Try again in a minute."},
                                     {"type", "General"}}
                                    .dump()}});
  auto busy = home_->Cs({"kube-versions"});
  EXPECT_EQ(busy.exitStatus, 1);
  // Two blanks separate description and recovery, one precedes the code. The body's "type" is not
  // printed.
  EXPECT_EQ(
      busy.out,
      "FAILED\n\nThe service is busy.  Try again in a minute. (E0042)\nIncident ID: inc-42\n\n");
}

TEST_F(CommandsClusters, NotLoggedIn) {
  // Replaces the configuration that SetUp wrote with an empty object, which removes the token and
  // the account. The home belongs to this test, so the other tests stay logged in.
  std::ofstream(home_->workspace().ConfigDir() + "/config.json") << "{}";
  auto result = home_->Cs({"clusters"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "FAILED\nThe client is not yet configured. Run `vk login`.\n\n\n");
  // The command stops at the missing login, before it asks for the list.
  EXPECT_TRUE(emulator_->RequestsTo("GET", "/v1/clusters").empty());
}

}  // namespace

namespace {

// The same command through the stand-in host: login, plug-in install and
// "init" with the host's own commands, then "vk cs clusters".
TEST(CommandsThroughTheHost, ClustersAfterLoginInstallAndInit) {
  // This emulator runs on its default state, without the fixed creation dates, so the test checks
  // the count and a name but no relative times.
  e2e::Emulator emulator;
  e2e::Workspace host(emulator);
  host.Prepare();
  auto result = host.Cs({"clusters", "--json"});
  // Fatal, so that failure text is reported as such and not handed to the JSON parser below, which
  // would throw.
  ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  auto clusters = nlohmann::json::parse(result.out);
  ASSERT_EQ(clusters.size(), 4u);
  EXPECT_EQ(clusters[0]["name"], "prod-east");

  auto failed = host.Cs({"cluster-get"});
  EXPECT_EQ(failed.exitStatus, 1);
  // The same bytes and exit status as from the plug-in run directly: the host passes both through
  // unchanged.
  EXPECT_EQ(failed.out, "FAILED\nCluster name or id is required.\n\n\n");
}

}  // namespace
