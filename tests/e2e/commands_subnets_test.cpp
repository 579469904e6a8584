// cluster-subnet-create, cluster-subnet-add, cluster-user-subnet-add and
// cluster-user-subnet-rm against the emulator: exact argument counts, the
// size check, the user-subnet lookup before a removal, the service's
// failures, and what the service received.
#include "e2e/fresh_emulator_test.h"

namespace {

using nlohmann::json;

const std::string kUsage = "FAILED\nIncorrect Usage.\n";
const std::string kNoSuchUserSubnet =
    "FAILED\nNo such CIDR belonging to the specified private VLAN id is bound to this cluster. "
    "Run vk cs cluster-get prod-east --showResources and verify the CIDR and VLAN id.\n\n\n";

// The tests compare RequestLines() with complete lists, so one more or one fewer request from a
// command, a lookup included, fails them. Seed changes the state in place, and the IDs it adds are
// what the removal test uses to tell equal CIDRs apart.
class CommandsSubnets : public e2e::FreshEmulatorTest<CommandsSubnets> {
 public:
  // prod-east, private VLAN 2234945: 10.176.12.0/29 (portable, not
  // user-managed), then the user subnets 172.20.0.0/24 (1602831) and, added
  // here, a second 172.20.0.0/24 (1602899); the public VLAN 2234947 gets a
  // user-managed 172.20.0.0/24 (1602898) of its own.
  static void Seed(json& state) {
    for (auto& cluster : state["clusters"]) {
      if (cluster["name"] != "prod-east") continue;
      // Each VLAN of prod-east gets one more subnet, so the two IDs below are enough only while
      // the cluster has two VLANs; a third would share 1602898.
      for (auto& vlan : cluster["vlans"]) {
        json subnet = {
            {"ips", nullptr}, {"is_public", false}, {"is_byoip", true}, {"cidr", "172.20.0.0/24"}};
        subnet["id"] = vlan["id"] == "2234945" ? "1602899" : "1602898";
        // Appending matters: 1602899 has to stand behind 1602831 in the private VLAN for the
        // removal test to show which of two equal CIDRs is taken.
        vlan["subnets"].push_back(subnet);
      }
    }
  }
};

// The command word is the first element of a line. Creating a subnet and adding or removing a user
// subnet take three arguments after it, cluster-subnet-add takes two; the lines have too few or
// too many, down to none at all.
TEST_F(CommandsSubnets, WrongArgumentCountsFailBeforeAnyRequest) {
  // Only the first element spells out its type: the braced list needs it to deduce what the plain
  // braces after it stand for.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"cluster-subnet-create", "prod-east", "16"},
        {"cluster-subnet-create", "prod-east", "16", "2234947", "extra"},
        {"cluster-subnet-add", "prod-east", "1602844", "2234947"},
        {"cluster-subnet-add", "prod-east"},
        {"cluster-user-subnet-add", "prod-east", "172.21.0.0/24"},
        {"cluster-user-subnet-rm", "prod-east", "172.20.0.0/24", "2234945", "x"},
        {"cluster-user-subnet-rm"}}) {
    auto result = home_->Cs(line);
    EXPECT_EQ(result.exitStatus, 1) << line[0] << " " << line.size();
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the help open.
    EXPECT_EQ(result.out.rfind(kUsage + "\nNAME:\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("vk cs " + line[0] + " <cluster name or id>"), std::string::npos)
        << result.out;
  }
  EXPECT_EQ(RequestLines(), std::vector<std::string>{});
}

TEST_F(CommandsSubnets, SubnetCreateSendsOnlyTheFourSizesAsTyped) {
  const std::string invalid =
      "FAILED\nThe size of the portable subnet requested to be created is invalid. It should be "
      "8, 16, 32 or 64.\n\n\n";
  // A lenient number parser would read 08 as 8, 0x10 as 16 and both blank-padded forms as 16, so
  // these show that the text itself has to match. The empty string still counts as an argument and
  // gets the size error, not the usage text.
  for (const char* size : {"08", "24", "128", " 16", "16 ", "0x10", ""}) {
    auto refused = home_->Cs({"cluster-subnet-create", "prod-east", size, "2234947"});
    EXPECT_EQ(refused.exitStatus, 1) << size;
    EXPECT_EQ(refused.out, invalid) << size;
  }
  EXPECT_EQ(RequestLines(), std::vector<std::string>{});

  for (const char* size : {"8", "16", "32", "64"}) {
    auto created = home_->Cs({"cluster-subnet-create", "prod-east", size, "2234947"});
    EXPECT_EQ(created.exitStatus, 0) << size << created.out;
    EXPECT_EQ(created.out, "OK\n");
  }
  // The size travels in the query and the VLAN in the path, one POST for each accepted size in
  // loop order.
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                "POST /v1/clusters/prod-east/vlans/2234947?size=8",
                                "POST /v1/clusters/prod-east/vlans/2234947?size=16",
                                "POST /v1/clusters/prod-east/vlans/2234947?size=32",
                                "POST /v1/clusters/prod-east/vlans/2234947?size=64",
                            }));
  EXPECT_EQ(BodiesOf("POST", "/v1/clusters/prod-east/vlans/2234947")[1], "");

  // A VLAN of another location is the service's to refuse.
  auto elsewhere = home_->Cs({"cluster-subnet-create", "prod-east", "16", "2234950"});
  EXPECT_EQ(elsewhere.exitStatus, 1);
  // This failure from the service has an empty line after FAILED, unlike the size error above,
  // whose text follows directly. What comes after the incident label is not compared.
  EXPECT_EQ(elsewhere.out.rfind("FAILED\n\nThe VLAN '2234950' could not be found in location "
                                "dal10.  To list VLANs, run 'vk cs vlans dal10'. (E0020)\n"
                                "Incident ID: ",
                                0),
            0u)
      << elsewhere.out;
}

TEST_F(CommandsSubnets, SubnetAddBindsAFreeSubnetOnce) {
  auto added = home_->Cs({"cluster-subnet-add", "prod-east", "1602844"});
  EXPECT_EQ(added.exitStatus, 0) << added.out;
  EXPECT_EQ(added.out, "OK\n");
  // A different cluster asks for the same subnet, so the refusal depends on the binding the first
  // run left in the emulator, and the message names the holder by ID and not by name.
  auto again = home_->Cs({"cluster-subnet-add", "legacy-app", "1602844"});
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_EQ(again.out.rfind("FAILED\n\nThe subnet '1602844' is already bound to cluster "
                            "f4c9a26d7a0c4b0db0e6a0f1b7e3c111. (E0025)\nIncident ID: ",
                            0),
            0u)
      << again.out;
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                "PUT /v1/clusters/prod-east/subnets/1602844",
                                "PUT /v1/clusters/legacy-app/subnets/1602844",
                            }));
}

TEST_F(CommandsSubnets, UserSubnetAddSendsTheCIDRAndVLANAsTyped) {
  auto added = home_->Cs({"cluster-user-subnet-add", "prod-east", "172.21.0.0/24", "2234945"});
  EXPECT_EQ(added.exitStatus, 0) << added.out;
  EXPECT_EQ(added.out, "OK\n");
  // Not checked here: the service refuses what it does not accept.
  auto refused = home_->Cs({"cluster-user-subnet-add", "prod-east", "172.21.0.0", "2234945"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.out.find("(E0026)\nIncident ID: "), std::string::npos) << refused.out;
  // Compared as text, so the key order and the lack of blanks count too. The refused CIDR is in
  // the list because the service, not the command, turned it down.
  EXPECT_EQ(BodiesOf("POST", "/v1/clusters/prod-east/usersubnets"),
            (std::vector<std::string>{R"({"cidr":"172.21.0.0/24","vlan_id":"2234945"})",
                                      R"({"cidr":"172.21.0.0","vlan_id":"2234945"})"}));
}

TEST_F(CommandsSubnets, UserSubnetRmRefusesWhatIsNoUserSubnetOfThatVLAN) {
  struct Case {
    const char* cidr;
    const char* vlan;
  };
  for (const Case& c : {
           Case{"10.176.12.0/29", "2234945"},  // on the cluster, but not user-managed
           Case{"172.20.0.0/24", "2234950"},   // a VLAN the cluster does not use
           Case{"172.20.0.0/16", "2234945"},   // another prefix length
           Case{"172.20.0.0/24 ", "2234945"},  // a blank
           Case{"172.20.0.0/24", " 2234945"},  // a blank in the VLAN
           Case{"172.20.0.0", "2234945"},      // no prefix length
       }) {
    auto refused = home_->Cs({"cluster-user-subnet-rm", "prod-east", c.cidr, c.vlan});
    EXPECT_EQ(refused.exitStatus, 1) << c.cidr << " " << c.vlan;
    EXPECT_EQ(refused.out, kNoSuchUserSubnet) << c.cidr << " " << c.vlan;
  }
  // One lookup for each of the six cases and no DELETE; a case added above needs the count here
  // raised.
  EXPECT_EQ(RequestLines(), std::vector<std::string>(6, "GET /v1/clusters/prod-east/usersubnets"));
}

// Two user subnets of the private VLAN have this CIDR, 1602831 and then 1602899, and the later one
// is removed. The second run names the public VLAN, where the same CIDR leads to 1602898.
TEST_F(CommandsSubnets, UserSubnetRmDeletesTheLastMatchByItsID) {
  auto removed = home_->Cs({"cluster-user-subnet-rm", "prod-east", "172.20.0.0/24", "2234945"});
  EXPECT_EQ(removed.exitStatus, 0) << removed.out;
  EXPECT_EQ(removed.out, "OK\n");
  auto other = home_->Cs({"cluster-user-subnet-rm", "prod-east", "172.20.0.0/24", "2234947"});
  EXPECT_EQ(other.exitStatus, 0) << other.out;
  EXPECT_EQ(RequestLines(), (std::vector<std::string>{
                                "GET /v1/clusters/prod-east/usersubnets",
                                "DELETE /v1/clusters/prod-east/usersubnets/1602899/vlans/2234945",
                                "GET /v1/clusters/prod-east/usersubnets",
                                "DELETE /v1/clusters/prod-east/usersubnets/1602898/vlans/2234947",
                            }));
  // The first user subnet of that CIDR is still bound.
  const json state = emulator_->Hook("GET", "/_emulator/state");
  // Collects the IDs over the cluster's VLANs in stored order, so one comparison shows that both
  // added subnets are gone and 1602831 was left alone.
  std::vector<std::string> left;
  for (const auto& cluster : state["clusters"])
    if (cluster["name"] == "prod-east")
      for (const auto& vlan : cluster["vlans"])
        for (const auto& subnet : vlan["subnets"]) left.push_back(subnet["id"]);
  EXPECT_EQ(left, (std::vector<std::string>{"1602829", "1602830", "1602831"}));
}

TEST_F(CommandsSubnets, FailureTextsFollowTheHostLocale) {
  json host = home_->workspace().HostConfig();
  host["Locale"] = "de_DE";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the next command runs. Starting from the present configuration keeps its other
  // keys.
  std::ofstream(home_->workspace().ConfigDir() + "/config.json") << host.dump(2);
  auto size = home_->Cs({"cluster-subnet-create", "prod-east", "12", "2234947"});
  EXPECT_EQ(size.out,
            "FAILED\nDie Größe des angeforderten portierbaren Teilnetzes ist ungültig. Sie "
            "muss 8, 16, 32 oder 64 sein.\n\n\n");
  auto missing = home_->Cs({"cluster-user-subnet-rm", "prod-east", "10.176.12.0/29", "2234945"});
  EXPECT_EQ(missing.out,
            "FAILED\nAn diesen Cluster ist kein solches CIDR gebunden, das zur angegebenen "
            "privaten VLAN-ID gehört. Führen Sie vk cs cluster-get prod-east --showResources aus "
            "und überprüfen Sie das CIDR und die VLAN-ID.\n\n\n");
}

TEST_F(CommandsSubnets, ServiceFailuresAreShownAsTheyCame) {
  auto unknown = home_->Cs({"cluster-user-subnet-rm", "no-such", "172.20.0.0/24", "2234945"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe specified cluster could not be found: no-such.  To "
                              "list the clusters you have access to, run 'vk cs clusters'. "
                              "(E0006)\nIncident ID: ",
                              0),
            0u)
      << unknown.out;
  EXPECT_EQ(RequestLines(), std::vector<std::string>{"GET /v1/clusters/no-such/usersubnets"});

  // The fault matches DELETE only, so the lookup before it still succeeds and the failure falls on
  // the second request of the removal.
  emulator_->AddFault({{"method", "DELETE"},
                       {"path", "/v1/clusters/prod-east/usersubnets/.*"},
                       {"status", 500},
                       {"body", "storage offline"},
                       {"contentType", "text/plain"}});
  auto failed = home_->Cs({"cluster-user-subnet-rm", "prod-east", "172.20.0.0/24", "2234945"});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.out.rfind("FAILED\n", 0), 0u);
  EXPECT_NE(failed.out.find("storage offline"), std::string::npos) << failed.out;
  EXPECT_EQ(failed.out.find("OK"), std::string::npos);
}

}  // namespace
