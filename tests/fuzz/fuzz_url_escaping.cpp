// Path-segment and query escaping of values given by the user. The input is
// split at the first NUL byte into a value and a second value.
//
// Invariants: an escaped segment holds no raw "/" (nor "?", "#", "%" other
// than as an escape) and decodes back to the value; a path built from two
// segments has exactly the fixed slashes; query escaping round-trips
// through QueryUnescape and EncodeQuery/ParseQuery; "", "." and ".." are
// refused and nothing else is; a URL's host name and its redacted form
// hold no user information.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plugin/resources/service_path.h"
#include "sdk/rest/url.h"

namespace {

std::size_t count(std::string_view text, char c) {
  std::size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string first(input.substr(0, cut));
  const std::string second(cut == std::string_view::npos ? "" : input.substr(cut + 1));

  const std::string segment = sdk::rest::EscapePathSegment(first);
  FUZZ_CHECK(segment.find_first_of("/?#") == std::string::npos, "no raw separator in a segment");
  // Every "%" starts an escape; decoding the escapes gives the value back
  // (QueryUnescape decodes "%XX" the same way; a "+" kept in the segment is
  // a plus sign there, not a blank).
  std::string plusEscaped;
  for (char c : segment) plusEscaped += c == '+' ? std::string("%2B") : std::string(1, c);
  auto decoded = sdk::rest::QueryUnescape(plusEscaped);
  FUZZ_CHECK(decoded && *decoded == first, "a segment decodes to the value");

  auto path = cs::resources::ServicePath("/clusters")
                  .Segment(first)
                  .Fixed("/workers")
                  .Segment(second)
                  .Query("format", first)
                  .Text();
  const auto refusedValue = [](const std::string& value) {
    return value.empty() || value == "." || value == "..";
  };
  const bool refused = refusedValue(first) || refusedValue(second);
  FUZZ_CHECK(path.ok() != refused, "exactly the empty and dot segments are refused");
  if (path.ok()) {
    const std::string_view pathOnly = std::string_view(*path).substr(0, path->find('?'));
    FUZZ_CHECK(count(pathOnly, '/') == 4, "only the fixed slashes separate the path");
    FUZZ_CHECK(count(*path, '?') == 1 && path->find('#') == std::string::npos,
               "one query, no fragment");
  }

  const std::string query = sdk::rest::QueryEscape(first);
  FUZZ_CHECK(query.find_first_of("/?#&=") == std::string::npos,
             "no raw separator in a query value");
  auto unescaped = sdk::rest::QueryUnescape(query);
  FUZZ_CHECK(unescaped && *unescaped == first, "query escaping round-trips");

  sdk::rest::QueryValues values{{first, {second, first}}, {"x", {second}}};
  auto parsed = sdk::rest::ParseQuery(sdk::rest::EncodeQuery(values));
  FUZZ_CHECK(parsed == values || first.empty(), "query encoding round-trips");

  // Outside text as a query or URL (a configured endpoint, a proxy, a
  // service's redirect target): parsed without failing, the password never
  // left in the redacted form.
  (void)sdk::rest::ParseQuery(input);
  if (auto url = sdk::rest::SplitURL(input); url.ok()) (void)url->Join();
  const sdk::rest::URL parts = sdk::rest::ParseURL(input);
  const std::string host = sdk::rest::HostName(input);
  FUZZ_CHECK(host.find_first_of("@/") == std::string::npos,
             "a host name holds no user info or path");
  const std::string redacted = sdk::rest::RedactURLPassword(std::string(input));
  if (const auto colon = parts.userInfo.find(':'); colon != std::string::npos) {
    FUZZ_CHECK(
        sdk::rest::ParseURL(redacted).userInfo == parts.userInfo.substr(0, colon + 1) + "xxxxx",
        "the redacted URL holds the user name and no password");
  }
  return 0;
}
