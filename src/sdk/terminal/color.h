// Colours of the terminal UI.
//
// One decision per process says whether output is coloured: VELMORA_COLOR
// "false" turns colour off, "true" on (even into a file or a pipe); with any
// other value or none, a non-empty NO_COLOR turns colour off unless the
// host's colour setting is "true", and otherwise it is left to whether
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
// The colour decision from VELMORA_COLOR, NO_COLOR, the host's colour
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

// `text` as ESC[1;<color>m text ESC[0m when colour is on, unchanged when off.
// An empty text still gets both sequences.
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

// `text` without colour sequences: ESC "[" with an optional one- or two-digit
// number, optionally ";" and another, then one of "m", "|" or "K". Sequences
// with longer numbers are left alone.
std::string Decolorize(std::string_view text);

}  // namespace sdk::terminal
