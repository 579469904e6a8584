// Plugin: what a plug-in executable implements for the host CLI.
//
// The host either asks for the plug-in's metadata or runs one of its
// commands (see plugin_runner.h). GetMetadata must not depend on any state:
// it answers the metadata query, where no context exists. A command run
// needs only the plug-in's name, which Name tells.
#pragma once

#include <string>
#include <vector>

#include "sdk/plugin/plugin_metadata.h"

namespace sdk::plugin {

class PluginContext;

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual PluginMetadata GetMetadata() = 0;
  // The name GetMetadata reports. A plug-in whose metadata costs something
  // to build (a command table in the user's language) answers it directly.
  virtual std::string Name() { return GetMetadata().Name; }
  // Runs one command. `args` is the host's argument vector, command word
  // first ("clusters", then that command's arguments and flags); it is
  // empty when the host passed no arguments.
  virtual void Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

}  // namespace sdk::plugin
