// Shell completion of "vk cs ..." for bash, zsh and fish, made from the
// command table at build time.
//
// After "vk" the scripts offer "cs"; after "vk cs" the command words (and
// "help"); after "vk cs help" the command words again; after a command
// word, a word that begins with "-" completes to that command's flags,
// named as the help names them ("--json", "-n"). Nothing else is completed
// (arguments are cluster names and the like, known only to the service).
//
// bash: the function _vk, registered with `complete -F _vk vk`; it reads
// COMP_WORDS / COMP_CWORD and fills COMPREPLY, so a test can call it
// directly. zsh: an autoloaded `#compdef vk` function. fish: `complete`
// lines with descriptions.
#pragma once

#include <string>
#include <vector>

#include "plugin/models/command_definition.h"

namespace cs::docgen {

std::string BashCompletion(const std::vector<models::CommandDefinition>& commands);
std::string ZshCompletion(const std::vector<models::CommandDefinition>& commands);
std::string FishCompletion(const std::vector<models::CommandDefinition>& commands);

// A flag's names with their dashes, as the help shows them: {"--namespace", "-n"}.
std::vector<std::string> DashedFlagNames(const models::FlagDefinition& flag);

}  // namespace cs::docgen
