#include "sdk/json/each_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records.h"

namespace model {
namespace {

using sdk::json::DecodeEach;
using sdk::json::EachElement;
using sdk::json::FieldSet;

// What one reading handed over, and how it ended.
struct Handed {
  std::vector<Worker> workers;
  bool ok = false;
  std::string message;
};

Handed decodeEach(const std::string& text, const FieldSet* only = nullptr) {
  Handed handed;
  EachElement<Worker> each([&](Worker& worker) { handed.workers.push_back(worker); });
  sdk::Status status = DecodeEach(text, each, only);
  handed.ok = status.ok();
  if (!status.ok()) handed.message = status.error().Text();
  return handed;
}

// Element by element, the same records and the same failures as a whole
// list decoded at once. A failure hands over the elements before the one
// being decoded when it came, never that one: the last element goes only
// once the text is complete.
TEST(EachElementTest, HandsOverWhatTheWholeListWouldHold) {
  struct Case {
    std::string text;
    size_t handedOnFailure;
  };
  const Case cases[] = {
      {R"([{"id":"w1","state":"normal","status":"Ready"},{"id":"w2"},{"state":"deploying"}])", 0},
      {"[]", 0},
      {"\xEF\xBB\xBF[{\"id\":\"w1\"},{\"id\":\"w2\"}]", 0},  // byte order mark
      {"null", 0},
      {R"([{"id":"w1"},{"id":"w2"}] and what follows)", 0},  // not read
      {"[{\"id\":\"w\xff\"}]", 0},                           // invalid UTF-8, repaired
      {R"([{"id":"w1"},{"id":"w2","state":3}])", 1},         // a wrong type in the second
      {R"([{"id":"w1"},{"id":"w2"})", 1},                    // cut before the end of the list
      {R"({"id":"w1"})", 0},                                 // not a list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Worker> whole;
    sdk::Status expected = Decode(c.text, whole);
    Handed handed = decodeEach(c.text);
    ASSERT_EQ(handed.ok, expected.ok());
    if (expected.ok()) {
      EXPECT_EQ(handed.workers, whole);
    } else {
      EXPECT_EQ(handed.message, expected.error().Text());
      EXPECT_EQ(handed.workers.size(), c.handedOnFailure);
    }
  }
}

// Each element starts from its default and holds only the wanted fields.
TEST(EachElementTest, ElementsStartFromTheDefaultWithOnlyTheWantedFields) {
  const FieldSet only = {"id", "state"};
  Handed handed = decodeEach(
      R"([{"id":"w1","state":"normal","status":"Ready"},{"id":"w2"},{"status":"x"}])", &only);
  ASSERT_TRUE(handed.ok);
  ASSERT_EQ(handed.workers.size(), 3u);
  EXPECT_EQ(handed.workers[0], (Worker{.ID = "w1", .State = "normal"}));
  EXPECT_EQ(handed.workers[1], (Worker{.ID = "w2"}));
  EXPECT_EQ(handed.workers[2], Worker{});
}

// Text refused after some elements fails as the whole list would, and no
// element is handed over twice.
TEST(EachElementTest, ASecondReadingHandsNoElementTwice) {
  const std::string text = R"([{"id":"w1"},{"id":"w2"},{"id":"w3"} x])";
  std::vector<Worker> whole;
  sdk::Status expected = Decode(text, whole);
  ASSERT_FALSE(expected.ok());
  Handed handed = decodeEach(text);
  EXPECT_EQ(handed.message, expected.error().Text());
  std::vector<std::string> ids;
  for (const Worker& worker : handed.workers) ids.push_back(worker.ID);
  EXPECT_EQ(ids, (std::vector<std::string>{"w1", "w2"}));
}

}  // namespace
}  // namespace model
