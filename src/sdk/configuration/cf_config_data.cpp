/*
 * Maps the Cloud Foundry configuration record to and from JSON and applies its version rule. Each
 * field list pairs the JSON keys of one struct with its members, and JSON_RECORD_TYPE ties the
 * list to that struct's RecordTypeOf overload. Marshal and Unmarshal then hand the whole record to
 * the host record functions and deal only with the version and the nesting limit themselves.
 */
#include "sdk/configuration/cf_config_data.h"

#include "build_settings.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/host_record.h"
#include "sdk/json/record_codec.h"

namespace sdk::configuration {

namespace {

using json::Omit;

// The key, not the member name, is what the file holds: "total_routes" belongs to RoutesLimit.
// Renaming a member is harmless, changing a key changes the file format.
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

// These keys are spelled like the members, unlike those of the quota nested inside.
constexpr auto organizationFields = [](auto& organization, auto& field) {
  field("GUID", organization.GUID);
  field("Name", organization.Name);
  field("QuotaDefinition", organization.QuotaDefinition);
};

constexpr auto spaceFields = [](auto& space, auto& field) {
  field("GUID", space.GUID);
  field("Name", space.Name);
  field("AllowSSH", space.AllowSSH);
};

// The calls follow the declaration order of the members, which is the key order of the file; a new
// member needs a line here at its own place.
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
  field("OrganizationFields", data.OrganizationFields);
  field("SpaceFields", data.SpaceFields);
  field("SSLDisabled", data.SSLDisabled);
  field("AsyncTimeout", data.AsyncTimeout);
  field("Trace", data.Trace);
  field("ColorEnabled", data.ColorEnabled);
  field("Locale", data.Locale);
  field("PluginRepos", data.PluginRepos);
  field("MinCLIVersion", data.MinCLIVersion);
  field("MinRecommendedCLIVersion", data.MinRecommendedCLIVersion);
};

}  // namespace

// The pointer parameter serves to select the overload for a record type.
const json::RecordType& RecordTypeOf(const QuotaFields*);
const json::RecordType& RecordTypeOf(const OrganizationFields*);
const json::RecordType& RecordTypeOf(const SpaceFields*);
const json::RecordType& RecordTypeOf(const CFConfigData*);
JSON_RECORD_TYPE(QuotaFields, "QuotaFields", quotaFields)
JSON_RECORD_TYPE(OrganizationFields, "OrganizationFields", organizationFields)
JSON_RECORD_TYPE(SpaceFields, "SpaceFields", spaceFields)
JSON_RECORD_TYPE(CFConfigData, "CFConfigData", cfFields)

CFConfigData CFConfigData::NewRecord(bool fileExists) {
  // The member initialisers already set version 3 and client "cf". With an existing file
  // PluginRepos stays unset, which is distinct from an empty list.
  CFConfigData data;
  if (!fileExists)
    data.PluginRepos =
        std::vector<PluginRepo>{{"CF-Community", settings::CFCommunityPluginRepoURL}};
  return data;
}

CFConfigData CFConfigData::Empty() {
  CFConfigData data;
  // Only the version and the client identifier have non-empty defaults, so clearing these two
  // empties the record.
  data.ConfigVersion = 0;
  data.UAAOAuthClient.clear();
  return data;
}

// Changes the record itself before writing: one that was reset to version 0 holds version 3
// afterwards.
Result<std::string> CFConfigData::Marshal() {
  ConfigVersion = kCurrentVersion;
  return WriteHostRecord(*this);
}

// A file with just a Target gets version 0 from the callback, differs from version 3 and so loses
// its Target too.
Status CFConfigData::Unmarshal(std::string_view bytes) {
  // Runs before any decoding, so a refused text leaves the record as it was.
  if (!JSONNestingWithin(bytes)) {
    return Error("the Cloud Foundry configuration nests too deeply");
  }
  // A file that does not name its version (or holds just null) is version 0.
  Status decoded = DecodeHostRecord(bytes, *this, "the Cloud Foundry configuration",
                                    [](CFConfigData& fresh) { fresh.ConfigVersion = 0; });
  // A record of another format version is not understood field by field.
  if (decoded.ok() && ConfigVersion != kCurrentVersion) *this = Empty();
  // Success is returned after a reset too, and ConfigVersion is then 0, not the number found in
  // the file.
  return decoded;
}

}  // namespace sdk::configuration
