/*
 * Maps a hardware word to the service's isolation word, or fails the command.
 */
#include "plugin/commands/output/hardware_isolation.h"

#include "plugin/commands/output/failure.h"
#include "plugin/i18n/translate.h"
#include "sdk/base/ascii_case.h"

namespace cs::commands {

std::string IsolationForHardware(const std::string& hardware, sdk::terminal::UI& ui) {
  // Only the comparison uses the lowered copy; the failure message repeats the user's own
  // spelling.
  const std::string lowered = sdk::AsciiLower(hardware);
  if (lowered == "shared") return "public";
  if (lowered == "dedicated") return "private";
  ui.Say(i18n::T("Hardware type incorrect: {{.IsolationType}}", {{"IsolationType", hardware}}));
  // FailWithError throws, which is why no return follows.
  FailWithError(
      i18n::T("Hardware type: {{.IsolationTypes}}", {{"IsolationTypes", "dedicated or shared"}}),
      ui);
}

}  // namespace cs::commands
