// cluster-create, cluster-rm and cluster-update against the emulator: the
// request bodies the service receives, its validation errors as the user
// sees them, the removal and update dialogues with piped answers, a new
// cluster moving through its states, and hostile YAML files refused before
// any request. The emulator offers two more Kubernetes versions than its
// default state (1.11.2, 1.12.0) so that an update can span three minor
// versions.
#include <sys/stat.h>

#include <chrono>

#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

// Every test changes clusters, so each gets its own emulator started on the
// suite's seed, and its own home.
class CommandsClusterLifecycle : public ::testing::Test {
 protected:
  // Builds the seed once per suite: the default state is read from a throwaway emulator, extended
  // and written to a file that each SetUp hands to a fresh emulator.
  static void SetUpTestSuite() {
    scratch_ = new e2e::TempDir();
    json state;
    {
      // The source emulator is needed just for this one read, so the block destroys it before the
      // tests start their own.
      e2e::Emulator seedSource;
      state = seedSource.Hook("GET", "/_emulator/state");
    }
    // Both added versions are non-default, so 1.9.7 stays the default that an update without
    // --kube-version targets.
    state["kubeVersions"].push_back(
        {{"major", 1}, {"minor", 11}, {"patch", 2}, {"default", false}});
    state["kubeVersions"].push_back(
        {{"major", 1}, {"minor", 12}, {"patch", 0}, {"default", false}});
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before an emulator reads it.
    std::ofstream(*scratch_ / "seed.json") << state.dump();
  }
  static void TearDownTestSuite() {
    delete scratch_;
    scratch_ = nullptr;
  }
  // The order matters: CsHome keeps a reference to the emulator, and Login writes the host
  // configuration that the plug-in needs when Init runs it.
  void SetUp() override {
    emulator_ = std::make_unique<e2e::Emulator>(
        std::vector<std::string>{"--seed", *scratch_ / "seed.json"});
    home_ = std::make_unique<e2e::CsHome>(*emulator_);
    home_->Login();
    home_->Init();
    // Drops what the set-up itself sent, so that the tests can count requests from zero.
    emulator_->ClearRequests();
  }
  void TearDown() override {
    // The home goes first because it refers to the emulator.
    home_.reset();
    emulator_.reset();
  }

  // Puts the text under the test's own home and returns the path to pass to --file. Bytes are
  // written unchanged, so text that is not valid UTF-8 arrives as given.
  std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = home_->workspace().Home() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  // The bodies of the creation requests the service received since the last clear.
  std::vector<std::string> creations() const {
    std::vector<std::string> bodies;
    // The body is kept as the raw string, so comparisons also fix the order of keys and the exact
    // spelling of values.
    for (const auto& entry : emulator_->RequestsTo("POST", "/v1/clusters"))
      bodies.push_back(entry["body"].get<std::string>());
    return bodies;
  }
  // Runs a new command on each call, so successive calls can see a cluster in different states.
  // Output that is not JSON gives a discarded value instead of a parse exception; calling value()
  // on it then throws and fails the test.
  json clusterJSON(const std::string& name) const {
    auto result = home_->Cs({"cluster-get", name, "--json"});
    return json::parse(result.out, nullptr, false);
  }

  static inline e2e::TempDir* scratch_ = nullptr;
  std::unique_ptr<e2e::Emulator> emulator_;
  std::unique_ptr<e2e::CsHome> home_;
};

// Expected between the progress line and OK when --machine-type is absent. It carries its own
// newline, so the tests can join it directly to its neighbours.
const std::string kLite =
    "The machine-type flag was not specified. So a lite cluster with default parameters will be "
    "created. To customize the parameters, create a standard cluster and include all required "
    "flags.\n";

TEST_F(CommandsClusterLifecycle, LiteAndStandardClustersAreCreatedAndDeploy) {
  auto lite = home_->Cs({"cluster-create", "--name", "e2e-lite", "--kube-version", "1.10"});
  EXPECT_EQ(lite.exitStatus, 0) << lite.out << lite.err;
  EXPECT_EQ(lite.out, "Creating cluster...\n" + kLite + "OK\n");
  // Just the name and version were given. The rest are the lite defaults: machine type "free",
  // public isolation, one worker, and empty strings for location and VLANs.
  EXPECT_EQ(creations(),
            std::vector<std::string>{
                R"({"name":"e2e-lite","dataCenter":"","noSubnet":false,"masterVersion":"1.10",)"
                R"("machineType":"free","privateVlan":"","publicVlan":"","isolation":"public",)"
                R"("workerNum":1,"prefix":""})"});
  std::vector<std::string> states;
  // There is no wait in this loop; the test relies on each read finding the next state. Another
  // read of this cluster before it would shift the expected sequence.
  for (int i = 0; i < 3; ++i) states.push_back(clusterJSON("e2e-lite").value("state", ""));
  EXPECT_EQ(states, (std::vector<std::string>{"requested", "deploying", "normal"}));
  // The request carried "1.10" as typed; the service resolves it to a full version with patch and
  // build.
  EXPECT_EQ(clusterJSON("e2e-lite").value("masterKubeVersion", ""), "1.10.1_1520");

  // Standard from a file, the workers flag winning over its count.
  emulator_->ClearRequests();
  // Each key must land in its body field: "Dedicated" becomes isolation "private", and no-subnet
  // becomes noSubnet true. The five workers are there to be overridden.
  const std::string file =
      writeFile("standard.yml",
                "name: e2e-std\nlocation: dal10\nmachine-type: u2c.2x4\nprivate-vlan: \"2234945\"\n"
                "public-vlan: \"2234947\"\nhardware: Dedicated\nworkerNum: 5\nno-subnet: true\n");
  // The flag is written in hexadecimal to show that the prefix is understood: 0x2 becomes
  // workerNum 2, neither 0 nor the file's 5.
  auto standard = home_->Cs({"cluster-create", "--file", file, "--workers", "0x2"});
  EXPECT_EQ(standard.exitStatus, 0) << standard.out;
  // Machine type and worker count are both known here, so neither the lite note nor the
  // default-workers note appears.
  EXPECT_EQ(standard.out, "Creating cluster...\nOK\n");
  EXPECT_EQ(creations(),
            std::vector<std::string>{
                R"({"name":"e2e-std","dataCenter":"dal10","noSubnet":true,"masterVersion":"",)"
                R"("machineType":"u2c.2x4","privateVlan":"2234945","publicVlan":"2234947",)"
                R"("isolation":"private","workerNum":2,"prefix":""})"});
  auto workers = home_->Cs({"workers", "e2e-std", "--json"});
  // Confirms that the service built what the body asked for. A discarded parse result has size 1,
  // so unreadable output fails here too.
  EXPECT_EQ(json::parse(workers.out, nullptr, false).size(), 2u) << workers.out;
}

TEST_F(CommandsClusterLifecycle, TheServiceRefusesWhatItCannotBuild) {
  struct Case {
    std::vector<std::string> flags;
    std::string failure;  // what follows "FAILED\n\n", up to the incident ID
  };
  // The first case has no machine type and so takes the lite path up to the name check. The others
  // can share the name e2e-x because none of them creates a cluster.
  const std::vector<Case> cases = {
      {{"--name", "prod-east"},
       "A cluster with the name 'prod-east' already exists.  Choose another name for the cluster. "
       "(E0012)"},
      {{"--name", "e2e-x", "--machine-type", "u2c.2x4", "--location", "mars01"},
       "The location 'mars01' is not supported.  To list available locations, run 'vk cs "
       "locations'. (E0021)"},
      {{"--name", "e2e-x", "--machine-type", "huge", "--location", "dal10"},
       "The machine type 'huge' is not available in dal10.  To list machine types, run 'vk cs "
       "machine-types dal10'. (E0022)"},
      {{"--name", "e2e-x", "--machine-type", "free", "--location", "dal10"},
       "The machine type 'free' is not available in dal10.  To list machine types, run 'vk cs "
       "machine-types dal10'. (E0022)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> line = {"cluster-create"};
    line.insert(line.end(), c.flags.begin(), c.flags.end());
    auto result = home_->Cs(line);
    EXPECT_EQ(result.exitStatus, 1) << c.failure;
    const std::size_t failed = result.out.find("FAILED\n\n");
    // Stops before the substr below: npos + 8 would wrap round to 7 and compare an unrelated part
    // of the output.
    ASSERT_NE(failed, std::string::npos) << result.out;
    // The 8 skips "FAILED\n\n", six letters and two newlines. Taking one character more than the
    // message includes its newline, so a message with extra text at the end does not match.
    EXPECT_EQ(result.out.substr(failed + 8, c.failure.size() + 1), c.failure + "\n") << result.out;
    EXPECT_NE(result.out.find("\nIncident ID: ", failed), std::string::npos);
  }
}

TEST_F(CommandsClusterLifecycle, ADedicatedClusterGetsTheDedicatedLocationAndPrivateHardware) {
  // Must precede the test's first command, because the plug-in stores the answer of its dedicated
  // check in its configuration. It needs no undoing, as the emulator belongs to this test.
  emulator_->Hook("PUT", "/_emulator/dedicated", {{"enabled", true}});
  // The same flags would make a lite cluster on the public service; here the missing machine type
  // is an error found before any creation request.
  auto refused = home_->Cs({"cluster-create", "--name", "e2e-ded"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "Creating cluster...\nFAILED\nParameter --machine-type is required\n\n\n");
  EXPECT_TRUE(creations().empty());

  auto created = home_->Cs({"cluster-create", "--name", "e2e-ded", "--machine-type", "b2c.4x16",
                            "--location", "fra02", "--hardware", "shared"});
  EXPECT_EQ(created.exitStatus, 0) << created.out;
  EXPECT_EQ(created.out,
            "Creating cluster...\nNumber of workers was not specified. Using default: 1.\nOK\n");
  // The flags said fra02 and shared, yet the body has an empty dataCenter and isolation "private":
  // on a dedicated service both flags are overridden.
  EXPECT_EQ(creations(),
            std::vector<std::string>{
                R"({"name":"e2e-ded","dataCenter":"","noSubnet":false,"masterVersion":"",)"
                R"("machineType":"b2c.4x16","privateVlan":"","publicVlan":"",)"
                R"("isolation":"private","workerNum":1,"prefix":""})"});
  // With no location in the request, the service places the cluster itself.
  EXPECT_EQ(clusterJSON("e2e-ded").value("dataCenter", ""), "dal10");
}

// Asked first, and just for paid clusters; the removal question follows it.
const std::string kStorageQuestion =
    "Do you want to delete the persistent storage for this cluster? If yes, the data cannot be "
    "recovered. If no, you can delete the persistent storage later in your Velmora Infastructure "
    "portfolio. (Y/N)";

TEST_F(CommandsClusterLifecycle, RemovalDialoguesDecideOnThePersistentStorage) {
  // Lists the subnets bound to a cluster from the emulator's own state, not through the plug-in,
  // so it still works after the cluster is gone. An ID with no subnets gives an empty list.
  auto boundTo = [&](const std::string& clusterID) {
    std::vector<std::string> ids;
    const json state = emulator_->Hook("GET", "/_emulator/state");
    for (const auto& subnet : state["subnets"])
      if (subnet["properties"]["bound_cluster"] == clusterID) ids.push_back(subnet["id"]);
    return ids;
  };
  const std::string prodEast = "f4c9a26d7a0c4b0db0e6a0f1b7e3c111";
  // Without this precondition, the empty list expected after the removal would prove nothing.
  ASSERT_EQ(boundTo(prodEast), (std::vector<std::string>{"1602829", "1602830"}));

  // Paid, yes and yes: the storage goes with the cluster.
  auto removed = home_->Cs({"cluster-rm", "prod-east"}, "yes\nyes\n");
  EXPECT_EQ(removed.exitStatus, 0) << removed.out;
  // rfind with position 0 can match at the very start alone, so this is a prefix test: nothing may
  // be printed before the question.
  EXPECT_EQ(removed.out.rfind(kStorageQuestion, 0), 0u) << removed.out;
  EXPECT_NE(removed.out.find("Remove the cluster? [prod-east] (Y/N)"), std::string::npos);
  EXPECT_TRUE(removed.out.ends_with("Removing cluster [prod-east], persistent storage...\nOK\n"))
      << removed.out;
  auto deletes = emulator_->RequestsTo("DELETE", "/v1/clusters/prod-east");
  ASSERT_EQ(deletes.size(), 1u);
  // Query values are journalled as text, hence the string "true". This flag is how the first
  // answer reaches the service.
  EXPECT_EQ(deletes[0]["query"].value("deleteResources", ""), "true");
  EXPECT_TRUE(boundTo(prodEast).empty());
  EXPECT_EQ(home_->Cs({"cluster-get", "prod-east"}).exitStatus, 1);

  // Paid, yes then no: nothing is sent.
  emulator_->ClearRequests();
  auto declined = home_->Cs({"cluster-rm", "legacy-app"}, "y\nn\n");
  EXPECT_EQ(declined.exitStatus, 1);
  // The yes about the storage has no effect by itself; the no to the second question cancels the
  // whole removal. The cluster therefore still exists for the forced removal below.
  EXPECT_TRUE(declined.out.ends_with("FAILED\nOperation cancelled\n\n\n")) << declined.out;
  EXPECT_TRUE(emulator_->RequestsTo("DELETE", "/v1/clusters/legacy-app").empty());

  // -f: no question, the storage is kept.
  auto forced = home_->Cs({"cluster-rm", "legacy-app", "-f"});
  EXPECT_EQ(forced.exitStatus, 0);
  EXPECT_EQ(forced.out, "Removing cluster legacy-app...\nOK\n");
  deletes = emulator_->RequestsTo("DELETE", "/v1/clusters/legacy-app");
  // One entry is exact because the journal was cleared before the declined attempt, which sent
  // nothing.
  ASSERT_EQ(deletes.size(), 1u);
  // Keeping the storage is sent as an explicit "false", not by leaving the parameter out.
  EXPECT_EQ(deletes[0]["query"].value("deleteResources", ""), "false");

  // A lite cluster is only asked about its removal; an unknown one about nothing.
  auto lite = home_->Cs({"cluster-rm", "sandbox"}, "y\n");
  // One piped answer is enough, since the storage question is skipped for this cluster.
  EXPECT_EQ(lite.exitStatus, 0);
  EXPECT_EQ(lite.out.rfind("Remove the cluster? [sandbox] (Y/N)", 0), 0u) << lite.out;
  EXPECT_EQ(lite.out.find("persistent storage"), std::string::npos);
  auto unknown = home_->Cs({"cluster-rm", "no-such-cluster"}, "y\ny\n");
  EXPECT_EQ(unknown.exitStatus, 1);
  // The failure is the first output, so the cluster is looked up before any question and the piped
  // answers stay unused.
  EXPECT_EQ(unknown.out.rfind("FAILED\n\nThe specified cluster could not be found", 0), 0u)
      << unknown.out;
}

TEST_F(CommandsClusterLifecycle, MasterUpdatesAndTheServicesVersionRules) {
  // The default version after the confirmation; the body carries only the action.
  auto update = home_->Cs({"cluster-update", "legacy-app"}, "y\n");
  EXPECT_EQ(update.exitStatus, 0) << update.out;
  EXPECT_NE(update.out.find("update your Kubernetes API server legacy-app to the default "
                            "version? (Y/N)"),
            std::string::npos)
      << update.out;
  EXPECT_TRUE(update.out.ends_with("Updating cluster legacy-app...\nOK\n")) << update.out;
  auto puts = emulator_->RequestsTo("PUT", "/v1/clusters/legacy-app");
  ASSERT_EQ(puts.size(), 1u);
  // No version is sent: the service picks the default, which the targetVersion check below finds
  // to be 1.9.7.
  EXPECT_EQ(puts[0]["body"], R"({"action":"update"})");
  json legacy = clusterJSON("legacy-app");
  EXPECT_EQ(legacy.value("state", ""), "deploying");
  EXPECT_EQ(legacy.value("targetVersion", ""), "1.9.7");

  // prod-east runs 1.9: 1.12 spans three minor versions, 1.8 goes back.
  auto jump = home_->Cs({"cluster-update", "prod-east", "--kube-version", "1.12", "-f"});
  // -f answers the plug-in's own question and does not override the service's rule: 12 - 9 = 3 is
  // above the limit of two minor versions.
  EXPECT_EQ(jump.exitStatus, 1);
  EXPECT_EQ(jump.out.rfind("Updating cluster prod-east...\nFAILED\n\nThe update of the master "
                           "from 1.9 to 1.12 spans more than two minor versions.  Update in steps "
                           "of at most two minor versions, or run the update with "
                           "'--force-update'. (E0046)\nIncident ID: ",
                           0),
            0u)
      << jump.out;
  auto back = home_->Cs({"cluster-update", "prod-east", "--kube-version", "1.8", "-f", "-s"});
  // -s drops the "Updating cluster" line but leaves the failure visible, so the output begins with
  // FAILED.
  EXPECT_EQ(back.exitStatus, 1);
  EXPECT_EQ(back.out.rfind("FAILED\n\nThe master cannot be downgraded from 1.9 to 1.8.", 0), 0u)
      << back.out;

  // The two refused updates reached the same path and would otherwise be counted below.
  emulator_->ClearRequests();
  auto forced = home_->Cs(
      {"cluster-update", "prod-east", "--kube-version", " 1.12 ", "--force-update", "-f", "-s"});
  EXPECT_EQ(forced.exitStatus, 0) << forced.out;
  EXPECT_EQ(forced.out, "");
  puts = emulator_->RequestsTo("PUT", "/v1/clusters/prod-east");
  ASSERT_EQ(puts.size(), 1u);
  // The blanks around " 1.12 " are trimmed, and --force-update becomes "force":true, which lifts
  // the limit that stopped the same jump above.
  EXPECT_EQ(puts[0]["body"], R"({"action":"update","version":"1.12","force":true})");
  // 1.12 resolves to the patch release added to the seed.
  EXPECT_EQ(clusterJSON("prod-east").value("targetVersion", ""), "1.12.0");

  // Two minor versions are fine without force; a busy master is refused.
  auto two = home_->Cs({"cluster-update", "sandbox", "--kube-version", "1.11", "-f"});
  // From 1.9 to 1.11 is 11 - 9 = 2, exactly the limit. The accepted update also leaves the master
  // busy, which the next command depends on.
  EXPECT_EQ(two.exitStatus, 0) << two.out;
  auto busy = home_->Cs({"cluster-update", "sandbox", "-f"});
  EXPECT_EQ(busy.exitStatus, 1);
  EXPECT_NE(busy.out.find("(E0044)"), std::string::npos) << busy.out;

  // Wrong argument counts: usage, no request.
  emulator_->ClearRequests();
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"cluster-update", "-f"},
        std::vector<std::string>{"cluster-update", "prod-east", "sandbox", "-f"}}) {
    auto usage = home_->Cs(line);
    EXPECT_EQ(usage.exitStatus, 1);
    EXPECT_EQ(usage.out.rfind("FAILED\nIncorrect Usage.\n", 0), 0u) << usage.out;
  }
  // Looks for PUT in the whole journal, so an update sent to any cluster would show; reads are not
  // ruled out.
  for (const auto& entry : emulator_->Requests()) EXPECT_NE(entry["method"], "PUT");
}

TEST_F(CommandsClusterLifecycle, HostileYamlFilesFailBeforeAnyRequest) {
  std::string bomb = "l0: &l0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  // Each level lists the previous one ten times, for example "l1: &l1 [*l0, *l0, ...]". Level n
  // thus stands for 10^(n+1) scalars: level 3 already for 10000, level 9 for 10^10, from a file of
  // well under a kilobyte.
  for (int level = 1; level <= 9; ++level) {
    const std::string previous = "*l" + std::to_string(level - 1);
    bomb += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
    for (int i = 0; i < 10; ++i) bomb += (i ? ", " : "") + previous;
    bomb += "]\n";
  }
  const std::string bombFile = writeFile("bomb.yml", bomb);
  std::string deep = "name:\n";
  // One more blank per line makes each key the child of the line before, a hundred levels below
  // "name" against a limit of 64.
  for (int level = 1; level <= 100; ++level) deep += std::string(level, ' ') + "k:\n";
  const std::string deepFile = writeFile("deep.yml", deep);
  // 2^19 opening and 2^19 closing brackets make exactly 1048576 bytes, which is not over the size
  // limit. The file must therefore be caught by its indicator count, and before its nesting is
  // examined.
  const std::string bracketsFile =
      writeFile("brackets.yml", std::string(1 << 19, '[') + std::string(1 << 19, ']'));
  // The padding is a YAML comment, so the size is the sole reason to refuse: 10 + 1048576 + 1
  // bytes, eleven over 1 MiB.
  const std::string largeFile =
      writeFile("large.yml", "name: c1\n#" + std::string(std::size_t{1} << 20, 'x') + "\n");
  // Byte 0xE9 is an accented e in Latin-1, but in UTF-8 it opens a three-byte sequence that the
  // newline cannot continue.
  const std::string latin1File = writeFile("latin1.yml", "name: caf\xe9\n");
  const std::string fifo = latin1File.substr(0, latin1File.rfind('/') + 1) + "fifo.yml";
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // command has to check the file type first to finish at all.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> line;
    std::string output;
  };
  const std::vector<Case> cases = {
      {{"cluster-create", "--file", fifo},
       "Creating cluster...\nFAILED\nThe file " + fifo +
           " is not a regular file. Give the path of a YAML file.\n\n\n"},
      {{"worker-add", "--file", latin1File},
       "FAILED\nThe file " + latin1File + " is not UTF-8 text.\n\n\n"},
      {{"cluster-create", "--file", bombFile},
       "Creating cluster...\nFAILED\nThe file " + bombFile +
           " holds more than 10000 nodes once its aliases are resolved.\n\n\n"},
      {{"cluster-create", "--file", deepFile},
       "Creating cluster...\nFAILED\nThe file " + deepFile + " nests deeper than 64 levels.\n\n\n"},
      {{"cluster-create", "--file", bracketsFile},
       "Creating cluster...\nFAILED\nThe file " + bracketsFile +
           " holds more than 80000 of the YAML indicators []{},?:&*!'\"#.\n\n\n"},
      {{"cluster-create", "--file", largeFile},
       "Creating cluster...\nFAILED\nThe file " + largeFile +
           " is larger than 1 MiB (1048576 bytes).\n\n\n"},
      {{"worker-add", "--file", bombFile},
       "FAILED\nThe file " + bombFile +
           " holds more than 10000 nodes once its aliases are resolved.\n\n\n"},
  };
  for (const auto& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    auto result = home_->Cs(c.line);
    // Covers the whole run including process start. Really expanding the aliases would take far
    // longer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // line[2] is the file path, after the command and --file, and names the failing case.
    EXPECT_EQ(result.exitStatus, 1) << c.line[2];
    EXPECT_EQ(result.out, c.output);
  }
  for (const auto& entry : emulator_->Requests()) {
    // Just POST is excluded, because a command may make reading requests before it opens the file.
    EXPECT_NE(entry["method"], "POST") << entry.dump();
  }
}

}  // namespace
