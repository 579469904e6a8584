#include "sdk/terminal/printf_format.h"

#include <fmt/args.h>
#include <fmt/format.h>
#include <fmt/printf.h>

#include <cstring>

#include "sdk/base/bool_text.h"

namespace sdk::terminal {

namespace {

template <class... Ts>
struct overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

// The printf flags, width and precision characters between '%' and a verb.
bool isSpecChar(char c) { return std::strchr("-+ #0123456789.*", c) != nullptr; }

}  // namespace

std::string FormatValue::Text() const {
  return std::visit(overloaded{
                        [](const std::string& text) { return text; },
                        [](bool flag) { return std::string(BoolText(flag)); },
                        [](const auto& number) { return fmt::format("{}", number); },
                    },
                    value_);
}

std::string Sprintf(std::string_view format, const FormatValues& values) {
  // Rewrites "%v" to "%s" and notes which values a text verb consumes: those
  // are passed as their text, the others as they are.
  std::string rewritten(format);
  std::vector<bool> asText(values.size(), false);
  size_t next = 0;
  for (size_t i = 0; i < rewritten.size(); ++i) {
    if (rewritten[i] != '%') continue;
    size_t verb = i + 1;
    while (verb < rewritten.size() && isSpecChar(rewritten[verb])) ++verb;
    if (verb >= rewritten.size()) break;
    if (rewritten[verb] == '%') {
      i = verb;
      continue;
    }
    if (rewritten[verb] == 'v') rewritten[verb] = 's';
    if (rewritten[verb] == 's' && next < asText.size()) asText[next] = true;
    ++next;
    i = verb;
  }

  fmt::dynamic_format_arg_store<fmt::printf_context> args;
  args.reserve(values.size(), values.size());
  for (size_t k = 0; k < values.size(); ++k) {
    if (asText[k]) {
      args.push_back(values[k].Text());
    } else {
      std::visit([&](const auto& value) { args.push_back(value); }, values[k].Value());
    }
  }
  try {
    return fmt::vsprintf(fmt::string_view(rewritten), args);
  } catch (const fmt::format_error& error) {
    return std::string(format) + "%!(" + error.what() + ")";
  }
}

}  // namespace sdk::terminal
