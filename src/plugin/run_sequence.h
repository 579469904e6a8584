// The run sequence around every command of the plug-in.
//
// RunSequence, once per command run:
// 1. installs the trace logger chosen by VELMORA_TRACE, else by the host's
//    trace setting;
// 2. unless the command word is exactly "init", performs auto-init: a new
//    host login clears "api-manual-init"; after "init" the retained endpoint
//    is checked with insecure endpoints allowed (the failure marker
//    "api-cs-endpoint" counting as none), otherwise the endpoint of the
//    host's region is derived and checked;
// 3. unless the vector holds "-s", "--s", "-export" or "--export" as a whole
//    element, runs the user-message and update checks; with "--json" (or
//    "-json") their texts go to `errors`, so standard output holds the JSON
//    document alone;
// 4. parses and runs the command through GetCLIApp.
// A CommandFailure ends the run with an empty line and status 1. A fatal or
// other unrecoverable error whose text is a decimal integer n (optional
// sign) ends it silently with status n; any other text is printed with a
// line break and the status is 1. The caller ends the process with a
// non-zero status; after success the trace logger is closed.
// The plug-in configuration's changes of the whole run (auto-init, the
// housekeeping caches, the command) are gathered and written once at its
// end, failed runs included.
// Standard output that cannot be written or flushed (closed, full, an I/O
// error) ends the run with status 1 and one line on `errors`, whatever the
// command's own status.
#pragma once

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs {

// The housekeeping steps run before the command (user messages, then the
// update reminder); empty functions are skipped.
struct RunHooks {
  std::function<void(sdk::plugin::PluginContext&, sdk::terminal::UI&)> checkMessages;
  std::function<void(sdk::plugin::PluginContext&, sdk::terminal::UI&)> checkPluginVersion;
};

// Performs the run and returns the exit status (0 after success).
int RunSequence(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                const std::vector<std::string>& args, const RunHooks& hooks = {},
                std::ostream& errors = std::cerr);

// The exit status a failure text asks for: n for a decimal integer n, else
// nothing (the text is then printed and the status is 1).
std::optional<int> ExitStatusFromText(const std::string& text);

}  // namespace cs
