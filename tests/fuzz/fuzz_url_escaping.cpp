// Path-segment and query escaping of values given by the user. The input is
// split at the first NUL byte into a value and a second value.
//
// Invariants: an escaped segment holds no raw "/" (nor "?", "#", "%" other
// than as an escape) and decodes back to the value; a path built from two
// segments has exactly the fixed slashes; query escaping round-trips
// through QueryUnescape and EncodeQuery/ParseQuery; "", "." and ".." are
// refused and nothing else is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plugin/resources/service_path.h"
#include "sdk/rest/query.h"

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

  const std::string segment = cs::resources::EscapePathSegment(first);
  FUZZ_CHECK(segment.find_first_of("/?#") == std::string::npos, "no raw separator in a segment");
  // Every "%" starts an escape; decoding the escapes gives the value back
  // (QueryUnescape decodes "%XX" the same way and leaves no "+" to read).
  FUZZ_CHECK(segment.find('+') == std::string::npos, "no form-encoded blank in a segment");
  auto decoded = sdk::rest::QueryUnescape(segment);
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

  // Outside text as a query or URL: parsed without failing.
  (void)sdk::rest::ParseQuery(input);
  if (auto url = sdk::rest::SplitURL(input); url.ok()) (void)url->Join();
  return 0;
}
