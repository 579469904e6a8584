// locations, machine-types, vlans, subnets and messages against the
// emulator: the bytes printed with colour off, the quiet and JSON forms, a
// Dedicated account's location, usage and service failures, and the requests
// the service received.
#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

class CommandsResource : public e2e::SharedEmulatorTest<CommandsResource> {
 protected:
  static void SetUpTestSuite() {
    SharedEmulatorTest::SetUpTestSuite();
    seedMessages_ = new json(emulator_->Hook("GET", "/_emulator/state")["messages"]);
  }
  static void TearDownTestSuite() {
    delete seedMessages_;
    SharedEmulatorTest::TearDownTestSuite();
  }
  // Tests that change the emulator put it back for the next one.
  void TearDown() override {
    emulator_->Hook("PUT", "/_emulator/dedicated", json{{"enabled", false}});
    emulator_->Hook("PUT", "/_emulator/messages", *seedMessages_);
    emulator_->Hook("DELETE", "/_emulator/faults");
  }

  // "METHOD path" of every journaled request, in order, leaving out the
  // endpoint check the run sequence makes before every command.
  static std::vector<std::string> RequestLines() {
    std::vector<std::string> lines;
    for (const auto& entry : emulator_->Requests())
      if (entry["path"] != "/v1/config")
        lines.push_back(entry["method"].get<std::string>() + " " +
                        entry["path"].get<std::string>());
    return lines;
  }

  static json* seedMessages_;
};

json* CommandsResource::seedMessages_ = nullptr;

const std::string kSubnetRows =
    "1602829             203.0.113.1    2234947   additional_primary   "
    "f4c9a26d7a0c4b0db0e6a0f1b7e3c111   \n"
    "1602830             10.176.12.1    2234945   additional_primary   "
    "f4c9a26d7a0c4b0db0e6a0f1b7e3c111   \n"
    "1602844             203.0.113.65   2234947   additional_primary      \n";

TEST_F(CommandsResource, TablesInTheServiceOrder) {
  auto locations = home_->Cs({"locations"});
  EXPECT_EQ(locations.exitStatus, 0) << locations.err;
  EXPECT_EQ(locations.out, "OK\nLocation   \ndal10   \ndal12   \nfra02   \nlon04   \nsyd01   \n");

  // The deprecated type is listed like the others.
  auto types = home_->Cs({"machine-types", "dal10"});
  EXPECT_EQ(types.exitStatus, 0) << types.err;
  EXPECT_EQ(types.out,
            "OK\n"
            "Name        Cores   Memory   Network Speed   OS             Server Type   Storage   "
            "Secondary Storage   \n"
            "u2c.2x4     2       4GB      1000Mbps        UBUNTU_16_64   virtual       25GB      "
            "100GB   \n"
            "b2c.4x16    4       16GB     1000Mbps        UBUNTU_16_64   virtual       25GB      "
            "100GB   \n"
            "b2c.16x64   16      64GB     1000Mbps        UBUNTU_16_64   virtual       25GB      "
            "100GB   \n"
            "mb1c.4x32   4       32GB     10000Mbps       UBUNTU_16_64   physical      1000GB    "
            "2000GB   \n"
            "u1c.2x4     2       4GB      1000Mbps        UBUNTU_16_64   virtual       25GB      "
            "100GB   \n");

  // Empty VLAN names and subnet labels stay empty cells, without "-".
  auto vlans = home_->Cs({"vlans", "dal10"});
  EXPECT_EQ(vlans.exitStatus, 0) << vlans.err;
  EXPECT_EQ(vlans.out,
            "OK\n"
            "ID        Name   Number   Type      Router   \n"
            "2234945          1146     private   bcr01a.dal10   \n"
            "2234947          1337     public    fcr01a.dal10   \n");

  // A location without VLANs: "OK" and the header line only.
  auto empty = home_->Cs({"vlans", "lon04"});
  EXPECT_EQ(empty.exitStatus, 0) << empty.err;
  EXPECT_EQ(empty.out, "OK\nID   Name   Number   Type   Router   \n");
  emulator_->AddFault({{"method", "GET"},
                       {"path", "/v1/datacenters/syd01/machine-types"},
                       {"status", 200},
                       {"body", "[]"}});
  EXPECT_EQ(home_->Cs({"machine-types", "syd01"}).out,
            "OK\nName   Cores   Memory   Network Speed   OS   Server Type   Storage   "
            "Secondary Storage   \n");

  auto subnets = home_->Cs({"subnets"});
  EXPECT_EQ(subnets.exitStatus, 0) << subnets.err;
  EXPECT_EQ(subnets.out,
            "OK\n"
            "ID        Network   Gateway        VLAN ID   Type                 Bound Cluster   \n" +
                kSubnetRows);

  // Only the dedicated check (once, then cached) besides the listings.
  EXPECT_EQ(RequestLines(),
            (std::vector<std::string>{
                "GET /v1/dedicated/config", "GET /v1/datacenters",
                "GET /v1/datacenters/dal10/machine-types", "GET /v1/datacenters/dal10/vlans",
                "GET /v1/datacenters/lon04/vlans", "GET /v1/datacenters/syd01/machine-types",
                "GET /v1/subnets"}));
  auto listing = emulator_->RequestsTo("GET", "/v1/subnets");
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0]["headers"].value("X-Auth-Resource-Account", ""), home_->Account());
}

TEST_F(CommandsResource, QuietAndJSONForms) {
  // -s: no "OK", a header line of separators only.
  auto subnets = home_->Cs({"subnets", "-s"});
  EXPECT_EQ(subnets.exitStatus, 0);
  EXPECT_EQ(subnets.out, std::string(10 + 3 + 15 + 10 + 21 + 3, ' ') + "\n" +
                             "1602829      203.0.113.1    2234947   additional_primary   "
                             "f4c9a26d7a0c4b0db0e6a0f1b7e3c111   \n"
                             "1602830      10.176.12.1    2234945   additional_primary   "
                             "f4c9a26d7a0c4b0db0e6a0f1b7e3c111   \n"
                             "1602844      203.0.113.65   2234947   additional_primary      \n");
  EXPECT_EQ(home_->Cs({"locations", "--s"}).out,
            "   \ndal10   \ndal12   \nfra02   \nlon04   \nsyd01   \n");

  // --json: the service's list indented by four blanks, nothing else.
  auto locations = home_->Cs({"locations", "--json"});
  EXPECT_EQ(locations.exitStatus, 0);
  EXPECT_EQ(locations.out,
            "[\n    \"dal10\",\n    \"dal12\",\n    \"fra02\",\n    \"lon04\",\n    \"syd01\"\n]");

  auto types = home_->Cs({"machine-types", "dal12", "--json"});
  EXPECT_EQ(types.exitStatus, 0);
  EXPECT_EQ(types.out.rfind("[\n    {\n        \"name\": \"u2c.2x4\",\n", 0), 0u) << types.out;
  json typeList = json::parse(types.out);
  ASSERT_EQ(typeList.size(), 5u);
  EXPECT_EQ(typeList[4]["deprecated"], true);

  auto vlans = home_->Cs({"vlans", "dal12", "-json"});
  json vlanList = json::parse(vlans.out);
  ASSERT_EQ(vlanList.size(), 2u);
  EXPECT_EQ(vlanList[0]["properties"]["vlan_number"], "1210");

  auto subnetList = json::parse(home_->Cs({"subnets", "--json"}).out);
  ASSERT_EQ(subnetList.size(), 3u);
  EXPECT_EQ(subnetList[2]["properties"]["note"], "free for use");
}

TEST_F(CommandsResource, MessagesEachFollowedByAnEmptyLine) {
  auto result = home_->Cs({"messages"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(
      result.out,
      "Scheduled maintenance of the dal10 masters on 2027-01-09 from 02:00 to 04:00 UTC.\n\n"
      "Kubernetes 1.10.1 is now available. Run 'vk cs kube-versions' to see all versions.\n\n");
  EXPECT_EQ(emulator_->RequestsTo("GET", "/v1/messages").size(), 1u);

  auto coloured = home_->Cs({"messages"}, "", {{"VELMORA_COLOR", "true"}});
  EXPECT_EQ(coloured.out.rfind("\x1b[1;33mScheduled maintenance of the dal10", 0), 0u)
      << coloured.out;

  emulator_->Hook("PUT", "/_emulator/messages", json::array());
  auto none = home_->Cs({"messages"});
  EXPECT_EQ(none.exitStatus, 0);
  EXPECT_EQ(none.out, "There are currently no active messages.\n");

  // A service failure is reported, but the command succeeds.
  emulator_->AddFault({{"method", "GET"}, {"path", "/v1/messages"}, {"status", 503}});
  auto failed = home_->Cs({"messages"});
  EXPECT_EQ(failed.exitStatus, 0);
  EXPECT_EQ(failed.out,
            "Could not retrieve the user messages at this time. Try again later. If the problem "
            "persists contact Orvane Cloud support.\n");
}

TEST_F(CommandsResource, DedicatedAccountUsesItsFirstLocation) {
  emulator_->Hook("PUT", "/_emulator/dedicated", json{{"enabled", true}});

  auto locations = home_->Cs({"locations"});
  EXPECT_EQ(locations.exitStatus, 0) << locations.err;
  EXPECT_EQ(locations.out, "OK\nLocation   \ndal10   \n");
  EXPECT_EQ(home_->PluginConfig().value("api-is-dedicated", ""), "true");

  // The argument is ignored: the VLANs of dal10, not of fra02.
  emulator_->ClearRequests();
  auto vlans = home_->Cs({"vlans", "fra02", "-s"});
  EXPECT_EQ(vlans.exitStatus, 0) << vlans.err;
  EXPECT_EQ(vlans.out,
            "                                 \n"
            "2234945      1146   private   bcr01a.dal10   \n"
            "2234947      1337   public    fcr01a.dal10   \n");
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{"GET /v1/dedicated/datacenter",
                                                      "GET /v1/datacenters/dal10/vlans"}));

  // A failed location lookup, or none listed, is a usage error.
  for (const auto& [status, body] : {std::pair{500, ""}, std::pair{200, "[]"}}) {
    SCOPED_TRACE(status);
    emulator_->AddFault({{"method", "GET"},
                         {"path", "/v1/dedicated/datacenter"},
                         {"status", status},
                         {"body", body}});
    auto failed = home_->Cs({"machine-types"});
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.out.rfind("FAILED\nIncorrect Usage.\n\nNAME:\n", 0), 0u) << failed.out;
  }
  EXPECT_TRUE(emulator_->RequestsTo("GET", "/v1/datacenters/dal10/machine-types").empty());
}

TEST_F(CommandsResource, UsageAndServiceFailures) {
  for (const std::string command : {"machine-types", "vlans"}) {
    SCOPED_TRACE(command);
    auto result = home_->Cs({command});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out.rfind("FAILED\nIncorrect Usage.\n\nNAME:\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find(command + " - List available "), std::string::npos);
    EXPECT_EQ(result.out.find("public account"), std::string::npos);
  }
  auto lines = RequestLines();
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("/v1/datacenters") != std::string::npos;
  }));

  auto unknown = home_->Cs({"machine-types", "mars01"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe location 'mars01' is not supported.  ", 0), 0u)
      << unknown.out;
  EXPECT_NE(unknown.out.find(" (E0021)\nIncident ID: "), std::string::npos) << unknown.out;

  emulator_->AddFault({{"method", "GET"},
                       {"path", "/v1/subnets"},
                       {"status", 503},
                       {"body", json{{"incidentID", "inc-7"},
                                     {"code", "E0503"},
                                     {"description", "The infrastructure account is unavailable."}}
                                    .dump()}});
  auto busy = home_->Cs({"subnets", "--json"});
  EXPECT_EQ(busy.exitStatus, 1);
  EXPECT_EQ(busy.out,
            "FAILED\n\nThe infrastructure account is unavailable. (E0503)\nIncident ID: inc-7\n\n");
}

}  // namespace
