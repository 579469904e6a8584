/*
 * Gives command handlers their common steps: reading required flags, confirming a change,
 * translating a hardware word, trimming text for display and searching argument lists. The flag
 * readers, the confirmation and the hardware lookup either return a usable answer or leave by the
 * exception FailWithError throws, so callers need no error check. The remaining functions depend
 * only on their arguments.
 */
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

// A template so that text and integer flags share one wording.
template <models::FlagKind K>
std::string requiredMessage(models::FlagName<K> flag) {
  return "Parameter --" + std::string(flag.LongName()) + " is required";
}

}  // namespace

std::string GetRequiredString(models::TextFlag flag, std::optional<std::string> defaultValue,
                              const ParseContext& context, sdk::terminal::UI& ui) {
  std::string value = context.String(flag);
  // Emptiness is tested before trimming, so a value of blanks alone comes back as "" and does not
  // bring in the default. The default itself is returned untrimmed.
  if (!value.empty()) return std::string(sdk::TrimSpace(value));
  if (defaultValue) return *defaultValue;
  FailWithError(requiredMessage(flag), ui);
}

long long GetRequiredInt(models::IntegerFlag flag, std::optional<long long> defaultValue,
                         const ParseContext& context, sdk::terminal::UI& ui) {
  long long value = context.Int(flag);
  // Zero stands for "not given": with a default of 3, a flag value of 0 gives 3, while -1 is
  // returned as it is.
  if (value != 0) return value;
  if (defaultValue) return *defaultValue;
  FailWithError(requiredMessage(flag), ui);
}

void ConfirmOperation(std::string_view prompt, const ParseContext& context, sdk::terminal::UI& ui) {
  // A command that does not define the switch skips the Bool lookup and goes on to the question.
  if (context.Defines(models::flags::kForce) && context.Bool(models::flags::kForce)) return;
  if (!ui.Confirm(std::string(prompt) + " (Y/N)")) FailWithError("Operation cancelled", ui);
}

std::string IsolationForHardware(const std::string& hardware, sdk::terminal::UI& ui) {
  // Lowering first lets "Shared" and "SHARED" match one comparison.
  const std::string lowered = sdk::AsciiLower(hardware);
  if (lowered == "shared") return "public";
  if (lowered == "dedicated") return "private";
  ui.Say(i18n::T("Hardware type incorrect: {{.IsolationType}}", {{"IsolationType", hardware}}));
  FailWithError(
      i18n::T("Hardware type: {{.IsolationTypes}}", {{"IsolationTypes", "dedicated or shared"}}),
      ui);
}

std::string GetDisplayParameter(std::string_view value) {
  // Only text that starts out empty becomes "-"; text of blanks alone is trimmed down to "".
  if (value.empty()) return "-";
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  while (!value.empty() && value.front() == '\t') value.remove_prefix(1);
  return std::string(value);
}

bool IsFlag(models::SwitchFlag flag, const std::vector<std::string>& args) {
  // The name is turned into a string first because a string literal and a string_view cannot be
  // joined with +.
  const std::string single = "-" + std::string(flag.LongName());
  const std::string dual = "--" + std::string(flag.LongName());
  return std::any_of(args.begin(), args.end(),
                     [&](const std::string& arg) { return arg == single || arg == dual; });
}

bool StringInSlice(std::string_view text, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace cs::commands
