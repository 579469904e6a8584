// The update reminder: before a command, tell the user when a newer version
// of the plug-in is published in the host's plug-in repository.
//
// CheckPluginVersion(context, ui): with the environment E of the host's API
// endpoint, the own version V (the metadata's) and L = getLatestPluginVersion
// (context, E): when V is older than L (Major, then Minor, then Build) and
// messagePrintedRecently(context, E) answers false, Says
//   "\nPlugin version <L> is now available. To update run: <command>\n"
// (L in the entity colour, the command in the command colour; untranslated),
// which Say's own line end frames by an empty line above and below.
//
// getLatestPluginVersion(context, E), 0.0.0 when nothing is known:
// 1. a cached version text and lookup time, both non-empty, whose lookup is
//    less than LatestVersionCheckThresh (6 h, whole seconds) ago and whose
//    version parses, are used without asking;
// 2. otherwise the listing is fetched with a GET through the process default
//    HTTP client, whose overall time-out is set to 3 s here for the rest of
//    the process; the last element's "version" is the latest one. When it
//    parses, it is stored with the lookup time, and the informed time is
//    emptied so that the reminder is due at once. A failed request, an
//    undecodable document, an empty list or an unparsable last version
//    store nothing of the cache;
// 3. a failed lookup (any case of step 2 that stores nothing) records its
//    time and URL under the environment's "-failed" entry (failureMark),
//    and the same URL is not asked again while that time is less than
//    LatestVersionCheckThresh ago: an unreachable or silent repository costs
//    one command at most the 3 s once per period, not every command.
// Entries are read with GetConfigWithDefault (a variable of the same name
// wins) and written with SetConfig. Trace lines name each step.
//
// The listing URL of production is the build setting PluginEndpointDefault,
// of stage PluginStageEndpoint; VELMORA_CS_PLUGIN_REPO_URL and
// VELMORA_CS_PLUGIN_STAGE_REPO_URL, when set and non-empty, replace them.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "plugin/plugin_environment.h"
#include "sdk/base/result.h"
#include "sdk/plugin/plugin_metadata.h"
#include "sdk/terminal/ui.h"

namespace cs {

// Cache entries of the plug-in configuration.
inline constexpr const char* LatestProdVersionValueFlag = "latest-prod-version";
inline constexpr const char* LatestProdVersionCheckedFlag = "latest-prod-version-checked";
inline constexpr const char* LatestProdVersionFailedFlag = "latest-prod-version-failed";
inline constexpr const char* LatestStageVersionValueFlag = "latest-stage-version";
inline constexpr const char* LatestStageVersionCheckedFlag = "latest-stage-version-checked";
inline constexpr const char* LatestStageVersionFailedFlag = "latest-stage-version-failed";

inline constexpr std::chrono::seconds LatestVersionCheckThresh{21600};
inline constexpr std::chrono::seconds kPluginRepositoryTimeout{3};
// The largest listing read and the longest version text kept; more counts
// as a failed lookup (nothing stored; the transfer stops at the listing's
// limit), and a longer cached version text is dropped when read.
inline constexpr std::size_t kMaxPluginListingBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxVersionTextBytes = 64;

inline constexpr const char* kPluginRepoURLVariable = "VELMORA_CS_PLUGIN_REPO_URL";
inline constexpr const char* kPluginStageRepoURLVariable = "VELMORA_CS_PLUGIN_STAGE_REPO_URL";

inline constexpr const char* kProdUpdateCommand = "vk plugin update container-service -r Velmora";
inline constexpr const char* kStageUpdateCommand = "vk plugin update container-service -r stage";

void CheckPluginVersion(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

sdk::plugin::VersionType getLatestPluginVersion(sdk::plugin::PluginContext& context,
                                                PlgnEnvironment environment);

// "1.2.3" -> 1.2.3. Exactly three parts separated by "." or the error
// "could not parse version string"; a part that is not a decimal integer
// counts as 0.
sdk::Result<sdk::plugin::VersionType> getVersion(const std::string& text);

// The listing URL of the environment (variable first, then the setting).
std::string PluginListingURL(PlgnEnvironment environment);

}  // namespace cs
