#include "sdk/terminal/color.h"

#include <fmt/format.h>
#include <unistd.h>

#include <regex>

#include "sdk/base/environment.h"
#include "sdk/terminal/console.h"

namespace sdk::terminal {

namespace {

struct ColorState {
  bool initialised = false;
  bool enabled = false;
};

ColorState& state() {
  static ColorState colors;
  return colors;
}

bool colorsOn() {
  if (!state().initialised) InitColorSupport();
  return state().enabled;
}

const std::regex& colorPattern() {
  static const std::regex pattern("\x1B\\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K]");
  return pattern;
}

}  // namespace

bool TerminalSupportsColors() { return Consoles().IsTerminal(STDOUT_FILENO); }

bool ColorsEnabled() {
  auto setting = Env().Lookup("VELMORA_COLOR");
  if (setting == "false") return false;
  if (setting == "true") return true;
  return TerminalSupportsColors();
}

void InitColorSupport() {
  colorPattern();
  state().enabled = ColorsEnabled();
  state().initialised = true;
}

void ForceColorMode(ColorMode mode) {
  state().enabled = mode == ColorMode::kOn;
  state().initialised = true;
}

std::string ColorizeBold(std::string_view text, Color color) {
  if (!colorsOn()) return std::string(text);
  return fmt::format("\x1b[1;{}m{}\x1b[0m", color, text);
}

std::string HeaderColor(std::string_view text) { return ColorizeBold(text, kDefaultColor); }
std::string CommandColor(std::string_view text) { return ColorizeBold(text, kYellow); }
std::string AdvisoryColor(std::string_view text) { return ColorizeBold(text, kYellow); }
std::string FailureColor(std::string_view text) { return ColorizeBold(text, kRed); }
std::string SuccessColor(std::string_view text) { return ColorizeBold(text, kGreen); }
std::string EntityNameColor(std::string_view text) { return ColorizeBold(text, kCyan); }
std::string PromptColor(std::string_view text) { return ColorizeBold(text, kCyan); }
std::string TableContentHeaderColor(std::string_view text) { return ColorizeBold(text, kCyan); }
std::string WarningColor(std::string_view text) { return ColorizeBold(text, kMagenta); }

std::string Decolorize(std::string_view text) {
  // Most texts carry no escape at all; skip the pattern for them.
  if (text.find('\x1b') == std::string_view::npos) return std::string(text);
  std::string subject(text);
  return std::regex_replace(subject, colorPattern(), "");
}

}  // namespace sdk::terminal
