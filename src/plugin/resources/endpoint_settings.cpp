/*
 * Resolves the service's base URL from layered settings and probes it over HTTP. Lookups go
 * through GetConfigWithDefault and nothing is cached here, so a changed endpoint or version takes
 * effect on the next call. SetConfig writes both layers that lookup reads.
 * ImportConfigFromZorvanAPI builds its request from the result, so settings have to be stored
 * before the probe runs.
 */
#include "plugin/resources/endpoint_settings.h"

#include <fmt/format.h>

#include "build_settings.h"
#include "model/velmora_config.h"
#include "sdk/base/environment.h"
#include "sdk/rest/client.h"
#include "sdk/rest/request.h"
#include "sdk/trace/logger.h"

namespace cs::resources {

namespace {

std::string textOf(const sdk::plugin::ConfigValue& value) {
  // Values without a plain text form become their JSON, so SetConfig has a string for the
  // environment either way.
  if (auto text = sdk::plugin::ConfigValueToString(value)) return *text;
  return sdk::json::DumpValue(value);
}

std::string describe(const sdk::rest::Request& request) {
  std::string headers;
  for (const auto& [name, values] : request.header()) {
    for (const auto& value : values) headers += fmt::format(" {}:[{}]", name, value);
  }
  return fmt::format("&{{Method:{} URL:{} Header:map[{}]}}", request.method(), request.url(),
                     headers.empty() ? "" : headers.substr(1));
}

}  // namespace

std::string APIEndpointDefault() { return settings::ServiceURLUSSouth; }

std::string GetConfigWithDefault(const std::string& key, const std::string& fallback,
                                 sdk::plugin::PluginConfig& config) {
  if (auto fromEnvironment = sdk::Env().Lookup(key); fromEnvironment && !fromEnvironment->empty()) {
    return *fromEnvironment;
  }
  auto stored = config.Get(key);
  if (!stored) return fallback;
  // An entry that has no text form counts as unset.
  if (auto text = sdk::plugin::ConfigValueToString(*stored)) return *text;
  return fallback;
}

void SetConfig(const std::string& key, const sdk::plugin::ConfigValue& value,
               sdk::plugin::PluginConfig& config) {
  if (auto stored = config.Set(key, value); !stored) {
    sdk::trace::Logger().Println("Could not store", key + ":", stored.error().message);
  }
  // Runs even when storing failed, so this process still sees the new value. An empty text leaves
  // lookups to the stored entry, because they skip empty variables.
  sdk::Env().Set(key, textOf(value));
}

std::string GetZorvanAPIBaseURL(sdk::plugin::PluginConfig& config) {
  return GetConfigWithDefault(kAPIEndpointKey, APIEndpointDefault(), config) + "/" +
         GetConfigWithDefault(kAPIVersionKey, kDefaultAPIVersion, config);
}

sdk::Status ImportConfigFromZorvanAPI(sdk::plugin::PluginConfig& config) {
  auto& log = sdk::trace::Logger();
  auto request = sdk::rest::NewRequest(GetZorvanAPIBaseURL(config) + "/config").Method("GET");
  request.Set("Accept", "application/json");
  if (log.Enabled()) log.Printf("Preparing to make request: {}", describe(request));

  model::VelmoraConfig answer;
  model::ConfigProbeError failure;
  sdk::rest::Client client;  // the process default HTTP client
  auto result =
      client.Do(request, sdk::rest::Target::JSON(answer), sdk::rest::Target::JSON(failure));
  // Tested before result, so the service's own message wins over the client's error and also fails
  // an exchange that result reports as ok.
  if (!failure.ErrorMessage.empty()) {
    log.Printf("Request failed with message: {}", failure.ErrorMessage);
    return sdk::Error(failure.ErrorMessage);
  }
  if (!result.ok()) {
    log.Printf("Request failed with generic error: {}", result.error().message);
    return result.error();
  }
  return sdk::Ok();
}

}  // namespace cs::resources
