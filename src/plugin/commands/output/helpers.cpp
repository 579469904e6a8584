#include "plugin/commands/output/helpers.h"

#include <algorithm>
#include <exception>
#include <ostream>

#include "plugin/commands/output/failure.h"
#include "plugin/i18n/translate.h"
#include "sdk/base/ascii_case.h"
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

void ConfirmOperation(std::string_view prompt, const ParseContext& context, sdk::terminal::UI& ui) {
  if (context.Bool("f")) return;
  if (!ui.Confirm(std::string(prompt) + " (Y/N)")) FailWithError("Operation cancelled", ui);
}

std::string IsolationForHardware(const std::string& hardware, sdk::terminal::UI& ui) {
  const std::string lowered = sdk::AsciiLower(hardware);
  if (lowered == "shared") return "public";
  if (lowered == "dedicated") return "private";
  ui.Say(i18n::T("Hardware type incorrect: {{.IsolationType}}", {{"IsolationType", hardware}}));
  FailWithError(
      i18n::T("Hardware type: {{.IsolationTypes}}", {{"IsolationTypes", "dedicated or shared"}}),
      ui);
}

std::string GetDisplayParameter(std::string_view value) {
  if (value.empty()) return "-";
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  while (!value.empty() && value.front() == '\t') value.remove_prefix(1);
  return std::string(value);
}

bool IsFlag(std::string_view name, const std::vector<std::string>& args) {
  const std::string single = "-" + std::string(name);
  const std::string dual = "--" + std::string(name);
  return std::any_of(args.begin(), args.end(),
                     [&](const std::string& arg) { return arg == single || arg == dual; });
}

bool StringInSlice(std::string_view text, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace cs::commands
