// Sprintf: printf-style formatting of user-visible messages.
//
// Messages and their translations carry printf placeholders: "%s" and "%v"
// for a value's text, "%d" for an integer, "%%" for a percent sign, with the
// flags, widths and precisions of printf (a width counts display columns: a
// wide East Asian character takes two). The formatting itself is fmt's printf; the one rule added
// before it is that
// "%v" reads as "%s", and a "%s" of a number or a boolean shows its text.
// Values arrive as a list of FormatValue, which converts implicitly from
// texts, integers, floating-point numbers and booleans, so callers write
//   ui.Say("Cluster %s has %d workers", {name, count});
// A StyledText value keeps its colour in SprintfStyled; Sprintf, which
// makes plain text, takes its characters.
// A format that does not fit its values (a placeholder without a value, an
// unknown verb) is not fatal: the result is the format unchanged followed by
// "%!(<reason>)", so a bad message is visible. Values left over are ignored.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sdk/terminal/styled_text.h"

namespace sdk::terminal {

class FormatValue {
 public:
  using Storage =
      std::variant<std::string, long long, unsigned long long, double, bool, StyledText>;

  FormatValue(std::string text) : value_(std::move(text)) {}
  FormatValue(StyledText text) : value_(std::move(text)) {}
  FormatValue(std::string_view text) : value_(std::string(text)) {}
  FormatValue(const char* text) : value_(std::string(text ? text : "")) {}
  FormatValue(bool flag) : value_(flag) {}
  template <std::signed_integral T>
  requires(!std::same_as<T, bool>) FormatValue(T number) : value_(static_cast<long long>(number)) {}
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool>) FormatValue(T number)
      : value_(static_cast<unsigned long long>(number)) {}
  template <std::floating_point T>
  FormatValue(T number) : value_(static_cast<double>(number)) {}

  const Storage& Value() const { return value_; }
  // The default text form ("%v"): the text, the decimal number, the shortest
  // floating-point form that reads back the same, "true"/"false".
  std::string Text() const;

 private:
  Storage value_;
};

using FormatValues = std::vector<FormatValue>;

// `format` with the values substituted.
std::string Sprintf(std::string_view format, const FormatValues& values);
// The same as a StyledText: the format and text values are outside text,
// StyledText values keep their colours where they are put.
StyledText SprintfStyled(std::string_view format, const FormatValues& values);

}  // namespace sdk::terminal
