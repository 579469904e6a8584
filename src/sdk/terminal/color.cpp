#include "sdk/terminal/color.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "sdk/base/environment.h"
#include "sdk/terminal/console.h"
#include "sdk/terminal/control_text.h"

namespace sdk::terminal {

namespace {

struct ColorState {
  bool initialised = false;
  bool enabled = false;
  std::string hostSetting;
};

ColorState& state() {
  static ColorState colors;
  return colors;
}

bool colorsOn() {
  if (!state().initialised) InitColorSupport();
  return state().enabled;
}

// The length of the colour sequence ESC "[" [nn[;nn]] (m | "|" | K) at `at`,
// or 0. Taking the longest digit runs is exact: after any shorter choice the
// next byte is a digit or ";", which can never end a sequence.
size_t sequenceAt(std::string_view text, size_t at) {
  size_t i = at;
  if (text[i++] != '\x1b' || i >= text.size() || text[i++] != '[') return 0;
  auto digits = [&](size_t from) {
    size_t n = 0;
    while (n < 2 && from + n < text.size() &&
           std::isdigit(static_cast<unsigned char>(text[from + n])))
      ++n;
    return n;
  };
  if (size_t first = digits(i); first > 0) {
    i += first;
    if (i < text.size() && text[i] == ';') {
      if (size_t second = digits(i + 1); second > 0) i += 1 + second;
    }
  }
  if (i >= text.size()) return 0;
  char end = text[i];
  return end == 'm' || end == '|' || end == 'K' ? i + 1 - at : 0;
}

}  // namespace

bool TerminalSupportsColors() { return Consoles().IsTerminal(STDOUT_FILENO); }

bool ColorsEnabled() {
  auto setting = Env().Lookup("VELMORA_COLOR");
  if (setting == "false") return false;
  if (setting == "true") return true;
  if (!Env().Get("NO_COLOR").empty() && state().hostSetting != "true") return false;
  return TerminalSupportsColors();
}

bool ColorOutputOn() { return colorsOn(); }

void SetHostColorSetting(std::string_view setting) { state().hostSetting = std::string(setting); }

void InitColorSupport() {
  state().enabled = ColorsEnabled();
  state().initialised = true;
}

void ForceColorMode(ColorMode mode) {
  state().enabled = mode == ColorMode::kOn;
  state().initialised = true;
}

std::string ColorizeBold(std::string_view text, Color color) {
  // The wrapped text is often a name from the service; escaped here, it
  // cannot carry a sequence that looks like one of ours.
  if (!colorsOn()) return EscapeControls(text);
  return fmt::format("\x1b[1;{}m{}\x1b[0m", color, EscapeControls(text));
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
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (size_t length = sequenceAt(text, i); length > 0) {
      i += length;
    } else {
      plain += text[i++];
    }
  }
  return plain;
}

}  // namespace sdk::terminal
