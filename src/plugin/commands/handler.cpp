/*
 * Ends a routed command that has no implementation by failing with a message that names its
 * command word.
 */
#include "plugin/commands/handler.h"

#include "plugin/commands/failure.h"

namespace cs::commands {

void Handler::notAvailable(const ParseContext& parseContext) {
  FailWithError("The command '" + parseContext.Command() +
                    "' is not available yet in this version of the plug-in.",
                ui_);
}

}  // namespace cs::commands
