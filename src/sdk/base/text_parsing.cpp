/*
 * Turns a whole text into a number or nothing, and strips or tests blanks. The number parsers
 * settle the leading sign themselves, then rely on std::from_chars, which ignores the locale, and
 * accept its result only when it consumed the text to the end. The trimming functions return views
 * into the caller's characters, so those characters must outlive the result.
 */
#include "sdk/base/text_parsing.h"

#include <charconv>

namespace sdk {

namespace {

template <typename Number>
std::optional<Number> wholeNumber(std::string_view text) {
  Number value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses leftovers: "12a" converts to 12 but stops at "a", so it gives nullopt. A
  // number outside the range of the type fails through `error`.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<long long> ParseInteger(std::string_view text) {
  // from_chars takes "-" but not "+"; one sign at the most.
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
  }
  return wholeNumber<long long>(text);
}

std::optional<unsigned long long> ParseUnsigned(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  return wholeNumber<unsigned long long>(text);
}

std::optional<double> ParseFloat(std::string_view text) {
  // from_chars takes a "-" but no "+"; a "+" before a sign stays and fails.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  double number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  const auto first = text.find_first_not_of(blanks);
  // A text of blanks only ends here; substr would throw on npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view TrimSpace(std::string_view text) { return Trim(text, " \t\n\v\f\r"); }

bool OnlyOf(std::string_view text, std::string_view blanks) {
  return text.find_first_not_of(blanks) == std::string_view::npos;
}

}  // namespace sdk
