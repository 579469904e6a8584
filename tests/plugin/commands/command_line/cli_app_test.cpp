/*
 * Checks the command line from words to effect: ParseCommandLine turns the words into one of
 * several outcomes, ParseContext gives typed access to the flags of an Invoke, and CliApp::Run
 * prints the outcome or calls the command's action and returns an exit code. The parser tests
 * share one small command table and look at the outcome's alternative before reading its content.
 * The flag constants are also tested at compile time, since misuse of them is meant to be rejected
 * by the compiler.
 */
#include "plugin/commands/command_line/cli_app.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string_view>

namespace cs::commands {
namespace {

using models::FlagKind;

// Builds the command table for these tests. The definitions are static because the returned
// commands are made from their addresses, which must stay valid after the function returns.
// Actions start out empty, and the order matters: the Run test reaches messages as element 1.
std::vector<CliCommand> table() {
  static const models::CommandDefinition services{
      .Name = "cluster-services",
      .Usage = "vk cs cluster-services --cluster <cluster>",
      .Description = "List bound services.",
      .Flags = {{"cluster", "The cluster", FlagKind::Text},
                {"namespace, n", "The namespace", FlagKind::Text},
                {"all-namespaces", "All", FlagKind::Switch},
                {"s", "Quiet", FlagKind::Switch},
                {"port", "Port", FlagKind::Integer}}};
  static const models::CommandDefinition plain{
      .Name = "messages", .Usage = "vk cs messages", .Description = "Show messages."};
  return {{&services, {}}, {&plain, {}}};
}

// A command line with the arguments and flag values expected from it. A flag that was not given is
// expected to read as an empty string, false or 0.
struct Case {
  std::vector<std::string> line;
  std::vector<std::string> args;
  std::string cluster;
  std::string ns;
  bool all;
  bool quiet;
  long long port;
};

TEST(ParseCommandLineTest, FlagsAndArgumentsInEveryPosition) {
  // Some rules the rows fix: one dash or two mean the same; a value is split at the first equals
  // sign, so --namespace=a=b gives a=b; a repeated flag takes its last value, so -514 and then +7
  // reads as 7. A text flag takes the next word even if it starts with a dash, while a switch does
  // not, so in --s b the b stays an argument. A lone -- is dropped and ends flag parsing; a lone -
  // is an ordinary argument.
  const Case cases[] = {
      {{"cluster-services"}, {}, "", "", false, false, 0},
      {{"cluster-services", "--cluster", "c1"}, {}, "c1", "", false, false, 0},
      {{"cluster-services", "-cluster=c1", "-n", "kube"}, {}, "c1", "kube", false, false, 0},
      {{"cluster-services", "--namespace=a=b", "x"}, {"x"}, "", "a=b", false, false, 0},
      {{"cluster-services", "a", "--s", "b", "-all-namespaces"}, {"a", "b"}, "", "", true, true, 0},
      {{"cluster-services", "-s", "--s=false"}, {}, "", "", false, false, 0},
      {{"cluster-services", "--all-namespaces=T"}, {}, "", "", true, false, 0},
      {{"cluster-services", "--cluster", "a", "--cluster", "b"}, {}, "b", "", false, false, 0},
      {{"cluster-services", "--cluster", "-s"}, {}, "-s", "", false, false, 0},
      {{"cluster-services", "--port", "-514", "--port=+7"}, {}, "", "", false, false, 7},
      {{"cluster-services", "--port", "514"}, {}, "", "", false, false, 514},
      {{"cluster-services", "x", "--", "--cluster", "-s"},
       {"x", "--cluster", "-s"},
       "",
       "",
       false,
       false,
       0},
      {{"cluster-services", "-", "--cluster="}, {"-"}, "", "", false, false, 0},
  };
  auto commands = table();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    auto outcome = ParseCommandLine(commands, c.line);
    // get_if gives null when the outcome is another alternative, so the assertion below has to
    // stop the test before the pointer is used.
    auto* invoke = std::get_if<Invoke>(&outcome);
    ASSERT_NE(invoke, nullptr);
    ParseContext context(invoke->command, invoke->args, invoke->values);
    EXPECT_EQ(context.Command(), "cluster-services");
    EXPECT_EQ(context.Args(), c.args);
    EXPECT_EQ(context.String(flags::kCluster), c.cluster);
    EXPECT_EQ(context.String(flags::kNamespace), c.ns);
    EXPECT_EQ(context.Bool(flags::kAllNamespaces), c.all);
    EXPECT_EQ(context.Bool(flags::kQuiet), c.quiet);
    EXPECT_EQ(context.Int(flags::kPort), c.port);
  }
}

// A flag is read through its constant: a name as text, or a constant of
// another kind, does not compile.
template <typename Flag>
concept ReadsAsText = requires(const ParseContext& c, Flag flag) {
  // The requires expression only asks whether this call would compile; nothing runs. A rejected
  // type makes the concept false instead of breaking the build, which is what lets the assertions
  // below test for rejection.
  c.String(flag);
};
template <typename Flag>
concept ReadsAsSwitch = requires(const ParseContext& c, Flag flag) {
  c.Bool(flag);
};
template <typename Flag>
concept ReadsAsInteger = requires(const ParseContext& c, Flag flag) {
  c.Int(flag);
};
// The positive cases come first for a reason: without them, a concept that was false for each type
// would satisfy the negative assertions too.
static_assert(ReadsAsText<models::TextFlag> && ReadsAsSwitch<models::SwitchFlag> &&
              ReadsAsInteger<models::IntegerFlag>);
// These would fail if a flag type gained an implicit constructor from text, which would let a
// misspelled name compile.
static_assert(!ReadsAsText<const char*> && !ReadsAsSwitch<const char*> &&
              !ReadsAsInteger<const char*> && !ReadsAsText<std::string_view>);
// These would fail if one flag kind became convertible to another, for example a switch constant
// accepted where text is read.
static_assert(!ReadsAsText<models::SwitchFlag> && !ReadsAsSwitch<models::TextFlag> &&
              !ReadsAsInteger<models::TextFlag> && !ReadsAsText<models::IntegerFlag>);

// Separates three situations: port is listed and given, quiet is listed but not given, and json is
// not listed by the command at all. Only the last one throws when read; an absent but listed flag
// just yields its default.
TEST(ParseCommandLineTest, ReadingAFlagTheCommandDoesNotListIsAFault) {
  auto commands = table();
  auto outcome = ParseCommandLine(commands, {"cluster-services", "--cluster", "c1", "--port", "9"});
  auto& invoke = std::get<Invoke>(outcome);
  ParseContext context(invoke.command, invoke.args, invoke.values);
  EXPECT_TRUE(context.IsSet(flags::kPort));
  EXPECT_FALSE(context.IsSet(flags::kQuiet));
  EXPECT_TRUE(context.Defines(flags::kQuiet));
  EXPECT_FALSE(context.Defines(flags::kJson));
  EXPECT_THROW(context.Bool(flags::kJson), std::logic_error);
  EXPECT_THROW(context.String(flags::kID), std::logic_error);
  // Without a command nothing is listed.
  EXPECT_FALSE(ParseContext().Defines(flags::kQuiet));
  EXPECT_THROW(ParseContext().Bool(flags::kQuiet), std::logic_error);
}

// The reason repeats the flag with the dashes as typed but without an attached value, so -x=1 is
// reported as -x. The 20-digit number exceeds the long long maximum of 9223372036854775807 and
// gets the same message as text that is no number. The outcome also carries the command, which Run
// needs to print its help.
TEST(ParseCommandLineTest, UsageErrorsNameTheReason) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"cluster-services", "--bogus"}, "flag provided but not defined: --bogus"},
      {{"cluster-services", "-x=1"}, "flag provided but not defined: -x"},
      {{"messages", "-s"}, "flag provided but not defined: -s"},
      {{"cluster-services", "--cluster"}, "flag needs an argument: --cluster"},
      {{"cluster-services", "--port", "abc"},
       "invalid value \"abc\" for flag --port: not an integer"},
      {{"cluster-services", "--port=1.5"}, "invalid value \"1.5\" for flag --port: not an integer"},
      {{"cluster-services", "--port", "99999999999999999999"},
       "invalid value \"99999999999999999999\" for flag --port: not an integer"},
      {{"cluster-services", "--s=maybe"}, "invalid boolean value \"maybe\" for flag --s"},
      {{"cluster-services", "---s"}, "bad flag syntax: ---s"},
  };
  auto commands = table();
  for (const auto& [line, reason] : cases) {
    SCOPED_TRACE(testing::PrintToString(line));
    auto outcome = ParseCommandLine(commands, line);
    auto* usage = std::get_if<UsageError>(&outcome);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->reason, reason);
    EXPECT_EQ(usage->command->Name(), line.front());
  }
}

// An empty line counts as a request for general help, not as an error. Help for one command can be
// asked for before or after its name, and both forms give the same outcome.
TEST(ParseCommandLineTest, HelpAndUnknownWords) {
  auto commands = table();
  for (auto line : std::vector<std::vector<std::string>>{{}, {"help"}, {"-h"}, {"--help"}}) {
    EXPECT_TRUE(std::holds_alternative<ShowGeneralHelp>(ParseCommandLine(commands, line)));
  }
  for (auto line : std::vector<std::vector<std::string>>{
           {"help", "messages"}, {"messages", "--help"}, {"messages", "-h"}}) {
    auto outcome = ParseCommandLine(commands, line);
    ASSERT_TRUE(std::holds_alternative<ShowCommandHelp>(outcome));
    EXPECT_EQ(std::get<ShowCommandHelp>(outcome).command->Name(), "messages");
  }
  // Command words must match in full: cluster is not taken as short for cluster-services. The word
  // is judged before its flags, so --json is not what gets reported.
  auto unknown = ParseCommandLine(commands, {"cluster", "--json"});
  ASSERT_TRUE(std::holds_alternative<UnknownCommand>(unknown));
  EXPECT_EQ(std::get<UnknownCommand>(unknown).word, "cluster");
  auto unknownHelp = ParseCommandLine(commands, {"help", "nope"});
  EXPECT_EQ(std::get<UnknownCommand>(unknownHelp).word, "nope");
}

// The steps build on each other: they share one app, one output stream and one list of calls, so
// moving a step changes what the later ones see.
TEST(CliAppTest, RunPrintsOutcomesAndCallsTheAction) {
  std::ostringstream out;
  CliApp app;
  app.commands = table();
  app.out = &out;
  std::vector<std::string> seen;
  // Only messages gets an action. It records the name it was called with, which shows both that it
  // ran and how often.
  app.commands[1].action = [&](const ParseContext& context) { seen.push_back(context.Command()); };

  // The first word stands for the program and is skipped; the command is the second.
  EXPECT_EQ(app.Run({"kube", "messages"}), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"messages"});
  EXPECT_EQ(out.str(), "");

  EXPECT_EQ(app.Run({"kube", "clusterz"}), 1);
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the output begins with this text.
  EXPECT_EQ(out.str().rfind("'clusterz' is not a registered command. See 'vk cs help'.\n\n", 0),
            0u);
  // Names are padded to the longest one plus three spaces: cluster-services has 16 letters and 3
  // spaces, messages has 8 and 11, so both descriptions start in the same column.
  EXPECT_NE(out.str().find("   cluster-services   List bound services.\n"), std::string::npos);
  EXPECT_NE(out.str().find("   messages           Show messages.\n"), std::string::npos);

  out.str("");
  // Angle brackets stand in for terminal colours and make it visible that just the word FAILED is
  // passed through the hook.
  app.failureColor = [](std::string_view text) { return "<" + std::string(text) + ">"; };
  EXPECT_EQ(app.Run({"kube", "messages", "--x"}), 1);
  EXPECT_EQ(out.str(), "<FAILED>\nIncorrect Usage.\nflag provided but not defined: --x\n\n" +
                           app.CommandHelp(app.commands[1]));
  // Still one call, from the first step: a usage error must not reach the action.
  EXPECT_EQ(seen.size(), 1u);

  // The echo of the user's word or flag shows its controls escaped.
  out.str("");
  // The escape and bell characters come out as the four visible characters \x1b and \x07, so a
  // mistyped word cannot drive the terminal it is echoed to.
  EXPECT_EQ(app.Run({"kube", "x\x1b]0;t\x07"}), 1);
  EXPECT_EQ(out.str().rfind("'x\\x1b]0;t\\x07' is not a registered command.", 0), 0u);
  out.str("");
  EXPECT_EQ(app.Run({"kube", "messages", "--x\x1b[2J"}), 1);
  EXPECT_NE(out.str().find("flag provided but not defined: --x\\x1b[2J\n"), std::string::npos);

  out.str("");
  // With nothing after the program word, Run prints the general help and reports success.
  EXPECT_EQ(app.Run({"kube"}), 0);
  EXPECT_EQ(out.str(), app.GeneralHelp());
}

}  // namespace
}  // namespace cs::commands
