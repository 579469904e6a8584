#include "sdk/base/ascii_run.h"

#include <gtest/gtest.h>

#include <string>

namespace sdk {
namespace {

// Every byte value at every place of texts around the word size: the run
// ends exactly at the first byte that does not belong, whatever its
// neighbours (a borrow between bytes must not hide or invent one).
TEST(AsciiRunTest, EndsAtTheFirstByteOutsideTheRange) {
  for (size_t length :
       {1u, 2u, 3u, 5u, 7u, 8u, 9u, 12u, 15u, 17u, 31u, 32u, 33u, 40u, 63u, 64u, 65u, 97u, 130u}) {
    for (size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text(length, 'a');
        if (at > 0) text[at - 1] = '\x20';  // the lowest printable byte beside it
        text[at] = static_cast<char>(value);
        const bool ascii = value < 0x80;
        const bool printable = value >= 0x20 && value < 0x7F;
        EXPECT_EQ(AsciiRun(text), ascii ? length : at) << length << " " << at << " " << value;
        EXPECT_EQ(PrintableAsciiRun(text), printable ? length : at)
            << length << " " << at << " " << value;
        const bool unquoted = printable && value != '"' && value != '\\';
        EXPECT_EQ(PrintableAsciiRunExcept(text, '"', '\\'), unquoted ? length : at)
            << length << " " << at << " " << value;
        const bool plainInString = value >= 0x20 && value != '"' && value != '\\';
        EXPECT_EQ(ControlFreeRunExcept(text, '"', '\\'), plainInString ? length : at)
            << length << " " << at << " " << value;
        std::string copied(length + 8, '\xff');
        const size_t run = CopyPrintableAsciiRunExcept(text, '"', '\\', copied.data());
        EXPECT_EQ(run, unquoted ? length : at);
        EXPECT_EQ(copied.substr(0, run), text.substr(0, run));
      }
    }
  }
  EXPECT_EQ(AsciiRun(""), 0u);
  EXPECT_EQ(PrintableAsciiRun(""), 0u);
  EXPECT_EQ(PrintableAsciiRunExcept("", '"', '\\'), 0u);
  EXPECT_EQ(ControlFreeRunExcept("", '"', '\\'), 0u);
}

}  // namespace
}  // namespace sdk
