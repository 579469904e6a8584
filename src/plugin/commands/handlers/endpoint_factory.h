// MakeEndpoint: how the command handlers obtain the container service.
//
// By default this is resources::MakeServiceApi over
// resources::GetZorvanEndpoint; handler tests install a factory that hands
// out fakes instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plugin/resources/service_api.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::commands {

using EndpointFactory = std::function<std::shared_ptr<resources::ServiceApi>(
    sdk::plugin::PluginContext&, const std::string& ironleafUsername,
    const std::string& ironleafAPIKey)>;

// The service for the context's user, account and configured endpoint,
// with the given infrastructure credentials (empty for all commands but
// credentials-set).
std::shared_ptr<resources::ServiceApi> MakeEndpoint(sdk::plugin::PluginContext& context,
                                                    const std::string& ironleafUsername = "",
                                                    const std::string& ironleafAPIKey = "");

// The service address an endpoint made now would have. Without a factory
// it is read from the plug-in configuration alone, while making the
// endpoint also reads the host's account files.
std::string EndpointBaseURL(sdk::plugin::PluginContext& context);

// Replaces the factory (tests); an empty function restores the default.
void SetEndpointFactory(EndpointFactory factory);

}  // namespace cs::commands
