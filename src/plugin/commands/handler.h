// Handler: what the seven command handler classes share.
//
// Each handler holds the terminal UI and the plug-in context it was built
// over and serves a fixed set of command words; Run looks at the command
// word of the parse context and performs that command. Run returns nothing:
// a failed command ends through FailWithError/FailWithUsage.
#pragma once

#include <string>

#include "plugin/commands/cli_app.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::commands {

class Handler {
 public:
  Handler(sdk::terminal::UI& ui, sdk::plugin::PluginContext& context)
      : ui_(ui), context_(context) {}
  virtual ~Handler() = default;

  virtual void Run(const ParseContext& parseContext) = 0;

 protected:
  // Fails a command that is routed here but not part of this build.
  [[noreturn]] void notAvailable(const ParseContext& parseContext);

  sdk::terminal::UI& ui_;
  sdk::plugin::PluginContext& context_;
};

}  // namespace cs::commands
