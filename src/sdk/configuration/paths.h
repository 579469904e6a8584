// Where the host CLI keeps its configuration, and so where the plug-in finds
// it. Every path is computed from the environment at the moment of the call
// (through sdk::Env()), so a test that points VELMORA_HOME at a temporary
// directory never reaches the user's real home.
//
// Layout below ConfigDir():
//   config.json              the host CLI's own record
//   plugins/<name>/          a plug-in's directory (its config.json lives there)
//   .cf/config.json          the Cloud Foundry record
//   tmp/                     created once per process, used by nothing else
#pragma once

#include <string>
#include <string_view>

namespace sdk::configuration {

// Joins two path elements with the platform separator; an empty element
// is skipped and no doubled separator is produced.
std::string JoinPath(std::string_view parent, std::string_view child);

// HOMEDRIVE immediately followed by HOMEPATH; when that is empty, USERPROFILE;
// on systems that define none of them, HOME.
std::string UserHomeDir();
// VELMORA_HOME/.velmora when VELMORA_HOME is non-empty (the variable names
// the parent of ".velmora"), else UserHomeDir()/.velmora.
std::string ConfigDir();
std::string ConfigFilePath();
std::string PluginRepoDir();
std::string PluginDir(std::string_view pluginName);
std::string CFHome();
std::string CFConfigDir();
std::string CFConfigFilePath();
std::string TempDir();

// Creates TempDir() with missing parents, mode 0755.
void CreateTempDir();
// CreateTempDir() the first time it is called in the process; later calls
// do nothing. Failure is ignored: nothing in the plug-in needs the
// directory.
void EnsureTempDir();

}  // namespace sdk::configuration
