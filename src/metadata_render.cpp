// Build-time renderer of the metadata answer: prints what `SendMetadata`
// answers for one locale (argv[1]), so the program can carry the answers of
// every locale as ready bytes (prebuilt_metadata.h). The metadata depends on
// nothing of the run-time environment but the locale.
#include <cstdio>
#include <string>

#include "build_settings.h"
#include "plugin/cs_plugin.h"
#include "plugin/i18n/detector.h"
#include "plugin/i18n/translate.h"
#include "sdk/plugin/plugin_metadata.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LOCALE\n", argv[0]);
    return 2;
  }
  if (auto translator = cs::i18n::Init(std::string_view(argv[1]), cs::i18n::OSLocaleDetector());
      !translator) {
    std::fprintf(stderr, "%s\n", translator.error().Text().c_str());
    return 1;
  }
  cs::DynamicBuildNumber = settings::PluginBuildNumber;
  cs::CsPlugin plugin;
  const std::string json = sdk::plugin::ToJson(plugin.GetMetadata());
  std::fwrite(json.data(), 1, json.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
