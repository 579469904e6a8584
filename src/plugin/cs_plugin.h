// CsPlugin: the container-service plug-in object the host drives.
//
// GetMetadata builds the metadata record from the command table (and sorts
// that table by name, which the dispatcher relies on). Run performs one
// command run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/plugin/plugin.h"
#include "sdk/terminal/ui.h"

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

// Which of the platform's environments the host is logged in to
// (`plgnEnvironment`).
enum class PlgnEnvironment : int { Production = 0, Stage = 1 };

// Stage when `apiEndpoint` contains the staging API host name, else
// Production.
PlgnEnvironment environmentForEndpoint(std::string_view apiEndpoint);
// The environment of the host's current API endpoint (the context's
// APIEndpoint); selects the update check's repository and cache keys.
PlgnEnvironment getEnvironment(sdk::plugin::PluginContext& context);

class CsPlugin : public sdk::plugin::Plugin {
 public:
  CsPlugin();
  ~CsPlugin() override;

  sdk::plugin::PluginMetadata GetMetadata() override;
  // kPluginName, without building the command table.
  std::string Name() override;
  // Switches the plug-in's texts to the context's locale, then performs the
  // run sequence (run_sequence.h); a failed run ends the process with its
  // exit status.
  void Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) override;

  // The housekeeping run before a command (user_messages.h and
  // plugin_version_check.h): the due user messages, then the update reminder.
  void CheckMessages(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);
  void CheckPluginVersion(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

  // The terminal UI; Run creates the standard one when none was set.
  void SetUI(std::unique_ptr<sdk::terminal::UI> ui);

 private:
  std::unique_ptr<sdk::terminal::UI> ui_;
};

}  // namespace cs
