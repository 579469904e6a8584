// The state a fresh emulator starts with when no seed file is given: one
// login, a handful of clusters in different states and versions (some with
// a pending master update, one with a worker in error), the infrastructure
// around them, bound services, service instances and two user messages.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace emulator {

// The login of the built-in seed, for demos and tests.
inline constexpr const char* kDefaultAPIKey = "cs-emulator-demo-key";

nlohmann::json DefaultSeed();

// The text of default_seed.json, which the build compiles in
// (tools/CMakeLists.txt).
std::string_view DefaultSeedText();

}  // namespace emulator
