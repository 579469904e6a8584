#include "sdk/configuration/vk_config_data.h"

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/json_field_decoder.h"

namespace sdk::configuration {

namespace {

using ordered_json = nlohmann::ordered_json;

}  // namespace

VKConfigData VKConfigData::NewRecord(bool fileExists) {
  VKConfigData data;
  if (!fileExists)
    data.PluginRepos = std::vector<PluginRepo>{{"Velmora", settings::HostPluginRepoURL}};
  return data;
}

Result<std::string> VKConfigData::Marshal() {
  ordered_json json = ordered_json::object();
  json["ConsoleEndpoint"] = ConsoleEndpoint;
  json["Region"] = Region;
  json["RegionID"] = RegionID;
  json["RegionType"] = RegionType;
  json["IAMID"] = IAMID;
  json["IAMToken"] = IAMToken;
  json["IAMRefreshToken"] = IAMRefreshToken;
  json["Account"] = {{"GUID", Account.GUID}, {"Name", Account.Name}, {"Owner", Account.Owner}};
  json["ResourceGroup"] = {{"GUID", ResourceGroup.GUID},
                           {"Name", ResourceGroup.Name},
                           {"State", ResourceGroup.State},
                           {"Default", ResourceGroup.Default},
                           {"QuotaID", ResourceGroup.QuotaID}};
  json["PluginRepos"] = PluginReposJSON(PluginRepos);
  json["Locale"] = Locale;
  json["Trace"] = Trace;
  json["ColorEnabled"] = ColorEnabled;
  json["HTTPTimeout"] = HTTPTimeout;
  json["CLIInfoEndpoint"] = CLIInfoEndpoint;
  json["CheckCLIVersionDisabled"] = CheckCLIVersionDisabled;
  json["UsageStatsDisabled"] = UsageStatsDisabled;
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
  fields.String("ConsoleEndpoint", fresh.ConsoleEndpoint);
  fields.String("Region", fresh.Region);
  fields.String("RegionID", fresh.RegionID);
  fields.String("RegionType", fresh.RegionType);
  fields.String("IAMID", fresh.IAMID);
  fields.String("IAMToken", fresh.IAMToken);
  fields.String("IAMRefreshToken", fresh.IAMRefreshToken);
  fields.Object("Account", [&](JsonFieldDecoder& account) {
    account.String("GUID", fresh.Account.GUID);
    account.String("Name", fresh.Account.Name);
    account.String("Owner", fresh.Account.Owner);
  });
  fields.Object("ResourceGroup", [&](JsonFieldDecoder& group) {
    group.String("GUID", fresh.ResourceGroup.GUID);
    group.String("Name", fresh.ResourceGroup.Name);
    group.String("State", fresh.ResourceGroup.State);
    group.Bool("Default", fresh.ResourceGroup.Default);
    group.String("QuotaID", fresh.ResourceGroup.QuotaID);
  });
  fields.ObjectArray("PluginRepos", fresh.PluginRepos, DecodePluginRepo);
  fields.String("Locale", fresh.Locale);
  fields.String("Trace", fresh.Trace);
  fields.String("ColorEnabled", fresh.ColorEnabled);
  fields.Int("HTTPTimeout", fresh.HTTPTimeout);
  fields.String("CLIInfoEndpoint", fresh.CLIInfoEndpoint);
  fields.Bool("CheckCLIVersionDisabled", fresh.CheckCLIVersionDisabled);
  fields.Bool("UsageStatsDisabled", fresh.UsageStatsDisabled);
  *this = std::move(fresh);
  return fields.Finish();
}

}  // namespace sdk::configuration
