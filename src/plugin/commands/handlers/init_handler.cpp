/*
 * Chooses the service endpoint, checks it by importing configuration from it and records it in the
 * plug-in settings. ValidateZorvanEndpoint does this in one of two orders: store then probe, or
 * probe through an environment variable then store. It saves the host's API endpoint along with
 * the service endpoint, and IsNewLogin later compares that saved value with the current one. The
 * init command runs the check first and then sets the flag that IsInit reads.
 */
#include "plugin/commands/handlers/init_handler.h"

#include "build_settings.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/commands/output/failure.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/cause_line.h"
#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/bool_text.h"
#include "sdk/base/environment.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/url.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

struct RegionRow {
  const char* platformHost;
  const char* serviceURL;
};

// Matched in this order; the first row whose host name the host's API
// endpoint contains wins.
constexpr RegionRow kRegionTable[] = {
    {settings::PlatformAPIHostUSSouth, settings::ServiceURLUSSouth},
    {settings::StagingAPIHost, settings::ServiceURLStaging},
    {settings::PlatformAPIHostEUDE, settings::ServiceURLEUCentral},
    {settings::PlatformAPIHostUK, settings::ServiceURLUKSouth},
    {settings::PlatformAPIHostSydney, settings::ServiceURLAPSouth},
};

}  // namespace

std::string ServiceEndpointForRegion(std::string_view apiEndpoint) {
  for (const auto& row : kRegionTable) {
    std::string_view host = row.platformHost;
    // An empty host name has to be skipped, because searching for an empty string succeeds at
    // position 0 and that row would match every endpoint.
    if (!host.empty() && apiEndpoint.find(host) != std::string_view::npos) return row.serviceURL;
  }
  // With no matching row the empty result fails the "https" test in ValidateZorvanEndpoint, so the
  // command ends there unless insecure endpoints are allowed.
  return "";
}

bool ValidateZorvanEndpoint(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                            std::string endpoint, Insecure insecure, Quiet quiet,
                            StoreEndpoint store) {
  using sdk::terminal::EntityNameColor;
  auto& config = context.PluginConfig();
  if (!endpoint.empty()) {
    if (endpoint.substr(0, 4) != "http") endpoint = "https://" + endpoint;
    if (quiet == Quiet::No) {
      ui.Say("Using user provided API endpoint: %s",
             {EntityNameColor(sdk::rest::RedactURLPassword(endpoint))});
    }
  } else {
    endpoint = ServiceEndpointForRegion(context.APIEndpoint());
    if (quiet == Quiet::No) ui.Say("Using default API endpoint: %s", {EntityNameColor(endpoint)});
  }
  if (endpoint.find("https") == std::string::npos && insecure != Insecure::Allowed) {
    FailWithError(i18n::T("Insecure endpoint requires the --insecure flag. Endpoint is:") + " " +
                      sdk::rest::RedactURLPassword(endpoint),
                  ui);
  }
  if (store == StoreEndpoint::kOnSuccess) {
    // The check reads the endpoint from the environment first; the stored
    // settings change only once it answered, so a service that is down for
    // a moment costs this one command, not the endpoint chosen with init.
    auto& env = sdk::Env();
    // Kept as an optional so that a variable that was not set is unset again after a failure,
    // rather than left behind as an empty one.
    const auto previous = env.Lookup(kCSEndpointKey);
    env.Set(kCSEndpointKey, endpoint);
    if (auto probe = resources::ImportConfigFromZorvanAPI(config); !probe) {
      // The restore has to come before FailWithError, which ends the command. On success the
      // variable is not restored and keeps the new endpoint for the rest of the process.
      previous ? env.Set(kCSEndpointKey, *previous) : env.Unset(kCSEndpointKey);
      sdk::trace::Logger().Println("Endpoint check failed for:", endpoint);
      FailWithError(resources::WithLine(i18n::T("Could not access endpoint"),
                                        resources::CauseLine(probe.error())),
                    ui);
    }
    resources::SetConfig(kVKEndpointKey, context.APIEndpoint(), config);
    resources::SetConfig(kCSEndpointKey, endpoint, config);
    if (quiet == Quiet::No) ui.Ok();
    return true;
  }
  // The probe receives no endpoint, only the settings, so they must hold the new one before it
  // runs.
  resources::SetConfig(kVKEndpointKey, context.APIEndpoint(), config);
  resources::SetConfig(kCSEndpointKey, endpoint, config);
  if (auto probe = resources::ImportConfigFromZorvanAPI(config); !probe) {
    // The key's own name serves as the marker value. The host endpoint written above stays, so
    // only the service endpoint is replaced.
    resources::SetConfig(kCSEndpointKey, kCSEndpointKey, config);
    sdk::trace::Logger().Println("New endpoint is:", endpoint);
    FailWithError(resources::WithLine(i18n::T("Could not access endpoint"),
                                      resources::CauseLine(probe.error())),
                  ui);
  }
  if (quiet == Quiet::No) ui.Ok();
  return true;
}

bool IsNewLogin(sdk::plugin::PluginContext& context) {
  // When nothing is stored yet, the default "" differs from any non-empty host endpoint, so a
  // first run counts as a new login.
  return resources::GetConfigWithDefault(kVKEndpointKey, "", context.PluginConfig()) !=
         context.APIEndpoint();
}

bool IsInit(sdk::plugin::PluginContext& context) {
  auto value = sdk::ParseBoolText(
      resources::GetConfigWithDefault(kManualInitKey, "false", context.PluginConfig()));
  // Text that does not parse as a boolean counts as false.
  return value.value_or(false);
}

void InitHandler::init(const ParseContext& parseContext) {
  const std::string host = parseContext.String(flags::kHost);
  const bool insecure = parseContext.Bool(flags::kInsecure);
  // A failed check ends the command here, so the two settings below change only after the endpoint
  // has answered.
  ValidateZorvanEndpoint(context_, ui_, host, insecure ? Insecure::Allowed : Insecure::Refused,
                         Quiet::No);
  auto& config = context_.PluginConfig();
  resources::SetConfig(kManualInitKey, "true", config);
  resources::SetConfig(kIsDedicatedKey, "", config);
}

}  // namespace cs::commands
