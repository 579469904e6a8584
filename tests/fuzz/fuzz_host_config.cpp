// Both host configuration files: the host CLI's config.json and the Cloud
// Foundry config.json. The first byte chooses the file, the rest is its
// content. Each is read the way the plug-in reads it (through the core
// configuration over a persistor), every getter is called, and the record
// is written back.
//
// Invariants: a file that loads writes back as a file that loads to the
// same record (the second write-back equals the first).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fakes/memory_persistor.h"
#include "fuzz_check.h"
#include "sdk/configuration/cf_config_data.h"
#include "sdk/configuration/core_config.h"
#include "sdk/configuration/vk_config_data.h"

namespace {

template <typename Record>
void roundTrip(const std::string& content, Record record) {
  if (!record.Unmarshal(content).ok()) return;
  auto first = record.Marshal();
  FUZZ_CHECK(first.ok(), "a loaded record can be written");
  Record again = record;
  FUZZ_CHECK(again.Unmarshal(*first).ok(), "a written record loads again");
  auto second = again.Marshal();
  FUZZ_CHECK(second.ok() && *second == *first, "write-back is stable");
}

void readEverything(sdk::configuration::Reader& config) {
  (void)config.ConsoleEndpoint();
  (void)config.Region();
  (void)config.CloudName();
  (void)config.CloudType();
  (void)config.IAMID();
  (void)config.IMSAccountID();
  (void)config.Account();
  (void)config.HasAccount();
  (void)config.ResourceGroup();
  (void)config.HasResourceGroup();
  (void)config.PluginRepos();
  (void)config.PluginRepo("velmora");
  (void)config.HTTPTimeout();
  (void)config.CLIInfoEndpoint();
  (void)config.Locale();
  (void)config.Trace();
  (void)config.ColorEnabled();
  (void)config.APIEndpoint();
  (void)config.HasAPIEndpoint();
  (void)config.UAAEndpoint();
  (void)config.UserEmail();
  (void)config.UserGUID();
  (void)config.Username();
  (void)config.IsLoggedIn();
  (void)config.OrganizationFields();
  (void)config.SpaceFields();
  (void)config.HasOrganization();
  (void)config.HasSpace();
  (void)config.IsSSLDisabled();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool hostFile = (data[0] & 1) == 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (hostFile) {
    roundTrip(content, sdk::configuration::VKConfigData::NewRecord(true));
  } else {
    roundTrip(content, sdk::configuration::CFConfigData::NewRecord(true));
  }

  auto vk = std::make_shared<fakes::MemoryPersistor>(hostFile ? content : std::string("{}"));
  auto cf = std::make_shared<fakes::MemoryPersistor>(hostFile ? std::string("{}") : content);
  auto config = sdk::configuration::NewCoreConfigFromPersistor(cf, vk, [](const sdk::Error&) {});
  readEverything(*config);
  config->SetLocale("fr_FR");
  readEverything(*config);
  return 0;
}
