/*
 * Shows or changes the service endpoint and manages the account's API key and infrastructure
 * credentials. The api command works on the plug-in settings alone: it writes the new values first
 * and then probes, because the probe takes its endpoint from those settings. The other operations
 * check for an account, make an endpoint and perform a single service call. Failures end the
 * command at once, so OK is reached only after success.
 */
#include "plugin/commands/handlers/auth_handler.h"

#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/handlers/init_handler.h"
#include "plugin/commands/output/confirm_operation.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/commands/output/translate_filled.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/cause_line.h"
#include "plugin/resources/endpoint_settings.h"
#include "plugin/resources/service_api.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/url.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

void AuthHandler::api(const ParseContext& parseContext) {
  auto& config = context_.PluginConfig();
  const auto& args = parseContext.Args();
  if (args.size() > 1) FailWithUsage(parseContext, ui_);
  if (args.empty()) {
    // The blank column titles leave a table of plain name and value pairs. Each value falls back
    // to its default when the setting is absent, so the table can be shown before an endpoint was
    // ever stored.
    auto table = ui_.Table({"", ""});
    table->Add(
        {i18n::T("API Endpoint:"), sdk::rest::RedactURLPassword(resources::GetConfigWithDefault(
                                       kCSEndpointKey, resources::APIEndpointDefault(), config))});
    table->Add({"API Version:",
                resources::GetConfigWithDefault(kAPIVersionKey, kAPIVersionDefault, config)});
    table->Add(
        {"Skip SSL Validation:", resources::GetConfigWithDefault(kSkipSSLKey, "false", config)});
    table->Print();
    return;
  }

  const std::string& endpoint = args.front();
  // The endpoint as shown: a password in its user information never reaches
  // the terminal.
  const std::string shown = sdk::rest::RedactURLPassword(endpoint);
  if (endpoint.substr(0, 5) != "https") {
    if (!parseContext.Bool(flags::kInsecure)) {
      FailWithError(
          TranslateFilled(
              "Endpoint insecure requires --insecure argument to attempt to connect, endpoint is "
              "{{.Endpoint}}",
              {{"Endpoint", shown}}),
          ui_);
    }
    ui_.Say(i18n::T("Insecure argument present..."));
  }
  ui_.Say(TranslateStyled("Setting api endpoint to {{.Endpoint}}...",
                          {{"Endpoint", sdk::terminal::EntityNameColor(shown)}}));
  // Both settings are rewritten on each change of endpoint: leaving out the SSL flag stores false,
  // and leaving out the version stores the default, whatever was set before.
  resources::SetConfig(kSkipSSLKey, parseContext.Bool(flags::kSkipSSLValidation), config);
  const std::string version = parseContext.String(flags::kAPIVersion);
  resources::SetConfig(kAPIVersionKey, version.empty() ? kAPIVersionDefault : version, config);
  // An empty argument stands for the default endpoint; its failure marker is
  // then the empty text instead of the key's name.
  std::string stored = endpoint;
  std::string failureMarker = kCSEndpointKey;
  if (stored.empty()) {
    stored = resources::APIEndpointDefault();
    failureMarker.clear();
  }
  resources::SetConfig(kCSEndpointKey, stored, config);
  // The probe receives only the settings, so the endpoint has to be stored before this call. On
  // failure the marker replaces the endpoint just written, while the SSL and version settings are
  // not touched here.
  if (auto probe = resources::ImportConfigFromZorvanAPI(config); !probe) {
    resources::SetConfig(kCSEndpointKey, failureMarker, config);
    sdk::trace::Logger().Println("Endpoint is:", endpoint);
    FailWithError(resources::WithLine(i18n::T("Could not access endpoint"),
                                      resources::CauseLine(probe.error())),
                  ui_);
  }
  ui_.Ok();
}

void AuthHandler::apiKeyReset(const ParseContext& parseContext) {
  AssertConfigured(context_, ui_);
  // The confirmation comes before the endpoint is made, so no request is under way while the user
  // decides.
  ConfirmOperation("Reset account API key?", parseContext, ui_);
  auto endpoint = MakeEndpoint(context_, "", "");
  if (auto reset = endpoint->Account().ResetAPIKey(); !reset) FailWithError(reset.error(), ui_);
  ui_.Ok();
}

void AuthHandler::credentialsSet(const ParseContext& parseContext) {
  AssertConfigured(context_, ui_);
  const std::string username =
      GetRequiredString(flags::kInfrastructureUsername, std::nullopt, parseContext, ui_);
  const std::string apiKey =
      GetRequiredString(flags::kInfrastructureAPIKey, std::nullopt, parseContext, ui_);
  // SetCredentials takes no arguments: the credentials reach the service through the endpoint
  // built with them here. The other operations build theirs with empty ones.
  auto endpoint = MakeEndpoint(context_, username, apiKey);
  if (auto set = endpoint->Account().SetCredentials(); !set) FailWithError(set.error(), ui_);
  ui_.Ok();
}

void AuthHandler::credentialsUnset(const ParseContext&) {
  AssertConfigured(context_, ui_);
  auto endpoint = MakeEndpoint(context_, "", "");
  if (auto unset = endpoint->Account().UnsetCredentials(); !unset)
    FailWithError(unset.error(), ui_);
  ui_.Ok();
}

}  // namespace cs::commands
