// The worker commands through the dispatcher, over an in-memory context and
// the fake container service.
#include "plugin/commands/handlers/worker_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "build_settings.h"
#include "fakes/command_fixture.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"

namespace cs::commands {
namespace {

// Builds a ready worker with both addresses, so that a test names only what matters to it. Version
// and target together decide whether it counts as current.
model::Worker worker(std::string id, std::string version, std::string target,
                     std::string error = "") {
  model::Worker w;
  w.ID = std::move(id);
  w.State = "normal";
  w.Status = "Ready";
  w.PublicIP = "192.0.2.1";
  w.PrivateIP = "10.0.0.1";
  w.MachineType = "b2c.4x16";
  w.KubeVersion = std::move(version);
  w.TargetVersion = std::move(target);
  w.ErrorMessage = std::move(error);
  return w;
}

class WorkerCommands : public fakes::CommandFixture {
 protected:
  WorkerCommands() {
    service_.workers.list = {worker("w1", "1.8.11_1509", "1.9.7_1510"),
                             worker("w2", "1.8.11_1509", "1.9.7_1510")};
  }

  // Forgets the calls and orders only. The worker list and the failures set with Fail stay in
  // force.
  void clear() {
    service_.calls.log.clear();
    service_.workers.added.clear();
  }
  const std::vector<std::string>& log() const { return service_.calls.log; }
  // The orders for new workers, "AddClusterWorkers cluster|machine type|private
  // VLAN|public VLAN|isolation|count|prefix" each.
  std::vector<std::string> orders() const {
    // An empty field leaves two bars side by side: "c1||||public|1|" is an order without machine
    // type, VLANs or prefix.
    std::vector<std::string> lines;
    for (const auto& [cluster, c] : service_.workers.added) {
      lines.push_back("AddClusterWorkers " + cluster + "|" + c.MachineType + "|" + c.PrivateVlan +
                      "|" + c.PublicVlan + "|" + c.Isolation + "|" + std::to_string(c.WorkerNum) +
                      "|" + c.Prefix);
    }
    return lines;
  }
};

// The target only has to be found inside the version text: 1.9.7 is part of 1.9.7_1510, and an
// empty target is part of any text. An empty version with a target set is not current, and its
// cell is a lone asterisk.
TEST(WorkerVersion, CurrentWhenTheTargetIsPartOfTheVersion) {
  struct Case {
    const char* version;
    const char* target;
    bool current;
  };
  for (const Case& c : {Case{"1.9.7_1510", "", true}, Case{"1.9.7_1510", "1.9.7", true},
                        Case{"1.9.7_1510", "1.9.7_1510", true},
                        Case{"1.7.4_1503", "1.8.2_1504", false}, Case{"", "1.8.2", false}}) {
    model::Worker w = worker("w", c.version, c.target);
    EXPECT_EQ(IsVersionCurrent(w), c.current) << c.version << " / " << c.target;
    EXPECT_EQ(WorkerListVersionCell(w).Text(),
              c.current ? c.version : std::string(c.version) + "*");
  }
}

// Both w1 and w3 have an update pending, toward 1.8.2_1504 and 1.9.0_1505. There is one note for
// them, and it names the target of w3, which stands later in the list. The errors of w1 and w4
// share one note as well.
TEST_F(WorkerCommands, ListingNamesTheLastPendingTargetAndOneErrorNote) {
  service_.workers.list = {worker("w1", "1.7.4_1503", "1.8.2_1504", "disk full"),
                           worker("w2", "1.8.2_1504", ""), worker("w3", "1.7.4_1503", "1.9.0_1505"),
                           worker("w4", "1.9.0_1505", "1.9.0", "not responding")};
  // An empty address must show as a dash, so that the column is not left blank.
  service_.workers.list[1].PublicIP = "";
  EXPECT_EQ(run({"workers", "c1"}), 0);
  // A worker with an error message shows error* although its status is Ready, and the message
  // itself is not listed. The columns are padded to their widest cell plus three spaces, except
  // the last, where three spaces follow the cell directly and the row ends do not line up.
  EXPECT_EQ(output(),
            "OK\n"
            "ID   Public IP   Private IP   Machine Type   State    Status   Version   \n"
            "w1   192.0.2.1   10.0.0.1     b2c.4x16       normal   error*   1.7.4_1503*   \n"
            "w2   -           10.0.0.1     b2c.4x16       normal   Ready    1.8.2_1504   \n"
            "w3   192.0.2.1   10.0.0.1     b2c.4x16       normal   Ready    1.7.4_1503*   \n"
            "w4   192.0.2.1   10.0.0.1     b2c.4x16       normal   error*   1.9.0_1505   \n"
            "\n* Run worker-update to update to version 1.9.0_1505. For update steps and "
            "Kubernetes version notes, see the docs: " +
                std::string(settings::WorkerReleaseNotesURL) +
                "\n"
                "\n* Execute `worker-get` for more details on error status.\n");

  service_.workers.list.clear();
  EXPECT_EQ(run({"workers", "c1"}), 0);
  // An empty list still prints OK and the header, but neither of the notes.
  EXPECT_EQ(output(),
            "OK\nID   Public IP   Private IP   Machine Type   State   Status   Version   \n");
}

// One question names all the workers, with the noun in the plural from two on. After a yes, each
// worker gets its own call and its own OK, in the order given.
TEST_F(WorkerCommands, ChangeCommandsAskOnceForAllWorkers) {
  struct Case {
    std::vector<std::string> line;
    std::string prompt;
    std::string progress;  // after the answer
    std::vector<std::string> calls;
  };
  // A reboot is sent as os_reboot, or as power_cycle when --hard is given. The name w%d must come
  // out as typed and not be taken for a format.
  const std::vector<Case> cases = {
      {{"worker-reboot", "c1", "w1"},
       "Reboot worker? [w1] (Y/N)",
       "Rebooting w1...\nOK\n",
       {"UpdateClusterWorker c1 w1 os_reboot"}},
      {{"worker-reboot", "c1", "w1", "w2", "--hard"},
       "Reboot workers? [w1 w2] (Y/N)",
       "Rebooting w1...\nOK\nRebooting w2...\nOK\n",
       {"UpdateClusterWorker c1 w1 power_cycle", "UpdateClusterWorker c1 w2 power_cycle"}},
      {{"worker-reload", "c1", "w1"},
       "Reload worker? [w1] (Y/N)",
       "Reloading w1...\nOK\n",
       {"UpdateClusterWorker c1 w1 reload"}},
      {{"worker-rm", "c1", "w1", "w%d"},
       "Remove workers? [w1 w%d] (Y/N)",
       "Removing w1...\nOK\nRemoving w%d...\nOK\n",
       {"RemoveClusterWorker c1 w1", "RemoveClusterWorker c1 w%d"}},
  };
  for (const auto& c : cases) {
    // Without this the log would still hold the calls of the case before, and the comparison below
    // would fail.
    clear();
    EXPECT_EQ(run(c.line, "yes\n"), 0) << c.prompt;
    ASSERT_THAT(output(), testing::StartsWith(c.prompt));
    // These prompts are a single line, so the first line break ends the echoed answer and only
    // progress may follow.
    EXPECT_EQ(output().substr(output().find('\n') + 1), c.progress) << output();
    EXPECT_EQ(log(), c.calls) << c.prompt;
  }
}

TEST_F(WorkerCommands, DeclinedOrFailedChanges) {
  // Declined, empty or ended input: nothing is changed.
  for (const char* answer : {"n\n", "\n", "maybe\n", ""}) {
    clear();
    // An answer that is neither yes nor no, such as "maybe", ends as a refusal with exit code 1.
    EXPECT_EQ(run({"worker-reload", "c1", "w1"}, answer), 1) << answer;
    EXPECT_THAT(output(), testing::HasSubstr("FAILED\nOperation cancelled\n")) << output();
    EXPECT_TRUE(log().empty()) << answer;
  }

  // The second of three fails: the first stays changed, the third is never asked for.
  clear();
  // The failure is tied to the call together with its arguments, so the removal of w1 still
  // succeeds.
  service_.calls.Fail("RemoveClusterWorker c1 w2", "cannot change w2");
  EXPECT_EQ(run({"worker-rm", "c1", "w1", "w2", "w3", "-f"}), 1);
  EXPECT_EQ(output(), "Removing w1...\nOK\nRemoving w2...\nFAILED\ncannot change w2\n\n");
  // The refused call is logged too, so the log shows that w2 was tried and w3 was not.
  EXPECT_EQ(log(),
            (std::vector<std::string>{"RemoveClusterWorker c1 w1", "RemoveClusterWorker c1 w2"}));

  // Fewer than a cluster and one worker: usage, no request.
  clear();
  // With -f there is no question, so the failure can only come from the missing worker.
  EXPECT_EQ(run({"worker-reboot", "c1", "-f"}), 1);
  EXPECT_THAT(output(), testing::StartsWith("FAILED\nIncorrect Usage.\n"));
  EXPECT_TRUE(log().empty());
}

// The version in the question comes from a lookup of the first worker alone: for w1 and w2 there
// is one GetWorker call, and the target of w2 plays no part in the text.
TEST_F(WorkerCommands, UpdateWarnsWithTheFirstWorkersTargetUnlessForced) {
  EXPECT_EQ(run({"worker-update", "c1", "w1", "w2"}, "y\n"), 0);
  const std::string warning = std::string("Updating the worker node version can cause downtime") +
                              " for your apps and services.";
  ASSERT_THAT(output(), testing::StartsWith(warning));
  EXPECT_THAT(output(),
              testing::HasSubstr("are updating.\n\nYou might need to change your YAML files for "
                                 "deployments before updating. Review the docs for details: " +
                                 std::string(settings::WorkerReleaseNotesURL) +
                                 "\n\nAre you sure you want to update your worker node [w1 w2] to "
                                 "1.9.7_1510? (Y/N)"))
      << output();
  // The warning has line breaks of its own, so the inner find goes to (Y/N) first and the outer
  // one to the end of that line, behind the echoed answer.
  EXPECT_EQ(output().substr(output().find('\n', output().find("(Y/N)")) + 1),
            "Updating worker w1...\nOK\nUpdating worker w2...\nOK\n");
  EXPECT_EQ(log(), (std::vector<std::string>{"GetWorker w1", "UpdateClusterWorker c1 w1 update",
                                             "UpdateClusterWorker c1 w2 update"}));

  // Forced: no details are fetched, nothing is asked.
  clear();
  EXPECT_EQ(run({"worker-update", "c1", "w1", "-f"}), 0);
  EXPECT_EQ(output(), "Updating worker w1...\nOK\n");
  EXPECT_EQ(log(), std::vector<std::string>{"UpdateClusterWorker c1 w1 update"});

  // Declined, or the first worker cannot be read: nothing is updated.
  clear();
  EXPECT_EQ(run({"worker-update", "c1", "w1"}, "no\n"), 1);
  EXPECT_THAT(output(), testing::HasSubstr("FAILED\nOperation cancelled\n"));
  // w9 comes first, so its failed lookup ends the command before any question, and w1 is not
  // touched although it exists.
  EXPECT_EQ(run({"worker-update", "c1", "w9", "w1"}, "y\n"), 1);
  EXPECT_EQ(output(), "FAILED\nno worker w9\n\n");
  // The log is not cleared between these two runs, so it holds the lookup of both. The declined
  // run made one too, as the question needs the version.
  EXPECT_EQ(log(), (std::vector<std::string>{"GetWorker w1", "GetWorker w9"}));
}

// The whole text must be a number, so a trailing letter as in "2x" or a leading space as in " 2"
// gives 0. A value too large for 64 bits gives 0 as well and not the largest number. A caller
// therefore cannot tell unreadable text from a real 0.
TEST(WorkerCount, DecimalHexadecimalOrOctalElseZero) {
  const std::vector<std::pair<std::string, std::int64_t>> cases = {
      {"3", 3},  {"0x2", 2}, {"010", 8},
      {"0", 0},  {"", 0},    {"abc", 0},
      {"2x", 0}, {" 2", 0},  {"99999999999999999999", 0}};
  for (const auto& [text, count] : cases) EXPECT_EQ(ParseWorkerCount(text), count) << text;
}

// Also printed when the count flag is given but cannot be read, as with "many".
const std::string kDefaultCount = "Number of workers was not specified. Using default: 1.\n";

// The machine type is optional for worker-add: an order without one is sent with the field empty,
// where cluster-create would switch to a lite cluster.
TEST_F(WorkerCommands, AddResolvesCountClusterAndHardwareFromFlags) {
  struct Case {
    std::vector<std::string> flags;
    std::string output;
    std::string call;  // empty: no request
  };
  // Dedicated gives private isolation; shared or no hardware flag gives public. Letter case does
  // not matter, but a refused value is shown as it was typed.
  const std::vector<Case> cases = {
      {{"--cluster", "c1", "--workers", "0x2", "--machine-type", "m", "--hardware", "Dedicated",
        "--public-vlan", "pub", "--private-vlan", "priv"},
       "OK\n",
       "AddClusterWorkers c1|m|priv|pub|private|2|"},
      {{"--cluster", "c1", "--workers", "many", "--hardware", "SHARED"},
       kDefaultCount + "OK\n",
       "AddClusterWorkers c1||||public|1|"},
      {{"--cluster", "c1", "--workers", "3"}, "OK\n", "AddClusterWorkers c1||||public|3|"},
      {{"--cluster", "c1", "--workers", "1", "--hardware", "bare"},
       "Hardware type incorrect: bare\nFAILED\nHardware type: dedicated or shared.\n\n",
       ""},
  };
  for (const auto& c : cases) {
    clear();
    std::vector<std::string> line = {"worker-add"};
    line.insert(line.end(), c.flags.begin(), c.flags.end());
    EXPECT_EQ(run(line), c.call.empty() ? 1 : 0) << c.output;
    EXPECT_EQ(output(), c.output);
    // An order shows the fields that were sent, so a VLAN or count in the wrong place is caught
    // here.
    EXPECT_EQ(orders(),
              c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }

  // Nothing given: the default count, then the missing cluster, then usage.
  clear();
  EXPECT_EQ(run({"worker-add"}), 1);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the output begins with this text.
  EXPECT_EQ(output().rfind(kDefaultCount + "Cluster name or id is required.\nFAILED\n"
                                           "Incorrect Usage.\n",
                           0),
            0u)
      << output();
  EXPECT_TRUE(log().empty());

  // A Dedicated account always asks for private hardware and no VLANs.
  ASSERT_TRUE(context_.PluginConfig().Set("api-is-dedicated", std::string("true")));
  clear();
  EXPECT_EQ(run({"worker-add", "--cluster", "c1", "--workers", "2", "--hardware", "shared",
                 "--public-vlan", "pub", "--machine-type", "m"}),
            0);
  // The shared hardware and the public VLAN of the command line are dropped: isolation is private
  // and both VLAN fields are empty.
  EXPECT_EQ(orders(), std::vector<std::string>{"AddClusterWorkers c1|m|||private|2|"});
}

TEST_F(WorkerCommands, AddTakesWhatTheFlagsLeaveOpenFromTheFile) {
  // The process id keeps test processes that run at the same time from sharing the directory.
  const std::string dir = testing::TempDir() + "/worker-add-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string good = dir + "/workers.yml";
  // The location and extra keys have no place in the order and must not cause an error, even with
  // a list as the value. The stream is a temporary, so the file is closed before the command reads
  // it.
  std::ofstream(good) << "name: c1\nworkerNum: 3\nmachine-type: b2c.4x16\npublic-vlan: 100\n"
                         "private-vlan: 200\nhardware: Dedicated\nlocation: dal10\nextra: [1, 2]\n";
  const std::string bad = dir + "/bad.yml";
  std::ofstream(bad) << "cluster: c1\nworkerNum: many\n";

  // The file's "name" stands in for the cluster; flags win over file values.
  EXPECT_EQ(run({"worker-add", "--file", " " + good + " "}), 0);
  EXPECT_EQ(orders(), std::vector<std::string>{"AddClusterWorkers c1|b2c.4x16|200|100|private|3|"});
  clear();
  // The machine type and the public VLAN still come from the file, so flags replace single values
  // and not the file as a whole.
  EXPECT_EQ(run({"worker-add", "--file", good, "--cluster", "c2", "--workers", "5",
                 "--private-vlan", "201", "--hardware", "shared"}),
            0);
  EXPECT_EQ(orders(), std::vector<std::string>{"AddClusterWorkers c2|b2c.4x16|201|100|public|5|"});

  // A word for the count, or a missing file: the reader's error, no request.
  clear();
  EXPECT_EQ(run({"worker-add", "--file", bad}), 1);
  EXPECT_THAT(output(), testing::StartsWith("FAILED\n"));
  // A failure without a message would be no longer than this. The check shows that some text is
  // there without tying the test to the reader's wording.
  EXPECT_GT(output().size(), std::string("FAILED\n\n\n").size());
  EXPECT_EQ(run({"worker-add", "--file", dir + "/missing.yml"}), 1);
  EXPECT_THAT(output(), testing::StartsWith("FAILED\n"));
  EXPECT_TRUE(log().empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cs::commands
