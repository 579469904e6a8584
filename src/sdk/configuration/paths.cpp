/*
 * Builds each path from ConfigDir() by joining strings, with nothing cached, so a changed
 * environment shows in the next call. Only the two functions that create the temporary directory
 * touch the file system.
 */
#include "sdk/configuration/paths.h"

#include <mutex>

#include "sdk/base/environment.h"
#include "sdk/base/file_system.h"

namespace sdk::configuration {

namespace {
constexpr char kSeparator = '/';
}

// Joining `/a//` and `//b` gives `/a/b`. A parent of `/` keeps its one slash, so `/` and `b` give
// `/b`.
std::string JoinPath(std::string_view parent, std::string_view child) {
  if (parent.empty()) return std::string(child);
  if (child.empty()) return std::string(parent);
  while (parent.size() > 1 && parent.back() == kSeparator) parent.remove_suffix(1);
  while (!child.empty() && child.front() == kSeparator) child.remove_prefix(1);
  std::string joined(parent);
  if (joined.back() != kSeparator) joined += kSeparator;
  joined += child;
  return joined;
}

// When all these variables are empty the result is too, and without VELMORA_HOME ConfigDir() is
// then the relative `.velmora`.
std::string UserHomeDir() {
  const Environment& env = Env();
  std::string home = env.Get("HOMEDRIVE") + env.Get("HOMEPATH");
  if (home.empty()) home = env.Get("USERPROFILE");
  if (home.empty()) home = env.Get("HOME");
  return home;
}

std::string ConfigDir() {
  std::string override = Env().Get("VELMORA_HOME");
  return JoinPath(override.empty() ? UserHomeDir() : override, ".velmora");
}

std::string ConfigFilePath() { return JoinPath(ConfigDir(), "config.json"); }
std::string PluginRepoDir() { return JoinPath(ConfigDir(), "plugins"); }
std::string PluginDir(std::string_view pluginName) { return JoinPath(PluginRepoDir(), pluginName); }
std::string CFHome() { return ConfigDir(); }
std::string CFConfigDir() { return JoinPath(CFHome(), ".cf"); }
std::string CFConfigFilePath() { return JoinPath(CFConfigDir(), "config.json"); }
std::string TempDir() { return JoinPath(ConfigDir(), "tmp"); }

void CreateTempDir() { (void)Files().MakeDirectories(TempDir(), 0755); }

// A failed creation is not retried, because CreateTempDir drops the status and call_once sees a
// normal return.
void EnsureTempDir() {
  static std::once_flag created;
  std::call_once(created, CreateTempDir);
}

}  // namespace sdk::configuration
