#include "sdk/json/json_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"

namespace model {
namespace {

using sdk::json::DecodeText;
using sdk::json::JsonParser;
using sdk::json::Slot;
using sdk::json::ValueTypeOf;

struct Outcome {
  bool ok;
  std::string message;
  std::string encoded;
};

template <typename Record>
Outcome decodeWith(const std::string& text, JsonParser parser) {
  Record record{};
  sdk::Status status =
      DecodeText(text, Slot{&record, &ValueTypeOf<Record>(), nullptr}, nullptr, parser);
  return {status.ok(), status.ok() ? "" : status.error().Text(), status.ok() ? Encode(record) : ""};
}

// Where RapidJSON and nlohmann's parser differ at the edges, the fast path
// must still end as the reference parser does: the same record or the
// same failure text.
TEST(FastParserTest, EndsAsTheReferenceParserDoes) {
  const std::string deep(100000, '[');
  const std::vector<std::string> texts = {
      R"([{"id":"w1","state":"normal"},{"id":"w2"}])",
      "\xEF\xBB\xBF[{\"id\":\"bom\"}]",           // byte order mark
      R"([{"id":"\uDC00"}])",                     // lone low surrogate
      R"([{"id":"\uD800"}])",                     // lone high surrogate
      R"([{"id":"\ud83d\ude00 \u00e9\u0000"}])",  // pair, accent, NUL
      "[{\"id\":\"\xC0\xAF\"}]",                  // overlong form
      "[{\"id\":\"\xED\xA0\x80\"}]",              // raw surrogate bytes
      R"([{"id":"w1"}] trailing)",                // what follows is ignored
      "[{\"id\":\"w1\"}]\xFF",                    // also when it is not UTF-8
      R"({"workerCount":-0,"id":"a"})",           // as Cluster below
      R"({"workerCount":18446744073709551616})",  // too big: a float
      R"({"workerCount":1e400})",                 // overflows
      R"({"workerCount":9223372036854775807,"isPaid":true})",
      R"({"workerCount":-9223372036854775808})",
      R"({"workerCount":1.0})",
      R"({"name":5})",
      R"({"name":"x","name":"y","vlans":[{"subnets":[{"ips":["1",null]}]}]})",
      R"({"addons":[{"name":"a"}],"addons":null})",
      "[1,\x00 2]",
      "{\"id\":\"a\x01\"}",
      R"([{"id":"w1"},])",
      "  \n",
      "null",
      deep,
  };
  for (const std::string& text : texts) {
    for (auto decode : {decodeWith<std::vector<Worker>>, decodeWith<Cluster>,
                        decodeWith<std::vector<std::string>>}) {
      Outcome fast = decode(text, JsonParser::kFast);
      Outcome reference = decode(text, JsonParser::kReference);
      EXPECT_EQ(fast.ok, reference.ok) << text.substr(0, 60);
      EXPECT_EQ(fast.message, reference.message) << text.substr(0, 60);
      EXPECT_EQ(fast.encoded, reference.encoded) << text.substr(0, 60);
    }
  }
}

}  // namespace
}  // namespace model
