/*
 * Reads the time and sleeps through the standard library, and lets one process-wide pointer
 * replace that clock.
 */
#include "sdk/base/clock.h"

#include <thread>

namespace sdk {

std::chrono::system_clock::time_point SystemClock::Now() const {
  return std::chrono::system_clock::now();
}

void SystemClock::Sleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

namespace {
// Borrowed, not owned: a replacement must outlive its use.
Clock* current = nullptr;
}

Clock& ProcessClock() {
  static SystemClock system;
  return current != nullptr ? *current : system;
}

void SetProcessClock(Clock* clock) { current = clock; }

}  // namespace sdk
