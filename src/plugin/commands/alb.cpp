#include "plugin/commands/alb.h"

namespace cs::commands {

void Alb::Run(const ParseContext& parseContext) { notAvailable(parseContext); }

}  // namespace cs::commands
