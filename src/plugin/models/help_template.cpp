/*
 * Builds help texts as strings and prints nothing. Command help walks the flags twice: once to
 * measure the widest rendered names, then to pad each line to that width so the descriptions line
 * up. General help aligns command names the same way, but translates its headings on each call
 * instead of keeping them in a static layout. Widths count bytes, not display columns.
 */
#include "plugin/models/help_template.h"

#include <algorithm>

#include "plugin/i18n/translate.h"
#include "plugin/models/command_table.h"

namespace cs::models {

namespace {

using cs::i18n::T;

std::size_t widestFlagNames(const std::vector<FlagDefinition>& flags) {
  std::size_t width = 0;
  for (const auto& flag : flags) width = std::max(width, RenderFlagNames(flag).size());
  return width;
}

}  // namespace

const HelpLayout& HelpTemplate() {
  // Set the locale before the first call, since later calls return these same strings.
  static const HelpLayout layout{T("NAME:"), T("USAGE:"), T("OPTIONS:")};
  return layout;
}

std::string RenderFlagNames(const FlagDefinition& flag) {
  std::string out;
  for (const auto name : flag.Names()) {
    if (!out.empty()) out += ", ";
    out += name.size() == 1 ? "-" : "--";
    out += name;
    if (flag.HasValue()) out += " value";
  }
  return out;
}

std::string RenderFlag(const FlagDefinition& flag, std::size_t nameWidth) {
  std::string out = RenderFlagNames(flag);
  // The check keeps the unsigned subtraction from wrapping when the names exceed nameWidth, as
  // with the default 0.
  if (out.size() < nameWidth) out.append(nameWidth - out.size(), ' ');
  out += "  ";
  out += flag.Usage;
  return out;
}

std::string RenderCommandHelp(const CommandDefinition& command, const HelpLayout& layout) {
  const auto& flags = command.Flags;
  std::string out;
  out.append(layout.NameHeading).append("\n\t\t").append(command.Name).append(" - ");
  out.append(command.Description);
  out.append("\n\n\t\t").append(layout.UsageHeading);
  out.append("\n\t\t   ").append(command.Usage).append("\n\t\t");
  if (!flags.empty()) {
    out.append("\n\t\t").append(layout.OptionsHeading).append("\n\t\t");
    const std::size_t width = widestFlagNames(flags);
    for (const auto& flag : flags)
      out.append("   ").append(RenderFlag(flag, width)).append("\n\t\t");
  }
  out += "\n";
  return out;
}

std::string RenderGeneralHelp(const std::vector<const CommandDefinition*>& commands) {
  std::size_t width = 0;
  // Entries are dereferenced unchecked, so none may be null.
  for (const auto* command : commands) width = std::max(width, command->Name.size());

  std::string out;
  out += T("NAME:") + "\n   velmora cs";
  if (const auto& namespaces = Namespaces(); !namespaces.empty()) {
    out += " - " + namespaces.front().Description;
  }
  out += "\n\n" + T("USAGE:") + "\n   vk cs <command> [arguments...] [command options]\n\n";
  out += T("COMMANDS:") + "\n";
  for (const auto* command : commands) {
    out += "   " + command->Name;
    // width covers the longest name, so this cannot wrap: beside "alb-configure" (13), "workers"
    // gets 13 - 7 + 3 = 9 blanks.
    out.append(width - command->Name.size() + 3, ' ');
    out += command->Description + "\n";
  }
  return out;
}

}  // namespace cs::models
