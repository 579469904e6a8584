#include "sdk/terminal/control_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "sdk/terminal/color.h"
#include "sdk/terminal/printable_table.h"
#include "sdk/terminal/renderer.h"
#include "sdk/terminal/ui.h"

namespace sdk::terminal {
namespace {

TEST(EscapeControlsTest, ShowsControlsInAVisibleForm) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain name-1", "plain name-1"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"a\rb\bc\x7f", "a\\x0db\\x08c\\x7f"},
      // CRLF is a line break; a CR anywhere else is shown.
      {"one\r\ntwo\r\r\n\r", "one\ntwo\\x0d\n\\x0d"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"csi \xc2\x9b"
       "2J",
       "csi \\u009b2J"},                                         // U+009B in UTF-8
      {"stray \x9b byte", "stray \\x9b byte"},                   // a lone C1 byte
      {"caf\xc3\xa9 \xe4\xb8\xad", "caf\xc3\xa9 \xe4\xb8\xad"},  // UTF-8 stays
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
      {"\x1b[1;31mred\x1b[0m", "\\x1b[1;31mred\\x1b[0m"},  // without kKeep
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeControls(c.in), c.out) << c.in;
  EXPECT_EQ(EscapeControls(EscapeControls("\x1b[2J")), "\\x1b[2J");
}

// Colour only ever comes from the colour functions: outside text that
// forges their sequences, or any other, is shown escaped, inside a colour,
// beside one or in colours nested in colour.
TEST(EscapeControlsTest, OnlyTheColourFunctionsColour) {
  ForceColorMode(ColorMode::kOn);
  struct Case {
    StyledText in;
    std::string out;
  };
  const Case cases[] = {
      {EntityNameColor("name"), "\x1b[1;36mname\x1b[0m"},
      {ColorizeBold("x", 1000), "\x1b[1;39mx\x1b[0m"},  // out of range: default colour
      {"\x1b[1;31mred\x1b[0m", "\\x1b[1;31mred\\x1b[0m"},
      {"\x1b"
       "ABCDEFGHJKLMNPQR[1;31mx",
       "\\x1bABCDEFGHJKLMNPQR[1;31mx"},
      {"\x1b[31mx\x1b[2J", "\\x1b[31mx\\x1b[2J"},
      {EntityNameColor("\x1b[1;32mfake"), "\x1b[1;36m\\x1b[1;32mfake\x1b[0m"},
      {"evil\x1b[1;31m " + SuccessColor("OK") + "\x1b[0m",
       "evil\\x1b[1;31m \x1b[1;32mOK\x1b[0m\\x1b[0m"},
      {WarningColor("a " + EntityNameColor("b\x07")), "\x1b[1;35ma \x1b[1;36mb\\x07\x1b[0m\x1b[0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(c.in), c.out) << c.out;
  // The characters never hold a terminal sequence; the colour is beside them.
  const StyledText own = "<" + FailureColor("F") + ">";
  EXPECT_EQ(own.Text(), "<F>");
  ForceColorMode(ColorMode::kOff);
  EXPECT_EQ(Render(own), "<F>");
  EXPECT_EQ(Render(EntityNameColor("a\x1b"
                                   "b")),
            "a\\x1bb");
}

TEST(EscapeControlsTest, EveryUIOutputPathEscapes) {
  ForceColorMode(ColorMode::kOn);
  std::istringstream in;
  std::ostringstream out;
  auto ui = NewUI(in, out);
  // Blue is no role's colour, so any blue sequence in the output is forged.
  const std::string hostile = "evil\x1b]2;title\x07\xc2\x9b\x1b[1;34m";
  ui->Say(hostile);
  ui->Say("name %s", {hostile});
  ui->Warn(hostile);
  ui->Failed(hostile);
  ui->Ask(hostile);
  auto table = ui->Table({"Name", "State", "Location"});
  table->Add({hostile, SuccessColor(hostile), hostile});
  table->Print();
  const std::string text = out.str();
  ForceColorMode(ColorMode::kOff);
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
  EXPECT_EQ(text.find("\x1b]"), std::string::npos) << text;
  EXPECT_EQ(text.find("\x1b[1;34m"), std::string::npos) << text;
  EXPECT_NE(text.find("evil\\x1b]2;title\\x07\\u009b\\x1b[1;34m"), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[1;32m"), std::string::npos) << "own colour kept: " << text;
}

}  // namespace
}  // namespace sdk::terminal
