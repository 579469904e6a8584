// Relative descriptions of moments ("3 days ago", "1 month ago", "now").
//
// humanizeDate parses a time stamp of the form 2006-01-02T15:04:05-0700
// (fractional seconds after the seconds are accepted) and describes it
// relative to sdk::ProcessClock(); text that does not parse comes back
// unchanged. The steps are those of the usual relative-time formatter:
// seconds, minutes, hours, days, weeks, months of 30 days, years of 12 such
// months, then "a long while".
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/base/timestamp.h"

namespace cs::commands {

std::string humanizeDate(std::string_view text);

// A moment as whole seconds since 1970 plus nanoseconds (0..999999999).
using Moment = sdk::Timestamp;

// The moment a time stamp of the form above names, or nullopt.
std::optional<Moment> parseTimestamp(std::string_view text);

// `then` described relative to `now`: "now", "5 minutes ago", "2 days from now".
std::string RelativeTime(Moment then, Moment now);

}  // namespace cs::commands
