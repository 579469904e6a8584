#include "sdk/json/each_element.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "model/records.h"

namespace {

// The allocations made while `counting` is on (only the decode under test
// runs so).
std::size_t allocations = 0;
bool counting = false;

}  // namespace

// The replaced operators pair malloc with free; the compiler, seeing free
// after a new, takes them for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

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

// A table listing skips what it does not show without building it, and
// keeps one record at a time: what a decode allocates does not grow with
// the number of records.
TEST(EachElementTest, AllocationsDoNotGrowWithTheList) {
  const auto listing = [](int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ',';
      text += fmt::format(
          R"({{"id":"{:032x}","name":"a-cluster-with-a-long-name-{:06d}","workerCount":{},)"
          R"("serverURL":"https://c1.master.example:31001","addons":[{{"name":"kube-dns"}}],)"
          R"("vlans":[{{"id":"2234947","subnets":[{{"ips":["203.0.113.2","203.0.113.3"]}}]}}]}})",
          i, i, i);
    }
    return text + "]";
  };
  const FieldSet only = {"name", "workerCount"};
  const auto allocated = [&](const std::string& text) {
    std::int64_t workers = 0;
    EachElement<Cluster> each([&](Cluster& cluster) { workers += cluster.WorkerCount; });
    allocations = 0;
    counting = true;
    const sdk::Status status = DecodeEach(text, each, &only);
    counting = false;
    EXPECT_TRUE(status.ok());
    return allocations;
  };
  const std::string ten = listing(10);
  const std::string thousand = listing(1000);
  allocated(ten);  // the first decode also makes the record types, once
  const std::size_t few = allocated(ten);
  EXPECT_LE(few, 8u);
  EXPECT_EQ(allocated(thousand), few);
}

}  // namespace
}  // namespace model
