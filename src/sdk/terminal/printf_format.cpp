#include "sdk/terminal/printf_format.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace sdk::terminal {

namespace {

template <class... Ts>
struct overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

size_t codePoints(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

// The shortest text that reads back as `number`, in exponent form when the
// decimal exponent is below -4 or at least 6 (1e+06, 0.0001, 2.5, 100000).
std::string floatText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "+Inf" : "-Inf";
  if (number == 0) return std::signbit(number) ? "-0" : "0";
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
  std::string sign;
  if (scientific.front() == '-') {
    sign = "-";
    scientific.remove_prefix(1);
  }
  size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = std::stoi(std::string(scientific.substr(e + 1)));
  auto nd = static_cast<int>(digits.size());
  int dp = exponent + 1;
  if (exponent < -4 || exponent >= 6) {
    std::string text = sign + digits.substr(0, 1);
    if (nd > 1) text += "." + digits.substr(1);
    text += exponent < 0 ? "e-" : "e+";
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) text += '0';
    return text + std::to_string(magnitude);
  }
  if (dp <= 0) return sign + "0." + std::string(static_cast<size_t>(-dp), '0') + digits;
  if (dp >= nd) return sign + digits + std::string(static_cast<size_t>(dp - nd), '0');
  return sign + digits.substr(0, static_cast<size_t>(dp)) + "." +
         digits.substr(static_cast<size_t>(dp));
}

std::string quoteRune(long long rune) {
  if (rune < 0 || rune > 0x10FFFF) return "'\\ufffd'";
  if (rune == '\'') return "'\\''";
  if (rune < 0x80) {
    std::string quoted = Quote(std::string(1, static_cast<char>(rune)));
    // Quote escapes for double quotes; a lone " needs no escape here.
    if (quoted == "\"\\\"\"") return "'\"'";
    return "'" + quoted.substr(1, quoted.size() - 2) + "'";
  }
  std::string utf8;
  auto r = static_cast<uint32_t>(rune);
  if (r < 0x800) {
    utf8 += static_cast<char>(0xC0 | (r >> 6));
  } else if (r < 0x10000) {
    utf8 += static_cast<char>(0xE0 | (r >> 12));
    utf8 += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
  } else {
    utf8 += static_cast<char>(0xF0 | (r >> 18));
    utf8 += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    utf8 += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
  }
  if (r >= 0x80) utf8 += static_cast<char>(0x80 | (r & 0x3F));
  return "'" + utf8 + "'";
}

// Widths and precisions above this are ignored (taken as 0), as the Go
// formatter the messages were written for does: a translation with
// "%99999999999s" must not ask for gigabytes of padding or overflow.
constexpr int kMaxCount = 1'000'000;

// The decimal number at `i` (advanced past its digits); 0 when too large.
int parseCount(std::string_view format, size_t& i) {
  int count = 0;
  bool tooLarge = false;
  while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
    if (!tooLarge) count = count * 10 + (format[i] - '0');
    if (count > kMaxCount) tooLarge = true;
    ++i;
  }
  return tooLarge ? 0 : count;
}

struct Directive {
  bool leftAlign = false;
  bool zeroPad = false;
  bool plus = false;
  size_t width = 0;
  std::optional<int> precision;
  char verb = 0;
};

std::string render(const Directive& directive, const FormatValue& value) {
  const auto& v = value.Value();
  switch (directive.verb) {
    case 's':
    case 'v':
      return value.Text();
    case 'd':
      return std::visit(
          overloaded{
              [&](long long n) {
                return directive.plus && n >= 0 ? "+" + std::to_string(n) : std::to_string(n);
              },
              [&](unsigned long long n) { return (directive.plus ? "+" : "") + std::to_string(n); },
              [&](const auto&) { return value.Text(); },
          },
          v);
    case 'q':
      return std::visit(overloaded{
                            [](const std::string& s) { return Quote(s); },
                            [](long long n) { return quoteRune(n); },
                            [](unsigned long long n) {
                              return quoteRune(n > 0x10FFFF ? -1 : static_cast<long long>(n));
                            },
                            [&](const auto&) { return Quote(value.Text()); },
                        },
                        v);
    case 'f':
    case 'F':
    case 'e':
    case 'g': {
      std::optional<double> number = std::visit(
          overloaded{
              [](double d) -> std::optional<double> { return d; },
              [](long long n) -> std::optional<double> { return static_cast<double>(n); },
              [](unsigned long long n) -> std::optional<double> { return static_cast<double>(n); },
              [](const auto&) -> std::optional<double> { return std::nullopt; },
          },
          v);
      if (!number) return value.Text();
      if (directive.verb == 'g' && !directive.precision) return floatText(*number);
      int precision = directive.precision.value_or(6);
      std::string text = directive.verb == 'e'   ? fmt::format("{:.{}e}", *number, precision)
                         : directive.verb == 'g' ? fmt::format("{:.{}g}", *number, precision)
                                                 : fmt::format("{:.{}f}", *number, precision);
      return directive.plus && *number >= 0 ? "+" + text : text;
    }
    case 'x':
      return std::visit(overloaded{
                            [](long long n) {
                              return n < 0 ? "-" + fmt::format("{:x}",
                                                               -static_cast<unsigned long long>(n))
                                           : fmt::format("{:x}", n);
                            },
                            [](unsigned long long n) { return fmt::format("{:x}", n); },
                            [](const std::string& s) {
                              std::string hex;
                              for (unsigned char c : s) hex += fmt::format("{:02x}", c);
                              return hex;
                            },
                            [&](const auto&) { return value.Text(); },
                        },
                        v);
    case 'T':
      return value.TypeName();
    default:
      return std::string("%!") + directive.verb + "(" + value.TypeName() + "=" + value.Text() + ")";
  }
}

std::string pad(std::string text, const Directive& directive, const FormatValue& value) {
  size_t width = codePoints(text);
  if (width >= directive.width) return text;
  size_t fill = directive.width - width;
  if (directive.leftAlign) return text + std::string(fill, ' ');
  bool numeric = !std::holds_alternative<std::string>(value.Value()) &&
                 !std::holds_alternative<bool>(value.Value());
  if (directive.zeroPad && numeric && directive.verb != 's' && directive.verb != 'q') {
    size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return text.substr(0, sign) + std::string(fill, '0') + text.substr(sign);
  }
  return std::string(fill, ' ') + text;
}

}  // namespace

std::string FormatValue::Text() const {
  return std::visit(overloaded{
                        [](const std::string& s) { return s; },
                        [](long long n) { return std::to_string(n); },
                        [](unsigned long long n) { return std::to_string(n); },
                        [](double d) { return floatText(d); },
                        [](bool b) { return std::string(b ? "true" : "false"); },
                    },
                    value_);
}

std::string FormatValue::TypeName() const {
  static const char* const names[] = {"string", "int64", "uint64", "float64", "bool"};
  return names[value_.index()];
}

std::string Sprintf(std::string_view format, const FormatValues& values) {
  std::string out;
  out.reserve(format.size() + 16 * values.size());
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    Directive directive;
    while (i < format.size() &&
           std::string_view("-+# 0").find(format[i]) != std::string_view::npos) {
      if (format[i] == '-') directive.leftAlign = true;
      if (format[i] == '0') directive.zeroPad = true;
      if (format[i] == '+') directive.plus = true;
      ++i;
    }
    directive.width = static_cast<size_t>(parseCount(format, i));
    if (i < format.size() && format[i] == '.') {
      ++i;
      directive.precision = parseCount(format, i);
    }
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    directive.verb = format[i++];
    if (directive.verb == '%') {
      out += '%';
      continue;
    }
    if (next >= values.size()) {
      out += std::string("%!") + directive.verb + "(MISSING)";
      continue;
    }
    const FormatValue& value = values[next++];
    out += pad(render(directive, value), directive, value);
  }
  if (next < values.size()) {
    out += "%!(EXTRA ";
    for (size_t k = next; k < values.size(); ++k) {
      if (k > next) out += ", ";
      out += values[k].TypeName() + "=" + values[k].Text();
    }
    out += ")";
  }
  return out;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\a':
        out += "\\a";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\v':
        out += "\\v";
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Keep a well-formed multi-byte sequence; escape stray bytes.
    size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
    bool valid = length > 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (valid && c < 0xF5) {
      out.append(text.substr(i, length));
      i += length - 1;
    } else {
      out += fmt::format("\\x{:02x}", c);
    }
  }
  out += '"';
  return out;
}

}  // namespace sdk::terminal
