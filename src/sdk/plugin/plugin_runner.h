// How the host drives a plug-in executable.
//
// The host starts the executable once per request. With exactly one
// argument equal to "SendMetadata" (case-sensitive) the plug-in writes its
// metadata as compact JSON to standard output and does nothing else: no
// context, no configuration file, no network. Any other argument vector is
// a command run: the plug-in context is built for the plug-in's name, the
// SDK's messages follow the host's locale, and the plug-in's Run gets the
// whole vector, command word first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdk/plugin/plugin.h"

namespace sdk::plugin {

// The one argument by which the host asks for the metadata.
inline constexpr std::string_view kMetadataQuery = "SendMetadata";

// Whether `args` is exactly {"SendMetadata"}.
bool IsMetadataQuery(const std::vector<std::string>& args);

// Answers the metadata query or performs a command run for `args`.
void Run(Plugin& plugin, const std::vector<std::string>& args);

// Process entry: the arguments without the program name go to Run.
void Start(Plugin& plugin, int argc, const char* const* argv);

}  // namespace sdk::plugin
