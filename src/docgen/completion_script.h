// Shell completion of "vk cs ..." for bash, zsh and fish, made from the
// command table at build time.
//
// "vk" is the host CLI's command, and a host package may ship its own
// completion for it; ours is named after the plug-in and owns no file of
// the host's. Each script completes "vk cs ..." itself and leaves every
// other "vk" word to the host's completion when one is installed (offering
// "cs" next to the host's words); with none, "vk <TAB>" offers "cs".
//
// After "vk cs" come the command words (and "help"); after "vk cs help" the
// command words again; after a command word, a word that begins with "-"
// completes to that command's flags, named as the help names them
// ("--json", "-n"); after a flag that takes a file (--file), file names;
// where the usage line puts a cluster (CompletionArguments), the cluster
// names the plug-in cached (plugin/resources/cluster_name_cache.h), asked
// of the installed plug-in with its CachedClusterNames query: no request is
// made, and a name is only ever data, never shell text.
//
// bash (completions/container-service): bash finds completions by command
// name, so one line in ~/.bashrc loads it ("source <file>"); it registers
// _container_service_vk for vk and calls the host's function for the other
// words. A test can fill COMP_WORDS / COMP_CWORD and call the function.
// zsh (vendor-completions/_container_service): a "#compdef vk" function;
// compinit binds the first such file of $fpath, and where the host's comes
// first one line after compinit ("compdef _container_service vk") binds
// ours, which calls the host's _vk for the other words. fish
// (vendor_conf.d/container-service.fish): read at start-up; fish adds up
// the completions of every file for a command, so the host's vk.fish and
// ours both apply.
#pragma once

#include <string>
#include <vector>

#include "plugin/models/command_definition.h"

namespace cs::docgen {

std::string BashCompletion(const std::vector<models::CommandDefinition>& commands);
std::string ZshCompletion(const std::vector<models::CommandDefinition>& commands);
std::string FishCompletion(const std::vector<models::CommandDefinition>& commands);

// The line a user adds where the shell cannot load our completion on its
// own: bash always, zsh when the host's "#compdef vk" comes first. `path`
// is where the bash script is installed.
std::string BashSetupLine(const std::string& path);
std::string ZshSetupLine();

// A flag's names with their dashes, as the help shows them: {"--namespace", "-n"}.
std::vector<std::string> DashedFlagNames(const models::FlagDefinition& flag);

}  // namespace cs::docgen
