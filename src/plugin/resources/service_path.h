// ServicePath: builds the path of a service request from fixed parts and
// values given by the user (cluster names, worker IDs, locations, ...).
//
// A user value becomes exactly one path segment: RFC 3986 unreserved
// characters (A-Z a-z 0-9 - . _ ~) go out unchanged, every other byte as
// "%XX", so a name holding "/", "?", "#" or "%" cannot reach a different
// resource or start a query. The values "." and ".." would be folded away
// by URL normalisation, and an empty value would address the collection:
// all three are refused before any request is made. Query
// values are form-encoded the same way.
//
//   auto path = ServicePath("/clusters").Segment(cluster).Fixed("/workers").Text();
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdk/base/result.h"

namespace cs::resources {

class ServicePath {
 public:
  explicit ServicePath(std::string_view fixed = "");

  // Appends text of the program's own ("/workers").
  ServicePath& Fixed(std::string_view text);
  // Appends "/" and `value` as one encoded segment.
  ServicePath& Segment(std::string_view value);
  // Segment for a value that may be left out: an empty one appends "/" alone.
  ServicePath& OptionalSegment(std::string_view value);
  // Appends "?name=value" (or "&name=value") with `value` form-encoded.
  ServicePath& Query(std::string_view name, std::string_view value);

  // The path, or the error for the first refused value.
  sdk::Result<std::string> Text() const;

 private:
  std::string path_;
  bool hasQuery_ = false;
  std::optional<sdk::Error> error_;
};

}  // namespace cs::resources
