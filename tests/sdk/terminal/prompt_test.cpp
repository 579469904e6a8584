#include "sdk/terminal/prompt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <sstream>

#include "fakes/string_ui.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/terminal_fakes.h"

namespace sdk::terminal {
namespace {

TEST(ConfirmTest, AnswersAndTranscript) {
  struct Case {
    const char* input;
    bool expected;
    const char* echoed;
  };
  const Case cases[] = {
      {"y\n", true, "y\n"},     {"yes\n", true, "yes\n"},      {"Y\n", true, "Y\n"},
      {"YES\n", true, "YES\n"}, {"  yes \r\n", true, "yes\n"}, {"n\n", false, "n\n"},
      {"\n", false, "\n"},      {"maybe\n", false, "maybe\n"},  // no error line: Confirm asks once
      {"", false, ""},                                          // end of input
      {"yes", false, ""},  // a line cut off by the end of input is dropped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    fakes::StringUI ui(c.input);
    EXPECT_EQ(ui->Confirm("Remove cluster %s? (Y/N)", {"c1"}), c.expected);
    EXPECT_EQ(ui.Output(), std::string("Remove cluster c1? (Y/N)> ") + c.echoed);
  }
}

TEST(ConfirmTest, WithDefault) {
  struct Case {
    bool defaultAnswer;
    const char* input;
    bool expected;
  };
  const Case cases[] = {
      {true, "\n", true},   {true, "what\n", true}, {true, "no\n", false},    {true, "", true},
      {false, "\n", false}, {false, "y\n", true},   {false, "what\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    fakes::StringUI ui(c.input);
    EXPECT_EQ(ui->ConfirmWithDefault(c.defaultAnswer, "Continue?"), c.expected);
    EXPECT_EQ(ui.Output().rfind("Continue?> ", 0), 0u);
  }
}

TEST(AskTest, EchoesEachPipedAnswer) {
  fakes::StringUI ui("first\nsecond\n");
  EXPECT_EQ(ui->Ask("Name"), "first");
  EXPECT_EQ(ui->Ask("Zone %s", {"?"}), "second");
  EXPECT_EQ(ui->Ask("Nothing left"), "");
  EXPECT_EQ(ui.Output(), "Name> first\nZone ?> second\nNothing left> ");
}

TEST(AskTest, PromptMarkerIsColoured) {
  fakes::StringUI ui("x\n", ColorMode::kOn);
  EXPECT_EQ(ui->Ask("Name"), "x");
  EXPECT_EQ(ui.Output(), "Name\x1b[1;36m>\x1b[0m x\n");
  ForceColorMode(ColorMode::kOff);
}

TEST(PromptTest, IntegerRetriesUntilANumber) {
  fakes::StringUI ui("abc\n7\n", ColorMode::kOn);
  long long count = 3;
  PromptOptions options;
  options.Required = true;
  ASSERT_TRUE(ui->Prompt("Count", options).Resolve(count).ok());
  EXPECT_EQ(count, 7);
  EXPECT_EQ(ui.Output(),
            "Count\x1b[1;36m>\x1b[0m abc\n"
            "\x1b[1;31mPlease enter a valid number.\x1b[0m\n"
            "Count\x1b[1;36m>\x1b[0m 7\n");
  ForceColorMode(ColorMode::kOff);
}

TEST(PromptTest, ConversionsAndMessages) {
  long long signedValue = 5;
  unsigned int unsignedValue = 5;
  int narrow = 5;
  double floating = 1.5;
  std::string text = "abc";
  bool flag = true;
  PromptOptions noLoop;
  noLoop.NoLoop = true;

  fakes::StringUI ui(
      "-12\n"         // signed
      "+8\n"          // unsigned with sign: not a number
      "3000000000\n"  // out of range for int
      "2.5e3\n"       // float
      "x\n"           // float error
      "\n"            // text keeps abc
      "maybe\n"       // bool error
      "NO\n");        // bool
  auto prompt = [&](const char* message) { return ui->Prompt(message, noLoop); };

  EXPECT_TRUE(prompt("Signed").Resolve(signedValue).ok());
  EXPECT_EQ(signedValue, -12);
  auto status = prompt("Unsigned").Resolve(unsignedValue);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), ErrInputNotNumber);
  EXPECT_EQ(unsignedValue, 5u);
  status = prompt("Narrow").Resolve(narrow);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), ErrInputNotNumber);
  EXPECT_EQ(narrow, 5);
  EXPECT_TRUE(prompt("Float").Resolve(floating).ok());
  EXPECT_EQ(floating, 2500.0);
  status = prompt("Float").Resolve(floating);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), ErrInputNotFloatNumber);
  EXPECT_TRUE(prompt("Name").Resolve(text).ok());
  EXPECT_EQ(text, "abc");
  status = prompt("Sure").Resolve(flag);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), ErrInputNotBool);
  EXPECT_TRUE(prompt("Sure").Resolve(flag).ok());
  EXPECT_FALSE(flag);

  EXPECT_EQ(ui.Output(),
            "Signed (5)> -12\n"
            "Unsigned (5)> +8\n"
            "Narrow (5)> 3000000000\n"
            "Float (1.5)> 2.5e3\n"
            "Float (2500)> x\n"
            "Name (abc)> \n"
            "Sure [Y/n]> maybe\n"
            "Sure [Y/n]> NO\n");
}

TEST(PromptTest, DisplayVariants) {
  struct Case {
    bool required;
    bool hideDefault;
    bool current;
    const char* boolDisplay;
    const char* textDisplay;
  };
  const Case cases[] = {
      {false, false, false, "Q [y/N]> ", "Q (cur)> "},
      {false, false, true, "Q [Y/n]> ", "Q (cur)> "},
      {true, false, true, "Q [y/n]> ", "Q> "},
      {false, true, true, "Q> ", "Q> "},
  };
  for (const auto& c : cases) {
    PromptOptions options;
    options.Required = c.required;
    options.HideDefault = c.hideDefault;
    options.NoLoop = true;
    fakes::StringUI ui("y\nz\n");
    bool flag = c.current;
    std::string text = "cur";
    ASSERT_TRUE(ui->Prompt("Q", options).Resolve(flag).ok());
    ASSERT_TRUE(ui->Prompt("Q", options).Resolve(text).ok());
    EXPECT_EQ(ui.Output(), std::string(c.boolDisplay) + "y\n" + c.textDisplay + "z\n");
  }
}

TEST(PromptTest, RequiredAndValidation) {
  fakes::StringUI ui("\nbad name\ngood\n");
  PromptOptions options;
  options.Required = true;
  options.ValidateFunc = [](const std::string& answer) -> Status {
    if (answer.find(' ') != std::string::npos) return Error("names have no blanks");
    return Ok();
  };
  std::string name = "old";
  ASSERT_TRUE(ui->Prompt("Name", options).Resolve(name).ok());
  EXPECT_EQ(name, "good");
  EXPECT_EQ(ui.Output(),
            "Name> \nPlease enter value.\n"
            "Name> bad name\nnames have no blanks\n"
            "Name> good\n");

  fakes::StringUI once("\n");
  options.NoLoop = true;
  auto status = once->Prompt("Name", options).Resolve(name);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error(), ErrInputEmpty);
}

TEST(PromptTest, HolderConvertsForHeldType) {
  fakes::StringUI ui("42\nyes\nx\n");
  PromptOptions noLoop;
  noLoop.NoLoop = true;
  std::any holder = 1;
  ASSERT_TRUE(ui->Prompt("N", noLoop).Resolve(holder).ok());
  EXPECT_EQ(std::any_cast<int>(holder), 42);
  std::any flag = false;
  ASSERT_TRUE(ui->Prompt("B", noLoop).Resolve(flag).ok());
  EXPECT_TRUE(std::any_cast<bool>(flag));
  EXPECT_EQ(ui.Output(), "N (1)> 42\nB [y/N]> yes\n");

  struct Unsupported {};
  std::any odd = Unsupported{};
  auto status = ui->Prompt("Odd", noLoop).Resolve(odd);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Text().rfind("Odd (unsupported type: ", 0), 0u);
}

TEST(ChoicesPromptTest, DisplayShowsCurrentChoice) {
  struct Case {
    std::string current;
    const char* suffix;
  };
  for (const auto& c : {Case{"b", " (2)"}, Case{"z", " ()"}, Case{"a", " (3)"}}) {
    fakes::StringUI ui("\n");
    std::string chosen = c.current;
    ASSERT_TRUE(ui->ChoicesPrompt("Pick", {"a", "b", "a"}).Resolve(chosen).ok());
    EXPECT_EQ(chosen, c.current);
    EXPECT_EQ(ui.Output(),
              std::string("Pick\n1. a\n2. b\n3. a\nEnter a number") + c.suffix + "> \n");
  }
}

TEST(ChoicesPromptTest, OutOfRangeAsksAgain) {
  fakes::StringUI ui("4\nx\n-1\n2\n");
  std::string chosen;
  PromptOptions options;
  options.Required = true;
  ASSERT_TRUE(ui->ChoicesPrompt("Zone", {"dal10", "dal12", "wdc04"}, options).Resolve(chosen).ok());
  EXPECT_EQ(chosen, "dal12");
  const std::string display = "Zone\n1. dal10\n2. dal12\n3. wdc04\nEnter a number> ";
  const std::string retry = "Please enter a number between 1 to 3.\n";
  EXPECT_EQ(ui.Output(), display + "4\n" + retry + display + "x\n" + retry + display + "-1\n" +
                             retry + display + "2\n");
}

TEST(ChoicesPromptTest, ErrorsWithNoLoopAndBadDestination) {
  PromptOptions options;
  options.NoLoop = true;
  struct Case {
    const char* input;
    Error expected;
  };
  for (const auto& c : {Case{"9\n", ErrInputOutOfRange}, Case{"two\n", ErrInputNotNumber}}) {
    fakes::StringUI ui(c.input);
    std::string chosen;
    auto status = ui->ChoicesPrompt("Pick", {"a", "b"}, options).Resolve(chosen);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), c.expected);
  }
  fakes::StringUI ui("1\n");
  int number = 0;
  auto status = ui->ChoicesPrompt("Pick", {"a"}).Resolve(number);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Text(), "Pick (unsupported destination type: *int32)");
  EXPECT_EQ(ui.Output(), "");
}

TEST(SelectOneTest, IndexOrMinusOne) {
  struct Case {
    const char* input;
    int expected;
  };
  const Case cases[] = {{"2\n", 1}, {"1\n", 0}, {"\n", -1}, {"", -1}, {"5\n3\n", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    fakes::StringUI ui(c.input);
    EXPECT_EQ(ui->SelectOne({"x", "y", "z"}, "Choose %s", {"one"}), c.expected);
  }
}

TEST(PasswordTest, PipedPasswordIsNotEchoed) {
  testing::ScopedTerminalFakes fakes;
  fakes::StringUI ui("s3cret\n");
  EXPECT_EQ(ui->AskForPassword("Password"), "s3cret");
  EXPECT_EQ(ui.Output(), "Password> \n");
  EXPECT_EQ(fakes.console.begun, 0);
}

TEST(PasswordTest, TerminalInputHidesEchoAndRestores) {
  testing::ScopedTerminalFakes fakes;
  fakes.console.terminals.insert(STDIN_FILENO);
  ForceColorMode(ColorMode::kOff);
  std::istringstream in("s3cret\nvisible\n");
  std::ostringstream out;
  auto ui = NewUI(in, out, STDIN_FILENO);
  EXPECT_EQ(ui->AskForPassword("Password"), "s3cret");
  EXPECT_EQ(fakes.console.begun, 1);
  EXPECT_EQ(fakes.console.ended, 1);
  // On a terminal the typed answer is echoed by the terminal, not by us.
  EXPECT_EQ(ui->Ask("Name"), "visible");
  EXPECT_EQ(out.str(), "Password> \nName> ");

  fakes.console.failBegin = true;
  std::istringstream more("x\n");
  auto failing = NewUI(more, out, STDIN_FILENO);
  std::string answer;
  PromptOptions hidden;
  hidden.HideInput = true;
  auto status = failing->Prompt("Password", hidden).Resolve(answer);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Text(), "inappropriate ioctl for device");
  EXPECT_EQ(fakes.console.ended, 1);
}

}  // namespace
}  // namespace sdk::terminal
