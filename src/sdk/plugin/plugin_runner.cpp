#include "sdk/plugin/plugin_runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "sdk/i18n/translate.h"
#include "sdk/plugin/fatal_error.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"

namespace sdk::plugin {

namespace {

// A failed write (a closed pipe, a full disk) is not the plug-in's concern:
// the host reads what arrived and the exit status stays 0.
void writeMetadata(Plugin& plugin) {
  const std::string json = ToJson(plugin.GetMetadata());
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fflush(stdout);
}

// Before the plug-in's Run takes over there is no failure handler yet, so a
// fatal error here (an unreadable host configuration) ends the process the
// same way the run sequence would: its text on standard output, then exit.
[[noreturn]] void endWith(const std::string& text, int status) {
  if (!text.empty()) std::fprintf(stdout, "%s\n", text.c_str());
  std::fflush(stdout);
  std::exit(status);
}

void runCommand(Plugin& plugin, const std::vector<std::string>& args) {
  std::unique_ptr<PluginContext> context = GetPluginContext(plugin.Name());
  try {
    // The SDK's own messages ("OK", "FAILED", prompts) follow the host's
    // locale from here on; the metadata query stays English.
    if (auto selected = i18n::SelectLocale(context->Locale()); !selected) {
      endWith(selected.error().Text(), 1);
    }
    terminal::SetHostColorSetting(context->ColorEnabled());
  } catch (const FatalError& error) {
    endWith(error.Text(), error.ExitStatus());
  }
  plugin.Run(*context, args);
}

}  // namespace

bool IsMetadataQuery(const std::vector<std::string>& args) {
  return args.size() == 1 && args.front() == kMetadataQuery;
}

void Run(Plugin& plugin, const std::vector<std::string>& args) {
  if (IsMetadataQuery(args)) {
    writeMetadata(plugin);
  } else {
    runCommand(plugin, args);
  }
}

void Start(Plugin& plugin, int argc, const char* const* argv) {
  std::vector<std::string> args;
  if (argc > 1) args.assign(argv + 1, argv + argc);
  Run(plugin, args);
}

}  // namespace sdk::plugin
