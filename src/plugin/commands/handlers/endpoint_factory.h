// MakeEndpoint: how the command handlers obtain their service client.
//
// By default this is resources::GetZorvanEndpoint; handler tests install a
// factory that returns a client with the service operations replaced.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plugin/resources/zorvan_endpoint.h"

namespace cs::commands {

using EndpointFactory = std::function<std::unique_ptr<resources::ZorvanEndpoint>(
    sdk::plugin::PluginContext&, const std::string& ironleafUsername,
    const std::string& ironleafAPIKey)>;

std::unique_ptr<resources::ZorvanEndpoint> MakeEndpoint(sdk::plugin::PluginContext& context,
                                                        const std::string& ironleafUsername = "",
                                                        const std::string& ironleafAPIKey = "");

// The service address an endpoint made now would have. Without a factory
// it is read from the plug-in configuration alone, while making the
// endpoint also reads the host's account files.
std::string EndpointBaseURL(sdk::plugin::PluginContext& context);

// Replaces the factory (tests); an empty function restores the default.
void SetEndpointFactory(EndpointFactory factory);

}  // namespace cs::commands
