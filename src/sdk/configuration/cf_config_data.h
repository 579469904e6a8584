// CFConfigData: the Cloud Foundry configuration record (.cf/config.json).
//
// Same JSON rules as VKConfigData (keys in declaration order, every field
// written, two-space indentation, unknown keys dropped), plus the version
// rule: a decoded file whose ConfigVersion is not 3 resets the whole record
// to empty values (even UAAOAuthClient) and still counts as loaded, and
// encoding always writes version 3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/configuration/persistor.h"
#include "sdk/configuration/vk_config_data.h"

namespace sdk::configuration {

// The quota of an organisation; its JSON keys are lower case and "guid" is
// left out when empty.
struct QuotaFields {
  std::string GUID;
  std::string Name;
  std::int64_t MemoryLimit = 0;          // MB
  std::int64_t InstanceMemoryLimit = 0;  // MB
  std::int64_t RoutesLimit = 0;
  std::int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  std::int64_t AppInstanceLimit = 0;
  bool operator==(const QuotaFields&) const = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;
  bool operator==(const OrganizationFields&) const = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;
  bool operator==(const SpaceFields&) const = default;
};

class CFConfigData : public DataInterface {
 public:
  static constexpr std::int64_t kCurrentVersion = 3;

  std::int64_t ConfigVersion = kCurrentVersion;
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAOAuthClient = "cf";
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  configuration::OrganizationFields OrganizationFields;
  configuration::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  std::uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  std::optional<std::vector<PluginRepo>> PluginRepos;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  // The record a repository starts from: client "cf" with an empty secret;
  // without a file yet, the community plug-in repository is known too.
  static CFConfigData NewRecord(bool fileExists);
  // Every field empty, the client identifier included.
  static CFConfigData Empty();

  Result<std::string> Marshal() override;
  Status Unmarshal(std::string_view bytes) override;
};

}  // namespace sdk::configuration
