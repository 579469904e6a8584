// Account checks shared by the account-bound command handlers.
//
// AssertConfigured fails the command with "The client is not yet
// configured. Run `vk login`." when the host has no current account.
// isDedicated answers whether the account belongs to a Dedicated
// environment: the cached plug-in setting "api-is-dedicated" when it holds a
// boolean text, else the service's dedicated configuration (both domain and
// DNS address present), which is then cached. GetDatacenterForAcct picks the
// location a command works in: the first Dedicated location, or the first
// positional argument for public accounts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/result.h"
#include "sdk/terminal/ui.h"

namespace sdk::plugin {
class PluginContext;
}
namespace cs::resources {
class OfferingApi;
}

namespace cs::commands {

// The plug-in setting that caches the answer of isDedicated.
inline constexpr const char* kIsDedicatedKey = resources::kIsDedicatedKey;

// Whether the account belongs to the public platform or to a Dedicated
// environment, as the prologue of a handler found it (isDedicated).
enum class AccountKind { Public, Dedicated };

void AssertConfigured(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

bool isDedicated(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui);

sdk::Result<std::string> GetDatacenterForAcct(bool dedicated, const std::vector<std::string>& args,
                                              resources::OfferingApi& offerings);

}  // namespace cs::commands
