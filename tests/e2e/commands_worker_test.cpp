// The worker commands against the emulator: for workers and worker-get the
// bytes printed with colour off and on, the quiet and JSON forms and an
// unknown worker; for worker-add the request sent, and for worker-reboot,
// worker-reload, worker-rm and worker-update the confirmation, the per-worker reports and the
// requests the service received. The changing commands get an emulator of their own so the listings
// above always see the seed.
#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

// Base of both suites here. Its own tests only list and fetch workers, so they can share one
// emulator; a test that changes workers belongs in CommandsWorkerChanges, or the listings compared
// byte for byte here would differ.
class CommandsWorkers : public e2e::SharedEmulatorTest<CommandsWorkers> {
 protected:
};

const std::string kProdEast = "prod-east";
const std::string kW1 = "kube-dal10-crf4c9a26d7a-w1";
const std::string kW3 = "kube-dal10-crf4c9a26d7a-w3";
// Shown by both workers and worker-get for a worker with an outdated version, here without colour.
// It ends in one newline, so the expectations add the empty line that follows themselves.
const std::string kUpdateHint =
    "* Run worker-update to update to version 1.9.7_1510. For update steps and Kubernetes "
    "version notes, see the docs: "
    "https://docs.velmora.example/docs/containers/cs_cluster.html#cs_cluster_worker_update\n";

// Keeps the order of the log, so a comparison with a list checks the sequence as well as the set.
// get<std::string>() takes the bare text, without the quotes a dump would add.
std::vector<std::string> MethodsAndPaths(const json& requests) {
  std::vector<std::string> out;
  for (const auto& entry : requests)
    out.push_back(entry["method"].get<std::string>() + " " + entry["path"].get<std::string>());
  return out;
}

TEST_F(CommandsWorkers, WorkersTableWithUpdateAndErrorNotes) {
  // The last argument names the cluster.
  auto result = home_->Cs({"workers", "ignored", kProdEast});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // A column is as wide as its longest cell plus three blanks: IDs of 26 characters make 29. A
  // star counts as part of its cell. The last column is not padded, only followed by three blanks,
  // so its starred version reaches further than the rows above.
  EXPECT_EQ(result.out,
            "OK\n"
            "ID                           Public IP    Private IP     Machine Type   State      "
            "Status   Version   \n"
            "kube-dal10-crf4c9a26d7a-w1   192.0.2.67   10.176.48.67   b2c.4x16       normal     "
            "Ready    1.9.7_1510   \n"
            "kube-dal10-crf4c9a26d7a-w2   192.0.2.68   10.176.48.68   b2c.4x16       normal     "
            "Ready    1.9.7_1510   \n"
            "kube-dal10-crf4c9a26d7a-w3   192.0.2.69   10.176.48.69   b2c.4x16       critical   "
            "error*   1.8.11_1509*   \n"
            "\n" +
                kUpdateHint +
                "\n"
                "* Execute `worker-get` for more details on error status.\n");

  auto requests = emulator_->Requests();
  EXPECT_EQ(MethodsAndPaths(requests),
            (std::vector<std::string>{"GET /v1/config", "GET /v1/dedicated/config",
                                      "GET /v1/clusters/prod-east/workers"}));
  const json& headers = requests.back()["headers"];
  EXPECT_EQ(headers.value("X-Auth-Resource-Account", ""), home_->Account());
  EXPECT_EQ(headers.value("Authorization", "").rfind("Bearer ", 0), 0u);

  // Up-to-date workers without errors: the table alone, no notes.
  auto plain = home_->Cs({"workers", "legacy-app"});
  EXPECT_EQ(plain.exitStatus, 0);
  // These workers have the same 1.8.11_1509 that is starred in prod-east, but no star here: the
  // mark does not follow from the version number alone.
  EXPECT_EQ(plain.out,
            "OK\n"
            "ID                           Public IP     Private IP     Machine Type   State    "
            "Status   Version   \n"
            "kube-dal12-cra83be1f05d-w1   192.0.2.111   10.177.20.11   u2c.2x4        normal   "
            "Ready    1.8.11_1509   \n"
            "kube-dal12-cra83be1f05d-w2   192.0.2.112   10.177.20.12   u2c.2x4        normal   "
            "Ready    1.8.11_1509   \n");
}

TEST_F(CommandsWorkers, QuietAndJSONForms) {
  // Blank headers, no "OK"; the empty public IP shows as "-".
  auto quiet = home_->Cs({"workers", "staging-ci", "-s"});
  EXPECT_EQ(quiet.exitStatus, 0);
  // The sum is the blank header row, one term per column, each the cell's width plus three: 26+3
  // for the ID, 1+3 for the "-", 10+3 for the private IP, and so on to 0+3 for the last, which is
  // not padded. Blank titles do not widen a column, so the "-" takes 4 characters where the title
  // "Public IP" would make it 12.
  EXPECT_EQ(quiet.out, std::string(29 + 4 + 13 + 11 + 12 + 12 + 3, ' ') +
                           "\n"
                           "kube-fra02-cr5e7d9c1b3a-w1   -   10.134.2.5   b2c.4x16   deploying   "
                           "Deploying   1.10.1_1520   \n");

  auto listing = home_->Cs({"workers", kProdEast, "--json"});
  EXPECT_EQ(listing.exitStatus, 0);
  ASSERT_FALSE(listing.out.empty());
  EXPECT_NE(listing.out.back(), '\n');
  // Checked on the text because parsing would lose the indentation of four blanks and the place of
  // id as the first key.
  EXPECT_EQ(listing.out.rfind("[\n    {\n        \"id\": \"" + kW1 + "\",\n", 0), 0u)
      << listing.out;
  json workers = json::parse(listing.out);
  ASSERT_EQ(workers.size(), 3u);
  EXPECT_EQ(workers[2]["kubeVersion"], "1.8.11_1509");
  EXPECT_EQ(workers[2]["targetVersion"], "1.9.7_1510");
  EXPECT_EQ(workers[2]["errorMessage"], "The worker node is not responding. Reload the worker.");

  auto detail = home_->Cs({"worker-get", kW3, "--json"});
  EXPECT_EQ(detail.exitStatus, 0);
  EXPECT_EQ(detail.out.rfind("{\n    \"id\": \"" + kW3 + "\",\n", 0), 0u) << detail.out;
  // worker-get gives the same object as the third entry of the listing. Comparing parsed values
  // leaves out the indentation, which differs by one level.
  EXPECT_EQ(json::parse(detail.out), workers[2]);
}

TEST_F(CommandsWorkers, WorkerGetDetails) {
  auto result = home_->Cs({"worker-get", kW3});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  // For the same worker the table has "error*" where the status here is "Not Ready", and the
  // message itself appears under Details. The target version stands in brackets here, but not for
  // the up-to-date worker below.
  EXPECT_EQ(result.out,
            "Retrieving worker kube-dal10-crf4c9a26d7a-w3...\n"
            "OK\n"
            "ID:\t\tkube-dal10-crf4c9a26d7a-w3\n"
            "State:\t\tcritical\n"
            "Status:\t\tNot Ready\n"
            "Private VLAN:\t2234945\n"
            "Public VLAN:\t2234947\n"
            "Private IP:\t10.176.48.69\n"
            "Public IP:\t192.0.2.69\n"
            "Hardware:\tpublic\n"
            "Version:\t1.8.11_1509* (1.9.7_1510 latest)\n"
            "Details:\tThe worker node is not responding. Reload the worker.\n"
            "\n" +
                kUpdateHint + "\n");
  EXPECT_EQ(emulator_->RequestsTo("GET", "/v1/workers/" + kW3).size(), 1u);

  // A healthy worker with empty VLANs: "-" values, no details, no hint.
  auto plain = home_->Cs({"worker-get", "kube-dal10-pa0c1d2e3f4a-w1", "-s"});
  EXPECT_EQ(plain.exitStatus, 0);
  EXPECT_EQ(plain.out,
            "Retrieving worker kube-dal10-pa0c1d2e3f4a-w1...\n"
            "OK\n"
            "ID:\t\tkube-dal10-pa0c1d2e3f4a-w1\n"
            "State:\t\tnormal\n"
            "Status:\t\tReady\n"
            "Private VLAN:\t-\n"
            "Public VLAN:\t-\n"
            "Private IP:\t10.176.60.3\n"
            "Public IP:\t192.0.2.160\n"
            "Hardware:\tpublic\n"
            "Version:\t1.9.7_1510\n");
}

TEST_F(CommandsWorkers, ColourSequencesWhereTheTextPutsThem) {
  const e2e::EnvMap colour = {{"VELMORA_COLOR", "true"}};
  auto listing = home_->Cs({"workers", kProdEast}, "", colour);
  EXPECT_EQ(listing.exitStatus, 0);
  // Colour sequences do not shift the columns.
  EXPECT_NE(listing.out.find("   critical   \x1b[1;31merror\x1b[0m*   "
                             "\x1b[1;33m1.8.11_1509\x1b[0m*   \n"),
            std::string::npos)
      << listing.out;
  EXPECT_NE(listing.out.find("\n* \x1b[1;33mRun worker-update to update to version 1.9.7_1510."),
            std::string::npos);
  EXPECT_NE(listing.out.find(
                "\n\n* \x1b[1;31mExecute `worker-get` for more details on error status.\x1b[0m\n"),
            std::string::npos);

  auto detail = home_->Cs({"worker-get", kW3}, "", colour);
  EXPECT_EQ(detail.out.rfind("Retrieving worker \x1b[1;36m" + kW3 + "\x1b[0m...\n", 0), 0u);
  EXPECT_NE(detail.out.find("\n\x1b[1;36mPrivate VLAN:\x1b[0m\t2234945\n"), std::string::npos);
  EXPECT_NE(detail.out.find("\n\x1b[1;36mVersion:\x1b[0m\t1.8.11_1509* (\x1b[1;33m1.9.7_1510"
                            "\x1b[0m latest)\n\x1b[1;36mDetails:\x1b[0m\tThe worker node"),
            std::string::npos)
      << detail.out;
}

TEST_F(CommandsWorkers, UnknownWorkerAndMissingArguments) {
  auto result = home_->Cs({"worker-get", "no-such-worker"});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string head =
      "Retrieving worker no-such-worker...\nFAILED\n\n"
      "The specified worker node could not be found: no-such-worker.  To list the workers of a "
      "cluster, run 'vk cs workers <cluster_name_or_id>'. (E0007)\nIncident ID: ";
  ASSERT_EQ(result.out.rfind(head, 0), 0u) << result.out;
  // The two characters are the closing newlines, so more than that has to follow the head: an
  // incident ID that is not empty.
  EXPECT_GT(result.out.size(), head.size() + 2);
  EXPECT_EQ(result.out.substr(result.out.size() - 2), "\n\n");

  auto unknownCluster = home_->Cs({"workers", "no-such-cluster"});
  EXPECT_EQ(unknownCluster.exitStatus, 1);
  EXPECT_EQ(unknownCluster.out.rfind("FAILED\n\n", 0), 0u) << unknownCluster.out;
  EXPECT_NE(unknownCluster.out.find("\nIncident ID: "), std::string::npos);

  // Drops the requests of the failed lookups above, whose paths contain "worker" and would fail
  // the check at the end.
  emulator_->ClearRequests();
  for (const std::string command : {"workers", "worker-get"}) {
    auto usage = home_->Cs({command});
    EXPECT_EQ(usage.exitStatus, 1) << command;
    EXPECT_EQ(usage.out.rfind("FAILED\nIncorrect Usage.\n", 0), 0u) << usage.out;
    EXPECT_NE(usage.out.find("vk cs " + command + " <"), std::string::npos) << usage.out;
  }
  auto requests = emulator_->Requests();
  // Looser than an empty log: requests such as the configuration ones may be there, but none for a
  // cluster's workers or for a single worker.
  for (const auto& path : MethodsAndPaths(requests))
    EXPECT_EQ(path.find("worker"), std::string::npos) << path;
}

// Google Test runs the inherited suite set-up again for this suite, so it
// starts an emulator of its own from the seed.
class CommandsWorkerChanges : public CommandsWorkers {};

// The actions the service was sent, one per worker request, as
// "<method> <worker> <action>".
std::vector<std::string> WorkerRequests(const json& requests, const std::string& cluster) {
  // The closing slash leaves out listing and adding workers, whose path ends in "workers", so only
  // requests for a single worker of the cluster remain. The path worker-get uses names no cluster
  // and is left out too.
  const std::string prefix = "/v1/clusters/" + cluster + "/workers/";
  std::vector<std::string> out;
  for (const auto& entry : requests) {
    const std::string path = entry["path"].get<std::string>();
    if (path.rfind(prefix, 0) != 0) continue;
    std::string line = entry["method"].get<std::string>() + " " + path.substr(prefix.size());
    // With exceptions turned off, an empty or malformed body gives a discarded value that is no
    // object. A DELETE without a body thus yields just the method and the worker, while a hard
    // reboot also gets "power_cycle" at the end.
    json body = json::parse(entry.value("body", ""), nullptr, false);
    if (body.is_object()) line += " " + body.value("action", "?");
    out.push_back(line);
  }
  return out;
}

TEST_F(CommandsWorkerChanges, RebootHardAndReloadWithoutConfirmation) {
  const std::string w2 = "kube-dal10-crf4c9a26d7a-w2";
  // The service sees --hard as power_cycle, and -f skips the question, so no input is given. The
  // workers are handled in the order typed, with one report and one request each.
  auto reboot = home_->Cs({"worker-reboot", kProdEast, kW1, w2, "--hard", "-f"});
  EXPECT_EQ(reboot.exitStatus, 0) << reboot.out << reboot.err;
  EXPECT_EQ(reboot.out, "Rebooting " + kW1 + "...\nOK\nRebooting " + w2 + "...\nOK\n");

  auto reload = home_->Cs({"worker-reload", kProdEast, kW3, "-f"});
  EXPECT_EQ(reload.exitStatus, 0) << reload.out;
  EXPECT_EQ(reload.out, "Reloading " + kW3 + "...\nOK\n");

  EXPECT_EQ(WorkerRequests(emulator_->Requests(), kProdEast),
            (std::vector<std::string>{"PUT " + kW1 + " power_cycle", "PUT " + w2 + " power_cycle",
                                      "PUT " + kW3 + " reload"}));
  // Asks the service again, so this checks the effect and not just the requests. Entries 0 and 2
  // are w1 and w3, the places they have in the listing.
  auto workers = json::parse(home_->Cs({"workers", kProdEast, "--json"}).out);
  EXPECT_EQ(workers[0]["state"], "rebooting");
  EXPECT_EQ(workers[2]["state"], "reloading");
}

TEST_F(CommandsWorkerChanges, RemoveAsksFirstAndStopsAtTheFirstFailure) {
  const std::string w1 = "kube-dal12-cra83be1f05d-w1";
  const std::string w2 = "kube-dal12-cra83be1f05d-w2";
  auto declined = home_->Cs({"worker-rm", "legacy-app", w1}, "n\n");
  EXPECT_EQ(declined.exitStatus, 1);
  // One worker gives "worker?", several give "workers?" with the names joined by blanks, as in the
  // second run below.
  EXPECT_EQ(declined.out.rfind("Remove worker? [" + w1 + "] (Y/N)", 0), 0u) << declined.out;
  EXPECT_NE(declined.out.find("FAILED\nOperation cancelled\n"), std::string::npos);
  EXPECT_TRUE(WorkerRequests(emulator_->Requests(), "legacy-app").empty());

  // The unknown worker in the middle fails the command; the one after it is
  // never requested, the one before it is gone.
  auto removed = home_->Cs({"worker-rm", "legacy-app", w1, "no-such-worker", w2}, "y\n");
  EXPECT_EQ(removed.exitStatus, 1);
  const std::string prompt = "Remove workers? [" + w1 + " no-such-worker " + w2 + "] (Y/N)";
  ASSERT_EQ(removed.out.rfind(prompt, 0), 0u) << removed.out;
  const std::string reports = "Removing " + w1 +
                              "...\nOK\nRemoving no-such-worker...\nFAILED\n\n"
                              "The specified worker node could not be found: no-such-worker.";
  EXPECT_NE(removed.out.find("\n" + reports), std::string::npos) << removed.out;
  EXPECT_EQ(removed.out.find("Removing " + w2), std::string::npos);
  // The names are not looked up before the first removal, so w1 is already gone when the unknown
  // one is refused, and nothing is rolled back.
  EXPECT_EQ(WorkerRequests(emulator_->Requests(), "legacy-app"),
            (std::vector<std::string>{"DELETE " + w1, "DELETE no-such-worker"}));

  auto workers = json::parse(home_->Cs({"workers", "legacy-app", "--json"}).out);
  ASSERT_EQ(workers.size(), 1u);
  EXPECT_EQ(workers[0]["id"], w2);
}

TEST_F(CommandsWorkerChanges, UpdateAsksWithTheTargetVersion) {
  auto update = home_->Cs({"worker-update", kProdEast, kW3}, "yes\n");
  EXPECT_EQ(update.exitStatus, 0) << update.out;
  // The command fetches the worker once, as counted below, and the question names that worker's
  // target version. The text before the question is left open, hence find and not a prefix test.
  EXPECT_NE(update.out.find("\n\nAre you sure you want to update your worker node [" + kW3 +
                            "] to 1.9.7_1510? (Y/N)"),
            std::string::npos)
      << update.out;
  const std::string report = "Updating worker " + kW3 + "...\nOK\n";
  EXPECT_EQ(update.out.substr(update.out.size() - report.size()), report);
  EXPECT_EQ(emulator_->RequestsTo("GET", "/v1/workers/" + kW3).size(), 1u);
  EXPECT_EQ(WorkerRequests(emulator_->Requests(), kProdEast),
            std::vector<std::string>{"PUT " + kW3 + " update"});
}

TEST_F(CommandsWorkerChanges, AddSendsTheResolvedWorkerConfig) {
  // The arguments are translated on the way: 0x2 is read as hexadecimal and sent as the number 2,
  // and the hardware Dedicated becomes the isolation "private".
  auto added = home_->Cs(
      {"worker-add", "--cluster", kProdEast, "--workers", "0x2", "--machine-type", "b2c.4x16",
       "--hardware", "Dedicated", "--public-vlan", "2234947", "--private-vlan", "2234945"},
      "", {{"VELMORA_TRACE", "true"}});
  EXPECT_EQ(added.exitStatus, 0) << added.out;
  EXPECT_EQ(added.out, "OK\n");
  // The trace goes to standard error, so standard output stays at OK. Being text, it also fixes
  // the order of the keys, which the comparison of the parsed body below does not.
  EXPECT_NE(added.err.find("Adding workers {\"machineType\":\"b2c.4x16\",\"privateVlan\":"
                           "\"2234945\",\"publicVlan\":\"2234947\",\"isolation\":\"private\","
                           "\"workerNum\":2,\"prefix\":\"\"} to cluster prod-east\n"),
            std::string::npos)
      << added.err;
  auto posts = emulator_->RequestsTo("POST", "/v1/clusters/prod-east/workers");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(json::parse(posts[0]["body"].get<std::string>()), (json{{"machineType", "b2c.4x16"},
                                                                    {"privateVlan", "2234945"},
                                                                    {"publicVlan", "2234947"},
                                                                    {"isolation", "private"},
                                                                    {"workerNum", 2},
                                                                    {"prefix", ""}}));
  auto workers = json::parse(home_->Cs({"workers", kProdEast, "--json"}).out);
  // Three from the seed and two added. The other tests of this suite remove workers from
  // legacy-app only, so they do not affect the count.
  EXPECT_EQ(workers.size(), 5u);

  // A file whose count is a word: the reader's error, traced, no request.
  std::ofstream(scratch_->path() + "/bad.yml") << "cluster: prod-east\nworkerNum: many\n";
  // The POST that succeeded above would otherwise still be in the log and fail the last check.
  emulator_->ClearRequests();
  auto bad = home_->Cs({"worker-add", "--file", scratch_->path() + "/bad.yml"}, "",
                       {{"VELMORA_TRACE", "true"}});
  EXPECT_EQ(bad.exitStatus, 1);
  EXPECT_NE(bad.err.find("Filename specified: " + scratch_->path() + "/bad.yml\n"),
            std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("\nUnmarshal: yaml-cpp: error at line 2"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "FAILED\nyaml-cpp: error at line 2, column 12: bad conversion\n\n\n");
  EXPECT_TRUE(emulator_->RequestsTo("POST", "/v1/clusters/prod-east/workers").empty());
}

}  // namespace
