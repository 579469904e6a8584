#include "sdk/terminal/control_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "sdk/terminal/color.h"
#include "sdk/terminal/printable_table.h"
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

TEST(EscapeControlsTest, KeepsOnlyTheColourFunctionsOwnSequences) {
  ForceColorMode(ColorMode::kOn);
  const std::string own = EntityNameColor("name");
  EXPECT_EQ(EscapeControls(own, OwnColors::kKeep), own);
  EXPECT_EQ(EscapeControls("\x1b[31mx\x1b[2J", OwnColors::kKeep), "\\x1b[31mx\\x1b[2J");
  // Outside text wrapped in colour cannot carry a lookalike sequence.
  EXPECT_EQ(EntityNameColor("\x1b[1;32mfake"), "\x1b[1;36m\\x1b[1;32mfake\x1b[0m");
  ForceColorMode(ColorMode::kOff);
  // With colour off nothing looks like one of ours.
  EXPECT_EQ(EscapeControls(own, OwnColors::kKeep), "\\x1b[1;36mname\\x1b[0m");
  EXPECT_EQ(EntityNameColor("a\x1b"
                            "b"),
            "a\\x1bb");
}

TEST(EscapeControlsTest, EveryUIOutputPathEscapes) {
  ForceColorMode(ColorMode::kOn);
  std::istringstream in;
  std::ostringstream out;
  auto ui = NewUI(in, out);
  const std::string hostile = "evil\x1b]2;title\x07\xc2\x9b";
  ui->Say(hostile);
  ui->Say("name %s", {hostile});
  ui->Warn(hostile);
  ui->Failed(hostile);
  auto table = ui->Table({"Name", "State"});
  table->Add({hostile, SuccessColor(hostile)});
  table->Print();
  const std::string text = out.str();
  ForceColorMode(ColorMode::kOff);
  EXPECT_EQ(text.find('\x07'), std::string::npos) << text;
  EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << text;
  EXPECT_EQ(text.find("\x1b]"), std::string::npos) << text;
  EXPECT_NE(text.find("evil\\x1b]2;title\\x07\\u009b"), std::string::npos) << text;
  EXPECT_NE(text.find("\x1b[1;32m"), std::string::npos) << "own colour kept: " << text;
}

}  // namespace
}  // namespace sdk::terminal
