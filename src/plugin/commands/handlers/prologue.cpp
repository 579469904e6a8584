/*
 * Runs the steps a service command needs first: the account check, the account kind on request,
 * then the client and output switches, all returned as one value.
 */
#include "plugin/commands/handlers/prologue.h"

#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/models/command_flags.h"
#include "plugin/resources/zorvan_endpoint.h"

namespace cs::commands {

namespace {

// Bool is asked only for a flag the command defines; an undefined one counts as false.
bool switchOf(const ParseContext& line, models::SwitchFlag flag) {
  return line.Defines(flag) && line.Bool(flag);
}

}  // namespace

ServiceScope OpenService(const Invocation& in, const ParseContext& line, AccountCheck check) {
  AssertConfigured(in.context, in.ui);
  ServiceScope scope;
  if (check == AccountCheck::kAsk) {
    scope.account = isDedicated(in.context, in.ui) ? AccountKind::Dedicated : AccountKind::Public;
  }
  scope.endpoint = MakeEndpoint(in.context);
  scope.output = {.json = switchOf(line, models::flags::kJson),
                  .quiet = switchOf(line, models::flags::kQuiet)};
  return scope;
}

}  // namespace cs::commands
