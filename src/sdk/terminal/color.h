// Colours of the terminal UI.
//
// One decision per process says whether output is coloured: VELMORA_COLOR
// "false" turns colour off, "true" on (even into a file or a pipe); with any
// other value or none, a non-empty NO_COLOR or TERM=dumb turns colour off
// unless the host's colour setting is "true", and otherwise it is left to whether
// standard output is a terminal. The comparisons are exact, so "TRUE"
// counts as unset. InitColorSupport makes
// the decision; it runs once during start-up, and the first colour call makes
// it if start-up did not. Every role function consults that decision.
#pragma once

#include <string>
#include <string_view>

namespace sdk::terminal {

// An ANSI select-graphic-rendition foreground code.
using Color = int;

inline constexpr Color kDefaultColor = 39;
inline constexpr Color kRed = 31;
inline constexpr Color kGreen = 32;
inline constexpr Color kYellow = 33;
inline constexpr Color kMagenta = 35;
inline constexpr Color kCyan = 36;

// Whether standard output is a terminal (a failed check counts as no).
bool TerminalSupportsColors();
// The colour decision from VELMORA_COLOR, NO_COLOR, TERM, the host's colour
// setting and TerminalSupportsColors.
bool ColorsEnabled();
// The host's colour setting (the plug-in context's ColorEnabled), recorded
// by the plug-in runner before the first colour call; "" until then.
void SetHostColorSetting(std::string_view setting);
// Computes the decision and installs the matching colouring function. Tests
// call it again after changing the environment or the console seam.
void InitColorSupport();

// The decision in force (made now if start-up did not make it).
bool ColorOutputOn();

// Sets the decision directly, bypassing environment and terminal (tests that
// compare output byte for byte). InitColorSupport decides afresh.
enum class ColorMode { kOff, kOn };
void ForceColorMode(ColorMode mode);

// `text` in bold in `color` when colour is on; with colour off `text` with
// its controls escaped (see control_text.h). An empty text still gets both
// sequences.
//
// The sequences come in a marked form: ESC, a secret drawn once per process,
// then "[1;<color>m" before the text and "[0m" after it. Only the output
// boundary (EscapeControls with OwnColors::kKeep, on every line the terminal
// UI, its tables and prompts write) turns them into the terminal's ESC
// "[1;<color>m" and ESC "[0m". Text from the service or from files cannot
// carry the secret, so a look-alike of a colour sequence in it is shown
// escaped there like any other control, coloured span or not. The wrapped
// text is escaped too, keeping the marked sequences of colours nested in it.
// Colour output that bypasses the UI (the command-line parser's usage error,
// the trace) passes through EscapeControls(..., OwnColors::kKeep) itself.
std::string ColorizeBold(std::string_view text, Color color);

std::string HeaderColor(std::string_view text);              // default foreground
std::string CommandColor(std::string_view text);             // yellow
std::string AdvisoryColor(std::string_view text);            // yellow
std::string FailureColor(std::string_view text);             // red
std::string SuccessColor(std::string_view text);             // green
std::string EntityNameColor(std::string_view text);          // cyan
std::string PromptColor(std::string_view text);              // cyan
std::string TableContentHeaderColor(std::string_view text);  // cyan
std::string WarningColor(std::string_view text);             // magenta

// `text` without colour sequences: the colour functions' marked ones, and
// ESC "[" with an optional one- or two-digit number, optionally ";" and
// another, then one of "m", "|" or "K". Sequences with longer numbers are
// left alone.
std::string Decolorize(std::string_view text);

// A colour sequence of the colour functions in its marked form at `at`:
// its length in the text (0: none there) and its terminal form without the
// leading ESC ("[1;32m", "[0m").
struct MarkedColor {
  size_t length = 0;
  std::string_view sgr;
};
MarkedColor MarkedColorAt(std::string_view text, size_t at);

}  // namespace sdk::terminal
