// Manual pages of the "vk cs" namespace in roff (man macros), made from the
// command table at build time, so they say what the help says.
//
// vk-cs(1) lists every command with its description and says how shell
// completion is set up; vk-cs-<command>(1) holds one command's usage lines,
// description, flags (named as the help names them, RenderFlagNames) and,
// for the commands that read one, the --file format. No page hyphenates. Every text from the table
// is escaped for roff: backslashes, dashes of flag names, and a leading "." or "'" that would start
// a request. The pages carry no date, so a rebuild gives the same bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plugin/models/command_definition.h"

namespace cs::docgen {

struct ManPageSource {
  std::string version;      // shown in the page footer, "0.1.397"
  std::string description;  // of the namespace, for vk-cs(1)
};

// `text` safe inside a roff text line: "\" as "\e", "-" as "\-", '"' as
// "\(dq", a non-ASCII character as "\[uXXXX]", and "\&" before a leading
// "." or "'". Line breaks and tabs become blanks.
std::string RoffEscape(std::string_view text);

// The page file names: "vk-cs.1", "vk-cs-<command>.1".
std::string NamespacePageName();
std::string CommandPageName(std::string_view command);

std::string NamespaceManPage(const std::vector<models::CommandDefinition>& commands,
                             const ManPageSource& source);
std::string CommandManPage(const models::CommandDefinition& command, const ManPageSource& source);

// container-service(1), the page of the installed program: what it is and
// how the CLI runs it. File name "container-service.1".
std::string ProgramPageName();
std::string ProgramManPage(const ManPageSource& source);

}  // namespace cs::docgen
