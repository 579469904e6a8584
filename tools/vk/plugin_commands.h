// Plug-in management of the stand-in host CLI and the launch of an
// installed plug-in.
//
//   vk plugin install PATH     asks PATH for its metadata ("SendMetadata"),
//                              copies it into PluginDir(name) and records
//                              it in PluginRepoDir()/installed.json
//   vk plugin list
//   vk plugin uninstall NAME
//   vk NAMESPACE [ARGS...]     runs the plug-in serving NAMESPACE with ARGS,
//                              VELMORA_PLUGIN_NAMESPACE set, replacing this
//                              process so standard streams, the terminal and
//                              the exit status pass straight through
#pragma once

#include <string>
#include <vector>

namespace vk {

int PluginCommand(const std::vector<std::string>& args);

// Runs the plug-in of `name_space`; returns only when there is none or it
// cannot be started (with the exit status to use).
int RunPlugin(const std::string& name_space, const std::vector<std::string>& args);

}  // namespace vk
