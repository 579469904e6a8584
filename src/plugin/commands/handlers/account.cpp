/*
 * Answers what a command needs to know about its account: whether there is one, whether it is
 * Dedicated and which location applies. The Dedicated answer is kept in the plug-in settings, so a
 * later call can do without the service. The location choice takes that answer as a parameter and
 * hands errors back as a Result, whereas AssertConfigured ends the command itself.
 */
#include "plugin/commands/handlers/account.h"

#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/output/failure.h"
#include "plugin/resources/endpoint_settings.h"
#include "sdk/base/bool_text.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

void AssertConfigured(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  const std::string guid = context.Account().GUID;
  if (guid.empty()) {
    sdk::trace::Logger().Printf("Account ID is missing {}", guid);
    FailWithError("The client is not yet configured. Run `vk login`.", ui);
  }
}

bool isDedicated(sdk::plugin::PluginContext& context, sdk::terminal::UI& /*ui*/) {
  auto& config = context.PluginConfig();
  const std::string cached = resources::GetConfigWithDefault(kIsDedicatedKey, "", config);
  // A cached text that is not a boolean is only logged; control then falls through to the service,
  // and the new answer replaces it.
  if (!cached.empty()) {
    if (auto value = sdk::ParseBoolText(cached)) return *value;
    sdk::trace::Logger().Printf("An error occurred while checking if the config is dedicated {}",
                                "strconv.ParseBool: parsing \"" + cached + "\": invalid syntax");
  }
  std::string domain, dnsIP;
  auto endpoint = MakeEndpoint(context, "", "");
  if (auto answer = endpoint->Account().IsDedicated(); answer) {
    domain = answer->Domain;
    dnsIP = answer->DNSIP;
  } else {
    sdk::trace::Logger().Printf("An error occurred while checking if the config is dedicated {}",
                                answer.error().Text());
  }
  // Both values must be present: a domain with an empty DNS address gives false. The answer is
  // stored as boolean text, the form ParseBoolText reads back on the next call.
  const bool dedicated = !domain.empty() && !dnsIP.empty();
  resources::SetConfig(kIsDedicatedKey, sdk::BoolText(dedicated), config);
  return dedicated;
}

sdk::Result<std::string> GetDatacenterForAcct(bool dedicated, const std::vector<std::string>& args,
                                              resources::OfferingApi& offerings) {
  if (dedicated) {
    auto locations = offerings.GetDedicatedDataCenters();
    if (!locations) return locations.error();
    if (locations->empty()) {
      return sdk::Error("No location is available for this Dedicated account");
    }
    return locations->front();
  }
  if (!args.empty()) return args.front();
  return sdk::Error("This is a public account and requires the datacenter to be specified");
}

}  // namespace cs::commands
