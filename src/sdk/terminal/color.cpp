#include "sdk/terminal/color.h"

#include <unistd.h>

#include <cctype>

#include "sdk/base/environment.h"
#include "sdk/terminal/console.h"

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

void setEnabled(bool enabled) {
  state().enabled = enabled;
  state().initialised = true;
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
  // A non-empty NO_COLOR, or a terminal that declares it cannot show
  // colour (TERM=dumb: Emacs shells, some CI runners), asks for plain
  // output; only an explicit colour request above or from the host wins.
  const bool plainAsked = !Env().Get("NO_COLOR").empty() || Env().Get("TERM") == "dumb";
  if (plainAsked && state().hostSetting != "true") return false;
  return TerminalSupportsColors();
}

bool ColorOutputOn() {
  if (!state().initialised) InitColorSupport();
  return state().enabled;
}

void SetHostColorSetting(std::string_view setting) { state().hostSetting = std::string(setting); }

void InitColorSupport() { setEnabled(ColorsEnabled()); }

void ForceColorMode(ColorMode mode) { setEnabled(mode == ColorMode::kOn); }

Color ValidColor(Color color) { return color < 0 || color > 999 ? kDefaultColor : color; }

StyledText ColorizeBold(StyledText text, Color color) {
  return StyledText::Bold(ValidColor(color), std::move(text));
}

StyledText HeaderColor(StyledText text) { return ColorizeBold(std::move(text), kHeaderColor); }
StyledText CommandColor(StyledText text) { return ColorizeBold(std::move(text), kYellow); }
StyledText AdvisoryColor(StyledText text) { return ColorizeBold(std::move(text), kYellow); }
StyledText FailureColor(StyledText text) { return ColorizeBold(std::move(text), kRed); }
StyledText SuccessColor(StyledText text) { return ColorizeBold(std::move(text), kGreen); }
StyledText EntityNameColor(StyledText text) { return ColorizeBold(std::move(text), kCyan); }
StyledText PromptColor(StyledText text) { return ColorizeBold(std::move(text), kCyan); }
StyledText TableContentHeaderColor(StyledText text) {
  return ColorizeBold(std::move(text), kTableContentHeaderColor);
}
StyledText WarningColor(StyledText text) { return ColorizeBold(std::move(text), kMagenta); }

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
