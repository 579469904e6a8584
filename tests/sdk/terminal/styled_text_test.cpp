#include "sdk/terminal/styled_text.h"

#include <gtest/gtest.h>

#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"
#include "sdk/terminal/terminal_fakes.h"

namespace sdk::terminal {
namespace {

class StyledTextTest : public ::testing::Test {
 protected:
  testing::ScopedColorMode colour_{ColorMode::kOn};
};

const std::string kCyan = "\x1b[1;36m", kRed = "\x1b[1;31m", kEnd = "\x1b[0m";

TEST_F(StyledTextTest, OutsideTextEntersAsEscapedCharactersOnly) {
  const std::string forged = "x\x1b[1;31my\r\n";
  for (const StyledText& text :
       {StyledText(forged), StyledText(std::string_view(forged)), StyledText(forged.c_str()),
        StyledText() + forged, forged + StyledText()}) {
    EXPECT_EQ(text.Text(), "x\\x1b[1;31my\n");
    EXPECT_TRUE(text.Marks().empty());
    EXPECT_EQ(Render(text), "x\\x1b[1;31my\n");
  }
}

TEST_F(StyledTextTest, ConcatenationKeepsEachColourOnItsCharacters) {
  const StyledText line = "a " + EntityNameColor("b") + "\t" + FailureColor("c") + std::string("!");
  EXPECT_EQ(line.Text(), "a b\tc!");
  EXPECT_EQ(line.Width(), 6u);
  EXPECT_EQ(Render(line), "a " + kCyan + "b" + kEnd + "\t" + kRed + "c" + kEnd + "!");
  // Nested: the outer colour starts before and ends after the inner one.
  EXPECT_EQ(Render(FailureColor(line)),
            kRed + "a " + kCyan + "b" + kEnd + "\t" + kRed + "c" + kEnd + "!" + kEnd);
  EXPECT_EQ(Render(EntityNameColor("")), kCyan + kEnd);
  EXPECT_FALSE(EntityNameColor("").Empty());
}

TEST_F(StyledTextTest, LinesKeepTheColoursWithinThem) {
  const StyledText cell = "one " + EntityNameColor("two\nthree") + "\n" + FailureColor("x") + "\n";
  std::vector<std::string> rendered;
  for (const auto& line : cell.Lines()) rendered.push_back(Render(line));
  EXPECT_EQ(rendered, (std::vector<std::string>{"one " + kCyan + "two", "three" + kEnd,
                                                kRed + "x" + kEnd, ""}));
  EXPECT_EQ(StyledText("").Lines().size(), 1u);
}

TEST_F(StyledTextTest, TrimmingStopsAtAColoursEdge) {
  struct Case {
    StyledText in;
    std::string front, back;  // rendered after TrimFront(' '), after TrimBack(' ')
  };
  const Case cases[] = {
      {"  x  ", "x  ", "  x"},
      {"  " + EntityNameColor(" x ") + "  ", kCyan + " x " + kEnd + "  ",
       "  " + kCyan + " x " + kEnd},
      {EntityNameColor("") + "  ", kCyan + kEnd + "  ", kCyan + kEnd},
      {"    ", "", ""},
  };
  for (const auto& c : cases) {
    StyledText front = c.in, back = c.in;
    front.TrimFront(' ');
    back.TrimBack(' ');
    EXPECT_EQ(Render(front), c.front) << Render(c.in);
    EXPECT_EQ(Render(back), c.back) << Render(c.in);
  }
}

TEST_F(StyledTextTest, SlotsPutStyledValuesBackIntoPlainText) {
  const std::vector<StyledText> values = {EntityNameColor("c1"), "p\x07"};
  EXPECT_EQ(Render(FillSlots("Cluster " + StyledSlot(0) + " at " + StyledSlot(1) + ".", values)),
            "Cluster " + kCyan + "c1" + kEnd + " at p\\x07.");
  // What is not a slot of these values is shown like any control.
  EXPECT_EQ(Render(FillSlots("a\x01"
                             "9\x01"
                             "b\x01",
                             values)),
            "a\\x019\\x01b\\x01");
  EXPECT_EQ(Render(FillSlots("\x01x\x01", values)), "\\x01x\\x01");
}

}  // namespace
}  // namespace sdk::terminal
