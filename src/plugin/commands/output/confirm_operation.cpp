/*
 * Returns at once when the force switch is set, otherwise asks and throws on a refusal.
 */
#include "plugin/commands/output/confirm_operation.h"

#include <string>

#include "plugin/commands/output/failure.h"

namespace cs::commands {

void ConfirmOperation(std::string_view prompt, const ParseContext& context, sdk::terminal::UI& ui) {
  // Defines comes first so that Bool is not asked about a switch the command lacks.
  if (context.Defines(flags::kForce) && context.Bool(flags::kForce)) return;
  if (!ui.Confirm(std::string(prompt) + " (Y/N)")) FailWithError("Operation cancelled", ui);
}

}  // namespace cs::commands
