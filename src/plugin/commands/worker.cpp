#include "plugin/commands/worker.h"

namespace cs::commands {

void Worker::Run(const ParseContext& parseContext) { notAvailable(parseContext); }

}  // namespace cs::commands
