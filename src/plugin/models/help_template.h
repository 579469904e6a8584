// The help texts: one command's help in the fixed layout, and the general
// help that lists every command.
//
// A command's help reads, with \t a tab:
//
//   NAME:
//   \t\t<name> - <description>
//
//   \t\tUSAGE:
//   \t\t   <usage>
//   \t\t
//   \t\tPARAMETERS:          (only for a command with flags)
//   \t\t   <flag line>       (once per flag)
//   \t\t
//
// The headings are translated once, when the layout is first used. No
// command has a short name, so the layout has no alias section.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/models/command_definition.h"

namespace cs::models {

// The translated headings of the help layout.
struct HelpLayout {
  std::string NameHeading;     // "NAME:"
  std::string UsageHeading;    // "USAGE:"
  std::string OptionsHeading;  // "OPTIONS:", English "PARAMETERS:"
};

// The layout of a command's help text, headings in the plug-in's locale.
const HelpLayout& HelpTemplate();

// A flag as the help shows it: each name with its dashes (one for a
// one-letter name, two otherwise) and " value" for flags that take one,
// joined with ", ", e.g. "--namespace value, -n value".
std::string RenderFlagNames(const FlagDefinition& flag);

// One flag line: the names, padded to `nameWidth` columns, two blanks and
// the help text. A width below the names' own length adds no padding.
std::string RenderFlag(const FlagDefinition& flag, std::size_t nameWidth = 0);

// The help text of one command in `layout`.
std::string RenderCommandHelp(const CommandDefinition& command,
                              const HelpLayout& layout = HelpTemplate());

// The general help: what the plug-in is and every command of `commands`,
// in their order, with its description.
std::string RenderGeneralHelp(const std::vector<const CommandDefinition*>& commands);

}  // namespace cs::models
