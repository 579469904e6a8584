// Sprintf: printf-style formatting of user-visible messages.
//
// Messages and their translations carry printf placeholders: "%s" and "%v"
// for a value's text, "%d" for an integer, "%q" for a quoted text, "%%" for a
// percent sign; flags "-" and "0", a width and, for "%f", a precision are
// honoured. Values arrive as a list of FormatValue, which converts implicitly
// from texts, integers, floating-point numbers and booleans, so callers write
//   ui.Say("Cluster %s has %d workers", {name, count});
// A placeholder without a value shows "%!s(MISSING)"; values left over are
// appended as "%!(EXTRA type=value)", so a bad message is visible, not fatal.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk::terminal {

class FormatValue {
 public:
  using Storage = std::variant<std::string, long long, unsigned long long, double, bool>;

  FormatValue(std::string text) : value_(std::move(text)) {}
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
  // The default text form ("%v").
  std::string Text() const;
  // The value's type name as the bad-placeholder markers show it.
  std::string TypeName() const;

 private:
  Storage value_;
};

using FormatValues = std::vector<FormatValue>;

// `format` with the values substituted.
std::string Sprintf(std::string_view format, const FormatValues& values);

// `text` in double quotes with quotes, backslashes and control characters
// escaped (the "%q" form).
std::string Quote(std::string_view text);

}  // namespace sdk::terminal
