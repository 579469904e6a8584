#include "sdk/configuration/cf_config_data.h"

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/json_field_decoder.h"
#include "sdk/configuration/record_fields.h"

namespace sdk::configuration {

namespace {

using ordered_json = nlohmann::ordered_json;

constexpr auto quotaFields = [](auto& quota, auto& field) {
  field("guid", quota.GUID, Omit::WhenEmpty);
  field("name", quota.Name);
  field("memory_limit", quota.MemoryLimit);
  field("instance_memory_limit", quota.InstanceMemoryLimit);
  field("total_routes", quota.RoutesLimit);
  field("total_services", quota.ServicesLimit);
  field("non_basic_services_allowed", quota.NonBasicServicesAllowed);
  field("app_instance_limit", quota.AppInstanceLimit);
};

constexpr auto organizationFields = [](auto& organization, auto& field) {
  field("GUID", organization.GUID);
  field("Name", organization.Name);
  field.Object("QuotaDefinition", organization.QuotaDefinition, quotaFields);
};

constexpr auto spaceFields = [](auto& space, auto& field) {
  field("GUID", space.GUID);
  field("Name", space.Name);
  field("AllowSSH", space.AllowSSH);
};

constexpr auto cfFields = [](auto& data, auto& field) {
  field("ConfigVersion", data.ConfigVersion);
  field("Target", data.Target);
  field("APIVersion", data.APIVersion);
  field("AuthorizationEndpoint", data.AuthorizationEndpoint);
  field("LoggregatorEndpoint", data.LoggregatorEndpoint);
  field("DopplerEndpoint", data.DopplerEndpoint);
  field("UaaEndpoint", data.UaaEndpoint);
  field("RoutingAPIEndpoint", data.RoutingAPIEndpoint);
  field("AccessToken", data.AccessToken);
  field("RefreshToken", data.RefreshToken);
  field("UAAOAuthClient", data.UAAOAuthClient);
  field("UAAOAuthClientSecret", data.UAAOAuthClientSecret);
  field("SSHOAuthClient", data.SSHOAuthClient);
  field.Object("OrganizationFields", data.OrganizationFields, organizationFields);
  field.Object("SpaceFields", data.SpaceFields, spaceFields);
  field("SSLDisabled", data.SSLDisabled);
  field("AsyncTimeout", data.AsyncTimeout);
  field("Trace", data.Trace);
  field("ColorEnabled", data.ColorEnabled);
  field("Locale", data.Locale);
  field.Repos("PluginRepos", data.PluginRepos);
  field("MinCLIVersion", data.MinCLIVersion);
  field("MinRecommendedCLIVersion", data.MinRecommendedCLIVersion);
};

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
  ordered_json json = WriteFields(*this, cfFields);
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
    ReadFields(fields, fresh, cfFields);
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
