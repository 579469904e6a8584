/*
 * Reads flags that must end up with a value, trying the command line, then the caller's default,
 * then failing with a message built from the flag's long name.
 */
#include "plugin/commands/output/required_flag.h"

#include "plugin/commands/output/failure.h"
#include "sdk/base/text_parsing.h"

namespace cs::commands {

namespace {

template <models::FlagKind K>
std::string requiredMessage(models::FlagName<K> flag) {
  return "Parameter --" + std::string(flag.LongName()) + " is required";
}

}  // namespace

std::string GetRequiredString(models::TextFlag flag, std::optional<std::string> defaultValue,
                              const ParseContext& context, sdk::terminal::UI& ui) {
  std::string value = context.String(flag);
  // Only a given value is trimmed; a default is returned exactly as passed.
  if (!value.empty()) return std::string(sdk::TrimSpace(value));
  if (defaultValue) return *defaultValue;
  FailWithError(requiredMessage(flag), ui);
}

long long GetRequiredInt(models::IntegerFlag flag, std::optional<long long> defaultValue,
                         const ParseContext& context, sdk::terminal::UI& ui) {
  long long value = context.Int(flag);
  if (value != 0) return value;
  if (defaultValue) return *defaultValue;
  // FailWithError must not return, since no value follows it.
  FailWithError(requiredMessage(flag), ui);
}

}  // namespace cs::commands
