// InitHandler: the "init" command, and the endpoint check it shares with the
// auto-init of the run sequence.
//
// ValidateZorvanEndpoint takes an explicit endpoint (prefixed with
// "https://" unless it starts with "http") or, when none is given, the one
// the region table derives from the host's API endpoint. An endpoint that
// contains "https" (or any endpoint when insecure ones are allowed) is stored
// as "api-cs-endpoint" together with the host endpoint "api-vk-endpoint" and
// probed; a failed probe leaves the marker "api-cs-endpoint" in place of the
// endpoint and fails the command. An endpoint without "https" fails with the
// insecure-endpoint message unless insecure endpoints are allowed. In quiet
// mode nothing is printed on success.
#pragma once

#include <string>
#include <string_view>

#include "plugin/commands/handlers/handler.h"
#include "plugin/resources/endpoint_settings.h"

namespace cs::commands {

// Plug-in settings written by endpoint initialisation.
inline constexpr const char* kCSEndpointKey = resources::kAPIEndpointKey;
inline constexpr const char* kVKEndpointKey = resources::kVKEndpointKey;
inline constexpr const char* kManualInitKey = resources::kManualInitKey;

enum class Insecure { Refused, Allowed };
enum class Quiet { No, Yes };
// When the chosen endpoint is written to the settings: before the check
// (init; a failed check leaves the marker), or only after it succeeded (the
// automatic check before a command; a failed check changes nothing).
enum class StoreEndpoint { kBeforeCheck, kOnSuccess };

class InitHandler : public Handler {
 public:
  using Handler::Handler;

  void init(const ParseContext& parseContext);
};

bool ValidateZorvanEndpoint(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                            std::string endpoint, Insecure insecure, Quiet quiet,
                            StoreEndpoint store = StoreEndpoint::kBeforeCheck);

// Whether the host API endpoint changed since the service endpoint was chosen.
bool IsNewLogin(sdk::plugin::PluginContext& context);
// Whether the service endpoint was chosen with "init".
bool IsInit(sdk::plugin::PluginContext& context);

// The service endpoint of the region whose platform API host name
// `apiEndpoint` contains (first match of the region table), or "".
std::string ServiceEndpointForRegion(std::string_view apiEndpoint);

}  // namespace cs::commands
