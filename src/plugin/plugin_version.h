// The plug-in's name and own version, and the oldest host CLI it works with.
#pragma once

#include <string>
#include <string_view>

#include "sdk/plugin/plugin_metadata.h"

namespace cs {

// The name the host registers the plug-in under.
inline constexpr std::string_view kPluginName = "container-service";

// The build number of this executable as decimal text; the process entry
// copies the build-time setting here. Empty means a development build,
// reported as build 10000.
extern std::string DynamicBuildNumber;

// The plug-in's own version: 0.1.<build number>.
sdk::plugin::VersionType PluginVersion();

// The oldest host CLI the plug-in works with.
inline constexpr sdk::plugin::VersionType kMinCliVersion{0, 4, 9};

}  // namespace cs
