// The console seam; the real terminal is console_posix.cpp.
#include "sdk/terminal/console.h"

namespace sdk::terminal {

namespace {
Console* current = nullptr;
}

Console& Consoles() {
  static SystemConsole system;
  return current != nullptr ? *current : system;
}

void SetConsole(Console* console) { current = console; }

}  // namespace sdk::terminal
