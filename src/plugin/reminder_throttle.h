// How often the texts shown before a command may appear: the update
// reminder of each environment and the service's user messages.
//
// messagePrintedRecently(context, kind) reads the kind's "shown at" entry
// (through GetConfigWithDefault, so a variable of the same name overrides
// it). When the entry holds an RFC 3339 time whose distance to now, in whole
// seconds cut toward zero, is below the kind's period, it answers true and
// changes nothing. Otherwise it stores now under the entry and answers false:
// the caller shows its text right after a false answer, so the stored time is
// the time of showing.
//   kind          entry                           period
//   ProdVersion   "latest-prod-version-informed"  LatestVersionInformThresh (6 h)
//   StageVersion  "latest-stage-version-informed" LatestVersionInformThresh (6 h)
//   UserMessages  "user-messages-printed-at"      UserMessagePrintPeriod (12 h)
// Time comes from sdk::ProcessClock().
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk::plugin {
class PluginContext;
}

namespace cs {

// The first two values are those of PlgnEnvironment.
enum class ReminderKind : int { ProdVersion = 0, StageVersion = 1, UserMessages = 2 };

inline constexpr const char* LatestProdVersionInformedFlag = "latest-prod-version-informed";
inline constexpr const char* LatestStageVersionInformedFlag = "latest-stage-version-informed";
inline constexpr const char* UserMessagesLastPrintedAt = "user-messages-printed-at";

inline constexpr std::chrono::seconds LatestVersionInformThresh{21600};
inline constexpr std::chrono::seconds UserMessagePrintPeriod{43200};

bool messagePrintedRecently(sdk::plugin::PluginContext& context, ReminderKind kind);

// Whole seconds from the RFC 3339 time `stamp` to now (negative for a time
// ahead of now); nullopt for an empty or unparsable stamp.
std::optional<std::int64_t> secondsSince(std::string_view stamp);
// Now (or now + `ahead`) as an RFC 3339 time stamp in local time.
std::string timeStamp(std::chrono::seconds ahead = std::chrono::seconds{0});

// A failed lookup is remembered as "<time stamp> <URL asked>" (the URL
// without user information), so that a lookup at another address (a new
// endpoint or mirror) is not held back by it. failureMark is the entry for a failure now;
// secondsSinceFailure the whole seconds since the failure of `mark` when it was one at `url`.
std::string failureMark(std::string_view url);
std::optional<std::int64_t> secondsSinceFailure(std::string_view mark, std::string_view url);

}  // namespace cs
