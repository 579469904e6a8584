/*
 * Compares the exact text a table writes to a string stream, with colour off and on. Add or
 * AddPlain collects rows and Print writes them, filling a column to its widest cell plus three
 * blanks; cells in the last column just get the three blanks. Width is counted in terminal columns
 * as shown, so colour sequences take no room and an escaped control takes that of its longer
 * visible form. VisibleWidth is checked on its own at the end.
 */
#include "sdk/terminal/printable_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace sdk::terminal {
namespace {

class PrintableTableTest : public ::testing::Test {
 protected:
  // The colour mode is shared by the whole process. It is set to off on both sides of each test,
  // so a test that switches it on needs no cleanup of its own.
  void SetUp() override { ForceColorMode(ColorMode::kOff); }
  void TearDown() override { ForceColorMode(ColorMode::kOff); }
  std::ostringstream out_;
};

TEST_F(PrintableTableTest, AlignsColumnsWithThreeTrailingBlanks) {
  PrintableTable table(out_, {"ID", "Name"});
  table.Add({"a1", "x"});
  table.Print();
  EXPECT_EQ(out_.str(), "ID   Name   \na1   x   \n");
}

TEST_F(PrintableTableTest, Layouts) {
  struct Case {
    const char* name;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::string expected;
  };
  // In the multi-line row the second line has five blanks for ID, two filled to 5 + 3, and three
  // more for the empty Zone cell. A short row still fills its last cell when the table has further
  // columns: n is filled to 4 + 3. A row without cells writes no line. 日本語 takes 6 columns, so
  // Name is filled to 6 + 3, while the emoji counts as one column.
  const Case cases[] = {
      {"no rows", {"ID", "Name"}, {}, "ID   Name   \n"},
      {"header sets width",
       {"Identifier", "State"},
       {{"a", "b"}},
       "Identifier   State   \n"
       "a            b   \n"},
      {"value sets width",
       {"ID", "State"},
       {{"abcdef", "normal"}},
       "ID       State   \n"
       "abcdef   normal   \n"},
      {"multi-line cell",
       {"ID", "Notes", "Zone"},
       {{"w1", "one\ntwo", "dal10"}},
       "ID   Notes   Zone   \n"
       "w1   one     dal10   \n"
       "     two        \n"},
      {"empty cell is one line",
       {"A", "B"},
       {{"", "b"}},
       "A   B   \n"
       "    b   \n"},
      {"short row keeps fill",
       {"ID", "Name", "State"},
       {{"a1", "n"}, {"a2", "long", "s"}},
       "ID   Name   State   \n"
       "a1   n      \n"
       "a2   long   s   \n"},
      {"no cells", {"ID"}, {{}}, "ID   \n"},
      // Three-byte characters take two columns, accented Latin one.
      {"wide and accented",
       {"Name", "Zone"},
       {{"日本語", "a"}, {"éèê", "b"}},
       "Name     Zone   \n"
       "日本語   a   \n"
       "éèê      b   \n"},
      {"hangul and emoji",
       {"N", "Z"},
       {{"한국", "a"}, {"😀x", "b"}},
       "N      Z   \n"
       "한국   a   \n"
       "😀x     b   \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    out_.str("");
    PrintableTable table(out_, c.headers);
    for (const auto& row : c.rows) table.Add({row.begin(), row.end()});
    table.Print();
    EXPECT_EQ(out_.str(), c.expected);
  }
}

TEST_F(PrintableTableTest, ColouredCellsAlignLikePlainOnes) {
  ForceColorMode(ColorMode::kOn);
  PrintableTable table(out_, {"ID", "Name"});
  table.Add({"a1", EntityNameColor("cluster")});
  table.Add({"multi\nline", "x"});
  table.Print();
  const std::string cyan = "\x1b[1;36m", header = "\x1b[1;39m", reset = "\x1b[0m";
  // The blanks stand outside the colour. With multi the first column is 5 wide, so ID is followed
  // by 3 + 3 blanks after its reset. The first column is coloured on the continuation line too,
  // while x stays plain because it was added without a colour.
  EXPECT_EQ(out_.str(), header + "ID" + reset + "      " + header + "Name" + reset + "   \n" +
                            cyan + "a1" + reset + "      " + cyan + "cluster" + reset + "   \n" +
                            cyan + "multi" + reset + "   x   \n" + cyan + "line" + reset + "    " +
                            "   \n");
  // Stripped of colour, the table is the plain one.
  EXPECT_EQ(Decolorize(out_.str()),
            "ID      Name   \n"
            "a1      cluster   \n"
            "multi   x   \n"
            "line       \n");
}

TEST_F(PrintableTableTest, EmptyFirstCellIsStillColoured) {
  ForceColorMode(ColorMode::kOn);
  PrintableTable table(out_, {"A", "B"});
  table.Add({"", "b"});
  table.Print();
  EXPECT_EQ(out_.str(),
            "\x1b[1;39mA\x1b[0m   \x1b[1;39mB\x1b[0m   \n"
            "\x1b[1;36m\x1b[0m    b   \n");
}

TEST_F(PrintableTableTest, HeaderWithAControlIsMeasuredAsShownEscaped) {
  PrintableTable table(out_, {"A\x01", "B"});
  table.Add({"a", "b"});
  table.Print();
  // The control is shown as four characters, so the header is 5 columns wide and a is followed by
  // 4 + 3 blanks.
  EXPECT_EQ(out_.str(),
            "A\\x01   B   \n"
            "a       b   \n");
}

// A cell is escaped wherever its control sits: first, last or in between,
// a raw C1 byte and an encoded C1 control alike.
TEST_F(PrintableTableTest, EscapesAControlAtAnyPlaceOfACell) {
  struct Case {
    std::string cell;
    std::string shown;
  };
  // The first literal is in two pieces because b is a hex digit and would otherwise be read as
  // part of the escape.
  const Case cases[] = {
      {"\x01"
       "bcdefghijklmno",
       "\\x01bcdefghijklmno"},
      {"abcdefg\x1b", "abcdefg\\x1b"},
      {"abcdefgh\x7f", "abcdefgh\\x7f"},
      {"abcdefghijk\x9bmnop", "abcdefghijk\\x9bmnop"},
      {"abcdefghijklmn\xc2\x9b", "abcdefghijklmn\\u009b"},
      {"abcdefgh ~ ijklmnop", "abcdefgh ~ ijklmnop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    out_.str("");
    PrintableTable table(out_, {"A", "B"});
    table.Add({c.cell, "b"});
    table.Print();
    // Column A is as wide as the shown cell: for one of 11 characters, A is followed by 10 + 3
    // blanks, which is the size plus 2.
    EXPECT_EQ(out_.str(),
              "A" + std::string(c.shown.size() + 2, ' ') + "B   \n" + c.shown + "   b   \n");
  }
}

// A row of plain characters comes out exactly as the same row of styled
// text: printable ASCII on the short way, and everything else (controls,
// line breaks, tabs, UTF-8) on the styled one, mixed in one table.
TEST_F(PrintableTableTest, PlainRowsComeOutAsStyledOnes) {
  const std::vector<std::vector<std::string>> rows = {
      {"a1", "normal", "dal10"},
      {"", "-", ""},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "x", "y"},
      {"one\ntwo", "b", "c"},
      {"tab\there", "b", "c"},
      {"esc\x1b[31m", "del\x7f", "c1\xc2\x9b"},
      {"日本語", "éèê", "😀"},
      {"~ !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}", "b", "c"},
      {"short", "row"},
      {"a", "b", "c", "beyond the headers"},
  };
  for (const ColorMode mode : {ColorMode::kOff, ColorMode::kOn}) {
    ForceColorMode(mode);
    std::ostringstream styled, plain;
    PrintableTable styledTable(styled, {"ID", "State", "Zone"});
    PrintableTable plainTable(plain, {"ID", "State", "Zone"});
    for (const auto& row : rows) {
      styledTable.Add({row.begin(), row.end()});
      plainTable.AddPlain({row.begin(), row.end()});
    }
    styledTable.Print();
    plainTable.Print();
    EXPECT_EQ(plain.str(), styled.str()) << (mode == ColorMode::kOn ? "colour on" : "off");
  }
}

TEST_F(PrintableTableTest, SecondPrintContinuesColumns) {
  PrintableTable table(out_, {"ID", "Name"});
  table.Add({"abcd", "x"});
  table.Print();
  table.Add({"a", "y"});
  table.Add({"abcdefgh", "z"});
  table.Print();
  table.Print();
  // The header is written once and printed rows are not repeated, so the third Print adds nothing.
  // Later rows can widen a column: abcdefgh makes ID 8 wide, and a is followed by 7 + 3 blanks,
  // while the abcd line stays as it was written.
  EXPECT_EQ(out_.str(),
            "ID     Name   \n"
            "abcd   x   \n"
            "a          y   \n"
            "abcdefgh   z   \n");
}

// Megabytes of cells fill many blocks, and a cell far larger than a block
// takes one of its own: every cell still comes out whole and in its place,
// coloured or not.
TEST_F(PrintableTableTest, LongTablesComeOutWhole) {
  for (const ColorMode mode : {ColorMode::kOff, ColorMode::kOn}) {
    ForceColorMode(mode);
    std::ostringstream out;
    PrintableTable table(out, {"N", "Text"});
    std::string expected;
    const std::string huge(3 << 20, 'h');
    for (int i = 0; i < 40000; ++i) {
      const std::string number = std::to_string(i % 10);
      // Lengths run from 0 to 96, so empty cells occur too. Row 20000 holds the 3 MiB cell; 20000
      // % 3 is 2, so that one is not an advisory cell.
      std::string text = i == 20000 ? huge : std::string(static_cast<size_t>(i % 97), 'a' + i % 26);
      const bool advisory = i % 3 == 0;
      table.Add({number, advisory ? AdvisoryColor(text) : StyledText(text)});
      // One digit is as wide as the header N, so three blanks are right in every row, whatever the
      // length of the text after them.
      const std::string first = Render(ColorizeBold(number, kTableContentHeaderColor));
      const std::string second = advisory ? Render(AdvisoryColor(text)) : text;
      expected += first + "   " + second + "   \n";
    }
    table.Print();
    const std::string header = Render(ColorizeBold("N", kHeaderColor)) + "   " +
                               Render(ColorizeBold("Text", kHeaderColor)) + "   \n";
    EXPECT_EQ(out.str(), header + expected) << (mode == ColorMode::kOn ? "colour on" : "off");
  }
}

TEST(VisibleWidthTest, CountsColumns) {
  struct Case {
    std::string text;
    size_t width;
  };
  // Width goes by the UTF-8 length: a valid three-byte character counts 2 and the others here 1,
  // hence 4 for ｶﾅ and 1 for the emoji. Each byte of a broken sequence counts 1, so an encoded
  // surrogate gives 3 where a real U+FFFD gives 2.
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"日本語", 6},
      {"中文字", 6},
      {"ｶﾅ", 4},  // half-width katakana is still three bytes each
      {"Ñañé", 4},
      {"Ωμέγα", 5},
      {"😀", 1},
      {"\xef\xbf\xbd", 2},  // a real U+FFFD
      {"\xff\xfe", 2},      // invalid bytes: one each
      {"\xe6\x97", 2},      // truncated three-byte sequence
      {"\xed\xa0\x80", 3},  // encoded surrogate is invalid
      {"\xe0\x80\x80", 3},  // overlong form is invalid
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleWidth(c.text), c.width) << c.text;
  // Colour takes no column: a cell's width is that of its characters.
  ForceColorMode(ColorMode::kOn);
  EXPECT_EQ((EntityNameColor("日本") + "x").Width(), 5u);
  // This test does not use the fixture, so it has to switch colour off itself.
  ForceColorMode(ColorMode::kOff);
}

}  // namespace
}  // namespace sdk::terminal
