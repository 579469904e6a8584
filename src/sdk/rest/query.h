// Query and form encoding (application/x-www-form-urlencoded) and the
// splitting of a URL around its query.
//
// Encoding keeps the unreserved characters A-Z a-z 0-9 "-" "_" "." "~",
// writes a space as "+" and every other byte as "%XX" (upper-case hex).
// Names are written in ascending byte order, the values of one name in the
// order they were added, pairs joined by "&".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::rest {

// Name -> values in insertion order; std::map keeps names in byte order.
using QueryValues = std::map<std::string, std::vector<std::string>>;

std::string QueryEscape(std::string_view text);
// Decodes "+" and "%XX"; nullopt for a malformed escape.
std::optional<std::string> QueryUnescape(std::string_view text);

std::string EncodeQuery(const QueryValues& values);
// Parses "a=1&b=2"; pairs that cannot be decoded (bad escape, a ";" in the
// name) are skipped rather than guessed at.
QueryValues ParseQuery(std::string_view query);

// A URL cut around its query: `base` "?" `query` "#" `fragment`.
struct URLParts {
  std::string base;
  std::string query;
  std::optional<std::string> fragment;

  std::string Join() const;
};

// Splits `raw`, rejecting what no HTTP client could send: control
// characters, a missing scheme before ":" and a non-numeric port. The error
// reads like `parse "<url>": <reason>`.
Result<URLParts> SplitURL(std::string_view raw);

}  // namespace sdk::rest
