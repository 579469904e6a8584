// URLs: the one place that takes them apart and escapes what goes into them.
//
// - ParseURL splits "scheme://userinfo@host:port/path?query#fragment"
//   without judging it; HostName is the host alone. SplitURL is the strict
//   check a request URL passes before it is sent.
// - RedactURLPassword masks the password of a URL's user information for
//   failure texts ("https://user:xxxxx@host/").
// - EscapePathSegment encodes a value as one path segment: the unreserved
//   characters A-Z a-z 0-9 "-" "_" "." "~" and the others a segment may
//   hold as they are ("!$&'()*+,;=:@", so "*" stays "*"), every other byte
//   as "%XX" (upper-case hex), so "/", "?", "#", "%", blanks, controls and
//   non-ASCII bytes cannot change the path.
// - Query and form encoding (application/x-www-form-urlencoded) keeps the
//   same unreserved characters and writes a space as "+". Names are written
//   in ascending byte order, the values of one name in the order they were
//   added, pairs joined by "&".
//
// (Free text such as a trace record loses the user information of every URL
// in it through sdk::trace::RemoveURLUserInfo, which sits below this layer.)
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::rest {

// The parts of an absolute URL; a part that is not there is empty.
struct URL {
  std::string scheme;    // as written, without "://"
  std::string userInfo;  // "user:password", without "@"
  std::string host;      // "host:port" (an IPv6 address in brackets), no user info
  std::string target;    // path and query, "/" when both are empty; no fragment
};

// `url` split at "://", the first of "/?#" after it, "@" and "#". Text
// without "://" is all target.
URL ParseURL(std::string_view url);

// The host of `url` alone: lower-case, without user info, port or brackets.
std::string HostName(std::string_view url);

std::string RedactURLPassword(const std::string& url);

std::string EscapePathSegment(std::string_view value);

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
