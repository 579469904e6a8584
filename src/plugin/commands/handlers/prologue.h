// The prologue of the commands that talk to the service: one function that
// every such handler runs before its operation, returning what the
// operation needs as a value.
//
// OpenService fails the command when the host has no account
// (AssertConfigured), answers the account kind when the handler asks for it
// (isDedicated: the cached setting, or one request to the service), makes
// the service client without infrastructure credentials, and reads the
// output switches `json` and `s` of commands that have them (false for the
// others).
#pragma once

#include <memory>
#include <optional>

#include "plugin/commands/command_line/cli_app.h"
#include "plugin/commands/handlers/account.h"  // also declares PluginContext
#include "plugin/resources/service_api.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

// What every command runs over: the terminal and the plug-in context.
struct Invocation {
  sdk::terminal::UI& ui;
  sdk::plugin::PluginContext& context;
};

// How a command prints: `--json` (the records as JSON) and `-s` (no
// progress lines, blank table headers).
struct OutputMode {
  bool json = false;
  bool quiet = false;
};

// Whether a handler's commands depend on the account kind. Asking may cost
// a request, so the handlers that never look do not ask.
enum class AccountCheck { kSkip, kAsk };

struct ServiceScope {
  std::shared_ptr<resources::ServiceApi> endpoint;
  // Set when the handler asked (AccountCheck::kAsk).
  std::optional<AccountKind> account;
  OutputMode output;
};

ServiceScope OpenService(const Invocation& in, const ParseContext& line, AccountCheck check);

}  // namespace cs::commands
