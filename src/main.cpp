// Process entry of the container-service plug-in.
//
// The metadata query writes the answer rendered at build time for the
// chosen locale: no catalog is unpacked and no command table is built. The
// host's locale setting is read through a reader that ignores errors: a
// broken host configuration must not keep the host from learning the
// plug-in's metadata; a command run reports it when it builds its context.
//
// Shell completion asks for the cached cluster names (CachedClusterNames):
// a file read, no request, no context.
//
// A command run reads the host's locale once, with its context, and the
// plug-in takes its texts' locale from there (CsPlugin::Run).
//
// Standard streams left closed by the parent are reopened on /dev/null
// before anything is opened; a closed standard output fails the output
// stream, so a command run ends with its "could not be written" line.
#include <cstdio>
#include <iostream>
#include <string_view>

#include "build_settings.h"
#include "plugin/cs_plugin.h"
#include "plugin/i18n/detector.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/cluster_name_cache.h"
#include "prebuilt_metadata.h"
#include "sdk/base/standard_streams.h"
#include "sdk/configuration/core_config.h"
#include "sdk/plugin/plugin_runner.h"

namespace {

std::string hostLocale() {
  return sdk::configuration::NewCoreConfig([](const sdk::Error&) {})->Locale();
}

}  // namespace

int main(int argc, char** argv) {
  if (sdk::KeepStandardStreamsOpen().output) std::cout.setstate(std::ios::badbit);
  if (argc >= 2 && std::string_view(argv[1]) == cs::resources::kClusterNamesQuery) {
    if (argc == 4 && std::string_view(argv[2]) == "bash") {
      return cs::resources::PrintCachedClusterNames(cs::kPluginName,
                                                    cs::resources::NameForm::kBashWords, argv[3]);
    }
    if (argc == 2) return cs::resources::PrintCachedClusterNames(cs::kPluginName);
  }
  if (argc == 2 && std::string_view(argv[1]) == sdk::plugin::kMetadataQuery) {
    // A locale without a catalog gets English, as the translator would.
    const std::string locale = cs::i18n::chooseLocale(hostLocale(), cs::i18n::OSLocaleDetector());
    auto answer = cs::PrebuiltMetadata(locale);
    if (!answer) answer = cs::PrebuiltMetadata("en_US");
    if (answer) {
      // A failed write is not the plug-in's concern (see plugin_runner).
      std::fwrite(answer->data(), 1, answer->size(), stdout);
      std::fflush(stdout);
      return 0;
    }
    // No prepared answer: the plug-in renders it, in the same locale.
    if (auto translator = cs::i18n::Init(locale, cs::i18n::OSLocaleDetector()); !translator) {
      std::fprintf(stderr, "%s\n", translator.error().Text().c_str());
      return 1;
    }
  }
  cs::DynamicBuildNumber = settings::PluginBuildNumber;
  cs::CsPlugin plugin;
  sdk::plugin::Start(plugin, argc, argv);
  return 0;
}
