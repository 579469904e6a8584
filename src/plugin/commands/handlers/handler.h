// Handler: what the seven command handler classes share.
//
// Each handler holds the terminal UI and the plug-in context it was built
// over. It lists its operations as a small map from the operation word of
// the command table (models::Action) to a member function, and has one
// prologue that runs before every operation (account check, service client,
// the `json` and `s` switches, as the class needs). Action(word) binds the
// prologue and that operation into the parser's action; a word the handler
// does not list throws std::logic_error, so a table entry without a real
// operation stops GetCLIApp for every command, not just its own.
//
// An operation returns nothing: a failed command ends through
// FailWithError/FailWithUsage.
//
// Adding a command: give its table entry the action {HandlerKind::X,
// "memberName"}, then add the member function and its line in X::Action.
#pragma once

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "plugin/commands/command_line/cli_app.h"
#include "plugin/models/command_definition.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::commands {

class Handler : public std::enable_shared_from_this<Handler> {
 public:
  Handler(sdk::terminal::UI& ui, sdk::plugin::PluginContext& context)
      : ui_(ui), context_(context) {}
  virtual ~Handler() = default;

  // The action that runs the prologue, then the operation listed as `word`.
  virtual CommandAction Action(std::string_view word) = 0;

 protected:
  template <typename Self>
  using Operation = void (Self::*)(const ParseContext&);

  // The binding every Action override returns: `operations` is the class's
  // word -> member function map, `prologue` its shared first step.
  template <typename Self>
  CommandAction bind(
      std::string_view word, Operation<Self> prologue,
      std::initializer_list<std::pair<std::string_view, Operation<Self>>> operations);

  // The prologue of a class whose operations share none.
  void noPrologue(const ParseContext&) {}

  sdk::terminal::UI& ui_;
  sdk::plugin::PluginContext& context_;
};

template <typename Self>
CommandAction Handler::bind(
    std::string_view word, Operation<Self> prologue,
    std::initializer_list<std::pair<std::string_view, Operation<Self>>> operations) {
  Operation<Self> operation = nullptr;
  for (const auto& [listed, member] : operations) {
    if (listed == word) operation = member;
  }
  if (!operation) {
    throw std::logic_error("command table: no handler operation '" + std::string(word) + "'");
  }
  auto self = std::static_pointer_cast<Self>(shared_from_this());
  return [self, prologue, operation](const ParseContext& parseContext) {
    ((*self).*prologue)(parseContext);
    ((*self).*operation)(parseContext);
  };
}

}  // namespace cs::commands
