// The Dedicated service-key steps over a process runner that answers for
// the host CLI: which host commands run, in which order, and what the
// binding commands get from the host's output.
#include "plugin/commands/host_cli/service_keys.h"

#include <gtest/gtest.h>

#include <map>

#include "plugin/commands/host_cli/host_cli_runner.h"
#include "sdk/base/process_runner.h"

namespace model {
// Replaces the process runner with one that looks up canned answers, so the key steps run their
// real parsing and decisions without starting a program. A test fills `answers`, calls a step and
// compares the result with `calls`, which shows the commands attempted and their order. Listing,
// showing, creating and deleting keys are first checked alone or as a sequence, then the naming of
// listed instances, and last the line splitter with hand-made pieces. The printer stands in the
// namespace of its type because GoogleTest finds it there by argument-dependent lookup.
void PrintTo(const BoundService& service, std::ostream* out) {
  *out << "{" << service.ServiceName << "|" << service.ServiceID << "|" << service.ServiceKeyName
       << "|" << service.Namespace << "}";
}
}  // namespace model

namespace cs::commands {
namespace {

// Answers for "vk ARGS" keyed by the arguments joined with blanks; a
// command without an answer cannot be started. Standard output reaches the
// sink in pieces of `pieceSize` bytes, as a pipe would hand it over.
class HostAnswers : public sdk::ProcessRunner {
 public:
  // The runner is installed for the whole process, so the object constructed last answers. The
  // destructor installs none rather than the one before: an earlier HostAnswers in the same scope
  // must not be used again once a later one is gone.
  HostAnswers() { sdk::SetProcesses(this); }
  ~HostAnswers() override { sdk::SetProcesses(nullptr); }

  using sdk::ProcessRunner::Run;
  // Follows the options as a real run would: output is dropped, handed to the sink, or returned in
  // the result, and the exit status is returned in all three cases.
  sdk::Result<sdk::ProcessOutput> Run(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const sdk::ProcessOptions& options) override {
    std::string line;
    for (const auto& arg : args) line += (line.empty() ? "" : " ") + arg;
    // Recorded before the lookup, so a command that cannot be started appears in the log as well.
    calls.push_back(program + " " + line);
    auto answer = answers.find(line);
    if (answer == answers.end()) return sdk::Error("cannot start " + program + ": not found");
    // Works on a copy, which leaves the stored answer whole for a second run of the same command.
    sdk::ProcessOutput output = answer->second;
    if (options.standardOutput == sdk::OutputHandling::Discard) {
      output.standardOutput.clear();
    } else if (options.outputSink) {
      std::string_view rest = output.standardOutput;
      // A sink that returns false ends the delivery early. `rest` is a view into the copied
      // output, so that text may be cleared only after the loop.
      while (!rest.empty() && options.outputSink(rest.substr(0, pieceSize)))
        rest.remove_prefix(std::min(rest.size(), pieceSize));
      // Text given to the sink is not returned a second time, so a caller that reads the wrong
      // place finds nothing.
      output.standardOutput.clear();
    }
    return output;
  }

  std::map<std::string, sdk::ProcessOutput> answers;
  std::vector<std::string> calls;
  // Must be at least 1, or the delivery makes no progress. With 3, "name\nk1\n" arrives as "nam",
  // "e\nk", "1\n", so lines are cut in the middle.
  std::size_t pieceSize = 3;
};

sdk::ProcessOutput out(std::string text, int status = 0, std::string error = "") {
  return {status, std::move(text), std::move(error)};
}

// The lines are later joined without a separator, so the blank that starts each inner line is what
// remains between the members.
const std::string kKeyJSON = "{\n \"apikey\": \"k-1\",\n \"url\": \"https://db1.example\"\n}\n";

TEST(ServiceKeysTest, KeyListingsOfTheHost) {
  struct Case {
    std::string output;
    std::string value;
    std::string error;
  };
  // Only lines after a "name" header count as keys, and a second header starts the list anew, so
  // "name, k1, name, k2" gives k2. The wanted kube-db1 wins over an earlier k1; without it the
  // first key is taken. No key at all is an empty value and no error.
  const std::vector<Case> cases = {
      {"Getting keys for service instance db1 as u...\n\nname\nk1\nk2\n", "k1", ""},
      {"name\nk1\nkube-db1\n", "kube-db1", ""},
      {"name\r\nk1\r\n", "k1", ""},
      {"name\nk1\nname\nk2", "k2", ""},
      {"No service key for service instance db1\n", "", ""},
      {"k1\nname\n", "", ""},
      {"Getting keys...\nFAILED\nService instance db1 not found\n",
       "Getting keys... FAILED Service instance db1 not found", "Unable to get the service key"},
  };
  for (const auto& c : cases) {
    HostAnswers host;
    // Status 1 is given even for the good listings: the text decides between keys, no key and
    // failure, not the exit status.
    host.answers["service keys db1"] = out(c.output, 1);
    auto found = getDedicatedServiceKey("db1", "kube-db1");
    // On a failure the value is not empty but holds the host's lines joined with blanks, which the
    // binding command adds to its message.
    EXPECT_EQ(found.value, c.value) << c.output;
    EXPECT_EQ(found.status ? "" : found.status.error().Text(), c.error) << c.output;
    EXPECT_EQ(host.calls, std::vector<std::string>{"vk service keys db1"});
  }
  HostAnswers missing;
  auto found = getDedicatedServiceKey("db1", "kube-db1");
  ASSERT_FALSE(found.status);
  // A command that could not be started reports the runner's own error instead of the message for
  // a bad listing.
  EXPECT_EQ(found.status.error().Text(), "cannot start vk: not found");
}

TEST(ServiceKeysTest, KeyJSONIsTheObjectAtTheEndOfTheJoinedLines) {
  struct Case {
    std::string output;
    std::string json;  // "" for the parse failure
  };
  const std::vector<Case> cases = {
      {"Getting key k1 for service instance db1 as u...\n\n" + kKeyJSON,
       "{ \"apikey\": \"k-1\", \"url\": \"https://db1.example\"}"},
      {"{\r\n \"a\": 1\r\n}\r\n", "{ \"a\": 1}"},
      // A key with nested objects arrives whole.
      {"Getting key...\n{\n \"a\": {\n  \"b\": 1\n },\n \"c\": [{}]\n}\n",
       "{ \"a\": {  \"b\": 1 }, \"c\": [{}]}"},
      // A header brace is skipped; text after the object leaves the last brace.
      {"key {x} of db1\n{\"a\": 1}\n", "{\"a\": 1}"},
      {"{\"a\": {\"b\": 1}}\nOK\n", "{\"b\": 1}}OK"},
      {"FAILED\nNo service key k1 found\n", ""},
  };
  for (const auto& c : cases) {
    HostAnswers host;
    // The exit status is 0 in all rows, the one with "FAILED" included, so that row fails only
    // because its text holds no object.
    host.answers["service key-show db1 k1"] = out(c.output);
    auto details = getDedicatedServiceKeyDetails("db1", "k1");
    EXPECT_EQ(details.value, c.json) << c.output;
    EXPECT_EQ(details.status ? "" : details.status.error().Text(),
              c.json.empty() ? "Unable to parse the service key json." : "")
        << c.output;
  }
}

// The listing always comes first, and its result decides whether a key is created. In both
// branches the key is then shown to get its JSON.
TEST(ServiceKeysTest, BindMakesTheKeyOnlyWhenTheInstanceHasNone) {
  HostAnswers host;
  host.answers["service keys db1"] = out("No service key for service instance db1\n");
  host.answers["service key-create db1 kube-db1"] = out("OK\n");
  host.answers["service key-show db1 kube-db1"] = out(kKeyJSON);
  auto made = dedicatedVelmoraCliKeyCreate("db1", "kube-db1");
  EXPECT_EQ(made.failure, "");
  EXPECT_EQ(made.keyName, "kube-db1");
  EXPECT_EQ(made.keyJSON, "{ \"apikey\": \"k-1\", \"url\": \"https://db1.example\"}");
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"vk service keys db1", "vk service key-create db1 kube-db1",
                                      "vk service key-show db1 kube-db1"}));

  // From here on this object answers in place of `host`, and its empty log shows the calls of the
  // second binding alone.
  HostAnswers existing;
  existing.answers["service keys db1"] = out("name\nk1\n");
  existing.answers["service key-show db1 k1"] = out(kKeyJSON);
  auto reused = dedicatedVelmoraCliKeyCreate("db1", "kube-db1");
  EXPECT_EQ(reused.failure, "");
  // The name returned is that of the key found, k1, not the one asked for, so the caller has to go
  // on with the returned name.
  EXPECT_EQ(reused.keyName, "k1");
  EXPECT_EQ(existing.calls,
            (std::vector<std::string>{"vk service keys db1", "vk service key-show db1 k1"}));
}

// A failure ends the sequence, which the number of calls shows: one after a failed listing, two
// after a failed creation, with no attempt to show the key.
TEST(ServiceKeysTest, BindFailuresNameTheStep) {
  {
    HostAnswers host;
    host.answers["service keys db1"] = out("FAILED\nnot logged in\n", 1);
    // The text is the error of the step, then ": ", then the value the step returned. For a
    // listing that value is what the host printed.
    EXPECT_EQ(dedicatedVelmoraCliKeyCreate("db1", "kube-db1").failure,
              "Unable to get the service key: FAILED not logged in");
    EXPECT_EQ(host.calls.size(), 1u);
  }
  {
    HostAnswers host;
    host.answers["service keys db1"] = out("");
    host.answers["service key-create db1 kube-db1"] = out("FAILED\n", 1);
    EXPECT_EQ(dedicatedVelmoraCliKeyCreate("db1", "kube-db1").failure,
              "There was an issue creating the service key, verify that the service instance: "
              "db1 is correct.");
    EXPECT_EQ(host.calls.size(), 2u);
  }
  {
    HostAnswers host;
    host.answers["service keys db1"] = out("name\nk1\n");
    host.answers["service key-show db1 k1"] = out("FAILED\n", 1, "broken\n");
    // Nothing follows the last colon because the value is empty here. The host's error output,
    // "broken", is not part of the message.
    EXPECT_EQ(dedicatedVelmoraCliKeyCreate("db1", "kube-db1").failure,
              "Unable to parse the service key json.: ");
  }
  {
    HostAnswers missing;
    EXPECT_EQ(dedicatedVelmoraCliKeyCreate("db1", "kube-db1").failure,
              "cannot start vk: not found: ");
  }
}

TEST(ServiceKeysTest, UnbindDeletesOnlyTheKeyTheBindingMade) {
  struct Case {
    std::string keyName;                // from the unbind answer
    std::vector<std::string> existing;  // keys key-show finds
    bool deleteFails;
    std::string note;
    std::string failure;
    std::vector<std::string> calls;
  };
  // An empty name stands for the name bind would have made, "kube-" and the instance, and the two
  // notes for an absent key tell whether a name was recorded. Showing the key comes first, so k1
  // is looked up but not deleted, and a missing key causes no delete command.
  const std::vector<Case> cases = {
      {"kube-db1",
       {"kube-db1"},
       false,
       "",
       "",
       {"vk service key-show db1 kube-db1", "vk service key-delete -f db1 kube-db1"}},
      {"",
       {"kube-db1"},
       false,
       "",
       "",
       {"vk service key-show db1 kube-db1", "vk service key-delete -f db1 kube-db1"}},
      {"k1",
       {"k1"},
       false,
       "The service key was not created by bind so it will not be deleted.",
       "",
       {"vk service key-show db1 k1"}},
      {"kube-db1",
       {},
       false,
       "The key indicated in the annotation was already absent.",
       "",
       {"vk service key-show db1 kube-db1"}},
      {"",
       {},
       false,
       "The service key could not be found or did not match the format for a key created by bind "
       "and will not be deleted.",
       "",
       {"vk service key-show db1 kube-db1"}},
      {"kube-db1",
       {"kube-db1"},
       true,
       "",
       "vk service key-delete ended with exit status 1",
       {"vk service key-show db1 kube-db1", "vk service key-delete -f db1 kube-db1"}},
      // A recorded name the host would read as an option is never passed.
      {"-f",
       {},
       false,
       "The service key was not created by bind so it will not be deleted.",
       "",
       {}},
  };
  for (const auto& c : cases) {
    HostAnswers host;
    // The host runs, but finds only the keys that exist.
    for (const std::string key : {"k1", "kube-db1"})
      host.answers["service key-show db1 " + key] = out("FAILED\nNo service key " + key + "\n", 1);
    // Replaces the failing answer set just above for the keys that this row says exist, so it has
    // to come second.
    for (const auto& key : c.existing) host.answers["service key-show db1 " + key] = out(kKeyJSON);
    // The text is "OK" even when the deletion is to fail, so here the exit status alone decides.
    host.answers["service key-delete -f db1 kube-db1"] = out("OK\n", c.deleteFails ? 1 : 0);
    auto deletion = dedicatedVelmoraCliKeyDelete(c.keyName, "db1");
    EXPECT_EQ(deletion.note, c.note) << c.keyName;
    EXPECT_EQ(deletion.failure, c.failure) << c.keyName;
    EXPECT_EQ(host.calls, c.calls) << c.keyName;
  }
  // Without a host CLI nothing is known about the key: a failure, no note.
  for (const std::string keyName : {"kube-db1", ""}) {
    HostAnswers missing;
    auto deletion = dedicatedVelmoraCliKeyDelete(keyName, "db1");
    EXPECT_EQ(deletion.note, "");
    EXPECT_EQ(deletion.failure, "cannot start vk: not found: ");
    // With a recorded name or without one, the same key is looked up, and the deletion is not
    // tried after the lookup could not start.
    EXPECT_EQ(missing.calls, std::vector<std::string>{"vk service key-show db1 kube-db1"});
  }
}

// Each record shows another outcome. The value of the "Service:" line replaces the name, with
// blanks and the carriage return removed, and "Service instance:" is not mistaken for it. A failed
// lookup marks the record as deleted and empties its id and key name but keeps the namespace. An
// answer without that line changes nothing.
TEST(ServiceKeysTest, ListedInstancesGetTheHostsServiceName) {
  HostAnswers host;
  host.answers["service show g1"] =
      out("Showing info of service g1 as u...\n\nService instance: db1\nService:  cloudant \r\n"
          "Plan: lite\n");
  host.answers["service show g2"] = out("FAILED\nService instance g2 not found\n", 1);
  host.answers["service show g3"] = out("Plan: lite\n");
  std::vector<model::BoundService> listed = {{"db1", "g1", "kube-db1", "default"},
                                             {"old", "g2", "kube-old", "dev"},
                                             {"mq", "g3", "k3", "dev"},
                                             {"odd", "-g4", "k4", "dev"}};
  EXPECT_EQ(dedicatedVelmoraCliKeyShow(listed),
            (std::vector<model::BoundService>{{"cloudant", "g1", "kube-db1", "default"},
                                              {"old Service Has Been Deleted", "", "", "dev"},
                                              {"mq", "g3", "k3", "dev"},
                                              {"odd", "-g4", "k4", "dev"}}));
  // The id "-g4" starts with a dash, so the host could read it as an option; it is not passed on
  // and its record stays as it was.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"vk service show g1", "vk service show g2",
                                                  "vk service show g3"}));

  // Without a host CLI the records stay as the service sent them.
  HostAnswers missing;
  EXPECT_EQ(dedicatedVelmoraCliKeyShow(listed), listed);
  // The first command that cannot be started ends the lookups, so g2 and g3 are not tried.
  EXPECT_EQ(missing.calls, std::vector<std::string>{"vk service show g1"});
}

TEST(CliLineSplitterTest, LinesAsTheHostWroteThem) {
  const std::string longest(kCliMaxLine, 'x');
  struct Case {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  };
  // The first row splits a CR LF pair between two pieces and keeps the empty line; the second
  // keeps a carriage return inside a line but drops the one at the end. The third shows that the
  // CR does not count towards the limit, and the last that the length is added up over pieces:
  // `longest` alone fits, and "xx" exceeds it.
  const std::vector<Case> cases = {
      {{"a\r", "\nb\n\nc"}, {"a", "b", "", "c"}},
      {{"a\rb\n", "c\r"}, {"a\rb", "c"}},
      {{longest + "\r\n", "y\n"}, {longest, "y"}},
      // A longer line ends the reading; what came before it stays.
      {{"a\n", longest + "x\n", "z\n"}, {"a"}},
      {{"a\n", longest, "xx", "\nz\n"}, {"a"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    // The splitter appends to `lines` while pieces arrive, so the vector has to outlive it.
    CliLineSplitter splitter(lines);
    for (const auto& piece : c.pieces)
      if (!splitter.Take(piece)) break;
    // Adds a last line that had no newline, such as "c" in the first row. It is called after a
    // refused piece too and must then not add the part of the overlong line read so far.
    splitter.Finish();
    EXPECT_EQ(lines, c.lines) << c.pieces.front();
  }
}

}  // namespace
}  // namespace cs::commands
