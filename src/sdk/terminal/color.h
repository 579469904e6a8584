// Colours of the terminal UI.
//
// One decision per process says whether output is coloured: VELMORA_COLOR
// "false" turns colour off, "true" on (even into a file or a pipe); with any
// other value or none, a non-empty NO_COLOR or TERM=dumb turns colour off
// unless the host's colour setting is "true", and otherwise it is left to whether
// standard output is a terminal. The comparisons are exact, so "TRUE"
// counts as unset. InitColorSupport makes
// the decision; it runs once during start-up, and the first colour call makes
// it if start-up did not. The renderer is the one reader of that decision;
// the role functions always mark their colour.
#pragma once

#include <string>
#include <string_view>

#include "sdk/terminal/styled_text.h"

namespace sdk::terminal {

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
// Computes the decision, which the renderer then follows. Tests
// call it again after changing the environment or the console seam.
void InitColorSupport();

// The decision in force (made now if start-up did not make it). Only the
// renderer (renderer.h) reads it.
bool ColorOutputOn();

// Sets the decision directly, bypassing environment and terminal (tests that
// compare output byte for byte). InitColorSupport decides afresh.
enum class ColorMode { kOff, kOn };
void ForceColorMode(ColorMode mode);

// `color` if it is a code of one to three digits, the range SGR uses;
// otherwise kDefaultColor.
Color ValidColor(Color color);

// `text` in bold in `color`: a StyledText whose colour only the renderer
// turns into terminal sequences, and only while colour is on. An empty text
// still gets both sequences. Colours already in `text` stay nested inside.
StyledText ColorizeBold(StyledText text, Color color);

StyledText HeaderColor(StyledText text);              // default foreground
StyledText CommandColor(StyledText text);             // yellow
StyledText AdvisoryColor(StyledText text);            // yellow
StyledText FailureColor(StyledText text);             // red
StyledText SuccessColor(StyledText text);             // green
StyledText EntityNameColor(StyledText text);          // cyan
StyledText PromptColor(StyledText text);              // cyan
StyledText TableContentHeaderColor(StyledText text);  // cyan
StyledText WarningColor(StyledText text);             // magenta

// The colours of the table's header cells and first column, which the
// table colours as it writes them (renderer.h, AppendRenderedBold).
inline constexpr Color kHeaderColor = kDefaultColor;
inline constexpr Color kTableContentHeaderColor = kCyan;

// `text` without colour sequences: ESC "[" with an optional one- or
// two-digit number, optionally ";" and another, then one of "m", "|" or
// "K". Sequences with longer numbers are left alone. For text written by
// something else; our own output has its colour apart from its characters.
std::string Decolorize(std::string_view text);

}  // namespace sdk::terminal
