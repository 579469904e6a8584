#include "plugin/commands/resource.h"

namespace cs::commands {

void Resource::Run(const ParseContext& parseContext) { notAvailable(parseContext); }

}  // namespace cs::commands
