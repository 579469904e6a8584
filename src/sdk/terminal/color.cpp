#include "sdk/terminal/color.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <random>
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
  // ESC and the secret that open every marked colour sequence; drawn the
  // first time colour is switched on, empty until then.
  std::string mark;
};

ColorState& state() {
  static ColorState colors;
  return colors;
}

bool colorsOn() {
  if (!state().initialised) InitColorSupport();
  return state().enabled;
}

// 16 characters of a 32-letter alphabet, 80 random bits: outside text
// cannot guess them, and letters and digits mean nothing to the message
// formats and templates the marked sequences pass through.
std::string newMark() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::string mark = "\x1b";
  uint32_t bits = 0;
  int left = 0;
  for (int i = 0; i < 16; ++i) {
    if (left < 5) {
      bits = static_cast<uint32_t>(device());
      left = 32;
    }
    mark += kAlphabet[bits & 31];
    bits >>= 5;
    left -= 5;
  }
  return mark;
}

void setEnabled(bool enabled) {
  state().enabled = enabled;
  state().initialised = true;
  if (enabled && state().mark.empty()) state().mark = newMark();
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

bool ColorOutputOn() { return colorsOn(); }

void SetHostColorSetting(std::string_view setting) { state().hostSetting = std::string(setting); }

void InitColorSupport() { setEnabled(ColorsEnabled()); }

void ForceColorMode(ColorMode mode) { setEnabled(mode == ColorMode::kOn); }

std::string ColorizeBold(std::string_view text, Color color) {
  // The wrapped text is often a name from the service; escaped here, it
  // shows its controls escaped in every form.
  if (!colorsOn()) return EscapeControls(text);
  // The boundary knows codes of up to three digits, the range SGR uses.
  if (color < 0 || color > 999) color = kDefaultColor;
  const std::string& mark = state().mark;
  std::string out;
  out.reserve(2 * mark.size() + text.size() + 10);
  out += mark;
  out += "[1;";
  out += fmt::format_int(color).c_str();
  out += 'm';
  out += EscapeControls(text, OwnColors::kMarked);
  out += mark;
  out += "[0m";
  return out;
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
    if (size_t marked = MarkedColorAt(text, i).length; marked > 0) {
      i += marked;
    } else if (size_t length = sequenceAt(text, i); length > 0) {
      i += length;
    } else {
      plain += text[i++];
    }
  }
  return plain;
}

MarkedColor MarkedColorAt(std::string_view text, size_t at) {
  const std::string& mark = state().mark;
  // Before colour was first on no marked sequence exists.
  if (mark.empty() || at >= text.size() || text.compare(at, mark.size(), mark) != 0) return {};
  std::string_view rest = text.substr(at + mark.size());
  if (rest.substr(0, 3) == "[0m") return {mark.size() + 3, rest.substr(0, 3)};
  if (rest.substr(0, 3) != "[1;") return {};
  // Colour codes have one to three digits.
  size_t k = 3;
  while (k < rest.size() && k < 6 && std::isdigit(static_cast<unsigned char>(rest[k]))) ++k;
  if (k == 3 || k >= rest.size() || rest[k] != 'm') return {};
  return {mark.size() + k + 1, rest.substr(0, k + 1)};
}

}  // namespace sdk::terminal
