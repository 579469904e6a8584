/*
 * Sends messages, questions and tables through one pair of streams. Messages end in writeLine,
 * which renders, adds the line end and flushes; the overloads with values build a StyledText
 * first. Questions make a prompt over the same streams, resolve it into a local answer and turn a
 * failed status into a fallback value, so the caller gets no error.
 */
#include "sdk/terminal/terminal_ui.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "sdk/i18n/translate.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"
#include "sdk/trace/logger.h"

namespace sdk::terminal {

namespace {

// Without values a text is passed through untouched, percent signs included.
std::string substitute(std::string_view format, const FormatValues& values) {
  return values.empty() ? std::string(format) : Sprintf(format, values);
}

// Shared by the free-text and yes/no questions; SelectOne sets its own options and leaves NoLoop
// as it is by default.
PromptOptions quickOptions() {
  PromptOptions options;
  options.HideDefault = true;
  options.NoLoop = true;
  return options;
}

}  // namespace

void TerminalUI::writeLine(const StyledText& text) {
  std::string line = Render(text);
  // The line end joins the buffer first, so the text and its break go out in one write call.
  line += '\n';
  out_->write(line.data(), static_cast<std::streamsize>(line.size()));
  out_->flush();
}

void TerminalUI::Say(std::string_view format, const FormatValues& values) {
  writeLine(SprintfStyled(format, values));
}

void TerminalUI::Say(const StyledText& message) { writeLine(message); }

void TerminalUI::Warn(std::string_view format, const FormatValues& values) {
  writeLine(WarningColor(SprintfStyled(format, values)));
}

void TerminalUI::Warn(const StyledText& message) { writeLine(WarningColor(message)); }

void TerminalUI::Ok() { writeLine(SuccessColor(sdk::i18n::T("OK"))); }

void TerminalUI::Failed(std::string_view format, const FormatValues& values) {
  // The values are formatted once here, and the other overload does the printing and tracing for
  // both.
  Failed(SprintfStyled(format, values));
}

void TerminalUI::Failed(const StyledText& message) {
  Say(FailureColor(sdk::i18n::T("FAILED")));
  Say(message);
  // The overload with values has no default for them, so this picks the StyledText one and writes
  // a bare line end.
  Say("");
  auto& logger = sdk::trace::Logger();
  // The trace gets this fixed word as a record of its own, while the terminal's word goes through
  // the translator.
  logger.Print("FAILED");
  // The trace shows the message as the terminal does.
  logger.Print(Render(message) + "\n");
}

terminal::Prompt TerminalUI::Prompt(std::string_view message,
                                    std::optional<PromptOptions> options) {
  return terminal::Prompt(std::string(message), {}, options.value_or(PromptOptions{}), *in_, *out_,
                          inputFd_);
}

terminal::Prompt TerminalUI::ChoicesPrompt(std::string_view message,
                                           const std::vector<std::string>& choices,
                                           std::optional<PromptOptions> options) {
  return terminal::Prompt(std::string(message), choices, options.value_or(PromptOptions{}), *in_,
                          *out_, inputFd_);
}

std::string TerminalUI::Ask(std::string_view format, const FormatValues& values) {
  std::string answer;
  auto status = Prompt(substitute(format, values), quickOptions()).Resolve(answer);
  // A failed prompt and an empty answer look the same to the caller, and anything left in `answer`
  // on failure is dropped.
  return status.ok() ? answer : std::string();
}

std::string TerminalUI::AskForPassword(std::string_view format, const FormatValues& values) {
  PromptOptions options = quickOptions();
  options.HideInput = true;
  std::string answer;
  auto status = Prompt(substitute(format, values), options).Resolve(answer);
  return status.ok() ? answer : std::string();
}

bool TerminalUI::Confirm(std::string_view format, const FormatValues& values) {
  bool answer = false;
  auto status = Prompt(substitute(format, values), quickOptions()).Resolve(answer);
  // Both conditions must hold, so a prompt that fails counts as a no whatever `answer` contains.
  return status.ok() && answer;
}

bool TerminalUI::ConfirmWithDefault(bool defaultAnswer, std::string_view format,
                                    const FormatValues& values) {
  // Starts at the default so that an answer the prompt leaves alone keeps it; a failed status
  // returns the default explicitly.
  bool answer = defaultAnswer;
  auto status = Prompt(substitute(format, values), quickOptions()).Resolve(answer);
  return status.ok() ? answer : defaultAnswer;
}

// The prompt yields the chosen text, which is then looked up to get its position. Equal texts
// can't be told apart: with {"a", "b", "b"}, choosing "b" gives 1.
int TerminalUI::SelectOne(const std::vector<std::string>& choices, std::string_view format,
                          const FormatValues& values) {
  PromptOptions options;
  options.HideDefault = true;
  std::string chosen;
  auto status = ChoicesPrompt(substitute(format, values), choices, options).Resolve(chosen);
  if (!status.ok()) return -1;
  auto found = std::find(choices.begin(), choices.end(), chosen);
  // An empty text means no choice here, even if `choices` holds an empty entry.
  if (chosen.empty() || found == choices.end()) return -1;
  return static_cast<int>(found - choices.begin());
}

std::unique_ptr<terminal::Table> TerminalUI::Table(const std::vector<std::string>& headers) {
  return std::make_unique<PrintableTable>(*out_, headers);
}

std::unique_ptr<UI> NewStdUI() {
  // ANSI sequences pass straight through on the terminals this build runs on.
  return std::make_unique<TerminalUI>(std::cin, std::cout, STDIN_FILENO);
}

// The UI keeps pointers to both streams and owns neither, so they must outlive it.
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, std::optional<int> inputFd) {
  return std::make_unique<TerminalUI>(in, out, inputFd);
}

}  // namespace sdk::terminal
