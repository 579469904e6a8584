/*
 * Assembles complete manual pages as strings; writing them to disk is left to the caller. Each
 * page function starts with header, which must come first because it holds the .TH line, then
 * appends its sections in reading order. Two kinds of text meet here: literals that already
 * contain roff markup, and plain text from the command table or the caller, which has to pass
 * through RoffEscape or bold exactly once. A command's file name, page title and SEE ALSO entry
 * are each built from "vk-cs-" and its name, so the three must change together.
 */
#include "docgen/man_page.h"

#include <fmt/format.h>

#include "docgen/completion_script.h"
#include "docgen/file_format.h"
#include "plugin/models/help_template.h"
#include "sdk/base/text_parsing.h"

namespace cs::docgen {

namespace {

// The usage text's lines ("\n" separated, indented with tabs in the table).
std::vector<std::string> usageLines(std::string_view usage) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // With "<=" a start equal to the size is still a valid, empty last piece, which is dropped
  // below. For "a\n\tb" (size 4) the pieces start at 0 and 2, giving "a" and "b"; the next start
  // is 5 and the loop ends.
  while (start <= usage.size()) {
    std::size_t end = usage.find('\n', start);
    if (end == std::string_view::npos) end = usage.size();
    if (auto line = std::string(sdk::Trim(usage.substr(start, end - start), " \t"));
        !line.empty()) {
      lines.push_back(std::move(line));
    }
    start = end + 1;
  }
  return lines;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 sequence pass through
// unharmed.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// No hyphenation: flags and page names broken at a line end ("--work-
// ers") would not survive copy and paste.
std::string header(std::string_view title, const ManPageSource& source) {
  // Upper-casing comes before escaping: the other way round, an escape such as "\(dq" would turn
  // into "\(DQ". The empty third argument of .TH is the date.
  return ".TH \"" + RoffEscape(upper(title)) + "\" \"1\" \"\" \"container\\-service " +
         RoffEscape(source.version) + "\" \"Velmora CLI\"\n.nh\n";
}

// The UTF-8 sequence at `i` as roff's "\[uXXXX]" (troff reads only ASCII
// without a preprocessor); `i` ends on its last byte. A byte that does not
// start a well-formed sequence becomes "?".
std::string unicodeEscape(std::string_view text, std::size_t& i) {
  // Where char is signed, a byte of 0x80 or more would be negative and compare wrongly below,
  // hence the cast.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned lead = byte(i);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || i + length > text.size()) return "?";
  // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
  // and 4. For the bytes C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9, written as "\[u00E9]".
  unsigned codePoint = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return "?";
    codePoint = codePoint << 6 | (byte(i + k) & 0x3F);
  }
  // Stops on the last byte, not after it, because the caller's loop adds one more.
  i += length - 1;
  return fmt::format("\\[u{:04X}]", codePoint);
}

// Takes plain text; text that is already escaped would have its backslashes escaped again and
// print them.
std::string bold(std::string_view text) { return "\\fB" + RoffEscape(text) + "\\fR"; }

}  // namespace

// Not to be applied twice: "-" becomes "\-", and a second pass would make that "\e\-", which
// prints a backslash.
std::string RoffEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += unicodeEscape(text, i);
      continue;
    }
    switch (c) {
      case '\\':
        out += "\\e";
        break;
      case '-':
        out += "\\-";
        break;
      // A bare quote would end a quoted macro argument early, such as the title in .TH.
      case '"':
        out += "\\(dq";
        break;
      // A line break kept here would start a new roff line, whose first character could be taken
      // as a request; the check after the loop guards only the very start of the text.
      case '\n':
      case '\t':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  // "\&" prints nothing but keeps the dot or quote from being first on the line: ".json" becomes
  // "\&.json". In the middle of a line it does no harm.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string NamespacePageName() { return "vk-cs.1"; }

std::string CommandPageName(std::string_view command) {
  return "vk-cs-" + std::string(command) + ".1";
}

// Commands are listed in the order given, both under COMMANDS and in SEE ALSO, so sorting is up to
// the caller.
std::string NamespaceManPage(const std::vector<models::CommandDefinition>& commands,
                             const ManPageSource& source) {
  std::string page = header("vk-cs", source);
  page += ".SH NAME\nvk\\-cs \\- " + RoffEscape(source.description) + "\n";
  page += ".SH SYNOPSIS\n\\fBvk cs\\fR \\fIcommand\\fR [\\fIflags\\fR] [\\fIarguments\\fR]\n.br\n";
  page += "\\fBvk cs help\\fR [\\fIcommand\\fR]\n";
  page += ".SH DESCRIPTION\n";
  page +=
      "The container\\-service plug\\-in of the Velmora CLI manages Kubernetes clusters "
      "from a terminal. The CLI runs it for every command of the \\fBcs\\fR namespace. "
      "Each command has its own page, \\fBvk\\-cs\\-\\fR\\fIcommand\\fR(1).\n";
  page += ".SH COMMANDS\n";
  for (const auto& command : commands) {
    // The name is the .TP tag and the description its body; RoffEscape turns line breaks into
    // blanks, so each stays on one line.
    page += ".TP\n" + bold(command.Name) + "\n" + RoffEscape(command.Description) + "\n";
  }
  page += ".SH ENVIRONMENT\n";
  page +=
      ".TP\n\\fBVELMORA_COLOR\\fR\n\\fBtrue\\fR or \\fBfalse\\fR forces coloured output on "
      "or off; by default output is coloured on a terminal.\n";
  page +=
      ".TP\n\\fBNO_COLOR\\fR\nWhen set and not empty, turns colour off unless "
      "\\fBVELMORA_COLOR\\fR or the CLI's colour setting asks for it.\n";
  page +=
      ".TP\n\\fBVELMORA_TRACE\\fR\n\\fBtrue\\fR traces requests to standard error, a path "
      "appends them to that file.\n";
  page +=
      ".TP\n\\fBVELMORA_HOME\\fR\nThe directory that holds the CLI's configuration "
      "directory instead of the home directory.\n";
  page += ".SH SHELL COMPLETION\n";
  // The two setup lines come as plain shell text and are escaped here, unlike the roff literals
  // around them. The bash path must name the place where the completion script ends up once
  // installed.
  page +=
      "The package completes \\fBvk cs\\fR commands, flags, file names after "
      "\\fB\\-\\-file\\fR and the cluster names that \\fBvk cs clusters\\fR and "
      "\\fBvk cs cluster\\-get\\fR last saw for the account and region (kept in the "
      "plug\\-in directory, below \\fIcluster\\-names\\fR), next to the CLI's own "
      "completion of \\fBvk\\fR. fish loads it by itself. bash finds completions by "
      "command name, so one line in \\fI~/.bashrc\\fR loads it:\n"
      ".PP\n.RS\n" +
      RoffEscape(BashSetupLine("/usr/share/bash-completion/completions/container-service")) +
      "\n.RE\n.PP\n"
      "zsh loads it from \\fIvendor\\-completions\\fR unless another completion of "
      "\\fBvk\\fR comes first in \\fB$fpath\\fR; then one line after \\fBcompinit\\fR "
      "in \\fI~/.zshrc\\fR binds it (it hands the other words to the CLI's completion):\n"
      ".PP\n.RS\n" +
      RoffEscape(ZshSetupLine()) + "\n.RE\n";
  page += ".SH SEE ALSO\n.BR container\\-service (1),\n";
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // .BR sets its arguments in turn bold and roman without a space between them, so this prints
    // as "vk-cs-<name>(1)". The comma follows every entry but the last.
    page += ".BR " + RoffEscape("vk-cs-" + commands[i].Name) + " (1)" +
            (i + 1 < commands.size() ? "," : "") + "\n";
  }
  return page;
}

std::string CommandManPage(const models::CommandDefinition& command, const ManPageSource& source) {
  const std::string title = "vk-cs-" + command.Name;
  std::string page = header(title, source);
  // Tools that index manual pages read this section as "name \- description", so it has to keep
  // that form on a single line.
  page += ".SH NAME\n" + RoffEscape(title) + " \\- " + RoffEscape(command.Description) + "\n";
  page += ".SH SYNOPSIS\n";
  const auto lines = usageLines(command.Usage);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Without the break, roff would fill the usage lines into one paragraph; the first line needs
    // none.
    if (i > 0) page += ".br\n";
    page += RoffEscape(lines[i]) + "\n";
  }
  page += ".SH DESCRIPTION\n" + RoffEscape(command.Description) + "\n";
  // A command without flags gets no OPTIONS heading, rather than an empty section.
  if (!command.Flags.empty()) {
    page += ".SH OPTIONS\n";
    for (const auto& flag : command.Flags) {
      page += ".TP\n" + bold(models::RenderFlagNames(flag)) + "\n" + RoffEscape(flag.Usage) + "\n";
    }
  }
  // Already roff, so it is not escaped again; it is empty for commands that read no file.
  page += FileFormatSection(command.Name);
  page += ".SH SEE ALSO\n.BR vk\\-cs (1)\n";
  return page;
}

std::string ProgramPageName() { return "container-service.1"; }

// Uses nothing of the command table but points to vk-cs(1), which points back here, so a reader
// can get from either page to the other.
std::string ProgramManPage(const ManPageSource& source) {
  std::string page = header("container-service", source);
  page += ".SH NAME\ncontainer\\-service \\- " + RoffEscape(source.description) + "\n";
  page += ".SH SYNOPSIS\n\\fBvk plugin install /usr/bin/container\\-service\\fR\n.br\n";
  page += "\\fBvk cs\\fR \\fIcommand\\fR [\\fIflags\\fR] [\\fIarguments\\fR]\n";
  page += ".SH DESCRIPTION\n";
  page +=
      "\\fBcontainer\\-service\\fR is a plug\\-in of the Velmora CLI \\fBvk\\fR, not a "
      "program to run by itself. \\fBvk plugin install\\fR copies it into the CLI's "
      "plug\\-in directory, and the CLI then starts it for every command of the "
      "\\fBcs\\fR namespace, such as \\fBvk cs clusters\\fR. The commands are described "
      "in \\fBvk\\-cs\\fR(1) and one page each, \\fBvk\\-cs\\-\\fR\\fIcommand\\fR(1).\n";
  page +=
      ".PP\nWith the single argument \\fBSendMetadata\\fR it prints its metadata (name, "
      "version, commands) as JSON for the CLI.\n";
  page += ".SH FILES\n";
  page +=
      ".TP\n\\fI~/.velmora/plugins/container\\-service/\\fR\n"
      "The plug\\-in directory (below \\fB$VELMORA_HOME\\fR when set): the installed "
      "program, its \\fIconfig.json\\fR, downloaded cluster configurations and the "
      "cluster names kept for shell completion.\n";
  page += ".SH SEE ALSO\n.BR vk\\-cs (1)\n";
  return page;
}

}  // namespace cs::docgen
