// The service's user messages (message of the day), shown before a command.
//
// CheckMessages(context, ui): the list of getMessages; when it is empty
// nothing happens (the showing time stays as it is); when
// messagePrintedRecently(context, UserMessages) answers false, every
// message is Said in list order as "<message in the command colour>\n", so
// each is followed by an empty line. Texts are shown untranslated (the
// terminal UI shows control characters in a visible form).
//
// getMessages(context), empty on any failure:
// 1. a cached list and expiry time, both non-empty, with now before the
//    expiry and the list decoding, are used without asking (trace "Using
//    cached user messages");
// 2. otherwise the service is asked (GetMessages of a service client made
//    from the context, without infrastructure credentials, whose requests
//    are limited to kMessagesTimeout overall). After an answer the expiry
//    becomes now + UserMessagesCacheExpiresPeriod; a list whose compact
//    JSON differs from the cached text empties the showing time, so a
//    changed list is shown at once; the JSON is stored as the new cache;
// 3. a failed request changes none of the cache, records its time and the
//    service's base URL under UserMessagesFailedAt (failureMark), and the
//    same service is not asked again while that time is less than
//    UserMessagesCacheExpiresPeriod ago: a silent service costs one command
//    at most kMessagesTimeout per period.
// Entries are read with GetConfigWithDefault (a variable of the same name
// wins) and written with SetConfig. Time comes from sdk::ProcessClock().
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "model/user_message.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs {

inline constexpr const char* UserMessagesCacheKey = "user-messages";
inline constexpr const char* UserMessagesCacheExpiresAt = "user-messages-expires-at";
inline constexpr const char* UserMessagesFailedAt = "user-messages-failed-at";

inline constexpr std::chrono::seconds UserMessagesCacheExpiresPeriod{300};
inline constexpr std::chrono::seconds kMessagesTimeout{3};
// What a message list may hold; a larger answer counts as a failed fetch
// and nothing of it is stored or shown (its transfer stops once the body
// passes kMaxMessageListBytes), and a cached list beyond the limit is
// dropped when read.
inline constexpr std::size_t kMaxMessageListBytes = std::size_t{64} << 10;
inline constexpr std::size_t kMaxMessages = 20;
inline constexpr std::size_t kMaxMessageBytes = std::size_t{4} << 10;

void CheckMessages(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

std::vector<model::UserMessage> getMessages(sdk::plugin::PluginContext& context);

}  // namespace cs
