#include "plugin/plugin_version.h"

#include <cstdint>

#include "sdk/base/text_parsing.h"

namespace cs {

std::string DynamicBuildNumber;

namespace {

constexpr std::int64_t kDevelopmentBuild = 10000;

std::int64_t buildNumber() {
  const std::string& text = DynamicBuildNumber;
  if (text.empty()) return kDevelopmentBuild;
  // The build refuses a non-decimal build number at configure time, so a
  // bad one only comes from a test; treat it like a development build.
  return sdk::ParseInteger(text).value_or(kDevelopmentBuild);
}

}  // namespace

sdk::plugin::VersionType PluginVersion() { return {0, 1, buildNumber()}; }

}  // namespace cs
