// Endpoint settings of the service client: which regional endpoint and API
// version to talk to, looked up in the environment first and then in the
// plug-in configuration, and the "/config" probe that checks an endpoint.
//
// An environment variable named exactly like a setting key overrides the
// stored entry when it is set and non-empty; SetConfig stores an entry and
// sets that variable too, so later lookups in the same process see it.
#pragma once

#include <string>

#include "sdk/base/result.h"
#include "sdk/plugin/plugin_config.h"

namespace cs::resources {

// Setting keys (entries of config.json and environment variables).
inline constexpr const char* kAPIEndpointKey = "api-cs-endpoint";
inline constexpr const char* kAPIVersionKey = "api-version";
inline constexpr const char* kVKEndpointKey = "api-vk-endpoint";
inline constexpr const char* kManualInitKey = "api-manual-init";
inline constexpr const char* kIsDedicatedKey = "api-is-dedicated";
inline constexpr const char* kSkipSSLValidationKey = "api-skip-ssl-validation";

// Command defaults kept with the settings.
inline constexpr const char* kDefaultWebhookLevel = "Warning";

inline constexpr const char* kDefaultAPIVersion = "v1";

// The default service endpoint (US South).
std::string APIEndpointDefault();

// The environment variable `key` when set and non-empty; else the entry
// `key` as text (strings as they are, booleans "true"/"false", numbers in
// their shortest decimal form); else `fallback`.
std::string GetConfigWithDefault(const std::string& key, const std::string& fallback,
                                 sdk::plugin::PluginConfig& config);

// Stores `value` under `key` and sets the environment variable `key` to its
// text form. A failure to store is traced, not returned.
void SetConfig(const std::string& key, const sdk::plugin::ConfigValue& value,
               sdk::plugin::PluginConfig& config);

// Endpoint ("api-cs-endpoint", default US South), "/", version
// ("api-version", default "v1").
std::string GetZorvanAPIBaseURL(sdk::plugin::PluginConfig& config);

// GETs <endpoint>/<version>/config with the process default HTTP client. A
// JSON error body with a non-empty "errorMessage" fails with that message;
// any other failure of the exchange with its own error; an error status
// whose JSON body carries no message counts as success.
sdk::Status ImportConfigFromZorvanAPI(sdk::plugin::PluginConfig& config);

}  // namespace cs::resources
