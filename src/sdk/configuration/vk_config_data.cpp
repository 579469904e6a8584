/*
 * Ties the host configuration record to its JSON form. One visitor list per record names the keys,
 * and the record types built from those lists serve the codec. Marshal and Unmarshal hand the
 * whole record to the host record helpers, so a new member takes part in the file only once it is
 * listed here.
 */
#include "sdk/configuration/vk_config_data.h"

#include "build_settings.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/host_record.h"
#include "sdk/json/record_codec.h"

namespace sdk::configuration {

namespace {

constexpr auto accountFields = [](auto& account, auto& field) {
  field("GUID", account.GUID);
  field("Name", account.Name);
  field("Owner", account.Owner);
};

constexpr auto resourceGroupFields = [](auto& group, auto& field) {
  field("GUID", group.GUID);
  field("Name", group.Name);
  field("State", group.State);
  field("Default", group.Default);
  field("QuotaID", group.QuotaID);
};

// The strings are the keys in the user's file: under a changed string, a value stored with the old
// key counts as unknown and is dropped.
constexpr auto vkFields = [](auto& data, auto& field) {
  field("ConsoleEndpoint", data.ConsoleEndpoint);
  field("Region", data.Region);
  field("RegionID", data.RegionID);
  field("RegionType", data.RegionType);
  field("IAMID", data.IAMID);
  field("IAMToken", data.IAMToken);
  field("IAMRefreshToken", data.IAMRefreshToken);
  field("Account", data.Account);
  field("ResourceGroup", data.ResourceGroup);
  field("PluginRepos", data.PluginRepos);
  field("Locale", data.Locale);
  field("Trace", data.Trace);
  field("ColorEnabled", data.ColorEnabled);
  field("HTTPTimeout", data.HTTPTimeout);
  field("CLIInfoEndpoint", data.CLIInfoEndpoint);
  field("CheckCLIVersionDisabled", data.CheckCLIVersionDisabled);
  field("UsageStatsDisabled", data.UsageStatsDisabled);
};

}  // namespace

const json::RecordType& RecordTypeOf(const Account*);
const json::RecordType& RecordTypeOf(const ResourceGroup*);
const json::RecordType& RecordTypeOf(const VKConfigData*);
JSON_RECORD_TYPE(Account, "Account", accountFields)
JSON_RECORD_TYPE(ResourceGroup, "ResourceGroup", resourceGroupFields)
JSON_RECORD_TYPE(VKConfigData, "VKConfigData", vkFields)

VKConfigData VKConfigData::NewRecord(bool fileExists) {
  VKConfigData data;
  // For an existing file the list stays absent, which differs from an empty list and is written as
  // null.
  if (!fileExists)
    data.PluginRepos = std::vector<PluginRepo>{{"Velmora", settings::HostPluginRepoURL}};
  return data;
}

Result<std::string> VKConfigData::Marshal() { return WriteHostRecord(*this); }

Status VKConfigData::Unmarshal(std::string_view bytes) {
  // Checked before decoding starts, so a file nested too deeply leaves the record untouched.
  if (!JSONNestingWithin(bytes)) return Error("the host configuration nests too deeply");
  return DecodeHostRecord(bytes, *this, "the host configuration");
}

}  // namespace sdk::configuration
