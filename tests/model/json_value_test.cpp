/*
 * Exercises the JSON value tree from three sides: parsing text into a Value, converting between a
 * Value and a record, and writing JSON out again. The parser tests mostly dump the parsed Value
 * and compare strings, so they lean on the writer being right. The writer tests in turn compare
 * with nlohmann-json, over chosen edge cases and pseudo-random input. Between them, the codec test
 * holds FromValue to what the text decoder does with the same input, failures included.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/records.h"
#include "sdk/json/codec.h"
#include "sdk/json/value.h"
#include "sdk/json/value_codec.h"
#include "sdk/json/value_parser.h"

namespace sdk::json {
namespace {

// Folds both endings into one string, so a table row can expect either a compact dump or a
// failure. The "error: " prefix keeps a message from passing for a dumped value.
std::string parsedOrError(std::string_view text) {
  Result<Value> parsed = ParseValue(text);
  return parsed.ok() ? DumpValue(*parsed) : "error: " + parsed.error().Text();
}

TEST(ValueParserTest, PolicyAtTheEdgesOfTheText) {
  struct Case {
    std::string text;
    std::string result;  // the value written compact, or the error
  };
  // One level beyond the bound of 64: the 65th bracket is refused, hence column 65 in the expected
  // message. The row with 64 levels shows the bound itself is still accepted.
  const std::string deep = std::string(65, '[') + std::string(65, ']');
  // Columns count from 1 and show when a fault is noticed. A lone high surrogate is reported at
  // its backslash, column 3, but a lone low one at column 10, just past the closing quote.
  // Malformed UTF-8 is refused here, not replaced as the writer does. A repeated key keeps its
  // first place and takes the last value, so a, b, a gives {"a":3,"b":2}.
  const Case cases[] = {
      {"\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},
      {R"(["\ud83d\ude00\u00e9\u0000"])", "[\"\xF0\x9F\x98\x80\xC3\xA9\\u0000\"]"},
      {R"(["\udc00"])",
       "error: invalid JSON at line 1, column 10: an escape stands for a lone "
       "surrogate"},
      {R"(["\ud800"])", "error: invalid JSON at line 1, column 3: unexpected '\\'"},
      {"[\"\xC0\xAF\"]", "error: invalid JSON at line 1, column 3: unexpected '\\xc0'"},
      {"[\"\xED\xA0\x80\"]", "error: invalid JSON at line 1, column 3: unexpected '\\xed'"},
      {"[\"a\x01\"]", "error: invalid JSON at line 1, column 4: unexpected '\\x01'"},
      {R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
      {" [1] \n", "[1]"},
      {"[1] x", "error: invalid JSON at line 1, column 5: unexpected 'x'"},
      {std::string("[1]\0", 4), "error: invalid JSON at line 1, column 4: unexpected '\\x00'"},
      {"[1,]", "error: invalid JSON at line 1, column 4: unexpected ']'"},
      {"{\"a\":\n  tru}", "error: invalid JSON at line 2, column 6: unexpected '}'"},
      {"[{\"a\"",
       "error: invalid JSON at line 1, column 6: the text ends before the value is "
       "complete"},
      {"", "error: invalid JSON at line 1, column 1: the text ends before the value is complete"},
      {std::string(64, '[') + std::string(64, ']'),
       DumpValue(ParseValue(std::string(64, '[') + std::string(64, ']')).value())},
      {deep, "error: invalid JSON at line 1, column 65: the value nests deeper than 64 levels"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsedOrError(c.text), c.result) << c.text;

  // A million levels are refused at the bound, without growing the stack.
  EXPECT_FALSE(ParseValue(std::string(1000000, '[')).ok());
}

TEST(ValueParserTest, NumbersKeepTheirForm) {
  struct Case {
    std::string text;
    Value::Kind kind;
    std::string written;
  };
  using Kind = Value::Kind;
  // The kind follows the way the number is written as well as its size. Without a fraction or
  // exponent, a minus sign gives kInteger and its absence kUnsigned, until 64 bits no longer hold
  // the number and it becomes a float: 18446744073709551615 still fits, one more does not. So -0
  // loses its sign as an integer, while -0.0 keeps it. Too small a number rounds to zero, as
  // 1e-400 does, and is no failure.
  const Case cases[] = {
      {"0", Kind::kUnsigned, "0"},
      {"-0", Kind::kInteger, "0"},
      {"-0.0", Kind::kFloat, "-0.0"},
      {"1.0", Kind::kFloat, "1.0"},
      {"1E2", Kind::kFloat, "100.0"},
      {"18446744073709551615", Kind::kUnsigned, "18446744073709551615"},
      {"18446744073709551616", Kind::kFloat, "1.8446744073709552e+19"},
      {"-9223372036854775808", Kind::kInteger, "-9223372036854775808"},
      {"-9223372036854775809", Kind::kFloat, "-9.223372036854776e+18"},
      {"0.30000000000000004", Kind::kFloat, "0.30000000000000004"},
      {"2.2250738585072011e-308", Kind::kFloat, "2.225073858507201e-308"},
      // A zero with a large exponent is zero, however it is written.
      {"0e308", Kind::kFloat, "0.0"},
      {"-0.0e308", Kind::kFloat, "-0.0"},
      {"4.9e-324", Kind::kFloat, "5e-324"},
      {"1e-400", Kind::kFloat, "0.0"},
      {"[0.1,1e308]", Kind::kArray, "[0.1,1e+308]"},
  };
  for (const Case& c : cases) {
    Result<Value> parsed = ParseValue(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed->kind(), c.kind) << c.text;
    EXPECT_EQ(DumpValue(*parsed), c.written) << c.text;
  }
  // Overflow, unlike underflow, is refused. The column is that of the number's first character: in
  // the second text the 3 of 31e308 stands at column 5.
  EXPECT_EQ(parsedOrError("1e400"),
            "error: invalid JSON at line 1, column 1: a number too large for a double");
  EXPECT_EQ(parsedOrError("[1, 31e308]"),
            "error: invalid JSON at line 1, column 5: a number too large for a double");
}

TEST(ValueParserTest, BoundsStringsAndReportsWhereAPrefixEnds) {
  const std::string longest = "\"" + std::string(16, 'x') + "\"";
  EXPECT_TRUE(ParseValue(longest, ValueLimits{.maxStringBytes = 16}).ok());
  // The bound holds for keys too, and counts the bytes between the quotes. The brace and the
  // opening quote take columns 1 and 2, the 17 letters end at 19 and the closing quote is 20, so
  // the failure is placed just past it, at 21.
  EXPECT_EQ(ParseValue("{\"" + std::string(17, 'k') + "\":1}", ValueLimits{.maxStringBytes = 16})
                .error()
                .Text(),
            "invalid JSON at line 1, column 21: a string longer than 16 bytes");

  // The prefix parser stops right after the value: the closing brace is at offset 9, so end is 10,
  // and neither the space nor the invalid byte behind it is looked at. ParseValue would refuse
  // such a rest.
  std::size_t end = 0;
  Result<Value> prefix = ParseValuePrefix(" {\"a\":[1]} \xFF rest", &end);
  ASSERT_TRUE(prefix.ok());
  EXPECT_EQ(end, 10u);
  EXPECT_EQ(DumpValue(*prefix), R"({"a":[1]})");
  // The end is an offset into the whole text, so the byte order mark counts: 3 bytes for it and 4
  // for null make 7.
  EXPECT_EQ(ParseValuePrefix("\xEF\xBB\xBFnull,", &end)->kind(), Value::Kind::kNull);
  EXPECT_EQ(end, 7u);
}

TEST(ValueTest, EqualityAndMembers) {
  // Numbers compare across kinds, so an integer, an unsigned and a float can be equal, but a
  // boolean never equals a number. A NaN differs even from itself, so equality cannot be used to
  // find one.
  EXPECT_EQ(Value(1), Value(1u));
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()), Value(-1));  // as nlohmann does
  EXPECT_NE(Value(1), Value(true));
  EXPECT_NE(Value(""), Value());
  EXPECT_NE(Value(std::nan("")), Value(std::nan("")));
  // Objects are equal whatever the order of their members, and arrays only in the same order.
  EXPECT_EQ((Value{{"a", 1}, {"b", "x"}}), (Value{{"b", "x"}, {"a", 1.0}}));
  EXPECT_NE((Value{{"a", 1}}), (Value{{"a", 1}, {"b", 2}}));
  EXPECT_NE(Value(Value::Array{1, 2}), Value(Value::Array{2, 1}));

  // A default Value is null, and the first member access turns it into an object. Assigning to "z"
  // again changes it in place, so it still comes before "a" unless the dump asks for sorted keys.
  Value object;
  object["z"] = 1;
  object.Set("a", Value::Array{Value(), true});
  object["z"] = "again";
  EXPECT_EQ(DumpValue(object), R"({"z":"again","a":[null,true]})");
  EXPECT_EQ(DumpValue(object, 2, KeyOrder::kSorted),
            "{\n  \"a\": [\n    null,\n    true\n  ],\n  \"z\": \"again\"\n}");
  EXPECT_TRUE(object.Erase("z"));
  EXPECT_FALSE(object.Erase("z"));
  EXPECT_EQ(object.Find("z"), nullptr);
  EXPECT_EQ(object.Size(), 1u);
  // Append likewise turns a null into an array.
  Value list;
  list.Append(Value::EmptyObject());
  EXPECT_EQ(DumpValue(list), "[{}]");
}

// A record filled from a parsed value ends as the text decoder leaves it:
// the same fields, or the same message.
TEST(ValueCodecTest, FromValueFillsRecordsAsTheTextDecoderDoes) {
  // Every text is valid JSON, since the value() call below needs a successful parse; what varies
  // is how well the types fit the record, at the top and inside nested lists.
  const std::string texts[] = {
      R"({"id":"c1","workerCount":3,"isPaid":true,"addons":[{"name":"a","enabled":true}]})",
      R"({"id":"c1","unknown":{"deep":[1,2.5,{"x":null}]},"name":null})",
      R"({"id":"c1","vlans":[{"id":"v","subnets":[{"id":"s","ips":["1.2.3.4"]}]}]})",
      R"({"workerCount":-1})",
      R"({"workerCount":1.5})",
      R"({"workerCount":"3"})",
      R"({"addons":{"name":"a"}})",
      R"({"addons":[{"name":7}]})",
      R"({"name":[]})",
      R"([{"id":"c1"}])",
      R"("text")",
      R"(null)",
  };
  for (const std::string& text : texts) {
    // Both records start with the same ID, so the comparison also shows what a decode leaves
    // alone.
    model::Cluster fromText{.ID = "before"};
    model::Cluster fromValue{.ID = "before"};
    Status decoded = sdk::json::Decode(text, fromText);
    Status filled = FromValue(ParseValue(text).value(), fromValue);
    EXPECT_EQ(filled.ok(), decoded.ok()) << text;
    EXPECT_EQ(filled.ok() ? "" : filled.error().Text(), decoded.ok() ? "" : decoded.error().Text())
        << text;
    // Compared after failures too: a record filled halfway must be left in the same state by both
    // ways.
    EXPECT_EQ(fromValue, fromText) << text;
  }
  std::vector<model::Worker> workers{model::Worker{}};
  ASSERT_TRUE(FromValue(Value(), workers).ok());
  EXPECT_TRUE(workers.empty());  // null empties a list at the top

  // The opposite direction: a record turned into a Value and dumped must give the very text that
  // writing the record directly gives, member order included.
  const model::Cluster cluster{.ID = "c1", .WorkerCount = 2, .Addons = {{.Name = "a"}}};
  std::ostringstream written;
  Write(written, cluster);
  EXPECT_EQ(DumpValue(ToValue(cluster)), written.str());
}

// The writer's number and string forms are those the files were always
// written in; nlohmann-json wrote them before, so it is the reference.
TEST(JsonTextWriterTest, FloatsAndStringsAreWrittenAsTheReferenceWroteThem) {
  // The fixed seed makes the sequence the same in every run, so a failure can be repeated.
  std::mt19937_64 random(20261220);
  std::vector<double> numbers = {0.1,
                                 1e15,
                                 1e16,
                                 123456789012345.6,
                                 1e-4,
                                 1.5e-5,
                                 5e-324,
                                 1e308,
                                 -1e-7,
                                 0.5,
                                 std::numeric_limits<double>::max()};
  for (int i = 0; i < 20000; ++i) {
    // Random bits taken as a double reach very large, very small and subnormal numbers, which a
    // random decimal would hardly ever hit. Infinities and NaNs are left out here; infinity is
    // checked on its own below.
    std::uint64_t bits = random();
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    if (std::isfinite(number)) numbers.push_back(number);
    // Adds everyday numbers with up to three decimals, from 0 to 99.999.
    numbers.push_back(static_cast<double>(random() % 100000) / 1000.0);
  }
  for (double number : numbers) {
    ASSERT_EQ(DumpValue(Value(number)), nlohmann::json(number).dump()) << number;
  }
  EXPECT_EQ(DumpValue(Value(std::numeric_limits<double>::infinity())), "null");

  // Malformed UTF-8 of several sorts: a sequence broken off by a plain letter, an overlong form,
  // surrogate bytes, a start beyond the last code point, and sequences cut by the end. One text
  // holds the characters with short escapes instead.
  std::vector<std::string> texts = {"\xE2\x82\x41",
                                    "\xE0\x80\x80",
                                    "\xED\xA0\x80\xF4\x90",
                                    "\xF0\x9F\x98",
                                    "\x7F\x1F\b\f\n\r\t\"\\/",
                                    "\xC3"};
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 8, '\0');
    // One byte in four is drawn from the control characters, which even chances over 256 values
    // would make rarer; the others may be any byte, so most sequences are malformed.
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 0x20 : random());
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // The replace handler puts U+FFFD where the text is not UTF-8; by default nlohmann-json throws
    // there. The -1 asks for compact output and false keeps non-ASCII characters unescaped.
    const std::string expected =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    ASSERT_EQ(DumpValue(Value(text)), expected);
    ASSERT_EQ(DumpValue(Value{{text, 1}}), "{" + expected + ":1}");
  }
}

// The writer copies runs of plain text whole and looks at the rest one
// character at a time: texts of every length around its word size, with
// runs and specials of every kind at any place, come out as the reference
// wrote them, as values and as keys. Under Escapes::kAllControls the same
// text with DEL and the C1 controls as \u escapes.
TEST(JsonTextWriterTest, PlainRunsAndSpecialsMixedAnywhere) {
  // The pieces include both ends of the C1 range, c2 80 and c2 9f, and c2 a0 just beyond it. None
  // begins with a continuation byte, so a cut sequence stays cut whatever piece comes next.
  const std::vector<std::string> pieces = {"a",
                                           "Z~",
                                           " ",
                                           "plain-text-run.",
                                           "\"",
                                           "\\",
                                           "\n",
                                           "\x01",
                                           "\x1f",
                                           "\x7f",
                                           "\xc2\x80",
                                           "\xc2\x9f",
                                           "\xc2\xa0",
                                           "\xc3\xa9",
                                           "\xe2\x82\xac",
                                           "\xf0\x9f\x98\x80",
                                           "\xc3",
                                           "\xe2\x82",
                                           "\xff",
                                           "\xed\xa0\x80"};
  const auto c1Escaped = [](const std::string& quoted) {
    std::string out;
    for (size_t i = 0; i < quoted.size(); ++i) {
      const auto byte = static_cast<unsigned char>(quoted[i]);
      const auto next = i + 1 < quoted.size() ? static_cast<unsigned char>(quoted[i + 1]) : 0;
      if (byte == 0x7f || (byte == 0xc2 && next >= 0x80 && next <= 0x9f)) {
        const unsigned code = byte == 0x7f ? byte : next;
        out += fmt::format("\\u{:04x}", code);
        // The second byte is already part of the escape; without this step it would be copied as
        // well.
        if (byte == 0xc2) ++i;
      } else {
        out += quoted[i];
      }
    }
    return out;
  };
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const size_t count = random() % 12;
    for (size_t k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
    const std::string expected =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::ostringstream plain, shown;
    {
      // The writers live in a block of their own because they gather text before handing it on:
      // the streams are read only once both writers are destroyed.
      JsonTextWriter writer(plain, -1);
      writer.BeginObject();
      writer.Key(text);
      writer.String(text);
      writer.EndObject();
      JsonTextWriter terminal(shown, -1, Escapes::kAllControls);
      terminal.String(text);
    }
    ASSERT_EQ(plain.str(), "{" + expected + ":" + expected + "}");
    ASSERT_EQ(shown.str(), c1Escaped(expected));
  }
}

// The writer hands its text on in pieces of 256 KiB: a value larger than
// that, and values across the edge of a piece, come out whole, in both
// indentations.
TEST(JsonTextWriterTest, ValuesLargerThanItsBufferComeOutWhole) {
  // The sizes are set against the piece of 256 KiB. The first text spans more than two pieces; the
  // 150 KiB of quotes outgrow one only when escaping doubles them to 300 KiB; the last, with its
  // own two quotes, is one byte short of a full piece.
  const std::vector<std::string> texts = {std::string(600 * 1024, 'a'),
                                          std::string(150 * 1024, '"'), "short",
                                          std::string(256 * 1024 - 3, 'b')};
  for (int indent : {-1, 4}) {
    std::ostringstream written;
    {
      JsonTextWriter writer(written, indent);
      writer.BeginArray();
      // Repeating the texts puts long values behind both short and nearly piece-sized ones, so the
      // edge of a piece is met in different states.
      for (int round = 0; round < 3; ++round) {
        for (const std::string& text : texts) writer.String(text);
      }
      writer.EndArray();
    }
    nlohmann::json expected = nlohmann::json::array();
    for (int round = 0; round < 3; ++round) {
      for (const std::string& text : texts) expected.push_back(text);
    }
    EXPECT_EQ(written.str(), expected.dump(indent)) << indent;
  }
}

}  // namespace
}  // namespace sdk::json
