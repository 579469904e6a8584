// The command handler classes and what runs one of their operations.
//
// A handler class groups the commands that share a prologue. Its object
// lives for one command: RunOperation<H, &H::op> builds it (for a
// ServiceHandler from the value OpenService returns, asking for the account
// kind as H::kAccountCheck says) and calls the operation. A route of the
// dispatcher holds that function, so no operation is looked up by name when
// a command runs.
//
// An operation returns nothing: a failed command ends through
// FailWithError/FailWithUsage.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include "plugin/commands/command_line/cli_app.h"
#include "plugin/commands/handlers/prologue.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

// The base of every handler: the terminal and the plug-in context.
class Handler {
 public:
  explicit Handler(const Invocation& in) : ui_(in.ui), context_(in.context) {}

 protected:
  sdk::terminal::UI& ui_;
  sdk::plugin::PluginContext& context_;
};

// The base of the handlers whose commands talk to the service: what the
// prologue returned, fixed for the object's life.
class ServiceHandler : public Handler {
 public:
  ServiceHandler(const Invocation& in, ServiceScope scope)
      : Handler(in),
        endpoint_(std::move(scope.endpoint)),
        account_(scope.account),
        json_(scope.output.json),
        quiet_(scope.output.quiet) {}

 protected:
  const std::shared_ptr<resources::ServiceApi> endpoint_;
  // Set for handlers with AccountCheck::kAsk.
  const std::optional<AccountKind> account_;
  const bool json_;
  const bool quiet_;
};

// What a route holds: runs one command.
using CommandRun = void (*)(const Invocation&, const ParseContext&);

template <typename H>
using Operation = void (H::*)(const ParseContext&);

template <typename H, Operation<H> operation>
void RunOperation(const Invocation& in, const ParseContext& line) {
  if constexpr (std::is_base_of_v<ServiceHandler, H>) {
    H handler(in, OpenService(in, line, H::kAccountCheck));
    (handler.*operation)(line);
  } else {
    H handler(in);
    (handler.*operation)(line);
  }
}

}  // namespace cs::commands
