/*
 * Tells production from stage by a substring search in the host's API endpoint.
 */
#include "plugin/plugin_environment.h"

#include "build_settings.h"
#include "sdk/plugin/plugin_context.h"

namespace cs {

PlgnEnvironment environmentForEndpoint(std::string_view apiEndpoint) {
  const std::string_view stagingHost = settings::StagingAPIHost;
  // Every string contains the empty one, so an unset staging host has to be excluded first.
  return !stagingHost.empty() && apiEndpoint.find(stagingHost) != std::string_view::npos
             ? PlgnEnvironment::Stage
             : PlgnEnvironment::Production;
}

PlgnEnvironment getEnvironment(sdk::plugin::PluginContext& context) {
  return environmentForEndpoint(context.APIEndpoint());
}

}  // namespace cs
