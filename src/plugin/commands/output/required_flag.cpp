#include "plugin/commands/output/required_flag.h"

#include "plugin/commands/output/failure.h"
#include "sdk/base/text_parsing.h"

namespace cs::commands {

namespace {

std::string requiredMessage(std::string_view name) {
  return "Parameter --" + std::string(name) + " is required";
}

}  // namespace

std::string GetRequiredString(std::string_view name, std::optional<std::string> defaultValue,
                              const ParseContext& context, sdk::terminal::UI& ui) {
  std::string value = context.String(name);
  if (!value.empty()) return std::string(sdk::TrimSpace(value));
  if (defaultValue) return *defaultValue;
  FailWithError(requiredMessage(name), ui);
}

long long GetRequiredInt(std::string_view name, std::optional<long long> defaultValue,
                         const ParseContext& context, sdk::terminal::UI& ui) {
  long long value = context.Int(name);
  if (value != 0) return value;
  if (defaultValue) return *defaultValue;
  FailWithError(requiredMessage(name), ui);
}

}  // namespace cs::commands
