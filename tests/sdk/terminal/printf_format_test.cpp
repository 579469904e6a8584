#include "sdk/terminal/printf_format.h"

#include <gtest/gtest.h>

namespace sdk::terminal {
namespace {

TEST(SprintfTest, Placeholders) {
  struct Case {
    const char* format;
    FormatValues values;
    const char* expected;
  };
  const Case cases[] = {
      {"Cluster %s created", {"c1"}, "Cluster c1 created"},
      {"%d workers, %v left", {3, 4u}, "3 workers, 4 left"},
      {"%v %v %v", {true, 1.5, -2}, "true 1.5 -2"},
      {"%v", {3.0}, "3"},
      {"%v %v %v %v", {1e6, 123456.0, 0.0001, 0.00001}, "1e+06 123456 0.0001 1e-05"},
      {"%v %v %v", {-1234567.5, 0.1, 1e21}, "-1.2345675e+06 0.1 1e+21"},
      {"name %q", {"a \"b\"\n"}, "name \"a \\\"b\\\"\\n\""},
      {"%q", {"日本"}, "\"日本\""},
      {"100%% done", {}, "100% done"},
      {"%s and %s", {"one"}, "one and %!s(MISSING)"},
      {"only", {"x", 2}, "only%!(EXTRA string=x, int64=2)"},
      {"[%-5s][%5s][%03d]", {"ab", "cd", 7}, "[ab   ][   cd][007]"},
      {"%.0fms", {12.6}, "13ms"},
      {"%s", {std::string("std")}, "std"},
      {"%d", {static_cast<unsigned long long>(18446744073709551615ull)}, "18446744073709551615"},
      {"trailing %", {}, "trailing %!(NOVERB)"},
      {"%T", {"x"}, "string"},
      // Widths and precisions too large to be meant are ignored, not allocated.
      {"[%99999999999999999999s]", {"ab"}, "[ab]"},
      {"[%.9999999999f]", {1.5}, "[2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sprintf(c.format, c.values), c.expected) << c.format;
}

}  // namespace
}  // namespace sdk::terminal
