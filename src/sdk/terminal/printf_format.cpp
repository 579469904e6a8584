#include "sdk/terminal/printf_format.h"

#include <fmt/args.h>
#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cstring>

#include "sdk/base/bool_text.h"
#include "sdk/terminal/control_text.h"

namespace sdk::terminal {

namespace {

template <class... Ts>
struct overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

bool isFlag(char c) { return c != '\0' && std::strchr("-+ #0", c) != nullptr; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Widths and precisions above this are taken as 0: a translation with
// "%99999999999s" must not ask for gigabytes of padding.
constexpr unsigned long long kMaxCount = 1'000'000;

// Copies the decimal number at `i` to `out`, or nothing when it is above
// kMaxCount; `i` ends past its digits.
void copyCount(std::string_view format, size_t& i, std::string& out) {
  const size_t start = i;
  unsigned long long count = 0;
  while (i < format.size() && isDigit(format[i])) {
    if (count <= kMaxCount) count = count * 10 + static_cast<unsigned>(format[i] - '0');
    ++i;
  }
  if (count <= kMaxCount) out.append(format.substr(start, i - start));
}

}  // namespace

std::string FormatValue::Text() const {
  return std::visit(overloaded{
                        [](const std::string& text) { return text; },
                        [](const StyledText& text) { return text.Text(); },
                        [](bool flag) { return std::string(BoolText(flag)); },
                        [](const auto& number) { return fmt::format("{}", number); },
                    },
                    value_);
}

std::string Sprintf(std::string_view format, const FormatValues& values) {
  // The format as fmt reads it: "%v" as "%s", oversized counts dropped. A
  // text verb takes its value as the value's text, the others as it is.
  std::string rewritten;
  rewritten.reserve(format.size());
  std::vector<bool> asText(values.size(), false);
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    rewritten += format[i];
    if (format[i] != '%') continue;
    ++i;
    while (i < format.size() && isFlag(format[i])) rewritten += format[i++];
    copyCount(format, i, rewritten);
    if (i < format.size() && format[i] == '.') {
      rewritten += format[i++];
      copyCount(format, i, rewritten);
    }
    if (i >= format.size()) break;
    char verb = format[i];
    if (verb == '*') return std::string(format) + "%!(a width or precision from the values)";
    if (verb == 'v') verb = 's';
    rewritten += verb;
    if (verb == '%') continue;
    if (verb == 's' && next < asText.size()) asText[next] = true;
    ++next;
  }

  fmt::dynamic_format_arg_store<fmt::printf_context> args;
  args.reserve(values.size(), values.size());
  for (size_t k = 0; k < values.size(); ++k) {
    if (asText[k]) {
      args.push_back(values[k].Text());
    } else {
      std::visit(overloaded{
                     [&](const StyledText& text) { args.push_back(text.Text()); },
                     [&](const auto& value) { args.push_back(value); },
                 },
                 values[k].Value());
    }
  }
  try {
    return fmt::vsprintf(fmt::string_view(rewritten), args);
  } catch (const fmt::format_error& error) {
    return std::string(format) + "%!(" + error.what() + ")";
  }
}

StyledText SprintfStyled(std::string_view format, const FormatValues& values) {
  auto isStyled = [](const FormatValue& value) {
    return std::holds_alternative<StyledText>(value.Value());
  };
  if (std::none_of(values.begin(), values.end(), isStyled)) {
    return StyledText(Sprintf(format, values));
  }
  // fmt formats plain text: each styled value goes in as a slot, the rest
  // escaped first so that no raw control can pose as one.
  FormatValues slotted;
  slotted.reserve(values.size());
  std::vector<StyledText> styled;
  for (const auto& value : values) {
    if (const auto* text = std::get_if<StyledText>(&value.Value())) {
      slotted.emplace_back(StyledSlot(styled.size()));
      styled.push_back(*text);
    } else if (const auto* plain = std::get_if<std::string>(&value.Value())) {
      slotted.emplace_back(EscapeControls(*plain));
    } else {
      slotted.push_back(value);
    }
  }
  return FillSlots(Sprintf(EscapeControls(format), slotted), styled);
}

}  // namespace sdk::terminal
