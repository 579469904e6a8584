// The worker commands through the dispatcher, over an in-memory context and
// a service client whose worker operations are replaced.
#include "plugin/commands/worker.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "build_settings.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/cli_application.h"
#include "plugin/commands/command_failure.h"
#include "plugin/commands/endpoint_factory.h"

namespace cs::commands {
namespace {

// Builds a worker whose remaining fields are constant, so the tests differ only in ID, versions
// and error text.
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

// State shared by the fixture and its fake endpoints. The fixture owns it, so the log and the
// prepared answers outlast the endpoint that a command creates and drops.
struct Calls {
  std::vector<std::string> log;
  std::vector<model::Worker> workers;
  std::set<std::string> failingWorkers;  // worker IDs whose change fails
};

// Stands in for the service. The worker operations write their arguments to the log before they
// decide on success, so a request that fails is logged too, and the tests can compare the exact
// order of requests.
class FakeEndpoint : public resources::ZorvanEndpoint {
 public:
  explicit FakeEndpoint(Calls& calls) : calls_(calls) {}

  sdk::Result<std::vector<model::Worker>> GetClusterWorkers(const std::string& cluster) override {
    calls_.log.push_back("GetClusterWorkers " + cluster);
    return calls_.workers;
  }
  sdk::Status UpdateClusterWorker(const std::string& cluster, const std::string& id,
                                  const std::string& action) override {
    calls_.log.push_back("UpdateClusterWorker " + cluster + " " + id + " " + action);
    if (calls_.failingWorkers.count(id)) return sdk::Error("cannot change " + id);
    return sdk::Ok();
  }
  sdk::Result<model::Worker> GetWorker(const std::string& id) override {
    calls_.log.push_back("GetWorker " + id);
    if (calls_.failingWorkers.count(id)) return sdk::Error("no worker " + id);
    // The target set here, 1.9.7_1510, is the version that the update question has to name.
    return worker(id, "1.8.11_1509", "1.9.7_1510");
  }
  sdk::Status RemoveClusterWorker(const std::string& cluster, const std::string& id) override {
    calls_.log.push_back("RemoveClusterWorker " + cluster + " " + id);
    if (calls_.failingWorkers.count(id)) return sdk::Error("cannot change " + id);
    return sdk::Ok();
  }
  sdk::Result<model::DedicatedConfig> IsDedicated() override { return model::DedicatedConfig{}; }

 private:
  // Held by reference, so the Calls object must outlive the endpoint.
  Calls& calls_;
};

class WorkerCommands : public testing::Test {
 protected:
  WorkerCommands()
      : context_(R"({"Account": {"GUID": "acct-1"}})", R"({"ConfigVersion": 3})",
                 R"({"api-is-dedicated": "false"})") {
    // Any endpoint the commands ask for is a fake one writing to this fixture's `calls_`; the
    // context and both strings are ignored.
    SetEndpointFactory([this](sdk::plugin::PluginContext&, const std::string&, const std::string&) {
      return std::make_unique<FakeEndpoint>(calls_);
    });
  }
  // The factory captured `this`, so it must be removed before the fixture is gone, or a later
  // command would reach into a dead object.
  ~WorkerCommands() override { SetEndpointFactory(nullptr); }

  // Runs `line` with `input` as the answers; the exit status 1 stands for a
  // command failure.
  int run(std::vector<std::string> line, std::string input = "") {
    // Each run gets a new terminal, so output() shows the latest run only. `calls_` is not reset,
    // so a test that runs several commands clears the log itself.
    ui_ = std::make_unique<fakes::StringUI>(std::move(input));
    line.insert(line.begin(), "kube");
    CliApp app = GetCLIApp(context_.Context(), **ui_);
    try {
      return app.Run(line);
    } catch (const CommandFailure&) {
      // The commands print their message before they throw, so the output is complete here.
      return 1;
    }
  }
  // Needs a preceding run(), since there is no terminal before the first one.
  std::string output() const { return ui_->Output(); }

  fakes::ScopedEnvironment env_;
  fakes::MemoryPluginContext context_;
  std::unique_ptr<fakes::StringUI> ui_;
  Calls calls_;
};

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
    // "1.9.7_1510" contains "1.9.7", so a target without the suffix counts as reached. An empty
    // target leaves nothing to update to, while an empty version never contains a real target.
    EXPECT_EQ(IsVersionCurrent(w), c.current) << c.version << " / " << c.target;
    // The star is added to whatever the version is, so an empty version with a pending target
    // shows as "*" alone.
    EXPECT_EQ(WorkerListVersionCell(w), c.current ? c.version : std::string(c.version) + "*");
  }
}

TEST_F(WorkerCommands, ListingNamesTheLastPendingTargetAndOneErrorNote) {
  // w1 and w3 have updates pending, and the note names w3's target, 1.9.0_1505, because it comes
  // last in the list. w4's target 1.9.0 is part of its version, so it gets no star. An error text
  // turns the status into "error*", and two such workers still lead to a single note.
  calls_.workers = {worker("w1", "1.7.4_1503", "1.8.2_1504", "disk full"),
                    worker("w2", "1.8.2_1504", ""), worker("w3", "1.7.4_1503", "1.9.0_1505"),
                    worker("w4", "1.9.0_1505", "1.9.0", "not responding")};
  // An empty address is shown as a dash, which keeps the columns in line.
  calls_.workers[1].PublicIP = "";
  EXPECT_EQ(run({"workers", "c1"}), 0);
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

  // Without workers the heading is still printed, its columns shrink to the width of their titles,
  // and both notes are left out.
  calls_.workers.clear();
  EXPECT_EQ(run({"workers", "c1"}), 0);
  EXPECT_EQ(output(),
            "OK\nID   Public IP   Private IP   Machine Type   State   Status   Version   \n");
}

TEST_F(WorkerCommands, ChangeCommandsAskOnceForAllWorkers) {
  struct Case {
    std::vector<std::string> line;
    std::string prompt;
    std::string progress;  // after the answer
    std::vector<std::string> calls;
  };
  // Two workers turn the question into the plural, and `--hard` changes the action from os_reboot
  // to power_cycle. The ID "w%d" must come through unchanged in the question, the progress lines
  // and the request, so no text may be used as a format.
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
    calls_.log.clear();
    // There is one answer for up to two workers. A second question would find the input at its
    // end, which counts as a refusal, and the run would fail.
    EXPECT_EQ(run(c.line, "yes\n"), 0) << c.prompt;
    ASSERT_EQ(output().rfind(c.prompt, 0), 0u) << output();
    // The first line holds the question and the echoed answer, so the progress starts behind the
    // first line break.
    EXPECT_EQ(output().substr(output().find('\n') + 1), c.progress) << output();
    EXPECT_EQ(calls_.log, c.calls) << c.prompt;
  }
}

TEST_F(WorkerCommands, DeclinedOrFailedChanges) {
  // Declined, empty or ended input: nothing is changed.
  for (const char* answer : {"n\n", "\n", "maybe\n", ""}) {
    calls_.log.clear();
    EXPECT_EQ(run({"worker-reload", "c1", "w1"}, answer), 1) << answer;
    EXPECT_NE(output().find("FAILED\nOperation cancelled\n"), std::string::npos) << output();
    // The empty log proves that the refusal came before any request, which the exit status alone
    // would not show.
    EXPECT_TRUE(calls_.log.empty()) << answer;
  }

  // The second of three fails: the first stays changed, the third is never asked for.
  calls_.log.clear();
  calls_.failingWorkers = {"w2"};
  EXPECT_EQ(run({"worker-rm", "c1", "w1", "w2", "w3", "-f"}), 1);
  // With `-f` there is no question, so the output begins with the progress. The failing worker's
  // line is already printed when FAILED follows it.
  EXPECT_EQ(output(), "Removing w1...\nOK\nRemoving w2...\nFAILED\ncannot change w2\n\n");
  EXPECT_EQ(calls_.log,
            (std::vector<std::string>{"RemoveClusterWorker c1 w1", "RemoveClusterWorker c1 w2"}));

  // Fewer than a cluster and one worker: usage, no request.
  calls_.log.clear();
  // `-f` rules out a refused question as the cause of the failure, so only the missing worker can
  // explain it.
  EXPECT_EQ(run({"worker-reboot", "c1", "-f"}), 1);
  EXPECT_EQ(output().rfind("FAILED\nIncorrect Usage.\n", 0), 0u) << output();
  EXPECT_TRUE(calls_.log.empty());
}

TEST_F(WorkerCommands, UpdateWarnsWithTheFirstWorkersTargetUnlessForced) {
  EXPECT_EQ(run({"worker-update", "c1", "w1", "w2"}, "y\n"), 0);
  const std::string warning = std::string("Updating the worker node version can cause downtime") +
                              " for your apps and services.";
  ASSERT_EQ(output().rfind(warning, 0), 0u) << output();
  // Both workers are listed, but the version is the target of the first one only: w2 is never
  // read, as the log below shows.
  EXPECT_NE(output().find("are updating.\n\nYou might need to change your YAML files for "
                          "deployments before updating. Review the docs for details: " +
                          std::string(settings::WorkerReleaseNotesURL) +
                          "\n\nAre you sure you want to update your worker node [w1 w2] to "
                          "1.9.7_1510? (Y/N)"),
            std::string::npos)
      << output();
  // The warning has line breaks of its own, so the search goes to "(Y/N)" first and then to the
  // end of that line; what remains is the progress.
  EXPECT_EQ(output().substr(output().find('\n', output().find("(Y/N)")) + 1),
            "Updating worker w1...\nOK\nUpdating worker w2...\nOK\n");
  EXPECT_EQ(calls_.log,
            (std::vector<std::string>{"GetWorker w1", "UpdateClusterWorker c1 w1 update",
                                      "UpdateClusterWorker c1 w2 update"}));

  // Forced: no details are fetched, nothing is asked.
  calls_.log.clear();
  EXPECT_EQ(run({"worker-update", "c1", "w1", "-f"}), 0);
  EXPECT_EQ(output(), "Updating worker w1...\nOK\n");
  // No GetWorker is logged, because the details are needed only for the question.
  EXPECT_EQ(calls_.log, std::vector<std::string>{"UpdateClusterWorker c1 w1 update"});

  // Declined, or the first worker cannot be read: nothing is updated.
  calls_.log.clear();
  EXPECT_EQ(run({"worker-update", "c1", "w1"}, "no\n"), 1);
  EXPECT_NE(output().find("FAILED\nOperation cancelled\n"), std::string::npos);
  calls_.failingWorkers = {"w9"};
  // An answer is ready, but reading w9 fails before the question is put, so the output holds the
  // failure alone and w1 is not updated either.
  EXPECT_EQ(run({"worker-update", "c1", "w9", "w1"}, "y\n"), 1);
  EXPECT_EQ(output(), "FAILED\nno worker w9\n\n");
  // The log was not cleared between the two runs, so it holds one read from each and no update.
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"GetWorker w1", "GetWorker w9"}));
}

}  // namespace
}  // namespace cs::commands
