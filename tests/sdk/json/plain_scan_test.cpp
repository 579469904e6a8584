#include "sdk/json/plain_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk::json {
namespace {

// Where the skip of [0, size) of `text` ends, as an offset, or nothing;
// the text is copied to a buffer of exactly that size, so a read at or
// beyond the end is caught by the address sanitizer.
std::optional<size_t> skipOf(const std::string& text, size_t size) {
  const auto copy = std::make_unique<char[]>(size == 0 ? 1 : size);
  std::memcpy(copy.get(), text.data(), size);
  const char* const after = SkipPlainValue(copy.get(), copy.get() + size);
  if (after == nullptr) return std::nullopt;
  return static_cast<size_t>(after - copy.get());
}

// An object or array is whole once its last bracket has arrived: cut
// anywhere before, the skip has no answer; cut anywhere after, it ends just
// after that bracket, whatever follows (here the rest of a record). A value
// that is not plain has no answer at any cut. Each case is also shifted by
// white space after its first bracket, so that its edges fall on every
// place of a 16-, 32- or 64-byte block.
TEST(SkipPlainValueTest, EndsAfterTheLastBracketOnly) {
  struct Case {
    const char* name;
    std::string text;
    bool plain;
    std::string rest = "";  // what follows the value, before the rest of a record
  };
  const std::string record =
      R"({"addons":[{"name":"kube-dns","enabled":true},{"name":"dashboard","enabled":true}],)"
      R"("vlans":[{"id":"2234947","subnets":[{"id":"1602829","ips":["203.0.113.2","203.0.113.3"],)"
      R"("is_public":true,"is_byoip":false,"cidr":"203.0.113.0/29"}]},{"id":"2234945","subnets":[]}]})";
  const std::string deepest = std::string(kPlainDepth, '[') + std::string(kPlainDepth, ']');
  const std::string deeper = "[" + deepest + "]";
  const std::string mixedDeep = [] {
    std::string open, close;
    for (int i = 0; i < kPlainDepth / 2; ++i) {
      open += R"({"k":[)";
      close = "]}" + close;
    }
    return open + "1" + close;
  }();
  // White space or string characters, to move a case's point across blocks.
  const std::string pad(60, ' ');
  const std::vector<Case> cases = {
      {"a record's nested values", record, true},
      {"the same, then more text", record, true, R"(,"name":"n\t\u00e9"})"},
      {"pretty", "{\n  \"a\" : [ 1 ,\t2 ],\r\n  \"b\" : { \"c\" : null }\n}", true},
      {"numbers and literals",
       R"([0,-0,12,-3.25,1e5,1E+10,2.5e-09,123456789012345678,true,false,null,"x",{},[]])", true},
      {"long strings", "[\"" + std::string(100, 'a') + "\",\"" + std::string(63, 'b') + "\"]",
       true},
      {"non-ASCII and DEL", "[\"\xc3\xa9\xe2\x82\xac\x7f" + pad + "\",\"\xff\"]", true},
      {"deepest", deepest, true},
      {"one level too deep", deeper, false},
      {"objects and arrays at depth", mixedDeep, true},
      {"an escape", "[\"" + pad + "\\n\"]", false},
      {"a run of backslashes", "[\"" + pad + "\\\\\\\\\\\"\"]", false},
      {"an escape after the value", "[\"" + pad + "\"]", true, ",\"\\\\\""},
      {"a control byte in a string", "[\"" + pad + "\x01\"]", false},
      {"a tab in a string", "[\"" + pad + "\t\"]", false},
      {"a control byte outside", "[1,\x0c" + pad + "2]", false},
      {"a control byte after the value", "[1]", true, "\x01" + pad},
      {"a quote as a block's last byte", "[\"" + std::string(61, 'q') + "\",\"" + pad + "\"]",
       true},
      {"a bracket in a string", "[\"" + pad + "]}[{,:\"]", true},
      {"a bracket that does not match", "[{\"a\":1" + pad + "]}", false},
      {"a key without a colon", "{\"a\" 1," + pad + "\"b\":2}", false},
      {"a colon in an array", "[\"a\":1," + pad + "2]", false},
      {"a trailing comma", "[1,2," + pad + "]", false},
      {"a missing comma", "[\"a\" \"b\"" + pad + "]", false},
      {"a number key", "{1:2," + pad + "\"b\":2}", false},
      {"a number that goes on", "[1x," + pad + "2]", false},
      {"a literal that goes on", "[truex," + pad + "2]", false},
      {"a literal that goes on with a letter", "[falsee," + pad + "2]", false},
      {"a cut literal", "[tru," + pad + "2]", false},
      {"a literal before a quote", "[true\"" + pad + "\"]", false},
      {"a number before a colon", "[1:" + pad + "2]", false},
      {"a number before a bracket", "[1[" + pad + "]]", false},
      {"too many digits", "[1234567890123456789," + pad + "2]", false},
      {"a leading zero", "[01," + pad + "2]", false},
      {"a long exponent", "[1e123," + pad + "2]", false},
      {"a stray byte", "[\"a\"," + pad + "x]", false},
      {"a stray byte after a string", "[\"a\"x," + pad + "2]", false},
      {"a stray non-ASCII byte", "[\"a\",\xc3\xa9" + pad + "]", false},
      {"a scalar across blocks", "[" + std::string(61, ' ') + "123456,true]", true},
      {"a string across blocks", "[" + std::string(50, ' ') + "\"" + pad + "\"]", true},
      {"empty", "[]", true, pad},
      {"empty, spaced", "[ ]", true, pad},
      {"empty object, spaced", "{\n}", true},
      {"white space everywhere",
       "{ \"a\" :\t[ 1 , \"x\" , { } , [ ] , true ]\r\n, \"b\":{\"c\" : null } \n}", true},
      {"white space before a key", "{\"a\":1, \"b\":2}", true},
      {"white space after a key", "{\"a\" :1}", true},
      {"white space then a stray byte", "{\"a\":1 x}", false},
      {"white space then no key", "{\"a\":1, 2}", false},
      {"white space then a comma too many", "[1 ,]", false},
      {"a vertical tab is not white space", "[1,\x0b2]", false},
      {"a form feed is not white space", "{\"a\"\x0c:1}", false},
  };
  const std::string after = ",\"next\":\"" + std::string(70, 'n') + "\"}";
  const std::vector<size_t> shifts = {0, 1, 2, 3, 7, 15, 16, 31, 33, 47, 62, 63, 64};
  for (const Case& c : cases) {
    for (const size_t shift : shifts) {
      const std::string value = c.text.substr(0, 1) + std::string(shift, ' ') + c.text.substr(1);
      const std::string text = value + c.rest + after;
      for (size_t size = 0; size <= text.size(); ++size) {
        const std::optional<size_t> expected =
            c.plain && size >= value.size() ? std::optional<size_t>(value.size()) : std::nullopt;
        ASSERT_EQ(skipOf(text, size), expected)
            << c.name << ", shifted by " << shift << ", cut at " << size;
      }
    }
  }
}

}  // namespace
}  // namespace sdk::json
