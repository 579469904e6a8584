#include "plugin/reminder_throttle.h"

#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/clock.h"
#include "sdk/base/rfc3339.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/trace/url_user_info.h"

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
  // Whole seconds and the rest of each moment apart, so that moments far
  // apart (a stamp in the year 2999 reads as the clock's last moment) do
  // not overflow the clock's nanosecond count; the division cuts toward
  // zero as the distance in whole seconds should.
  constexpr std::int64_t perSecond = 1'000'000'000;
  const std::int64_t now =
      std::chrono::nanoseconds(sdk::ProcessClock().Now().time_since_epoch()).count();
  const std::int64_t then = std::chrono::nanoseconds(when->time_since_epoch()).count();
  std::int64_t whole = now / perSecond - then / perSecond;
  std::int64_t rest = now % perSecond - then % perSecond;  // within two seconds either way
  whole += rest / perSecond;
  rest %= perSecond;
  if (whole > 0 && rest < 0) --whole;
  if (whole < 0 && rest > 0) ++whole;
  return whole;
}

std::string timeStamp(std::chrono::seconds ahead) {
  return sdk::FormatRFC3339(sdk::ProcessClock().Now() + ahead);
}

// The configuration file is no place for a mirror's credentials: the mark
// names the address without its user information.
std::string failureMark(std::string_view url) {
  return timeStamp() + " " + sdk::trace::RemoveURLUserInfo(url);
}

std::optional<std::int64_t> secondsSinceFailure(std::string_view mark, std::string_view url) {
  const size_t blank = mark.find(' ');
  if (blank == std::string_view::npos ||
      mark.substr(blank + 1) != sdk::trace::RemoveURLUserInfo(url)) {
    return std::nullopt;
  }
  return secondsSince(mark.substr(0, blank));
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
