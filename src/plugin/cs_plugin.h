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

#include "plugin/plugin_environment.h"
#include "plugin/plugin_version.h"
#include "sdk/plugin/plugin.h"
#include "sdk/terminal/ui.h"

namespace cs {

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

 private:
  // The terminal UI, made by the first Run.
  std::unique_ptr<sdk::terminal::UI> ui_;
};

}  // namespace cs
