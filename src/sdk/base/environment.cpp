/*
 * Wraps getenv, setenv and unsetenv, and hands out either that wrapper or a replacement through
 * one process-wide pointer.
 */
#include "sdk/base/environment.h"

#include <cstdlib>
#include <string>

namespace sdk {

std::optional<std::string> SystemEnvironment::Lookup(std::string_view name) const {
  // The C call needs a terminating zero, which a string_view does not promise, hence the temporary
  // string.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  // Copied at once, since a later Set or Unset may invalidate the pointer.
  return std::string(value);
}

void SystemEnvironment::Set(std::string_view name, std::string_view value) {
  ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

void SystemEnvironment::Unset(std::string_view name) { ::unsetenv(std::string(name).c_str()); }

namespace {
SystemEnvironment& systemEnvironment() {
  static SystemEnvironment environment;
  return environment;
}
Environment* current = nullptr;
}  // namespace

Environment& Env() { return current != nullptr ? *current : systemEnvironment(); }

void SetEnv(Environment* environment) { current = environment; }

}  // namespace sdk
