// The host core configuration: the host CLI's record (VKConfigData, in
// ConfigFilePath()) and the Cloud Foundry record (CFConfigData, in
// CFConfigFilePath()) behind one read interface and one read-write one.
//
// Each accessor goes to the file that holds its field. Every getter reads
// the record loaded once per process; every setter and clear rewrites the
// whole file it touches (SetLocale, SetTrace and SetColorEnabled write the
// host file first, then the Cloud Foundry file), keeping what other
// processes wrote to the other fields meanwhile. Accessors never fail:
// load and save errors go to the `onError` handler given at construction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/configuration/cf_config_data.h"
#include "sdk/configuration/config_repository.h"
#include "sdk/configuration/persistor.h"
#include "sdk/configuration/vk_config_data.h"

namespace sdk::configuration {

class Reader {
 public:
  virtual ~Reader() = default;

  // Host record.
  virtual std::string ConsoleEndpoint() = 0;
  virtual configuration::Region Region() = 0;
  // Derived from RegionID "cloud:environment:region": "velmora" for
  // orvane:yp:*, "staging" for orvane:ys*:*, the cloud part for any other
  // cloud, empty otherwise.
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  // Claims of IAMToken; empty when the token cannot be decoded.
  virtual std::string IAMID() = 0;
  virtual std::string IMSAccountID() = 0;
  virtual std::string IAMToken() = 0;
  virtual std::string IAMRefreshToken() = 0;
  virtual configuration::Account Account() = 0;
  virtual bool HasAccount() = 0;
  virtual configuration::ResourceGroup ResourceGroup() = 0;
  virtual bool HasResourceGroup() = 0;
  virtual std::vector<configuration::PluginRepo> PluginRepos() = 0;
  // The first repository whose name equals `name` ignoring letter case.
  virtual std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) = 0;
  virtual std::int64_t HTTPTimeout() = 0;
  // The stored URL, or the host's default version-information URL.
  virtual std::string CLIInfoEndpoint() = 0;
  virtual bool CheckCLIVersionDisabled() = 0;
  virtual bool UsageStatsDisabled() = 0;
  virtual std::string Locale() = 0;
  virtual std::string Trace() = 0;
  virtual std::string ColorEnabled() = 0;

  // Cloud Foundry record.
  virtual std::string APIEndpoint() = 0;  // Target
  virtual std::string APIVersion() = 0;
  virtual bool HasAPIEndpoint() = 0;                 // APIVersion and Target both set
  virtual std::string AuthenticationEndpoint() = 0;  // AuthorizationEndpoint
  virtual std::string DopplerEndpoint() = 0;
  virtual std::string LoggregatorEndpoint() = 0;
  virtual std::string UAAEndpoint() = 0;  // UaaEndpoint
  virtual std::string RoutingAPIEndpoint() = 0;
  virtual std::string SSHOAuthClient() = 0;
  virtual std::string MinCFCLIVersion() = 0;             // MinCLIVersion
  virtual std::string MinRecommendedCFCLIVersion() = 0;  // MinRecommendedCLIVersion
  virtual std::string UAAToken() = 0;                    // AccessToken
  virtual std::string UAARefreshToken() = 0;             // RefreshToken
  // Claims of the UAA token.
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
  virtual bool IsLoggedIn() = 0;  // AccessToken set
  virtual configuration::OrganizationFields OrganizationFields() = 0;
  virtual configuration::SpaceFields SpaceFields() = 0;
  virtual bool HasOrganization() = 0;
  virtual bool HasSpace() = 0;
  virtual bool IsSSLDisabled() = 0;
};

class ReadWriter : public Reader {
 public:
  // Host record.
  virtual void SetConsoleEndpoint(const std::string& endpoint) = 0;
  virtual void SetRegion(const configuration::Region& region) = 0;
  virtual void SetIAMToken(const std::string& token) = 0;
  virtual void SetIAMRefreshToken(const std::string& token) = 0;
  // Both identity tokens in one write of the host record.
  virtual void SetIAMTokens(const std::string& token, const std::string& refreshToken) {
    SetIAMToken(token);
    SetIAMRefreshToken(refreshToken);
  }
  virtual void SetAccount(const configuration::Account& account) = 0;
  virtual void SetResourceGroup(const configuration::ResourceGroup& group) = 0;
  // Appends an entry, without checking for an existing name.
  virtual void SetPluginRepo(const configuration::PluginRepo& repo) = 0;
  // Removes the first entry whose lower-cased name equals the lower-cased
  // argument; no match leaves the list unchanged.
  virtual void UnSetPluginRepo(const std::string& name) = 0;
  virtual void SetHTTPTimeout(std::int64_t timeout) = 0;
  virtual void SetCLIInfoEndpoint(const std::string& endpoint) = 0;
  virtual void SetCheckCLIVersionDisabled(bool disabled) = 0;
  virtual void SetUsageStatsDisabled(bool disabled) = 0;
  // Empties Region, RegionID and ConsoleEndpoint; RegionType stays.
  virtual void ClearAPICache() = 0;

  // Both records, host record first.
  virtual void SetLocale(const std::string& locale) = 0;
  virtual void SetTrace(const std::string& trace) = 0;
  virtual void SetColorEnabled(const std::string& enabled) = 0;

  // Cloud Foundry record.
  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetAPIVersion(const std::string& version) = 0;
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  virtual void SetUAAEndpoint(const std::string& endpoint) = 0;
  virtual void SetRoutingAPIEndpoint(const std::string& endpoint) = 0;
  virtual void SetSSHOAuthClient(const std::string& client) = 0;
  virtual void SetMinCFCLIVersion(const std::string& version) = 0;
  virtual void SetMinRecommendedCFCLIVersion(const std::string& version) = 0;
  virtual void SetUAAToken(const std::string& token) = 0;
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  // Both UAA tokens in one write of the Cloud Foundry record.
  virtual void SetUAATokens(const std::string& token, const std::string& refreshToken) {
    SetUAAToken(token);
    SetUAARefreshToken(refreshToken);
  }
  virtual void SetOrganizationFields(const configuration::OrganizationFields& organization) = 0;
  virtual void SetSpaceFields(const configuration::SpaceFields& space) = 0;
  virtual void SetSSLDisabled(bool disabled) = 0;

  // Cloud Foundry tokens, organisation and space, then host tokens, account
  // and resource group.
  virtual void ClearSession() = 0;
  // The Cloud Foundry API endpoint, then ClearAPICache.
  virtual void ClearAPIInfo() = 0;
};

// The cloud name of a region identifier, as Reader::CloudName describes.
std::string CloudNameOfRegionID(const std::string& regionID);

// Over the host's two files in ConfigDir(). Every configuration made so in
// one process shares one DiskPersistor per file, so each file is read once
// however many readers the process makes; writes still re-read it under the
// file lock.
std::shared_ptr<ReadWriter> NewCoreConfig(ErrorHandler onError);
std::shared_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cfConfigPath,
                                                  const std::string& vkConfigPath,
                                                  ErrorHandler onError);
// Nothing is read until the first accessor call.
std::shared_ptr<ReadWriter> NewCoreConfigFromPersistor(std::shared_ptr<Persistor> cfPersistor,
                                                       std::shared_ptr<Persistor> vkPersistor,
                                                       ErrorHandler onError);

}  // namespace sdk::configuration
