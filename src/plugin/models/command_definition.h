// The records of the command table: one CommandDefinition per command word,
// each with its ordered FlagDefinitions.
//
// These records drive both the metadata reported to the host and the
// command-line parser, so everything the parser needs is here: the command
// word, the usage line, the translated description, the action that runs it
// (handler class and operation), and per flag its kind, its names and its
// translated help text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cs::models {

// What a flag holds on the command line.
enum class FlagKind {
  Switch,   // boolean, true when given
  Text,     // string, "" when not given
  Integer,  // signed integer, 0 when not given
};

// The handler class that performs a command.
enum class HandlerKind { Cluster, Worker, Resource, Alb, Auth, Init, Event };

// What runs a command: the handler class and the word under which that
// handler lists the operation (see plugin/commands/handler.h). The dispatcher
// refuses to build when a handler does not know the word, the empty word of
// an entry that names none included.
struct Action {
  HandlerKind Handler = HandlerKind::Cluster;
  std::string_view Operation;
};

struct FlagDefinition {
  // The names as written in the table: a long name, optionally followed by
  // ", " and a one-letter name ("namespace, n"). Reported unchanged.
  std::string Name;
  // The translated help text.
  std::string Usage;
  FlagKind Kind = FlagKind::Switch;

  // The separate names, in table order: {"namespace", "n"}.
  std::vector<std::string_view> Names() const;
  // Whether `name` (without dashes) is one of Names().
  bool Matches(std::string_view name) const;
  // False for switches, true for flags that take a value.
  bool HasValue() const { return Kind != FlagKind::Switch; }
};

struct CommandDefinition {
  std::string Name{};         // the command word typed after "vk cs"
  std::string Usage{};        // the usage line; may span lines
  std::string Description{};  // translated
  std::string Category{};     // the namespace, "cs" for every command
  std::vector<FlagDefinition> Flags{};
  Action Run{};

  // The flag one of whose names is `name` (without dashes), or nullptr.
  const FlagDefinition* FindFlag(std::string_view name) const;
};

}  // namespace cs::models
