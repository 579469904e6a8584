#include "emulator/default_seed.h"

namespace emulator {

// Parsed afresh on every call: callers own and change the state they get.
// The text is valid JSON, as every e2e run that starts from it shows.
nlohmann::json DefaultSeed() { return nlohmann::json::parse(DefaultSeedText()); }

}  // namespace emulator
