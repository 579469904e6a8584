/*
 * Checks when coloured output is chosen, which codes the colour roles give and what Decolorize
 * strips. The decision tests fake the environment and the terminal; the others set the mode with
 * ForceColorMode. A colour function returns styled text, and escape sequences appear only when
 * Render writes it, so the mode in force at that moment counts. The forced mode and the host
 * setting outlive a test, which is why some tests reset them at their end.
 */
#include "sdk/terminal/color.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "sdk/terminal/renderer.h"
#include "sdk/terminal/terminal_fakes.h"

namespace sdk::terminal {
namespace {

// As the terminal gets it.
std::string shown(const StyledText& text) { return Render(text); }

TEST(ColorTest, DecisionFollowsEnvironmentThenTerminal) {
  struct Case {
    std::optional<std::string> setting;
    bool stdoutIsTerminal;
    bool expected;
  };
  const Case cases[] = {
      {std::nullopt, false, false},                          // redirected to a file
      {std::nullopt, true, true},   {"true", false, true},   // forced on into a file
      {"false", true, false},       {"True", false, false},  // not exactly "true": as if unset
      {"True", true, true},         {"TRUE", false, false}, {"", true, true}, {"1", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.value_or("<unset>") + (c.stdoutIsTerminal ? " tty" : " file"));
    testing::ScopedTerminalFakes fakes;
    if (c.setting) fakes.env.Set("VELMORA_COLOR", *c.setting);
    if (c.stdoutIsTerminal) fakes.console.terminals.insert(STDOUT_FILENO);
    EXPECT_EQ(ColorsEnabled(), c.expected);
    // ColorsEnabled only reports the decision; this call puts it into effect for rendering, which
    // the next line observes.
    InitColorSupport();
    EXPECT_EQ(shown(SuccessColor("OK")), c.expected ? "\x1b[1;32mOK\x1b[0m" : "OK");
  }
}

// NO_COLOR, and a terminal that says it has no capabilities (TERM=dumb),
// ask for plain text; another terminal type changes nothing.
TEST(ColorTest, NoColorOrDumbTerminalTurnsColourOffUnlessAskedForIt) {
  struct Case {
    std::optional<std::string> velmoraColor;
    std::string hostSetting;
    const char* noColor;
    const char* term;
    bool expected;
  };
  // An exact "true" or "false" in VELMORA_COLOR wins, then the host setting, then a non-empty
  // NO_COLOR or TERM=dumb, and last the terminal. So "false" beats a host "true", a host "true"
  // beats NO_COLOR, and "yes" counts as unset and leaves the choice to NO_COLOR.
  const Case cases[] = {
      {std::nullopt, "", "1", "xterm", false},
      {std::nullopt, "", "", "xterm", true},  // empty: not set
      {std::nullopt, "false", "1", "xterm", false},
      {std::nullopt, "true", "1", "xterm", true},
      {"true", "", "1", "xterm", true},
      {"false", "true", "", "xterm", false},
      {"yes", "", "1", "xterm", false},
      {std::nullopt, "", "", "dumb", false},
      {std::nullopt, "", "", "", true},
      {std::nullopt, "true", "", "dumb", true},
      {"true", "", "", "dumb", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.velmoraColor.value_or("<unset>") + " host=" + c.hostSetting +
                 " NO_COLOR=" + c.noColor + " TERM=" + c.term);
    testing::ScopedTerminalFakes fakes;
    fakes.console.terminals.insert(STDOUT_FILENO);
    if (c.velmoraColor) fakes.env.Set("VELMORA_COLOR", *c.velmoraColor);
    fakes.env.Set("NO_COLOR", c.noColor);
    fakes.env.Set("TERM", c.term);
    SetHostColorSetting(c.hostSetting);
    EXPECT_EQ(ColorsEnabled(), c.expected);
  }
  // The host setting is held outside the fakes, so it has to be emptied by hand for the tests that
  // follow.
  SetHostColorSetting("");
}

TEST(ColorTest, TerminalCheckLooksAtStandardOutputOnly) {
  testing::ScopedTerminalFakes fakes;
  fakes.console.terminals = {STDIN_FILENO, STDERR_FILENO};
  EXPECT_FALSE(TerminalSupportsColors());
  fakes.console.terminals = {STDOUT_FILENO};
  EXPECT_TRUE(TerminalSupportsColors());
}

TEST(ColorTest, RolesUseTheirCodes) {
  ForceColorMode(ColorMode::kOn);
  struct Case {
    StyledText (*role)(StyledText);
    const char* code;
  };
  const Case cases[] = {
      {HeaderColor, "39"},   {CommandColor, "33"},
      {AdvisoryColor, "33"}, {FailureColor, "31"},
      {SuccessColor, "32"},  {EntityNameColor, "36"},
      {PromptColor, "36"},   {TableContentHeaderColor, "36"},
      {WarningColor, "35"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(c.role("x")), std::string("\x1b[1;") + c.code + "mx\x1b[0m");
  }
  // An empty text still gets its pair of sequences with colour on, and nothing at all with it off.
  EXPECT_EQ(shown(ColorizeBold("", 31)), "\x1b[1;31m\x1b[0m");

  // Made with colour on, written with it off: the renderer alone decides.
  const StyledText made = EntityNameColor("x");
  ForceColorMode(ColorMode::kOff);
  for (const auto& c : cases) EXPECT_EQ(shown(c.role("x")), "x");
  EXPECT_EQ(shown(ColorizeBold("", 31)), "");
  EXPECT_EQ(shown(made), "x");
}

TEST(ColorTest, DecolorizeRemovesShortSequencesOnly) {
  ForceColorMode(ColorMode::kOn);
  EXPECT_EQ(Decolorize(shown(EntityNameColor("mycluster") + " and " + FailureColor("FAILED"))),
            "mycluster and FAILED");
  struct Case {
    const char* input;
    const char* expected;
  };
  // A sequence goes if it has no number, or one or two of at most two digits, before its final m,
  // K or |. So 12;34 is removed, while 100, three numbers or a semicolon with nothing after it
  // keep the text as it is. Of two escapes in a row only the one that starts a full sequence is
  // taken.
  const Case cases[] = {
      {"\x1b[0mplain", "plain"},
      {"\x1b[mx\x1b[K", "x"},
      {"a\x1b[|b", "ab"},
      {"\x1b[12;34mwide", "wide"},
      {"\x1b[100mkept", "\x1b[100mkept"},
      {"\x1b[1;100mkept", "\x1b[1;100mkept"},
      {"\x1b[1;mx", "\x1b[1;mx"},
      {"\x1b[1;2;3mx", "\x1b[1;2;3mx"},
      {"\x1b\x1b[0mx", "\x1bx"},
      {"end\x1b[", "end\x1b["},
      {"no escape %s", "no escape %s"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decolorize(c.input), c.expected) << c.input;
  ForceColorMode(ColorMode::kOff);
}

}  // namespace
}  // namespace sdk::terminal
