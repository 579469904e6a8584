// TerminalUI: the UI over an input and an output stream.
//
// The standard UI reads standard input and writes standard output. Every
// operation flushes what it wrote, so messages and trace records on standard
// error appear in the order they were made.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/terminal/ui.h"

namespace sdk::terminal {

class TerminalUI : public UI {
 public:
  TerminalUI(std::istream& in, std::ostream& out, std::optional<int> inputFd = std::nullopt)
      : in_(&in), out_(&out), inputFd_(inputFd) {}

  std::string Ask(std::string_view format, const FormatValues& values = {}) override;
  std::string AskForPassword(std::string_view format, const FormatValues& values = {}) override;
  terminal::Prompt ChoicesPrompt(std::string_view message, const std::vector<std::string>& choices,
                                 std::optional<PromptOptions> options = std::nullopt) override;
  bool Confirm(std::string_view format, const FormatValues& values = {}) override;
  bool ConfirmWithDefault(bool defaultAnswer, std::string_view format,
                          const FormatValues& values = {}) override;
  void Failed(std::string_view format, const FormatValues& values) override;
  void Failed(const StyledText& message) override;
  void Ok() override;
  terminal::Prompt Prompt(std::string_view message,
                          std::optional<PromptOptions> options = std::nullopt) override;
  void Say(std::string_view format, const FormatValues& values) override;
  void Say(const StyledText& message) override;
  int SelectOne(const std::vector<std::string>& choices, std::string_view format,
                const FormatValues& values = {}) override;
  std::unique_ptr<terminal::Table> Table(const std::vector<std::string>& headers) override;
  void Warn(std::string_view format, const FormatValues& values) override;
  void Warn(const StyledText& message) override;
  std::ostream& Writer() override { return *out_; }

 private:
  void writeLine(const StyledText& text);

  std::istream* in_;
  std::ostream* out_;
  std::optional<int> inputFd_;
};

}  // namespace sdk::terminal
