// Small parsers of whole texts shared across the layers: a number is the
// whole text or nothing, blanks are the ASCII white space.
//
// ParseInteger: decimal, one optional leading "+" or "-", no blanks, within
// 64 bits. ParseUnsigned: decimal digits only. TrimSpace: without leading
// and trailing " \t\n\v\f\r".
#pragma once

#include <optional>
#include <string_view>

namespace sdk {

std::optional<long long> ParseInteger(std::string_view text);
std::optional<unsigned long long> ParseUnsigned(std::string_view text);
std::string_view TrimSpace(std::string_view text);

}  // namespace sdk
