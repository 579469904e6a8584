// FixedClock: installs itself as sdk::ProcessClock() for its lifetime; Now()
// is whatever the test set, and Advance moves it on. Sleep only records.
#pragma once

#include <chrono>
#include <vector>

#include "sdk/base/clock.h"

namespace fakes {

class FixedClock : public sdk::Clock {
 public:
  explicit FixedClock(
      std::chrono::system_clock::time_point now =
          std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)))
      : now_(now) {
    sdk::SetProcessClock(this);
  }
  ~FixedClock() override { sdk::SetProcessClock(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

  std::chrono::system_clock::time_point Now() const override { return now_; }
  void Sleep(std::chrono::milliseconds duration) override { sleeps_.push_back(duration); }

  void Set(std::chrono::system_clock::time_point now) { now_ = now; }
  void Advance(std::chrono::system_clock::duration by) { now_ += by; }
  const std::vector<std::chrono::milliseconds>& Sleeps() const { return sleeps_; }

 private:
  std::chrono::system_clock::time_point now_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

}  // namespace fakes
