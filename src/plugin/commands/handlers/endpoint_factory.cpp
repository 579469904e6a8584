/*
 * Supplies the container service either from an installed factory or over the configured endpoint.
 * One process-wide function object makes the choice: while it is empty the default applies, and
 * SetEndpointFactory changes the outcome of later calls only.
 */
#include "plugin/commands/handlers/endpoint_factory.h"

#include "plugin/resources/endpoint_settings.h"
#include "plugin/resources/zorvan_operations.h"
#include "sdk/plugin/plugin_context.h"

namespace cs::commands {

namespace {
EndpointFactory& factory() {
  static EndpointFactory instance;
  return instance;
}
}  // namespace

std::shared_ptr<resources::ServiceApi> MakeEndpoint(sdk::plugin::PluginContext& context,
                                                    const std::string& ironleafUsername,
                                                    const std::string& ironleafAPIKey) {
  if (factory()) return factory()(context, ironleafUsername, ironleafAPIKey);
  return resources::MakeServiceApi(
      resources::GetZorvanEndpoint(context, ironleafUsername, ironleafAPIKey));
}

std::string EndpointBaseURL(sdk::plugin::PluginContext& context) {
  // The temporary endpoint lives until the returned string has been built, so the address outlasts
  // it.
  if (factory()) return factory()(context, "", "")->BaseURL();
  return resources::GetZorvanAPIBaseURL(context.PluginConfig());
}

void SetEndpointFactory(EndpointFactory replacement) { factory() = std::move(replacement); }

}  // namespace cs::commands
