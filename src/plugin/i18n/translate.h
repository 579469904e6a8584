// The plug-in's translation function T.
//
// A message id is the English source text; T returns the current locale's
// text for it with "{{.Name}}" placeholders filled from `values`. An id the
// catalog does not hold comes back unchanged, placeholders unfilled.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace cs::i18n {

// Placeholder values by name, already in their textual form.
using Values = std::map<std::string, std::string>;

std::string T(std::string_view id);
std::string T(std::string_view id, const Values& values);
// A number as the first data value is stored under the name "Count".
std::string T(std::string_view id, long long count, const Values& values = {});

}  // namespace cs::i18n
