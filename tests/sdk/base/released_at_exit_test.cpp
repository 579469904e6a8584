#include "sdk/base/released_at_exit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace sdk {
namespace {

struct Counted {
  static inline int destroyed = 0;
  explicit Counted(std::vector<std::string> from) : texts(std::move(from)) {}
  Counted(Counted&&) = default;
  ~Counted() { ++destroyed; }
  std::vector<std::string> texts;
};

// The value moves out of the caller and is never destroyed; what the
// caller keeps is the empty, moved-from value.
TEST(ReleasedAtExitTest, TakesTheValueAndNeverDestroysIt) {
  Counted::destroyed = 0;
  {
    Counted value({std::string(100, 'a'), std::string(100, 'b')});
    ReleaseAtExit(std::move(value));
    EXPECT_TRUE(value.texts.empty());
  }
  EXPECT_EQ(Counted::destroyed, 1);  // the moved-from value only
}

}  // namespace
}  // namespace sdk
