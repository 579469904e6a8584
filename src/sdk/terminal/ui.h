// UI: how commands talk to the user.
//
// Messages take printf-style formats with their values as a braced list
// (see printf_format.h); a single text is written unchanged, percent signs
// included, which is how already-formatted texts are passed:
//   ui.Say("Deleting cluster %s...", {EntityNameColor(name)});
//   ui.Say(serviceMessage);
//   ui.Say(EntityNameColor("Details:") + "\t" + worker.ErrorMessage);
// Formats, values and texts given as strings are outside text: their
// controls are shown escaped. Colour comes only as StyledText
// (styled_text.h), which the UI renders as it writes.
// Write errors are never reported. Standard texts ("OK", "FAILED", prompt
// errors) go through the SDK translator.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/terminal/printable_table.h"
#include "sdk/terminal/printf_format.h"
#include "sdk/terminal/prompt.h"
#include "sdk/terminal/styled_text.h"

namespace sdk::terminal {

class UI {
 public:
  virtual ~UI() = default;

  // The answer; empty when the user just pressed Enter or input ended.
  virtual std::string Ask(std::string_view format, const FormatValues& values = {}) = 0;
  // The answer read without echo on a terminal.
  virtual std::string AskForPassword(std::string_view format, const FormatValues& values = {}) = 0;
  // A prompt with numbered choices for the caller to resolve (text destination).
  virtual terminal::Prompt ChoicesPrompt(std::string_view message,
                                         const std::vector<std::string>& choices,
                                         std::optional<PromptOptions> options = std::nullopt) = 0;
  // True only for "y"/"yes" in any case; false for anything else or no input.
  virtual bool Confirm(std::string_view format, const FormatValues& values = {}) = 0;
  // The answer, or `defaultAnswer` for an empty or unrecognised one.
  virtual bool ConfirmWithDefault(bool defaultAnswer, std::string_view format,
                                  const FormatValues& values = {}) = 0;
  // "FAILED" in red, the message, an empty line; both also go to the trace.
  // Does not end the process.
  virtual void Failed(std::string_view format, const FormatValues& values) = 0;
  virtual void Failed(const StyledText& message) = 0;
  // "OK" in green.
  virtual void Ok() = 0;
  // A single-value prompt for the caller to resolve.
  virtual terminal::Prompt Prompt(std::string_view message,
                                  std::optional<PromptOptions> options = std::nullopt) = 0;
  // The message and a line end.
  virtual void Say(std::string_view format, const FormatValues& values) = 0;
  virtual void Say(const StyledText& message) = 0;
  // The index of the chosen text in `choices`, or -1 when nothing was chosen.
  virtual int SelectOne(const std::vector<std::string>& choices, std::string_view format,
                        const FormatValues& values = {}) = 0;
  // A table printing to this UI's output.
  virtual std::unique_ptr<terminal::Table> Table(const std::vector<std::string>& headers) = 0;
  // The message in magenta and a line end; the coloured text is not
  // formatted again.
  virtual void Warn(std::string_view format, const FormatValues& values) = 0;
  virtual void Warn(const StyledText& message) = 0;
  // The output stream, for JSON documents and other raw output.
  virtual std::ostream& Writer() = 0;
};

// The UI over standard input and standard output.
std::unique_ptr<UI> NewStdUI();

// A UI over the given streams (tests, captured output). `inputFd` is the
// descriptor `in` reads from, if any; only then can the input be a terminal
// (which decides between echoing piped answers and hiding passwords).
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out,
                          std::optional<int> inputFd = std::nullopt);

}  // namespace sdk::terminal
