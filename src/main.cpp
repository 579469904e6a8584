// Process entry of the container-service plug-in.
//
// Before anything else the plug-in translator picks its locale, so that the
// command table (built on first use) holds texts in the user's language.
// The host's locale setting is read through a reader that ignores errors: a
// broken host configuration must not keep the host from learning the
// plug-in's metadata; a command run reports it when it builds its context.
#include <cstdio>

#include "build_settings.h"
#include "plugin/cs_plugin.h"
#include "plugin/i18n/detector.h"
#include "plugin/i18n/translate.h"
#include "sdk/configuration/core_config.h"
#include "sdk/plugin/plugin_runner.h"

namespace {

std::string hostLocale() {
  return sdk::configuration::NewCoreConfig([](const sdk::Error&) {})->Locale();
}

}  // namespace

int main(int argc, char** argv) {
  if (auto translator = cs::i18n::Init(hostLocale, cs::i18n::OSLocaleDetector()); !translator) {
    std::fprintf(stderr, "%s\n", translator.error().Text().c_str());
    return 1;
  }
  cs::DynamicBuildNumber = settings::PluginBuildNumber;
  cs::CsPlugin plugin;
  sdk::plugin::Start(plugin, argc, argv);
  return 0;
}
