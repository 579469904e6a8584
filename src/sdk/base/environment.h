// Environment: the process environment behind an interface, so that tests
// can run with a private set of variables instead of the user's.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

class Environment {
 public:
  virtual ~Environment() = default;
  // The value of `name`, or nullopt when it is not set at all (a variable
  // set to the empty string yields "").
  virtual std::optional<std::string> Lookup(std::string_view name) const = 0;
  virtual void Set(std::string_view name, std::string_view value) = 0;
  virtual void Unset(std::string_view name) = 0;

  // The value of `name`, or "" when unset.
  std::string Get(std::string_view name) const { return Lookup(name).value_or(""); }
};

// The real process environment (getenv/setenv).
class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> Lookup(std::string_view name) const override;
  void Set(std::string_view name, std::string_view value) override;
  void Unset(std::string_view name) override;
};

// The environment the program uses; the system one unless a test replaced it.
Environment& Env();
// Replaces the process-wide environment (tests). Passing nullptr restores
// the system environment. The caller keeps ownership.
void SetEnv(Environment* environment);

}  // namespace sdk
