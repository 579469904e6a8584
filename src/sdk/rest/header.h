// HTTP header maps with canonical names.
//
// A header name is stored in canonical form: the first letter and every
// letter after a hyphen upper case, the rest lower case ("x-auth-ironleaf-apikey"
// becomes "X-Auth-Ironleaf-Apikey"). A name holding a character that may not
// appear in a header name (a space, a colon, ...) is kept as given, so a
// malformed name is never silently turned into a different valid one.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk::rest {

// Header name -> values. Names keep the order in which they were first set,
// and requests go out in that order: the service client's headers travel in
// a fixed sequence. Keys are canonical when written through the functions
// below. The interface is the subset of a map that callers need.
class Header {
 public:
  using value_type = std::pair<std::string, std::vector<std::string>>;
  using iterator = std::vector<value_type>::iterator;
  using const_iterator = std::vector<value_type>::const_iterator;

  Header() = default;
  Header(std::initializer_list<value_type> entries) {
    for (const auto& [name, values] : entries) (*this)[name] = values;
  }

  std::vector<std::string>& operator[](const std::string& name) {
    auto it = find(name);
    if (it != entries_.end()) return it->second;
    return entries_.emplace_back(name, std::vector<std::string>{}).second;
  }
  iterator find(std::string_view name) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& entry) { return entry.first == name; });
  }
  const_iterator find(std::string_view name) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const value_type& entry) { return entry.first == name; });
  }
  // The values of `name`; the name must be present.
  const std::vector<std::string>& at(std::string_view name) const {
    auto it = find(name);
    if (it == entries_.end()) throw std::out_of_range("no header " + std::string(name));
    return it->second;
  }
  size_t count(std::string_view name) const { return find(name) != entries_.end() ? 1 : 0; }
  void erase(std::string_view name) {
    auto it = find(name);
    if (it != entries_.end()) entries_.erase(it);
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  bool operator==(const Header&) const = default;

 private:
  std::vector<value_type> entries_;
};

std::string CanonicalHeaderKey(std::string_view name);

// Appends `value` under the canonical form of `name`.
void AddHeader(Header& header, std::string_view name, std::string value);
// Replaces every value of the canonical `name` with `value`.
void SetHeader(Header& header, std::string_view name, std::string value);
// The first value of the canonical `name`, or "" when there is none.
std::string GetHeader(const Header& header, std::string_view name);
// Whether the canonical `name` is present (even with no or empty values).
bool HasHeader(const Header& header, std::string_view name);

}  // namespace sdk::rest
