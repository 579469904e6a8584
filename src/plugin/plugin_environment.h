// The platform environment (production or stage) of the host's API
// endpoint: it picks the plug-in repository the update check asks and the
// cache keys it keeps its answers under.
#pragma once

#include <string_view>

namespace sdk::plugin {
class PluginContext;
}

namespace cs {

// Which of the platform's environments the host is logged in to
// (`plgnEnvironment`).
enum class PlgnEnvironment : int { Production = 0, Stage = 1 };

// Stage when `apiEndpoint` contains the staging API host name, else
// Production.
PlgnEnvironment environmentForEndpoint(std::string_view apiEndpoint);
// The environment of the host's current API endpoint (the context's
// APIEndpoint); selects the update check's repository and cache keys.
PlgnEnvironment getEnvironment(sdk::plugin::PluginContext& context);

}  // namespace cs
