#include "sdk/configuration/cf_config_data.h"

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/json_field_decoder.h"

namespace sdk::configuration {

namespace {

using ordered_json = nlohmann::ordered_json;

ordered_json quotaJson(const QuotaFields& quota) {
  ordered_json json = ordered_json::object();
  if (!quota.GUID.empty()) json["guid"] = quota.GUID;
  json["name"] = quota.Name;
  json["memory_limit"] = quota.MemoryLimit;
  json["instance_memory_limit"] = quota.InstanceMemoryLimit;
  json["total_routes"] = quota.RoutesLimit;
  json["total_services"] = quota.ServicesLimit;
  json["non_basic_services_allowed"] = quota.NonBasicServicesAllowed;
  json["app_instance_limit"] = quota.AppInstanceLimit;
  return json;
}

void decodeQuota(JsonFieldDecoder& fields, QuotaFields& quota) {
  fields.String("guid", quota.GUID);
  fields.String("name", quota.Name);
  fields.Int("memory_limit", quota.MemoryLimit);
  fields.Int("instance_memory_limit", quota.InstanceMemoryLimit);
  fields.Int("total_routes", quota.RoutesLimit);
  fields.Int("total_services", quota.ServicesLimit);
  fields.Bool("non_basic_services_allowed", quota.NonBasicServicesAllowed);
  fields.Int("app_instance_limit", quota.AppInstanceLimit);
}

}  // namespace

CFConfigData CFConfigData::NewRecord(bool fileExists) {
  CFConfigData data;
  if (!fileExists)
    data.PluginRepos =
        std::vector<PluginRepo>{{"CF-Community", settings::CFCommunityPluginRepoURL}};
  return data;
}

CFConfigData CFConfigData::Empty() {
  CFConfigData data;
  data.ConfigVersion = 0;
  data.UAAOAuthClient.clear();
  return data;
}

Result<std::string> CFConfigData::Marshal() {
  ConfigVersion = kCurrentVersion;
  ordered_json json = ordered_json::object();
  json["ConfigVersion"] = ConfigVersion;
  json["Target"] = Target;
  json["APIVersion"] = APIVersion;
  json["AuthorizationEndpoint"] = AuthorizationEndpoint;
  json["LoggregatorEndpoint"] = LoggregatorEndpoint;
  json["DopplerEndpoint"] = DopplerEndpoint;
  json["UaaEndpoint"] = UaaEndpoint;
  json["RoutingAPIEndpoint"] = RoutingAPIEndpoint;
  json["AccessToken"] = AccessToken;
  json["RefreshToken"] = RefreshToken;
  json["UAAOAuthClient"] = UAAOAuthClient;
  json["UAAOAuthClientSecret"] = UAAOAuthClientSecret;
  json["SSHOAuthClient"] = SSHOAuthClient;
  json["OrganizationFields"] = {{"GUID", OrganizationFields.GUID},
                                {"Name", OrganizationFields.Name},
                                {"QuotaDefinition", quotaJson(OrganizationFields.QuotaDefinition)}};
  json["SpaceFields"] = {
      {"GUID", SpaceFields.GUID}, {"Name", SpaceFields.Name}, {"AllowSSH", SpaceFields.AllowSSH}};
  json["SSLDisabled"] = SSLDisabled;
  json["AsyncTimeout"] = AsyncTimeout;
  json["Trace"] = Trace;
  json["ColorEnabled"] = ColorEnabled;
  json["Locale"] = Locale;
  json["PluginRepos"] = PluginReposJSON(PluginRepos);
  json["MinCLIVersion"] = MinCLIVersion;
  json["MinRecommendedCLIVersion"] = MinRecommendedCLIVersion;
  return json.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

Status CFConfigData::Unmarshal(std::string_view bytes) {
  if (!JSONNestingWithin(bytes)) {
    return Error("the Cloud Foundry configuration nests too deeply");
  }
  nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
  if (json.is_discarded())
    return Error("invalid JSON in the Cloud Foundry configuration", ErrorKind::Decode);
  CFConfigData fresh;
  // A file holding just null decodes to nothing, which is version 0.
  fresh.ConfigVersion = 0;
  if (!json.is_null() && !json.is_object())
    return Error(
        "cannot decode " + std::string(JsonFieldDecoder::KindName(json)) + " into CFConfigData",
        ErrorKind::Decode);

  Status decoded = Ok();
  if (json.is_object()) {
    JsonFieldDecoder fields(json, "CFConfigData");
    fields.Int("ConfigVersion", fresh.ConfigVersion);
    fields.String("Target", fresh.Target);
    fields.String("APIVersion", fresh.APIVersion);
    fields.String("AuthorizationEndpoint", fresh.AuthorizationEndpoint);
    fields.String("LoggregatorEndpoint", fresh.LoggregatorEndpoint);
    fields.String("DopplerEndpoint", fresh.DopplerEndpoint);
    fields.String("UaaEndpoint", fresh.UaaEndpoint);
    fields.String("RoutingAPIEndpoint", fresh.RoutingAPIEndpoint);
    fields.String("AccessToken", fresh.AccessToken);
    fields.String("RefreshToken", fresh.RefreshToken);
    fields.String("UAAOAuthClient", fresh.UAAOAuthClient);
    fields.String("UAAOAuthClientSecret", fresh.UAAOAuthClientSecret);
    fields.String("SSHOAuthClient", fresh.SSHOAuthClient);
    fields.Object("OrganizationFields", [&](JsonFieldDecoder& organization) {
      organization.String("GUID", fresh.OrganizationFields.GUID);
      organization.String("Name", fresh.OrganizationFields.Name);
      organization.Object("QuotaDefinition", [&](JsonFieldDecoder& quota) {
        decodeQuota(quota, fresh.OrganizationFields.QuotaDefinition);
      });
    });
    fields.Object("SpaceFields", [&](JsonFieldDecoder& space) {
      space.String("GUID", fresh.SpaceFields.GUID);
      space.String("Name", fresh.SpaceFields.Name);
      space.Bool("AllowSSH", fresh.SpaceFields.AllowSSH);
    });
    fields.Bool("SSLDisabled", fresh.SSLDisabled);
    fields.Unsigned("AsyncTimeout", fresh.AsyncTimeout);
    fields.String("Trace", fresh.Trace);
    fields.String("ColorEnabled", fresh.ColorEnabled);
    fields.String("Locale", fresh.Locale);
    fields.ObjectArray("PluginRepos", fresh.PluginRepos, DecodePluginRepo);
    fields.String("MinCLIVersion", fresh.MinCLIVersion);
    fields.String("MinRecommendedCLIVersion", fresh.MinRecommendedCLIVersion);
    decoded = fields.Finish();
  }
  if (!decoded.ok()) {
    *this = std::move(fresh);
    return decoded;
  }
  // A record of another format version is not understood field by field.
  if (fresh.ConfigVersion != kCurrentVersion) fresh = Empty();
  *this = std::move(fresh);
  return Ok();
}

}  // namespace sdk::configuration
