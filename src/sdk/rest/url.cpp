#include "sdk/rest/url.h"

#include <fmt/format.h>

#include "sdk/base/ascii_case.h"

namespace sdk::rest {

namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Error parseError(std::string_view raw, std::string_view reason) {
  return Error(fmt::format("parse \"{}\": {}", raw, reason));
}

enum class Space { Escaped, Plus };

// What a path segment may hold besides the unreserved characters (RFC 3986,
// "pchar": the sub-delimiters, ":" and "@").
bool isSegmentCharacter(unsigned char c) {
  return c != '\0' &&
         std::string_view("!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string percentEscape(std::string_view text, Space space, bool segment = false) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c) || (segment && isSegmentCharacter(c))) {
      out += ch;
    } else if (c == ' ' && space == Space::Plus) {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0f];
    }
  }
  return out;
}

}  // namespace

URL ParseURL(std::string_view url) {
  URL parts;
  std::string_view rest = url;
  if (size_t sep = rest.find("://"); sep != std::string_view::npos) {
    parts.scheme = std::string(rest.substr(0, sep));
    rest.remove_prefix(sep + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    rest.remove_prefix(authority.size());
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      parts.userInfo = std::string(authority.substr(0, at));
      authority.remove_prefix(at + 1);
    }
    parts.host = std::string(authority);
  }
  parts.target = std::string(rest.substr(0, rest.find('#')));
  if (parts.target.empty()) parts.target = "/";
  return parts;
}

std::string HostName(std::string_view url) {
  // The parsed parts are owned here: every view below points into them.
  const URL parts = ParseURL(url);
  const std::string_view host = parts.host;
  std::string_view name;
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    name = host.substr(1, close == std::string_view::npos ? close : close - 1);
  } else {
    name = host.substr(0, host.find(':'));
  }
  return AsciiLower(name);
}

std::string RedactURLPassword(const std::string& url) {
  const URL parts = ParseURL(url);
  const size_t colon = parts.userInfo.find(':');
  if (colon == std::string::npos) return url;
  // The user information starts right after the scheme's "://".
  const size_t start = parts.scheme.size() + 3;
  return url.substr(0, start + colon + 1) + "xxxxx" + url.substr(start + parts.userInfo.size());
}

std::string EscapePathSegment(std::string_view value) {
  return percentEscape(value, Space::Escaped, true);
}

std::string QueryEscape(std::string_view text) { return percentEscape(text, Space::Plus); }

std::optional<std::string> QueryUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int high = hexValue(text[i + 1]);
      int low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EncodeQuery(const QueryValues& values) {
  std::string out;
  for (const auto& [name, list] : values) {
    std::string key = QueryEscape(name);
    for (const auto& value : list) {
      if (!out.empty()) out += '&';
      out += key;
      out += '=';
      out += QueryEscape(value);
    }
  }
  return out;
}

QueryValues ParseQuery(std::string_view query) {
  QueryValues values;
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty() || pair.find(';') != std::string_view::npos) continue;
    size_t eq = pair.find('=');
    auto name = QueryUnescape(pair.substr(0, eq));
    auto value =
        QueryUnescape(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    if (!name || !value) continue;
    values[*name].push_back(*value);
  }
  return values;
}

std::string URLParts::Join() const {
  std::string out = base;
  if (!query.empty()) out += "?" + query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<URLParts> SplitURL(std::string_view raw) {
  for (char c : raw) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return parseError(raw, "net/url: invalid control character in URL");
  }
  if (!raw.empty() && raw.front() == ':') return parseError(raw, "missing protocol scheme");

  URLParts parts;
  std::string_view rest = raw;
  if (size_t hash = rest.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (size_t mark = rest.find('?'); mark != std::string_view::npos) {
    parts.query = std::string(rest.substr(mark + 1));
    rest = rest.substr(0, mark);
  }
  parts.base = std::string(rest);

  // An authority's port must be numeric: "http://host:abc/" is no URL.
  if (size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
    std::string_view authority = rest.substr(scheme + 3);
    authority = authority.substr(0, authority.find('/'));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
      authority = authority.substr(at + 1);
    }
    size_t colon = authority.rfind(':');
    size_t bracket = authority.rfind(']');
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
      std::string_view port = authority.substr(colon + 1);
      for (char c : port) {
        if (c < '0' || c > '9') {
          return parseError(raw,
                            fmt::format("invalid port \"{}\" after host", authority.substr(colon)));
        }
      }
    }
  }
  return parts;
}

}  // namespace sdk::rest
