#include "plugin/reminder_throttle.h"

#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/clock.h"
#include "sdk/base/rfc3339.h"
#include "sdk/plugin/plugin_context.h"

namespace cs {

namespace {

struct Throttle {
  const char* key;
  std::chrono::seconds period;
};

Throttle throttleOf(ReminderKind kind) {
  switch (kind) {
    case ReminderKind::StageVersion:
      return {LatestStageVersionInformedFlag, LatestVersionInformThresh};
    case ReminderKind::UserMessages:
      return {UserMessagesLastPrintedAt, UserMessagePrintPeriod};
    case ReminderKind::ProdVersion:
      break;
  }
  return {LatestProdVersionInformedFlag, LatestVersionInformThresh};
}

}  // namespace

std::optional<std::int64_t> secondsSince(std::string_view stamp) {
  if (stamp.empty()) return std::nullopt;
  const auto when = sdk::ParseRFC3339(stamp);
  if (!when) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(sdk::ProcessClock().Now() - *when)
      .count();
}

std::string timeStamp(std::chrono::seconds ahead) {
  return sdk::FormatRFC3339(sdk::ProcessClock().Now() + ahead);
}

bool messagePrintedRecently(sdk::plugin::PluginContext& context, ReminderKind kind) {
  const Throttle throttle = throttleOf(kind);
  auto& config = context.PluginConfig();
  const auto elapsed = secondsSince(resources::GetConfigWithDefault(throttle.key, "", config));
  if (elapsed && *elapsed < throttle.period.count()) return true;
  resources::SetConfig(throttle.key, timeStamp(), config);
  return false;
}

}  // namespace cs
