/*
 * Exercises the command helpers together: required flags, confirmation, display values, flag
 * search and JSON output. command() supplies one fixed command, and parse() sends arguments
 * through the real parser to get the ParseContext that the flag and confirmation helpers read.
 * Helpers that print do so on a StringUI, and a failing one prints before it throws, so the tests
 * check both the exception and the output.
 */
#include "plugin/commands/output/helpers.h"

#include <gtest/gtest.h>

#include "fakes/string_ui.h"
#include "model/json_codec.h"
#include "model/kube_version.h"
#include "model/machine_type.h"
#include "plugin/commands/command_line/command_failure.h"

namespace cs::commands {
namespace {

using models::FlagKind;

// The returned command holds the address of the definition, which is static so that it still
// exists after the return.
CliCommand command() {
  static const models::CommandDefinition definition{.Name = "worker-rm",
                                                    .Flags = {{"cluster", "", FlagKind::Text},
                                                              {"port", "", FlagKind::Integer},
                                                              {"namespace, n", "", FlagKind::Text},
                                                              {"f", "", FlagKind::Switch}}};
  return {&definition, {}};
}

// Parses `line` as arguments of `c` by putting the command's name in front: {"-f"} becomes
// {"worker-rm", "-f"}. The line has to parse into an Invoke, since std::get throws on any other
// outcome. The result points at `c`, so `c` must outlive it.
ParseContext parse(const CliCommand& c, std::vector<std::string> line) {
  line.insert(line.begin(), c.Name());
  auto outcome = ParseCommandLine({c}, line);
  auto& invoke = std::get<Invoke>(outcome);
  // The outcome points into the temporary table; rebind to `c`.
  return ParseContext(&c, invoke.args, invoke.values);
}

// A given text is trimmed, so " \tx \n" yields "x", while the default " d " comes back with its
// blanks. An empty text and the number 0 count as not given: `--port 0` yields the default 1, or
// fails if there is no default.
TEST(RequiredFlagTest, GivenValueDefaultOrFailure) {
  const CliCommand c = command();
  fakes::StringUI ui;
  EXPECT_EQ(
      GetRequiredString(flags::kCluster, std::nullopt, parse(c, {"--cluster", " \tx \n"}), *ui),
      "x");
  EXPECT_EQ(GetRequiredString(flags::kCluster, std::string(" d "), parse(c, {}), *ui), " d ");
  EXPECT_EQ(GetRequiredInt(flags::kPort, std::nullopt, parse(c, {"--port", "3"}), *ui), 3);
  EXPECT_EQ(GetRequiredInt(flags::kPort, 1, parse(c, {"--port", "0"}), *ui), 1);
  EXPECT_EQ(ui.Output(), "");

  EXPECT_THROW(GetRequiredString(flags::kCluster, std::nullopt, parse(c, {"--cluster="}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --cluster is required\n\n");
  // Output accumulates over calls on one terminal, so it is cleared before the next message is
  // compared in full.
  ui.ClearOutput();
  EXPECT_THROW(GetRequiredInt(flags::kPort, std::nullopt, parse(c, {"--port", "0"}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --port is required\n\n");
  ui.ClearOutput();
  // A flag with a one-letter name is named by its long one.
  EXPECT_THROW(GetRequiredString(flags::kNamespace, std::nullopt, parse(c, {"-n", ""}), *ui),
               CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nParameter --namespace is required\n\n");
}

TEST(ConfirmOperationTest, ForceSkipsThePromptAndNoCancels) {
  const CliCommand c = command();
  {
    // The fresh terminal also shows that `-f` prints nothing at all, not even the question.
    fakes::StringUI ui;  // no input at all: a prompt would read "no"
    ConfirmOperation("Remove worker?", parse(c, {"-f"}), *ui);
    EXPECT_EQ(ui.Output(), "");
  }
  {
    fakes::StringUI ui("y\n");
    ConfirmOperation("Remove worker?", parse(c, {}), *ui);
    EXPECT_EQ(ui.Output(), "Remove worker? (Y/N)> y\n");
  }
  {
    fakes::StringUI ui("n\n");
    EXPECT_THROW(ConfirmOperation("Remove worker?", parse(c, {}), *ui), CommandFailure);
    EXPECT_EQ(ui.Output(), "Remove worker? (Y/N)> n\nFAILED\nOperation cancelled\n\n");
  }
}

TEST(DisplayTest, GetDisplayParameter) {
  // Blanks are stripped first and tabs after them, once each: " \tx " loses both, but "\t x" keeps
  // the blank that its tab was hiding. The dash stands in only for text that was empty from the
  // start, so " " ends as empty text.
  const std::pair<const char*, const char*> cases[] = {
      {"", "-"}, {" \tx ", "x"}, {"\t x", " x"}, {"  a b  ", "a b"}, {" ", ""}, {"-", "-"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(GetDisplayParameter(in), out) << in;
}

TEST(IsFlagTest, WholeElementsWithOneOrTwoDashes) {
  EXPECT_TRUE(IsFlag(flags::kQuiet, {"clusters", "-s"}));
  EXPECT_TRUE(IsFlag(flags::kQuiet, {"--s", "x"}));
  EXPECT_TRUE(IsFlag(flags::kExport, {"cluster-config", "c1", "--export"}));
  EXPECT_FALSE(IsFlag(flags::kQuiet, {"--s=true"}));
  EXPECT_FALSE(IsFlag(flags::kQuiet, {"s"}));
  // A third dash, or more letters behind the name, makes it a different argument; short flags are
  // not unbundled.
  EXPECT_FALSE(IsFlag(flags::kQuiet, {"---s", "-sx"}));
  EXPECT_TRUE(StringInSlice("a", {"b", "a"}));
  EXPECT_FALSE(StringInSlice("A", {"a"}));
}

TEST(WriteJSONTest, FourBlankIndentAndNoTrailingLineBreak) {
  fakes::StringUI ui;
  WriteJSON(std::vector<model::KubeVersion>{{1, 7, 4, true}}, *ui);
  EXPECT_EQ(ui.Output(),
            "[\n    {\n        \"major\": 1,\n        \"minor\": 7,\n        \"patch\": 4,\n"
            "        \"default\": true\n    }\n]");
  ui.ClearOutput();
  // An empty list is written as null and not as [], which matters to whoever parses the output.
  WriteJSON(std::vector<model::KubeVersion>{}, *ui);
  EXPECT_EQ(ui.Output(), "null");
}

// A terminal acts on DEL and C1 codes too, so --json escapes them; the
// writer keeps its plain JSON form elsewhere (the host's files hold them raw).
TEST(WriteJSONTest, EscapesDelAndC1ControlsForTheTerminalOnly) {
  // `name` is the raw value and `json` its form on the terminal. The first literal is written in
  // two parts because a hex escape takes in all hex digits that follow, and `b` is one.
  struct Case {
    std::string name, json;
  } cases[] = {
      {"a\x7f"
       "b",
       "a\\u007fb"},
      {"\xc2\x80\xc2\x9b[2J", "\\u0080\\u009b[2J"},
      {"\x1b]0;x\x07", "\\u001b]0;x\\u0007"},
      {"caf\xc3\xa9 \xc2\xa0nbsp", "caf\xc3\xa9 \xc2\xa0nbsp"},  // é and U+00A0 stay
      {"cut \xc2", "cut \xef\xbf\xbd"},                          // repaired, not escaped
  };
  for (const auto& c : cases) {
    model::MachineType type;
    type.Name = c.name;
    fakes::StringUI ui;
    WriteJSON(type, *ui);
    EXPECT_NE(ui.Output().find("\"name\": \"" + c.json + "\""), std::string::npos) << ui.Output();
    std::ostringstream plain;
    // The same value through the model's own writer must show neither escape, which proves that
    // the escaping belongs to the terminal's WriteJSON alone.
    model::WriteJSON(plain, type, -1);
    EXPECT_EQ(plain.str().find("\\u007f"), std::string::npos);
    EXPECT_EQ(plain.str().find("\\u0080"), std::string::npos);
  }
}

}  // namespace
}  // namespace cs::commands
