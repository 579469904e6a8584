// ScopedEnvironment: a private set of environment variables installed as
// sdk::Env() for the lifetime of the object, so that a test never sees or
// changes the variables of the process running it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/base/environment.h"

namespace fakes {

class ScopedEnvironment : public sdk::Environment {
 public:
  explicit ScopedEnvironment(std::map<std::string, std::string> variables = {})
      : variables_(std::move(variables)) {
    sdk::SetEnv(this);
  }
  ~ScopedEnvironment() override { sdk::SetEnv(nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  std::optional<std::string> Lookup(std::string_view name) const override {
    auto it = variables_.find(std::string(name));
    if (it == variables_.end()) return std::nullopt;
    return it->second;
  }
  void Set(std::string_view name, std::string_view value) override {
    variables_[std::string(name)] = std::string(value);
  }
  void Unset(std::string_view name) override { variables_.erase(std::string(name)); }

 private:
  std::map<std::string, std::string> variables_;
};

}  // namespace fakes
