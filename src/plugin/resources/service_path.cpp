/*
 * Builds a request path by chained appends on one object. A refused value does not break the
 * chain: the first error is stored, later appends still run, and Text returns that error instead
 * of the path, so callers check once at the end.
 */
#include "plugin/resources/service_path.h"

#include <fmt/format.h>

#include "sdk/rest/url.h"

namespace cs::resources {

ServicePath::ServicePath(std::string_view fixed) : path_(fixed) {}

ServicePath& ServicePath::Fixed(std::string_view text) {
  path_.append(text);
  return *this;
}

ServicePath& ServicePath::Segment(std::string_view value) {
  if ((value == "." || value == "..") && !error_) {
    error_ = sdk::Error(fmt::format(
        "Invalid name or ID '{}': '.' and '..' do not name a resource of the service.", value));
  }
  // An empty segment would address the collection, or whatever the service
  // makes of "//", instead of one resource.
  if (value.empty() && !error_) {
    error_ =
        sdk::Error("Invalid name or ID '': an empty name does not name a resource of the service.");
  }
  path_.push_back('/');
  path_.append(sdk::rest::EscapePathSegment(value));
  return *this;
}

ServicePath& ServicePath::OptionalSegment(std::string_view value) {
  // Only the empty value bypasses the refusal in Segment; "." and ".." still reach it.
  if (!value.empty()) return Segment(value);
  path_.push_back('/');
  return *this;
}

ServicePath& ServicePath::Query(std::string_view name, std::string_view value) {
  // Path parts must come before the first Query call, because anything appended later lands inside
  // the query text.
  path_.push_back(hasQuery_ ? '&' : '?');
  path_.append(sdk::rest::QueryEscape(name));
  path_.push_back('=');
  path_.append(sdk::rest::QueryEscape(value));
  hasQuery_ = true;
  return *this;
}

sdk::Result<std::string> ServicePath::Text() const {
  if (error_) return *error_;
  return path_;
}

}  // namespace cs::resources
