#include "plugin/user_messages.h"

#include "model/json_codec.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/reminder_throttle.h"
#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/clock.h"
#include "sdk/base/rfc3339.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs {

namespace {

// The list as the cache keeps it: a compact JSON array, "[]" when empty.
// Encoding cannot fail: invalid UTF-8 in a text is written as U+FFFD.
std::string encode(const std::vector<model::UserMessage>& messages) {
  if (messages.empty()) return "[]";  // the writer gives an empty list as null
  return model::Encode(messages);
}

// A list the service may show: at most kMaxMessages of at most
// kMaxMessageBytes each.
sdk::Status withinBounds(const std::vector<model::UserMessage>& messages) {
  if (messages.size() > kMaxMessages) {
    return sdk::Error("the service sent " + std::to_string(messages.size()) +
                      " user messages, more than " + std::to_string(kMaxMessages));
  }
  for (const auto& message : messages) {
    if (message.Message.size() + message.ID.size() > kMaxMessageBytes) {
      return sdk::Error("a user message is longer than " + std::to_string(kMaxMessageBytes) +
                        " bytes");
    }
  }
  return sdk::Ok();
}

bool cacheIsFresh(const std::string& expiresAt) {
  const auto until = sdk::ParseRFC3339(expiresAt);
  return until && sdk::ProcessClock().Now() < *until;
}

}  // namespace

std::vector<model::UserMessage> getMessages(sdk::plugin::PluginContext& context) {
  auto& trace = sdk::trace::Logger();
  auto& config = context.PluginConfig();

  std::string cached = resources::GetConfigWithDefault(UserMessagesCacheKey, "", config);
  if (cached.size() > kMaxMessageListBytes) {
    trace.Printf("The cached user messages hold {} bytes, more than {}; dropped", cached.size(),
                 kMaxMessageListBytes);
    resources::SetConfig(UserMessagesCacheKey, "", config);
    cached.clear();
  }
  const std::string expiresAt =
      resources::GetConfigWithDefault(UserMessagesCacheExpiresAt, "", config);
  if (!cached.empty() && !expiresAt.empty() && cacheIsFresh(expiresAt)) {
    trace.Println("Using cached user messages");
    std::vector<model::UserMessage> messages;
    if (model::Decode(cached, messages)) return messages;
  }

  // Within the pause after a failed fetch only the address is needed; the
  // service client is made when the service is asked.
  if (const auto elapsed =
          secondsSinceFailure(resources::GetConfigWithDefault(UserMessagesFailedAt, "", config),
                              commands::EndpointBaseURL(context));
      elapsed && *elapsed < UserMessagesCacheExpiresPeriod.count()) {
    trace.Printf("Fetching the user messages failed {} seconds ago; next try after {} seconds",
                 *elapsed, UserMessagesCacheExpiresPeriod.count());
    return {};
  }

  auto endpoint = commands::MakeEndpoint(context);

  endpoint->LimitRequestTime(kMessagesTimeout);
  // A longer list is refused as it arrives, not read whole first.
  endpoint->LimitSuccessBody(kMaxMessageListBytes);
  auto fetched = endpoint->Account().GetMessages();
  if (fetched) {
    if (auto bounded = withinBounds(*fetched); !bounded) fetched = bounded.error();
  }
  if (!fetched) {
    trace.Printf("Could not fetch the user messages: {}", fetched.error().Text());
    resources::SetConfig(UserMessagesFailedAt, failureMark(endpoint->BaseURL()), config);
    return {};
  }
  resources::SetConfig(UserMessagesCacheExpiresAt, timeStamp(UserMessagesCacheExpiresPeriod),
                       config);
  const std::string encoded = encode(*fetched);
  if (encoded.size() > kMaxMessageListBytes) {
    trace.Printf("The user messages hold {} bytes, more than {}", encoded.size(),
                 kMaxMessageListBytes);
    resources::SetConfig(UserMessagesFailedAt, failureMark(endpoint->BaseURL()), config);
    return {};
  }
  if (encoded != cached) resources::SetConfig(UserMessagesLastPrintedAt, "", config);
  resources::SetConfig(UserMessagesCacheKey, encoded, config);
  if (!resources::GetConfigWithDefault(UserMessagesFailedAt, "", config).empty()) {
    resources::SetConfig(UserMessagesFailedAt, "", config);
  }
  return std::move(*fetched);
}

void CheckMessages(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  const auto messages = getMessages(context);
  if (messages.empty()) return;
  if (messagePrintedRecently(context, ReminderKind::UserMessages)) return;
  for (const auto& message : messages) {
    ui.Say("%s\n", {sdk::terminal::CommandColor(message.Message)});
  }
}

}  // namespace cs
