// Clock: the current time and waiting, behind an interface so that tests
// neither sleep nor depend on the wall clock.
#pragma once

#include <chrono>

namespace sdk {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class SystemClock : public Clock {
 public:
  std::chrono::system_clock::time_point Now() const override;
  void Sleep(std::chrono::milliseconds duration) override;
};

// The clock the program uses; the system clock unless a test replaced it.
Clock& ProcessClock();
// Replaces the process-wide clock (tests); nullptr restores the system clock.
void SetProcessClock(Clock* clock);

}  // namespace sdk
