#include "sdk/configuration/vk_config_data.h"

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/json_field_decoder.h"
#include "sdk/configuration/record_fields.h"

namespace sdk::configuration {

namespace {

using ordered_json = nlohmann::ordered_json;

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

constexpr auto vkFields = [](auto& data, auto& field) {
  field("ConsoleEndpoint", data.ConsoleEndpoint);
  field("Region", data.Region);
  field("RegionID", data.RegionID);
  field("RegionType", data.RegionType);
  field("IAMID", data.IAMID);
  field("IAMToken", data.IAMToken);
  field("IAMRefreshToken", data.IAMRefreshToken);
  field.Object("Account", data.Account, accountFields);
  field.Object("ResourceGroup", data.ResourceGroup, resourceGroupFields);
  field.Repos("PluginRepos", data.PluginRepos);
  field("Locale", data.Locale);
  field("Trace", data.Trace);
  field("ColorEnabled", data.ColorEnabled);
  field("HTTPTimeout", data.HTTPTimeout);
  field("CLIInfoEndpoint", data.CLIInfoEndpoint);
  field("CheckCLIVersionDisabled", data.CheckCLIVersionDisabled);
  field("UsageStatsDisabled", data.UsageStatsDisabled);
};

}  // namespace

VKConfigData VKConfigData::NewRecord(bool fileExists) {
  VKConfigData data;
  if (!fileExists)
    data.PluginRepos = std::vector<PluginRepo>{{"Velmora", settings::HostPluginRepoURL}};
  return data;
}

Result<std::string> VKConfigData::Marshal() {
  ordered_json json = WriteFields(*this, vkFields);
  return json.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

Status VKConfigData::Unmarshal(std::string_view bytes) {
  if (!JSONNestingWithin(bytes)) return Error("the host configuration nests too deeply");
  nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
  if (json.is_discarded())
    return Error("invalid JSON in the host configuration", ErrorKind::Decode);
  if (json.is_null()) {
    *this = VKConfigData{};
    return Ok();
  }
  if (!json.is_object())
    return Error(
        "cannot decode " + std::string(JsonFieldDecoder::KindName(json)) + " into VKConfigData",
        ErrorKind::Decode);

  VKConfigData fresh;
  JsonFieldDecoder fields(json, "VKConfigData");
  ReadFields(fields, fresh, vkFields);
  *this = std::move(fresh);
  return fields.Finish();
}

}  // namespace sdk::configuration
