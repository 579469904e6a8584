// RFC 3339 time stamps with whole seconds, as the plug-in stores them in its
// configuration file: "2026-12-20T12:48:55+01:00", or "Z" for UTC.
//
// FormatRFC3339 writes the local wall time of `when` with the local offset
// from UTC (fractions of a second dropped). ParseRFC3339 reads
//   YYYY-MM-DD "T" hh:mm:ss [ "." digits ] ( "Z" | ("+"|"-") hh:mm )
// with every field in its range (days checked against the month, leap
// years included) and nothing around it; anything else gives nullopt. A
// time outside the clock's range (about the years 1678 to 2262) reads as the
// clock's first or last moment.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

std::string FormatRFC3339(std::chrono::system_clock::time_point when);

std::optional<std::chrono::system_clock::time_point> ParseRFC3339(std::string_view text);

}  // namespace sdk
