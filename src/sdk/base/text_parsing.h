// Small parsers of whole texts shared across the layers: a number is the
// whole text or nothing, blanks are the ASCII white space.
//
// ParseInteger: decimal, one optional leading "+" or "-", no blanks, within
// 64 bits. ParseUnsigned: decimal digits only. ParseFloat: a decimal or
// exponent form (also "inf" and "nan"), one optional leading "+" or "-",
// no blanks. TrimSpace: without leading and trailing " \t\n\v\f\r";
// Trim: without leading and trailing characters of `blanks`. OnlyOf:
// whether every character of `text` is one of `blanks` (so also when empty).
#pragma once

#include <optional>
#include <string_view>

namespace sdk {

std::optional<long long> ParseInteger(std::string_view text);
std::optional<unsigned long long> ParseUnsigned(std::string_view text);
std::optional<double> ParseFloat(std::string_view text);
std::string_view TrimSpace(std::string_view text);
std::string_view Trim(std::string_view text, std::string_view blanks);
bool OnlyOf(std::string_view text, std::string_view blanks);

}  // namespace sdk
