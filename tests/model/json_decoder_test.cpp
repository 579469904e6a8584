#include "sdk/json/json_decoder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/piece_source.h"
#include "model/records.h"

namespace model {
namespace {

using sdk::json::DecodeStream;
using sdk::json::DecodeText;
using sdk::json::FieldSet;
using sdk::json::Slot;
using sdk::json::ValueTypeOf;

// What a decode ended with: the record written again, or the failure.
template <typename Record>
std::string outcomeOf(sdk::ByteSource& source, const FieldSet* only = nullptr) {
  Record record{};
  sdk::Status status =
      DecodeStream(source, Slot{&record, &ValueTypeOf<Record>(), nullptr}, nullptr, only);
  return status.ok() ? "ok " + Encode(record) : "failed " + status.error().Text();
}

// `check(outcome, how)` for `text` fed whole, cut in two at every byte,
// and a byte at a time (a long text at fewer places, in larger pieces).
template <typename Record, typename Check>
void inEveryCut(const std::string& text, const Check& check, const FieldSet* only = nullptr) {
  sdk::TextSource whole(text);
  check(outcomeOf<Record>(whole, only), std::string("whole"));
  // A long text is cut at some dozens of places only, and fed in pieces
  // of a few bytes rather than one.
  const bool longText = text.size() > 4096;
  const size_t step = longText ? text.size() / 32 : 1;
  for (size_t cut = 1; cut < text.size(); cut += step) {
    fakes::PieceSource pieces(text, {cut, text.size()});
    check(outcomeOf<Record>(pieces, only), "cut at " + std::to_string(cut));
  }
  fakes::PieceSource small(text, {longText ? size_t{61} : size_t{1}});
  check(outcomeOf<Record>(small, only), std::string("in small pieces"));
}

template <typename Record>
void expectTheSameInEveryCut(const std::string& text, const FieldSet* only = nullptr) {
  std::optional<std::string> expected;
  inEveryCut<Record>(
      text,
      [&](const std::string& outcome, const std::string& how) {
        if (!expected) expected = outcome;
        EXPECT_EQ(outcome, *expected) << text.substr(0, 60) << " " << how;
      },
      only);
}

// The body arrives in pieces cut anywhere: inside a token, an escape, a
// UTF-8 sequence, a byte order mark. Whatever the cut, the decode ends as
// it does on the whole text: the same record or the same failure.
TEST(PiecesTest, EndAsTheWholeTextDoes) {
  const std::string deep(3000, '[');
  const std::vector<std::string> texts = {
      R"([{"id":"w1","state":"normal"},{"id":"w2"}])",
      "\xEF\xBB\xBF[{\"id\":\"bom\"}]",                       // byte order mark
      R"([{"id":"\uDC00"}])",                                 // lone low surrogate
      R"([{"id":"\uD800"}])",                                 // lone high surrogate
      R"([{"id":"\ud83d\ude00 \u00e9\u0000"}])",              // pair, accent, NUL
      "[{\"id\":\"\xC0\xAF\"}]",                              // overlong form
      "[{\"id\":\"\xED\xA0\x80\"}]",                          // raw surrogate bytes
      "[{\"id\":\"\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x82\"}]",  // cut sequence at the end
      R"([{"id":"w1"}] trailing)",                            // what follows is ignored
      "[{\"id\":\"w1\"}]\xFF",                                // also when it is not UTF-8
      R"({"workerCount":-0,"id":"a"})",                       // as Cluster below
      R"({"workerCount":18446744073709551616})",              // too big: a float
      R"({"workerCount":1e400})",                             // overflows
      R"({"workerCount":9223372036854775807,"isPaid":true})",
      R"({"workerCount":-9223372036854775808})",
      R"({"workerCount":1.0})",
      R"({"name":5})",
      R"({"name":"x","name":"y","vlans":[{"subnets":[{"ips":["1",null]}]}]})",
      R"({"addons":[{"name":"a"}],"addons":null})",
      std::string("[1,\x00 2]", 7),
      "{\"id\":\"a\x01\"}",
      R"([{"id":"w1"},])",
      "  \n",
      "null",
      deep,
  };
  for (const std::string& text : texts) {
    expectTheSameInEveryCut<std::vector<Worker>>(text);
    expectTheSameInEveryCut<Cluster>(text);
    expectTheSameInEveryCut<std::vector<std::string>>(text);
  }
}

// Where the text is plain, the decoder reads ahead of the reader within
// what has arrived; where it is not, or not whole yet, the reader reads.
// Fed a byte at a time, nothing is read ahead, so every cut must end as
// the reader alone ends: the same values, the same failure at the same
// place. The texts sit at the edges of what is read ahead: the ends of
// objects and arrays, values the reader refuses inside skipped ones,
// numbers and literals that only look whole.
TEST(ReadAheadTest, EndsAsTheReaderAloneEnds) {
  const std::string deep = "{\"zz\":" + std::string(70, '[') + std::string(70, ']') + "}";
  std::string many = "[";
  for (int i = 0; i < 120; ++i) {
    many += fmt::format(R"({{"id":"c{}","zz":{{"a":[1,2.5e10,-0.5e-5,true,false,null,"s"]}},)"
                        R"("name":"n\n{}","workerCount":{},"isPaid":true,"vlans":[]}},)",
                        i, i, i);
  }
  many += R"({"id":"last","name":"x" "state":"y"}])";
  const std::vector<std::string> texts = {
      R"({"id":"a","name":"b",})",
      R"({"id":"a","name":"b" "state":"c"})",
      R"({"id":"a",,"name":"b"})",
      R"({"id":"a","name":"b",])",
      "{\n \"id\" : \"a\" ,\n\t\"name\":\r\"b\" , \"workerCount\" : 12x}",
      R"({"id":"a","vlans":[{"id":"v","subnets":[{"ips":["1","2",]}]}],"name":"n"})",
      R"({"id":"a","vlans":[{"id":"v","subnets":[{"ips":["1" "2"]}]}]})",
      R"(["a","b",])",
      R"(["a" "b"])",
      R"(["a",,"b"])",
      R"(["a",1,true,null,"b"])",
      R"({"zz":{"a":[1,2.5e10,-0.0e-5,true,false,null,"s",{}]},"id":"a"})",
      R"({"zz":1e400,"id":"a"})",
      R"({"zz":1e99,"zy":123456789012345678901234567890,"id":"a"})",
      R"({"zz":-,"id":"a"})",
      R"({"zz":01,"id":"a"})",
      R"({"zz":1.,"id":"a"})",
      R"({"zz":1.5e,"id":"a"})",
      R"({"zz":"\uDC00","id":"a"})",
      R"({"zz":"a\u0041\"","id":"a"})",
      R"({"zz":"abcdefghijklmnopqrstu\"v","id":"a","name":"abcdefghijklmnopqrstuvwxyz\u00e9"})",
      "{\"zz\":\"abcdefghijklmnopqrstuvwxyz\x1f\",\"id\":\"a\"}",
      "{\"name\":\"abcdefghijklmnopq\xc3\xa9\xe2\x82\xac\x7f rstuvwxyz0123456789\"}",
      "{\"zz\":\"a\x01\",\"id\":\"a\"}",
      R"({"zz":{"a" 1},"id":"a"})",
      R"({"zz":{"a":1,},"id":"a"})",
      R"({"zz":[1,],"id":"a"})",
      R"({"zz":tru,"id":"a"})",
      R"({"zz":nul})",
      R"({"zz":truex,"id":"a"})",
      R"({"zz":"abc)",
      R"({"id":"abc)",
      R"({"workerCount":123456789012345678,"isPaid":false})",
      R"({"workerCount":1234567890123456789})",
      R"({"workerCount":-5,"isPaid":true})",
      R"({"workerCount":-0})",
      R"({"workerCount":3.0})",
      R"({"workerCount":12)",
      R"({"isPaid":true,"id":null,"name":"x"})",
      R"({"name":"a\"b","id":"c"})",
      R"({"i\u0064":"x","name":"y"})",
      R"({"id":"a","name":5})",
      R"({"id":"a","isPaid":"yes","name":"n"})",
      R"([{"id":"a","state":"s"},{"id":"b","workerCount":"3"}])",
      R"({"id":"a","id":"b","zz":[],"id":"c"})",
      R"({"id":"a","vlans":[{"id":"v","zz":{"q":[1.5,-2,"x",{}]},)"
      R"("subnets":[{"id":"s","ips":["1","2"],"is_public":true}]}],)"
      R"("addons":[{"name":"k","enabled":false}],"name":"n"})",
      R"({"vlans":[{"id":5}]})",
      R"({"vlans":[{"subnets":[{"ips":[1]}]}],"id":"a"})",
      R"({"addons":[{"name":"a"},{"name":"b","enabled":1}]})",
      R"({"workerCount":1.5e3})",
      R"({"workerCount":-0.0,"id":"a"})",
      R"([["a"],["b",null]])",
      deep,
      many,
  };
  const FieldSet table = {"id", "name", "workerCount", "isPaid"};
  for (const std::string& text : texts) {
    expectTheSameInEveryCut<Cluster>(text);
    expectTheSameInEveryCut<Cluster>(text, &table);
    expectTheSameInEveryCut<std::vector<Cluster>>(text, &table);
    expectTheSameInEveryCut<std::vector<std::string>>(text);
    expectTheSameInEveryCut<std::vector<Worker>>(text);
  }
}

// The reading policy at the edges of JSON, as the service's own decoder
// has it: what decodes (and into what), what fails (and in which words),
// the same whether the text comes whole or cut anywhere.
TEST(ParserPolicyTest, EdgesOfTheText) {
  struct Case {
    const char* name;
    std::string text;
    std::string outcome;  // the first worker's ID, or the failure text
  };
  const std::string deep(100000, '[');
  const std::vector<Case> cases = {
      {"byte order mark", "\xEF\xBB\xBF[{\"id\":\"bom\"}]", "bom"},
      {"surrogate pair", R"([{"id":"\ud83d\ude00"}])", "\xF0\x9F\x98\x80"},
      {"lone low surrogate", R"([{"id":"\uDC00"}])",
       "invalid JSON at line 1, column 14: unexpected '0'"},
      {"lone high surrogate", R"([{"id":"\uD800"}])",
       "invalid JSON at line 1, column 15: unexpected '\"'"},
      {"high surrogate, no pair", R"([{"id":"\uD800x"}])",
       "invalid JSON at line 1, column 15: unexpected 'x'"},
      {"overlong UTF-8", "[{\"id\":\"\xC0\xAF\"}]", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"raw surrogate bytes", "[{\"id\":\"\xED\xA0\x80\"}]",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"stray byte",
       "[{\"id\":\"a\xFF"
       "b\"}]",
       "a\xEF\xBF\xBD"
       "b"},
      {"escaped NUL", R"([{"id":"a\u0000b"}])", std::string("a\0b", 3)},
      {"raw NUL", std::string("[{\"id\":\"a\0b\"}]", 14),
       "invalid JSON at line 1, column 10: unexpected '\\x00'"},
      {"raw control", "[{\"id\":\"a\x01\"}]",
       "invalid JSON at line 1, column 10: unexpected '\\x01'"},
      {"duplicate key: the last wins", R"([{"id":"x","id":"y"}])", "y"},
      {"trailing text is not read", R"([{"id":"w1"}] trailing)", "w1"},
      {"trailing comma", R"([{"id":"w1"},])", "invalid JSON at line 1, column 14: unexpected ']'"},
      {"cut in a key", "[{\"id\":\"w1\"},\n{\"id\"",
       "invalid JSON at line 2, column 6: the text ends before the value is complete"},
      {"deep nesting in a skipped field", R"([{"id":"d","other":)" + deep,
       "invalid JSON at line 1, column 100020: the text ends before the value is complete"},
      {"deep nesting, closed",
       R"([{"id":"d","other":)" + std::string(10000, '[') + std::string(10000, ']') + "}]", "d"},
      {"nesting beyond the deepest level",
       R"([{"id":"d","other":)" + std::string(sdk::json::kMaxDepth, '['),
       "invalid JSON at line 1, column 1048594: nested deeper than 1048576 levels"},
      {"a sequence cut by the end of the text", "[{\"id\":\"\xE2\x82",
       "invalid JSON at line 1, "
       "column 15: the text ends before the value is complete"},
  };
  for (const Case& c : cases) {
    std::vector<Worker> workers;
    sdk::Status status = model::Decode(c.text, workers);
    const std::string outcome = !status.ok()      ? status.error().Text()
                                : workers.empty() ? "<none>"
                                                  : workers.front().ID;
    EXPECT_EQ(outcome, c.outcome) << c.name;
    expectTheSameInEveryCut<std::vector<Worker>>(c.text);
  }
}

// Numbers: integers in the field's range decode, anything else is a number
// of the wrong type, or (beyond a double) malformed.
TEST(ParserPolicyTest, Numbers) {
  struct Case {
    std::string text;
    std::string outcome;  // the worker count, or the failure text
  };
  const std::string wrongType =
      "json: cannot unmarshal number into field Cluster.workerCount of type integer";
  const std::vector<Case> cases = {
      {"-0", "0"},
      {"9223372036854775807", "9223372036854775807"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"9223372036854775808", wrongType},
      {"18446744073709551616", wrongType},
      {"1.0", wrongType},
      {"-0.0", wrongType},
      {"1e400", "invalid JSON at line 1, column 20: unexpected '0'"},
  };
  for (const Case& c : cases) {
    Cluster cluster;
    const std::string text = R"({"workerCount":)" + c.text + "}";
    sdk::Status status = model::Decode(text, cluster);
    EXPECT_EQ(status.ok() ? std::to_string(cluster.WorkerCount) : status.error().Text(), c.outcome)
        << c.text;
    expectTheSameInEveryCut<Cluster>(text);
  }
}

// A body cut anywhere fails with where it ends; only the whole one decodes.
TEST(ParserPolicyTest, BodyCutAtEveryByte) {
  const std::string body =
      "[{\"id\":\"w1\",\"state\":\"normal\",\"status\":\"Ready\"},\n"
      " {\"id\":\"w\\u00e9\",\"privateIP\":\"10.0.0.1\",\"isolation\":null,\"x\":[true,false,1.5]}"
      "]";
  for (size_t cut = 0; cut < body.size(); ++cut) {
    const std::string text = body.substr(0, cut);
    std::vector<Worker> workers;
    sdk::Status status = model::Decode(text, workers);
    ASSERT_FALSE(status.ok()) << cut;
    const size_t lineStart = text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1;
    const size_t line = text.find('\n') == std::string::npos || cut == 0 ? 1 : 2;
    const std::string where =
        fmt::format("invalid JSON at line {}, column {}: ", line, text.size() - lineStart + 1);
    EXPECT_EQ(status.error().Text(), where + "the text ends before the value is complete") << cut;
  }
  std::vector<Worker> workers;
  ASSERT_TRUE(model::Decode(body, workers).ok());
  EXPECT_EQ(workers.size(), 2u);
}

// A table decodes only the fields it prints: the top-level records keep
// the default for every other key, whatever its value (it is not read),
// while a wanted field that holds a record is decoded whole.
TEST(FieldSetTest, FillsOnlyTheNamedFieldsOfTopLevelRecords) {
  const std::string text =
      R"([{"id":"c1","name":"one","region":"r","workerCount":3,"addons":[{"name":"a"}],)"
      R"("vlans":[{"id":"v","subnets":[{"id":"s","cidr":"10/8"}]}]},)"
      R"({"name":"two","logOrg":{"not":"a string"},"vlans":[{"id":"w"}]}])";
  const FieldSet only = {"name", "workerCount", "vlans"};
  std::vector<Cluster> clusters;
  ASSERT_TRUE(model::Decode(text, clusters, &only).ok());
  ASSERT_EQ(clusters.size(), 2u);
  Cluster first;
  first.Name = "one";
  first.WorkerCount = 3;
  first.Vlans = {VlanConfigField{"v", {SubnetConfigField{.ID = "s", .CIDR = "10/8"}}}};
  EXPECT_EQ(clusters[0], first);
  Cluster second;
  second.Name = "two";
  second.Vlans = {VlanConfigField{.ID = "w"}};
  EXPECT_EQ(clusters[1], second);

  // The same set on a single record, and nothing of a wrong-typed wanted field.
  Cluster one;
  ASSERT_TRUE(model::Decode(R"({"id":"x","name":"n"})", one, &only).ok());
  EXPECT_EQ(one.ID, "");
  EXPECT_EQ(one.Name, "n");
  sdk::Status wrong = model::Decode(R"([{"workerCount":"3"}])", clusters, &only);
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error().Text(),
            "json: cannot unmarshal string into field Cluster.workerCount of type integer");
}

// No string or key beyond 1 MiB is taken, wherever it stands; one of
// exactly 1 MiB is.
TEST(StringBoundTest, RefusesAStringOrKeyBeyondOneMebibyte) {
  const std::string limit(sdk::json::kMaxStringBytes, 'a');
  struct Case {
    std::string text;
    bool ok;
  };
  const std::vector<Case> cases = {
      {R"([{"id":")" + limit + R"("}])", true},         {R"([{"id":")" + limit + R"(b"}])", false},
      {R"([{"unknown":")" + limit + R"(b"}])", false},  {R"([{")" + limit + R"(b":1}])", false},
      {"[{\"id\":\"x\"},\n\"" + limit + "b\"]", false},
  };
  for (const Case& c : cases) {
    std::vector<Worker> workers;
    sdk::Status status = model::Decode(c.text, workers);
    EXPECT_EQ(status.ok(), c.ok) << c.text.substr(0, 20);
    if (!status.ok()) {
      EXPECT_TRUE(status.error().Text().starts_with("invalid JSON at line "))
          << status.error().Text();
      EXPECT_TRUE(status.error().Text().ends_with(": a string longer than 1 MiB"))
          << status.error().Text();
    }
  }
  std::vector<Worker> workers;
  sdk::Status status = model::Decode("[{\"id\":\"x\"},\n\"" + limit + "b\"]", workers);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Text(),
            "invalid JSON at line 2, column 1048580: a string longer than 1 MiB");
}

// A text that never ends: `start`, then `unit` again and again, a piece of
// 64 KiB at a time. Counts what it served.
class EndlessSource final : public sdk::ByteSource {
 public:
  EndlessSource(std::string start, const std::string& unit) : start_(std::move(start)) {
    while (piece_.size() < 64 * 1024) piece_ += unit;
  }
  sdk::Result<std::string_view> Next() override {
    const std::string& piece = served_ == 0 ? start_ : piece_;
    served_ += piece.size();
    return std::string_view(piece);
  }
  size_t Served() const { return served_; }

 private:
  std::string start_;
  std::string piece_;
  size_t served_ = 0;
};

// While the text arrives, a string (or any run without a value) stops at
// its bound: the reader neither holds nor reads much more than 1 MiB of it.
TEST(StringBoundTest, AnEndlessStringStopsAtTheBoundWhileItArrives) {
  struct Case {
    std::string start;
    std::string unit;
    std::string what;
  };
  const std::vector<Case> cases = {
      {R"([{"id":")", "a", "a string longer than 1 MiB"},
      {R"([{"skipped":")", "\u00e9", "a string longer than 1 MiB"},
      {R"([{")", "k", "a string longer than 1 MiB"},
      {"[{\"id\":\"w\"}", " ", "more than 1 MiB of text without a value"},
      {"[{\"workerCount\":1", "0", "more than 1 MiB of text without a value"},
  };
  for (const Case& c : cases) {
    EndlessSource source(c.start, c.unit);
    std::vector<Worker> workers;
    sdk::Status status = sdk::json::DecodeFrom(source, workers);
    ASSERT_FALSE(status.ok()) << c.start;
    EXPECT_TRUE(status.error().Text().starts_with("invalid JSON at line 1, column "))
        << status.error().Text();
    EXPECT_TRUE(status.error().Text().ends_with(c.what)) << status.error().Text();
    EXPECT_LT(source.Served(), sdk::json::kMaxStringBytes + 256 * 1024) << c.start;
  }
}

// A source that breaks midway ends the decode with its own failure, kind
// and all; the record stays as it was.
TEST(PiecesTest, ABrokenSourceEndsTheDecodeWithItsOwnFailure) {
  const std::string text = R"([{"id":"w1"},{"id":"w2"},{"id":"w3"}])";
  for (size_t at : {size_t{0}, size_t{5}, size_t{14}, text.size() - 1}) {
    fakes::PieceSource source(
        text, {3}, std::make_pair(at, sdk::Error("connection reset", sdk::ErrorKind::Connection)));
    std::vector<Worker> workers = {Worker{.ID = "before"}};
    sdk::Status status = sdk::json::DecodeFrom(source, workers);
    ASSERT_FALSE(status.ok()) << at;
    EXPECT_EQ(status.error().Text(), "connection reset") << at;
    EXPECT_EQ(status.error().Kind(), sdk::ErrorKind::Connection) << at;
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_EQ(workers[0].ID, "before");
  }
}

// The records of one decode are bounded however short their text: a
// table's by its field set, any other by kMaxRecordBytes.
TEST(RecordBoundTest, ATableRefusesMoreRecordsThanItsBudget) {
  std::string text = "[";
  for (int i = 0; i < 2000; ++i) text += R"({"name":"c"},)";
  text += R"({"name":"last"}])";
  const FieldSet small({"name"}, 1 << 20);
  std::vector<Cluster> clusters;
  sdk::Status status = model::Decode(text, clusters, &small);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Text(), "the records take more than 1 MiB");
  const FieldSet roomy({"name"}, 4 << 20);
  ASSERT_TRUE(model::Decode(text, clusters, &roomy).ok());
  EXPECT_EQ(clusters.size(), 2001u);
  EXPECT_EQ(clusters.back().Name, "last");
  // Long strings count too.
  const std::string longName(600 * 1024, 'n');
  const std::string two = R"([{"name":")" + longName + R"("},{"name":")" + longName + R"("}])";
  EXPECT_FALSE(model::Decode(two, clusters, &small).ok());
}

}  // namespace
}  // namespace model
