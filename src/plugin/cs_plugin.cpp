#include "plugin/cs_plugin.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "build_settings.h"
#include "plugin/i18n/detector.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/command_table.h"
#include "plugin/models/help_template.h"
#include "plugin/plugin_version_check.h"
#include "plugin/run_sequence.h"
#include "plugin/user_messages.h"
#include "sdk/base/text_parsing.h"
#include "sdk/plugin/plugin_context.h"

namespace cs {

sdk::plugin::PluginMetadata CsPlugin::GetMetadata() {
  return {.Name = std::string(kPluginName),
          .Version = PluginVersion(),
          .MinCliVersion = kMinCliVersion,
          .Namespaces = models::Namespaces(),
          .Commands = models::GetPluginCommandDefinition()};
}

std::string CsPlugin::Name() { return std::string(kPluginName); }

CsPlugin::CsPlugin() = default;
CsPlugin::~CsPlugin() = default;

void CsPlugin::CheckMessages(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  cs::CheckMessages(context, ui);
}

void CsPlugin::CheckPluginVersion(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  cs::CheckPluginVersion(context, ui);
}

void CsPlugin::Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) {
  // Before anything is translated: the command table is built on first use
  // and keeps the texts of the locale it was built in. The context has read
  // the host's setting already, for the toolkit's own messages.
  if (auto translator = i18n::Init(context.Locale(), i18n::OSLocaleDetector()); !translator) {
    std::fprintf(stderr, "%s\n", translator.error().Text().c_str());
    std::exit(1);
  }
  if (!ui_) ui_ = sdk::terminal::NewStdUI();
  const RunHooks hooks{
      [this](auto& hookContext, auto& ui) { CheckMessages(hookContext, ui); },
      [this](auto& hookContext, auto& ui) { CheckPluginVersion(hookContext, ui); }};
  const int status = RunSequence(context, *ui_, args, hooks);
  if (status != 0) {
    ui_->Writer().flush();
    std::fflush(stdout);
    std::exit(status);
  }
}

}  // namespace cs
