// cluster-create, cluster-rm and cluster-update through the dispatcher, over
// an in-memory context and the fake container service: flag and file combinations against the
// request or the failure, and the removal and update dialogues with piped answers.
#include "plugin/commands/handlers/cluster_lifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "build_settings.h"
#include "fakes/capturing_logger.h"
#include "fakes/command_fixture.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "model/cluster_config.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"

namespace cs::commands {
namespace {

// Holds what the cluster tests share: a temporary directory for YAML files, paid or lite clusters
// in the fake service, and a run that first forgets the calls of the run before. Failures set with
// failChanges are not undone by this run, so a test sets them after the runs that must succeed.
class ClusterLifecycle : public fakes::CommandFixture {
 protected:
  ClusterLifecycle() {
    // Clusters start as paid, so a removal without -f asks about the storage unless a test calls
    // setPaid(false).
    setPaid(true);
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = testing::TempDir() + "/cluster-lifecycle-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir_);
  }
  // The files go with the directory, so a path returned by file() is valid only while the fixture
  // lives.
  ~ClusterLifecycle() override { std::filesystem::remove_all(dir_); }

  // Every run starts with an empty call log.
  int run(std::vector<std::string> line, std::string input = "") {
    // Both records are cleared, so a check after a run sees the requests of that run, and one
    // entry in the created list means exactly one create. The cluster list is left as it is.
    service_.calls.log.clear();
    service_.clusters.created.clear();
    return CommandFixture::run(std::move(line), std::move(input));
  }
  // Writes the text and returns the path. A second call with the same name overwrites the file,
  // which the create cases rely on, as they share one name. The stream is a temporary, so it is
  // flushed and closed before the path is returned.
  std::string file(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }
  void setDedicated(bool dedicated) {
    // A failed ASSERT returns from this helper only and not from the calling test, though the test
    // is still marked as failed.
    ASSERT_TRUE(
        context_.PluginConfig().Set("api-is-dedicated", std::string(dedicated ? "true" : "false")));
  }

  // The clusters the tests name, all paid or all lite.
  void setPaid(bool paid) {
    // The list is replaced and not extended, so setPaid can be called again between runs, as the
    // removal cases do.
    service_.clusters.list.clear();
    // The second name looks like a printf directive. If a command used a name as a format string,
    // it would come out changed.
    for (const char* name : {"c1", "c%d"}) {
      model::Cluster cluster;
      cluster.Name = name;
      cluster.IsPaid = paid;
      service_.clusters.list.push_back(cluster);
    }
  }
  // Every change the commands ask for fails with `text`.
  void failChanges(const std::string& text) {
    // Only the three changes fail. GetCluster keeps working, so a removal still gets past its
    // lookup and reaches the refused call.
    for (const char* change : {"CreateCluster", "RemoveCluster", "UpdateCluster"}) {
      service_.calls.Fail(change, text);
    }
  }
  const std::vector<std::string>& log() const { return service_.calls.log; }

  std::string dir_;
};

const std::string kCreating = "Creating cluster...\n";
// Marks the lite path on a public account. The cases expect it when neither flag nor file gives a
// machine type, unless the file's count cannot be read, which fails earlier.
const std::string kLite =
    "The machine-type flag was not specified. So a lite cluster with default parameters will be "
    "created. To customize the parameters, create a standard cluster and include all required "
    "flags.\n";
// Belongs to the path with a machine type when no count is given. A lite cluster also gets one
// worker by default, but without this line.
const std::string kDefaultCount = "Number of workers was not specified. Using default: 1.\n";
// This is only the start of the usage failure, so outputs that contain it are compared by their
// beginning.
const std::string kUsage = "FAILED\nIncorrect Usage.\n";
const std::string kBadHardware = "FAILED\nHardware type: dedicated or shared.\n\n";

// Comparing the encoded text checks the encoded fields at once and shows both configurations in
// full when they differ.
std::string json(const model::ClusterConfig& config) { return model::Encode(config); }

// How a case's output is compared: all of it, or its start followed by the
// usage failure, or only its start (the YAML reader's text follows).
enum class Match { Whole, ThenUsage, Start };

// One cluster-create run with the output and the request it must lead to. A case without a request
// expects exit code 1 and an empty call log.
struct CreateCase {
  const char* what;
  std::vector<std::string> flags;  // "@file" stands for the path of the case's file
  // Written to disk only if the flags contain "@file".
  std::string fileText;
  std::string output;
  std::optional<model::ClusterConfig> request;  // none: the command fails
  Match match = Match::Whole;
};

// The cases show how flags, file and defaults combine: a trimmed flag wins over the file, a file
// value is taken as written, and without a machine type the order is a lite cluster of type free.
// Where a case breaks two rules, the output shows which one is checked first: the location comes
// before the hardware, and the hardware before the name.
TEST_F(ClusterLifecycle, CreateOnAPublicAccount) {
  // The space in ' 200' must reach the request untouched, whereas spaces around a flag's value are
  // cut. The prefix key must have no effect: the expected requests leave Prefix empty.
  const std::string everyKey =
      "name: from-file\nlocation: dal12\nno-subnet: true\nmachine-type: b2c.4x16\n"
      "private-vlan: ' 200'\npublic-vlan: 100\nhardware: dedicated\nworkerNum: 4\n"
      "kube-version: '1.9'\nprefix: ignored\n";
  // Hardware sets the isolation and its letter case does not matter: dedicated gives private,
  // shared or no value gives public. Counts follow their notation, so the flag 0x2 is 2 and the
  // file's 010 is 8. A flag of 0 or "many" counts as not given, so the file's workerNum is used,
  // while -2 is passed on as it is.
  const std::vector<CreateCase> cases = {
      {"a name alone: lite",
       {"--name", "c1"},
       "",
       kCreating + kLite + "OK\n",
       model::ClusterConfig{
           .Name = "c1", .MachineType = "free", .Isolation = "public", .WorkerNum = 1}},
      {"lite with a dedicated hardware value and three workers",
       {"--name", "c1", "--hardware", "Dedicated", "--workers", "3", "--location", "dal10"},
       "",
       kCreating + kLite + "OK\n",
       model::ClusterConfig{
           .Name = "c1", .MachineType = "free", .Isolation = "private", .WorkerNum = 3}},
      {"machine type free counts as standard and needs a location",
       {"--name", "c1", "--machine-type", "free"},
       "",
       kCreating + "location is required.\n",
       std::nullopt,
       Match::ThenUsage},
      {"name, machine type and location: empty VLANs and the default count",
       {"--name", " c1 ", "--machine-type", "b2c.4x16", "--location", "\tdal10 "},
       "",
       kCreating + kDefaultCount + "OK\n",
       model::ClusterConfig{.Name = "c1",
                            .DataCenter = "dal10",
                            .MachineType = "b2c.4x16",
                            .Isolation = "public",
                            .WorkerNum = 1}},
      {"every key from the file, the workers flag wins",
       {"--file", "@file", "--workers", "3"},
       everyKey,
       kCreating + "OK\n",
       model::ClusterConfig{.Name = "from-file",
                            .DataCenter = "dal12",
                            .NoSubnet = true,
                            .MasterVersion = "1.9",
                            .MachineType = "b2c.4x16",
                            .PrivateVlan = " 200",
                            .PublicVlan = "100",
                            .Isolation = "private",
                            .WorkerNum = 3}},
      {"flags win over the file, trimmed; workers in hexadecimal",
       {"--file", "@file", "--name", " c2", "--private-vlan", "201 ", "--hardware", "SHARED",
        "--workers", "0x2", "--kube-version", " 1.10 "},
       everyKey,
       kCreating + "OK\n",
       model::ClusterConfig{.Name = "c2",
                            .DataCenter = "dal12",
                            .NoSubnet = true,
                            .MasterVersion = "1.10",
                            .MachineType = "b2c.4x16",
                            .PrivateVlan = "201",
                            .PublicVlan = "100",
                            .Isolation = "public",
                            .WorkerNum = 2}},
      {"workers 0 or unreadable fall back to the file; octal",
       {"--file", "@file", "--workers", "0"},
       "name: c1\nworkerNum: 010\n",
       kCreating + kLite + "OK\n",
       model::ClusterConfig{
           .Name = "c1", .MachineType = "free", .Isolation = "public", .WorkerNum = 8}},
      {"a negative count is passed on without a message",
       {"--name", "c1", "--machine-type", "m", "--location", "dal10", "--workers", "-2"},
       "",
       kCreating + "OK\n",
       model::ClusterConfig{.Name = "c1",
                            .DataCenter = "dal10",
                            .MachineType = "m",
                            .Isolation = "public",
                            .WorkerNum = -2}},
      {"the no-subnet switch overrides a false file value",
       {"--file", "@file", "--no-subnet", "--workers", "many"},
       "name: c1\nno-subnet: false\nworkerNum: 2\n",
       kCreating + kLite + "OK\n",
       model::ClusterConfig{.Name = "c1",
                            .NoSubnet = true,
                            .MachineType = "free",
                            .Isolation = "public",
                            .WorkerNum = 2}},
      {"a blank flag yields an empty value, not the file's",
       {"--file", "@file", "--name", "   "},
       "name: c1\n",
       kCreating + kLite + "Cluster name or id is required.\n",
       std::nullopt,
       Match::ThenUsage},
      {"hardware private is refused and named as written",
       {"--name", "c1", "--hardware", "Private"},
       "",
       kCreating + kLite + "Hardware type incorrect: Private\n" + kBadHardware,
       std::nullopt},
      {"a missing name with a bad hardware value reports the hardware",
       {"--machine-type", "m", "--location", "dal10", "--hardware", "bare"},
       "",
       kCreating + "Hardware type incorrect: bare\n" + kBadHardware,
       std::nullopt},
      {"a missing location is reported before a bad hardware value",
       {"--name", "c1", "--machine-type", "m", "--hardware", "bare"},
       "",
       kCreating + "location is required.\n",
       std::nullopt,
       Match::ThenUsage},
      {"a word for the file's count fails before the machine type",
       {"--file", "@file"},
       "name: c1\nworkerNum: many\n",
       kCreating + "FAILED\nyaml-cpp: ",
       std::nullopt,
       Match::Start},
  };
  for (const auto& c : cases) {
    std::vector<std::string> line = {"cluster-create"};
    // The file is written while the command line is built, just before the run, so a case reads
    // its own text although the file name is shared.
    for (const auto& flag : c.flags)
      line.push_back(flag == "@file" ? file("cluster.yml", c.fileText) : flag);
    // Whether a request is expected decides the exit code here and the checks on the recorded
    // calls below.
    EXPECT_EQ(run(line), c.request ? 0 : 1) << c.what;
    switch (c.match) {
      case Match::Whole:
        EXPECT_EQ(output(), c.output) << c.what;
        break;
      case Match::ThenUsage:
        EXPECT_THAT(output(), testing::StartsWith(c.output + kUsage)) << c.what << "\n" << output();
        break;
      case Match::Start:
        EXPECT_THAT(output(), testing::StartsWith(c.output)) << c.what << "\n" << output();
        break;
    }
    if (c.request) {
      // ASSERT is needed here: with an empty list, created[0] on the next line would read past the
      // end.
      ASSERT_EQ(service_.clusters.created.size(), 1u) << c.what;
      EXPECT_EQ(json(service_.clusters.created[0]), json(*c.request)) << c.what;
    } else {
      // A refused command must leave no call of any kind, not even a lookup.
      EXPECT_TRUE(log().empty()) << c.what;
    }
  }
}

// A dedicated account must name a machine type other than free, so the lite path does not exist
// here.
TEST_F(ClusterLifecycle, CreateOnADedicatedAccount) {
  setDedicated(true);
  // Location, VLANs and hardware are not read; isolation is private.
  EXPECT_EQ(run({"cluster-create", "--name", "d1", "--machine-type", "b2c.4x16", "--location",
                 "dal10", "--hardware", "bare", "--public-vlan", "100"}),
            0);
  // On a public account the value "bare" is refused. The OK shows that the flag has no effect
  // here, while the default count is announced as usual.
  EXPECT_EQ(output(), kCreating + kDefaultCount + "OK\n");
  ASSERT_EQ(service_.clusters.created.size(), 1u);
  // The expected value leaves DataCenter and PublicVlan empty although the run gave both, so they
  // must have been dropped.
  EXPECT_EQ(json(service_.clusters.created[0]),
            json(model::ClusterConfig{
                .Name = "d1", .MachineType = "b2c.4x16", .Isolation = "private", .WorkerNum = 1}));

  // No machine type, or "free" (also from the file), is refused before the name.
  const std::string fromFile = file("free.yml", "machine-type: free\nname: d1\n");
  // The spaces around free in the second line show that the value is trimmed before it is
  // compared.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"cluster-create"},
        std::vector<std::string>{"cluster-create", "--name", "d1", "--machine-type", " free "},
        std::vector<std::string>{"cluster-create", "--file", fromFile}}) {
    EXPECT_EQ(run(line), 1);
    EXPECT_EQ(output(), kCreating + "FAILED\nParameter --machine-type is required\n\n");
    EXPECT_TRUE(log().empty());
  }
}

TEST_F(ClusterLifecycle, CreateTracesTheFileAndTheRequestAndReportsTheService) {
  // Stands before the run so that the lines logged by the command are caught.
  fakes::CapturingLogger trace;
  const std::string path = file("c.yml", "name: c1\n");
  EXPECT_EQ(run({"cluster-create", "--file", path, "--no-subnet"}), 0);
  const std::string text = trace.Text();
  EXPECT_THAT(text, testing::HasSubstr("Filename specified: " + path)) << text;
  // Empty fields are written out too, and the text is searched as one unbroken piece, so a new,
  // renamed or moved field in the request needs a change here.
  EXPECT_THAT(text, testing::HasSubstr(
                        "Creating cluster {\"name\":\"c1\",\"dataCenter\":\"\",\"noSubnet\":true,"
                        "\"masterVersion\":\"\",\"machineType\":\"free\",\"privateVlan\":\"\","
                        "\"publicVlan\":\"\",\"isolation\":\"public\",\"workerNum\":1,"
                        "\"prefix\":\"\"}"))
      << text;

  // This service error is JSON. The description, the code and the incident id are taken from it
  // for the output, and the type is not shown. A plain text such as "removal refused" is printed
  // as it stands.
  failChanges(R"({"incidentID":"i-1","code":"E0012","description":"Taken.","type":"x"})");
  EXPECT_EQ(run({"cluster-create", "--name", "c1"}), 1);
  EXPECT_EQ(output(), kCreating + kLite + "FAILED\n\nTaken. (E0012)\nIncident ID: i-1\n");
}

const std::string kStorageQuestion =
    "Do you want to delete the persistent storage for this cluster? If yes, the data cannot be "
    "recovered. If no, you can delete the persistent storage later in your Velmora Infastructure "
    "portfolio. (Y/N)";

// A removal asks up to two questions. For a paid cluster the first is whether to delete the
// storage, and its answer becomes delete or keep in the call. The second, for paid and lite alike,
// is whether to remove the cluster at all; a no there sends nothing, whatever the first answer
// was.
TEST_F(ClusterLifecycle, RemoveDialogues) {
  struct Case {
    const char* what;
    bool paid;
    std::vector<std::string> flags;
    std::string answers;
    std::vector<std::string> prompts;  // in order, each answered
    std::string rest;                  // the output after the prompts
    std::string removal;               // the RemoveCluster call, empty when none
  };
  const std::string removeQuestion = "Remove the cluster? [c1] (Y/N)";
  // Each answer takes one line of input, in the order of the prompts: "n\ny\n" says no to deleting
  // the storage and yes to the removal.
  const std::vector<Case> cases = {
      {"paid, yes then yes",
       true,
       {},
       "yes\nyes\n",
       {kStorageQuestion, removeQuestion},
       "Removing cluster [c1], persistent storage...\nOK\n",
       "RemoveCluster c1 delete"},
      {"paid, no then yes",
       true,
       {},
       "n\ny\n",
       {kStorageQuestion, removeQuestion},
       "Removing cluster c1...\nOK\n",
       "RemoveCluster c1 keep"},
      {"paid, yes then no",
       true,
       {},
       "yes\nno\n",
       {kStorageQuestion, removeQuestion},
       "FAILED\nOperation cancelled\n\n",
       ""},
      {"paid with -f: no question, storage kept",
       true,
       {"-f"},
       "",
       {},
       "Removing cluster c1...\nOK\n",
       "RemoveCluster c1 keep"},
      {"lite: only the removal question",
       false,
       {},
       "y\n",
       {removeQuestion},
       "Removing cluster c1...\nOK\n",
       "RemoveCluster c1 keep"},
  };
  for (const auto& c : cases) {
    // Must come before the run, since the command looks the cluster up and the paid flag decides
    // whether the storage question is asked.
    setPaid(c.paid);
    // The extra argument must change nothing. cluster-rm takes the first argument and lets this
    // one pass, whereas cluster-update refuses two.
    std::vector<std::string> line = {"cluster-rm", "c1", "ignored"};
    line.insert(line.end(), c.flags.begin(), c.flags.end());
    // Declining is reported as a failure, so a case without a removal ends with exit code 1.
    EXPECT_EQ(run(line, c.answers), c.removal.empty() ? 1 : 0) << c.what;
    std::string rest = output();
    // Cuts the prompts off the output one by one. Each must start exactly where the one before
    // ended, so an additional or missing question fails the test.
    for (const auto& prompt : c.prompts) {
      ASSERT_THAT(rest, testing::StartsWith(prompt)) << c.what << "\n" << output();
      // Drops the prompt together with the echoed answer behind it, as in "(Y/N)> n". If no line
      // break is left, find gives npos, adding 1 wraps to 0 and the text stays whole, so the next
      // comparison fails.
      rest = rest.substr(rest.find('\n', prompt.size()) + 1);
    }
    EXPECT_EQ(rest, c.rest) << c.what;
    // The lookup is expected in all cases, also with -f and also when the user then declines.
    std::vector<std::string> expected = {"GetCluster c1 summary"};
    if (!c.removal.empty()) expected.push_back(c.removal);
    EXPECT_EQ(log(), expected) << c.what;
  }

  // A name with a format directive is shown as typed.
  setPaid(true);
  EXPECT_EQ(run({"cluster-rm", "c%d"}, "n\ny\n"), 0);
  // The echoed answer and the second prompt are searched as one piece, so nothing may stand
  // between them.
  EXPECT_THAT(output(), testing::HasSubstr("(Y/N)> n\nRemove the cluster? [c%d] (Y/N)"))
      << output();
  EXPECT_TRUE(output().ends_with("Removing cluster c%d...\nOK\n")) << output();

  // No argument, an unknown cluster, a refused removal.
  EXPECT_EQ(run({"cluster-rm"}), 1);
  // The missing name is a plain failure here, while cluster-update without an argument gives the
  // usage failure.
  EXPECT_EQ(output(), "FAILED\nCluster name or id is required.\n\n");
  EXPECT_TRUE(log().empty());
  // The answers are not needed: the lookup fails first, and the output holds no question.
  EXPECT_EQ(run({"cluster-rm", "missing"}, "y\ny\n"), 1);
  EXPECT_EQ(output(), "FAILED\nno cluster missing\n\n");
  failChanges("removal refused");
  EXPECT_EQ(run({"cluster-rm", "c1", "-f"}), 1);
  // The progress line is already out when the service refuses, so it stands before FAILED.
  EXPECT_EQ(output(), "Removing cluster c1...\nFAILED\nremoval refused\n\n");
}

// Two kinds of force are kept apart: -f only skips the question, while --force-update is passed on
// to the service. The prompt names the version to be installed, or "the default version" when none
// is given.
TEST_F(ClusterLifecycle, UpdateConfirmsWithTheVersionAndSendsOnlyWhatIsGiven) {
  fakes::CapturingLogger trace;
  EXPECT_EQ(run({"cluster-update", "c1"}, "y\n"), 0);
  const std::string prompt =
      "During the update, you cannot access or change the cluster. Worker nodes, apps, and "
      "resources that have been deployed by the user are not modified and will continue to "
      "run.\n\nYou might need to change your YAML files for future deployments. Review the docs "
      "for details: " +
      std::string(settings::ClusterReleaseNotesURL) +
      ".\n\nAre you sure you want to update your Kubernetes API server c1 to the default version? "
      "(Y/N)";
  ASSERT_THAT(output(), testing::StartsWith(prompt));
  // The prompt has line breaks of its own, so the search for the end of the answer starts behind
  // the whole prompt. A search from the beginning would stop at its first paragraph.
  EXPECT_EQ(output().substr(output().find('\n', prompt.size()) + 1),
            "Updating cluster c1...\nOK\n");
  // The brackets hold the version. They are empty here, so the words "the default version" appear
  // in the prompt but not in the request. This single entry also shows that no lookup comes first.
  EXPECT_EQ(log(), std::vector<std::string>{"UpdateCluster c1 [] no-force"});
  EXPECT_THAT(trace.Text(), testing::HasSubstr("printedversionthe default version"));

  // The spaces around 1.10 must be gone both in the prompt and in the call.
  EXPECT_EQ(run({"cluster-update", "c1", "--kube-version", " 1.10 ", "--force-update"}, "y\n"), 0);
  EXPECT_THAT(output(), testing::HasSubstr("API server c1 to 1.10? (Y/N)")) << output();
  EXPECT_EQ(log(), std::vector<std::string>{"UpdateCluster c1 [1.10] force"});

  // This name is not in the fixture's list, yet the command succeeds, as the update is sent
  // without looking the cluster up. The directives in the name and the version must come out as
  // typed.
  EXPECT_EQ(run({"cluster-update", "c%s%d", "--kube-version", "1.%d"}, "y\n"), 0);
  EXPECT_THAT(output(), testing::HasSubstr("API server c%s%d to 1.%d? (Y/N)")) << output();
  EXPECT_TRUE(output().ends_with("Updating cluster c%s%d...\nOK\n")) << output();

  // Declined: nothing is sent.
  EXPECT_EQ(run({"cluster-update", "c1"}, "no\n"), 1);
  EXPECT_THAT(output(), testing::HasSubstr("FAILED\nOperation cancelled\n"));
  EXPECT_TRUE(log().empty());

  // -f and -s: no prompt, no progress line, no OK; a failure still shows.
  EXPECT_EQ(run({"cluster-update", "c1", "-f", "-s"}), 0);
  EXPECT_EQ(output(), "");
  // With nothing printed, the log is the proof that the update was sent. It says no-force although
  // -f was given.
  EXPECT_EQ(log(), std::vector<std::string>{"UpdateCluster c1 [] no-force"});
  failChanges("version jump too large");
  EXPECT_EQ(run({"cluster-update", "c1", "-f", "-s"}), 1);
  EXPECT_EQ(output(), "FAILED\nversion jump too large\n\n");

  // Zero or two arguments: usage before any request.
  for (const std::vector<std::string>& line :
       {std::vector<std::string>{"cluster-update", "-f"},
        std::vector<std::string>{"cluster-update", "c1", "c2", "-f"}}) {
    // Both lines carry -f, so the failure cannot come from an unanswered question.
    EXPECT_EQ(run(line), 1);
    EXPECT_THAT(output(), testing::StartsWith(kUsage));
    EXPECT_TRUE(log().empty());
  }
}

}  // namespace
}  // namespace cs::commands
