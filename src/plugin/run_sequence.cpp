#include "plugin/run_sequence.h"

#include <charconv>
#include <exception>
#include <iostream>
#include <memory>
#include <ostream>

#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"
#include "plugin/commands/handlers/init_handler.h"
#include "plugin/commands/host_cli/host_cli_runner.h"
#include "plugin/commands/output/argument_search.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/command_flags.h"
#include "plugin/resources/endpoint_settings.h"
#include "plugin/resources/service_transport.h"
#include "sdk/base/environment.h"
#include "sdk/base/text_parsing.h"
#include "sdk/plugin/fatal_error.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/http_client.h"
#include "sdk/terminal/control_text.h"
#include "sdk/terminal/ui.h"
#include "sdk/trace/logger.h"

namespace cs {

namespace {

using commands::Insecure;

void installTraceLogger(sdk::plugin::PluginContext& context) {
  std::string setting = sdk::Env().Get("VELMORA_TRACE");
  if (setting.empty()) setting = context.Trace();
  sdk::trace::SetLogger(sdk::trace::NewLogger(setting));
}

void closeTraceLogger() {
  if (auto* closer = dynamic_cast<sdk::trace::Closer*>(&sdk::trace::Logger())) {
    (void)closer->Close();
  }
}

void autoInit(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  auto& trace = sdk::trace::Logger();
  auto& config = context.PluginConfig();
  trace.Println("Performing auto-init");
  if (commands::IsNewLogin(context)) {
    resources::SetConfig(commands::kManualInitKey, "false", config);
    trace.Println("New login");
  }
  std::string endpoint;
  Insecure insecure = Insecure::Refused;
  if (commands::IsInit(context)) {
    endpoint = resources::GetConfigWithDefault(commands::kCSEndpointKey, "", config);
    trace.Printf("Retained endpoint: {}", endpoint);
    // A failed endpoint check leaves the key's own name as the endpoint.
    if (endpoint == commands::kCSEndpointKey) endpoint.clear();
    insecure = Insecure::Allowed;
  }
  trace.Printf("Validate endpoint: {}", endpoint);
  commands::ValidateZorvanEndpoint(context, ui, endpoint, insecure, commands::Quiet::Yes,
                                   commands::StoreEndpoint::kOnSuccess);
}

// The line asks for the general help or one command's help, and nothing else.
bool isHelpRequest(const commands::CliApp& app, const std::vector<std::string>& args) {
  auto outcome = commands::ParseCommandLine(app.commands, args);
  return std::holds_alternative<commands::ShowGeneralHelp>(outcome) ||
         std::holds_alternative<commands::ShowCommandHelp>(outcome);
}

int failWithText(const std::string& text, sdk::terminal::UI& ui, int status = 1) {
  if (auto requested = ExitStatusFromText(text)) return *requested;
  // Failure texts can quote the service or a file.
  ui.Writer() << sdk::terminal::EscapeControls(text) << "\n";
  ui.Writer().flush();
  return status;
}

}  // namespace

std::optional<int> ExitStatusFromText(const std::string& text) {
  auto value = sdk::ParseInteger(text);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

namespace {

int runSteps(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
             const std::vector<std::string>& args, const RunHooks& hooks, std::ostream& errors) {
  try {
    installTraceLogger(context);
    // The endpoint check, token refreshes and the plug-in listing go through
    // the default client: the same deadlines as the service calls, so no
    // silent or dripping server holds a command longer than about that.
    const auto seconds = resources::GetResourceTimeout();
    if (seconds >= 1) {
      sdk::rest::SetDefaultTransportOptions(resources::ServiceTransportOptions(seconds));
    }
    // Their overall limit and retries too; the update check bounds its own
    // request tighter without changing this client.
    sdk::rest::DefaultHTTPClient().SetTimeout(resources::OverallRequestLimit(seconds));
    sdk::rest::DefaultHTTPClient().SetRetryPolicy(resources::ServiceRetryPolicy());
    // Each run of the host CLI gets the same limit as a stalled request.
    commands::SetHostCLITimeLimit(
        std::chrono::seconds(seconds >= 1 ? seconds : resources::kDefaultResourceTimeoutSeconds));
    commands::CliApp app = commands::GetCLIApp(context, ui);
    // Help is read from the command table alone: it works offline and
    // leaves every file as it was.
    const bool help = !args.empty() && isHelpRequest(app, args);
    if (!help && !args.empty() && args.front() != "init") autoInit(context, ui);
    using models::flags::kExport;
    using models::flags::kJson;
    using models::flags::kQuiet;
    if (!help && !commands::IsFlag(kExport, args) && !commands::IsFlag(kQuiet, args)) {
      // Standard output of a --json run is the document alone.
      std::unique_ptr<sdk::terminal::UI> aside;
      if (commands::IsFlag(kJson, args)) aside = sdk::terminal::NewUI(std::cin, errors);
      sdk::terminal::UI& housekeeping = aside ? *aside : ui;
      if (hooks.checkMessages) hooks.checkMessages(context, housekeeping);
      if (hooks.checkPluginVersion) hooks.checkPluginVersion(context, housekeeping);
    }
    std::vector<std::string> argv{"kube"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = app.Run(argv);
    ui.Writer().flush();
    if (status != 0) return status;
  } catch (const commands::CommandFailure&) {
    return failWithText("", ui);
  } catch (const sdk::plugin::FatalError& error) {
    return failWithText(error.Text(), ui, error.ExitStatus());
  } catch (const std::exception& error) {
    return failWithText(error.what(), ui);
  }
  return 0;
}

}  // namespace

int RunSequence(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                const std::vector<std::string>& args, const RunHooks& hooks, std::ostream& errors) {
  int status = 0;
  {
    sdk::plugin::PluginConfigBatch batch(context.PluginConfig());
    status = runSteps(context, ui, args, hooks, errors);
  }
  // Output that never arrived is a failed command, however it ended.
  ui.Writer().flush();
  if (ui.Writer().fail()) {
    errors << i18n::T(
                  "The output could not be written: standard output is closed, full or "
                  "failing.")
           << "\n";
    errors.flush();
    return 1;
  }
  if (status == 0) closeTraceLogger();
  return status;
}

}  // namespace cs
