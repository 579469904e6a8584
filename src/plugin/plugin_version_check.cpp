/*
 * Compares the plug-in's own version with the newest published one and prints an update hint.
 * CheckPluginVersion picks the environment, getLatestPluginVersion answers from the plug-in
 * configuration or through lookUp, and messagePrintedRecently decides last whether the hint
 * appears. The configuration entries that keysOf names carry the state from one run to the next:
 * lookUp writes them after a success, getLatestPluginVersion keeps the failure entry. A failed
 * lookup ends in a trace line and version 0.0.0, which is never newer than the own 0.1.x, so
 * nothing is printed.
 */
#include "plugin/plugin_version_check.h"

#include <charconv>
#include <tuple>
#include <vector>

#include "build_settings.h"
#include "plugin/plugin_version.h"
#include "plugin/reminder_throttle.h"
#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/environment.h"
#include "sdk/base/rfc3339.h"
#include "sdk/base/text_parsing.h"
#include "sdk/json/codec.h"
#include "sdk/json/record_codec.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/client.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs {

namespace {

using sdk::plugin::VersionType;

// Plain pointers without ownership: keysOf fills them from string literals and constants, which
// live as long as the process.
struct EnvironmentKeys {
  const char* name;  // in trace lines
  const char* value;
  const char* checked;
  const char* failed;
  const char* informed;
  const char* updateCommand;
  ReminderKind reminder;
};

EnvironmentKeys keysOf(PlgnEnvironment environment) {
  if (environment == PlgnEnvironment::Stage) {
    return {"stage",
            LatestStageVersionValueFlag,
            LatestStageVersionCheckedFlag,
            LatestStageVersionFailedFlag,
            LatestStageVersionInformedFlag,
            kStageUpdateCommand,
            ReminderKind::StageVersion};
  }
  return {"prod",
          LatestProdVersionValueFlag,
          LatestProdVersionCheckedFlag,
          LatestProdVersionFailedFlag,
          LatestProdVersionInformedFlag,
          kProdUpdateCommand,
          ReminderKind::ProdVersion};
}

// One element of the repository's listing.
struct PublishedVersion {
  std::string version;
  std::string updated;
};

constexpr auto publishedVersionFields = [](auto& entry, auto& field) {
  field("version", entry.version);
  field("updated", entry.updated);
};

const sdk::json::RecordType& RecordTypeOf(const PublishedVersion*);
JSON_RECORD_TYPE(PublishedVersion, "PublishedVersion", publishedVersionFields)

// The listing document: an array of objects whose "version" is a text and
// whose "updated" is an RFC 3339 time (both may be missing or null); other
// members are ignored. Anything else is no listing.
sdk::Result<std::vector<PublishedVersion>> decodeListing(const std::string& body) {
  std::vector<PublishedVersion> listing;
  if (auto decoded = sdk::json::Decode(body, listing); !decoded) {
    return sdk::Error("the plugin list is not a list of versions: " + decoded.error().Text());
  }
  // An empty time passes because the member may be missing. One malformed time refuses the whole
  // listing, even on an entry that is not the last.
  for (const PublishedVersion& entry : listing) {
    if (!entry.updated.empty() && !sdk::ParseRFC3339(entry.updated)) {
      return sdk::Error("a plugin list time is not an RFC 3339 time");
    }
  }
  return listing;
}

std::string describe(const std::vector<PublishedVersion>& listing) {
  std::string text = "[";
  for (const auto& entry : listing) {
    // Longer than the opening bracket means an entry is already there, so blanks stand only
    // between entries: [{0.1.5 t1} {0.1.6 t2}].
    if (text.size() > 1) text += " ";
    text += "{" + entry.version + " " + entry.updated + "}";
  }
  return text + "]";
}

// The tuples compare from left to right, so 0.1.900 is older than 0.2.1: Minor decides before
// Build is looked at. Equal versions are not older.
bool olderThan(const VersionType& own, const VersionType& latest) {
  return std::tie(own.Major, own.Minor, own.Build) <
         std::tie(latest.Major, latest.Minor, latest.Build);
}

std::int64_t versionPart(std::string_view part) { return sdk::ParseInteger(part).value_or(0); }

// Asks the repository; the latest version, or the reason there is none.
sdk::Result<VersionType> lookUp(const std::string& url, const EnvironmentKeys& keys,
                                sdk::plugin::PluginConfig& config) {
  auto& trace = sdk::trace::Logger();
  trace.Printf("calling plugin list endpoint: {}", url);
  // The reminder must never hold up a command for long. The limit is this
  // request's alone: the endpoint check and token refreshes that use the
  // same client keep theirs.
  auto limited = std::make_shared<sdk::rest::HTTPClient>(
      sdk::rest::DefaultHTTPClient().WithTimeout(kPluginRepositoryTimeout));
  // A longer listing is refused as it arrives, not read whole first.
  limited->SetSuccessBodyLimit(kMaxPluginListingBytes);
  sdk::rest::Client client(limited);
  std::string body;
  const auto answer = client.Do(sdk::rest::NewRequest(url), sdk::rest::Target::Bytes(body));
  if (!answer.ok()) return answer.error();
  auto listing = decodeListing(body);
  if (!listing) return listing.error();
  trace.Printf("located cs versions: {}", describe(*listing));
  // back() needs at least one element. The versions are not compared with each other; the position
  // in the listing alone makes the last one the latest.
  if (listing->empty()) return sdk::Error("the plugin list is empty");
  const std::string& text = listing->back().version;
  // The same limit applies when the cache is read, so a longer text stored here would be dropped
  // by the next run.
  if (text.size() > kMaxVersionTextBytes) return sdk::Error("the latest version text is too long");
  auto latest = getVersion(text);
  // Writing only after a successful parse leaves the earlier value and lookup time in place when
  // the new text is bad. The emptied informed entry reads as no time in messagePrintedRecently, so
  // the reminder can appear in this same run.
  if (latest) {
    resources::SetConfig(keys.value, text, config);
    resources::SetConfig(keys.checked, timeStamp(), config);
    resources::SetConfig(keys.informed, "", config);
  }
  // Traced before the test below, so an unparsable version shows here as 0.0.0 and its error
  // follows from the caller.
  trace.Printf("latest {} version is {}", keys.name, latest.value_or(VersionType{}).String());
  if (!latest) return latest.error();
  return latest;
}

}  // namespace

std::string PluginListingURL(PlgnEnvironment environment) {
  const bool stage = environment == PlgnEnvironment::Stage;
  std::string url = sdk::Env().Get(stage ? kPluginStageRepoURLVariable : kPluginRepoURLVariable);
  if (!url.empty()) return url;
  return stage ? settings::PluginStageEndpoint : settings::PluginEndpointDefault;
}

sdk::Result<VersionType> getVersion(const std::string& text) {
  // Views into `text`, valid only while it lives; the numbers are taken from them before the
  // return.
  std::vector<std::string_view> parts;
  std::string_view rest = text;
  for (;;) {
    const size_t dot = rest.find('.');
    // Without a further dot, substr(0, npos) takes all that is left, so the last part is stored
    // before the loop ends. "1.2" gives two parts and "1.2.3." four, the last one empty; both are
    // refused below.
    parts.push_back(rest.substr(0, dot));
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  if (parts.size() != 3) return sdk::Error("could not parse version string");
  return VersionType{versionPart(parts[0]), versionPart(parts[1]), versionPart(parts[2])};
}

VersionType getLatestPluginVersion(sdk::plugin::PluginContext& context,
                                   PlgnEnvironment environment) {
  auto& trace = sdk::trace::Logger();
  auto& config = context.PluginConfig();
  const EnvironmentKeys keys = keysOf(environment);
  const std::string threshold = std::to_string(LatestVersionCheckThresh.count());

  std::string cached = resources::GetConfigWithDefault(keys.value, "", config);
  // Checked before the text is traced or parsed. Clearing the local copy as well makes the cache
  // test below fail and leads on to the lookup.
  if (cached.size() > kMaxVersionTextBytes) {
    trace.Printf("The cached {} version text is longer than {} bytes; dropped", keys.name,
                 kMaxVersionTextBytes);
    resources::SetConfig(keys.value, "", config);
    cached.clear();
  }
  const std::string checked = resources::GetConfigWithDefault(keys.checked, "", config);
  if (!cached.empty() && !checked.empty()) {
    trace.Printf("Located cached latest version: {} @ {}", cached, checked);
    if (const auto elapsed = secondsSince(checked)) {
      trace.Printf("Last cache check {}.  Threshold is {}", *elapsed, threshold);
      // A lookup 21599 seconds old still answers from the cache, one of 21600 seconds does not.
      if (*elapsed < LatestVersionCheckThresh.count()) {
        trace.Printf("Cache is still valid, returning value: {}", cached);
        // A cached text that does not parse is no error: control falls through to the lookup.
        if (auto version = getVersion(cached)) return *version;
      }
    }
  }

  const std::string url = PluginListingURL(environment);
  const std::string failedAt = resources::GetConfigWithDefault(keys.failed, "", config);
  if (const auto elapsed = secondsSinceFailure(failedAt, url);
      elapsed && *elapsed < LatestVersionCheckThresh.count()) {
    trace.Printf("Plugin list lookup failed {} seconds ago; next try after {} seconds", *elapsed,
                 threshold);
    // An expired cached version is not used as a substitute; 0.0.0 keeps the reminder quiet until
    // the next try is due.
    return VersionType{};
  }

  auto latest = lookUp(url, keys, config);
  if (!latest) {
    trace.Printf("Could not look up the latest {} version: {}", keys.name, latest.error().Text());
    // Marked here and not in lookUp, so that each of its error returns is recorded the same way.
    resources::SetConfig(keys.failed, failureMark(url), config);
    return VersionType{};
  }
  // Cleared only when there was a mark, which spares the usual successful lookup one configuration
  // write.
  if (!failedAt.empty()) resources::SetConfig(keys.failed, "", config);
  return *latest;
}

void CheckPluginVersion(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  const PlgnEnvironment environment = getEnvironment(context);
  const VersionType own = PluginVersion();
  const VersionType latest = getLatestPluginVersion(context, environment);
  if (!olderThan(own, latest)) return;
  const EnvironmentKeys keys = keysOf(environment);
  // Must stay the last test before Say: a false answer has already stored now as the time of
  // showing. Asked before the version comparison, it would start the six hours with nothing shown.
  // It also has to follow getLatestPluginVersion, which may empty the entry it reads.
  if (messagePrintedRecently(context, keys.reminder)) return;
  ui.Say("\nPlugin version %s is now available. To update run: %s\n",
         {sdk::terminal::EntityNameColor(latest.String()),
          sdk::terminal::CommandColor(keys.updateCommand)});
}

}  // namespace cs
