// PluginContext: the view of the host CLI's state that every command works
// with, and the two operations that renew the login tokens.
//
// Nearly every value comes from the host core configuration at the moment
// of the call; a few come from environment variables (a non-empty variable
// wins over the configured value): VELMORA_CLI (CLIName, "vk" when unset or
// empty), VELMORA_COLOR (ColorEnabled), VELMORA_PLUGIN_NAMESPACE
// (CommandNamespace) and VELMORA_TRACE (Trace).
//
// The host configuration and the plug-in configuration are read lazily, on
// the first accessor that needs them. In a context made by
// GetPluginContext, a host configuration that cannot be loaded or saved
// raises FatalError("configuration error: <detail>", exit status 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sdk/base/result.h"
#include "sdk/configuration/core_config.h"
#include "sdk/plugin/plugin_config.h"

namespace sdk::plugin {

using Region = configuration::Region;
using Account = configuration::Account;
using ResourceGroup = configuration::ResourceGroup;
using OrganizationFields = configuration::OrganizationFields;
using SpaceFields = configuration::SpaceFields;

class PluginContext {
 public:
  virtual ~PluginContext() = default;

  virtual std::string APIEndpoint() = 0;
  virtual std::string APIVersion() = 0;
  virtual plugin::Account Account() = 0;
  virtual std::string AccountID() = 0;  // Account().GUID
  virtual std::string CLIName() = 0;
  virtual std::string CloudName() = 0;
  virtual std::string CloudType() = 0;
  virtual std::string ColorEnabled() = 0;
  virtual std::string CommandNamespace() = 0;
  virtual std::string ConsoleEndpoint() = 0;
  virtual plugin::OrganizationFields CurrentOrg() = 0;
  virtual plugin::SpaceFields CurrentSpace() = 0;
  virtual std::string DopplerEndpoint() = 0;
  virtual std::int64_t HTTPTimeout() = 0;
  virtual bool HasAPIEndpoint() = 0;
  virtual bool HasOrganization() = 0;
  virtual bool HasSpace() = 0;
  virtual std::string IAMRefreshToken() = 0;
  virtual std::string IAMToken() = 0;
  // The identity token endpoint derived from APIEndpoint(): the first label
  // of the host becomes "iam" and the scheme "https".
  virtual std::string IAMTokenEndpoint() = 0;
  virtual std::string IMSAccountID() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual bool IsSSLDisabled() = 0;
  virtual std::string Locale() = 0;
  virtual plugin::PluginConfig& PluginConfig() = 0;
  virtual std::string PluginDirectory() = 0;
  // Renews the identity tokens with the stored refresh token, stores the
  // new identity and UAA token pairs in the host configuration and returns
  // the identity access token. On error nothing is stored.
  virtual Result<std::string> RefreshIAMToken() = 0;
  // Renews the UAA tokens likewise and returns the UAA access token.
  virtual Result<std::string> RefreshUAAToken() = 0;
  virtual plugin::Region Region() = 0;
  virtual plugin::ResourceGroup ResourceGroup() = 0;
  virtual std::string Trace() = 0;
  virtual std::string UAAEndpoint() = 0;
  virtual std::string UAARefreshToken() = 0;
  virtual std::string UAAToken() = 0;
  virtual std::string UserEmail() = 0;
  virtual std::string UserGUID() = 0;
  virtual std::string Username() = 0;
  virtual bool VersionCheckEnabled() = 0;  // not CheckCLIVersionDisabled
};

// The context over a host configuration, a plug-in configuration and the
// plug-in directory. Tests of other layers build one from explicit parts
// (see tests/fakes/memory_plugin_context.h for one held in memory).
class HostPluginContext : public PluginContext {
 public:
  HostPluginContext(std::shared_ptr<configuration::ReadWriter> coreConfig,
                    std::shared_ptr<plugin::PluginConfig> pluginConfig, std::string pluginPath);

  std::string APIEndpoint() override;
  std::string APIVersion() override;
  plugin::Account Account() override;
  std::string AccountID() override;
  std::string CLIName() override;
  std::string CloudName() override;
  std::string CloudType() override;
  std::string ColorEnabled() override;
  std::string CommandNamespace() override;
  std::string ConsoleEndpoint() override;
  plugin::OrganizationFields CurrentOrg() override;
  plugin::SpaceFields CurrentSpace() override;
  std::string DopplerEndpoint() override;
  std::int64_t HTTPTimeout() override;
  bool HasAPIEndpoint() override;
  bool HasOrganization() override;
  bool HasSpace() override;
  std::string IAMRefreshToken() override;
  std::string IAMToken() override;
  std::string IAMTokenEndpoint() override;
  std::string IMSAccountID() override;
  bool IsLoggedIn() override;
  bool IsSSLDisabled() override;
  std::string Locale() override;
  plugin::PluginConfig& PluginConfig() override;
  std::string PluginDirectory() override;
  Result<std::string> RefreshIAMToken() override;
  Result<std::string> RefreshUAAToken() override;
  plugin::Region Region() override;
  plugin::ResourceGroup ResourceGroup() override;
  std::string Trace() override;
  std::string UAAEndpoint() override;
  std::string UAARefreshToken() override;
  std::string UAAToken() override;
  std::string UserEmail() override;
  std::string UserGUID() override;
  std::string Username() override;
  bool VersionCheckEnabled() override;

  // The host configuration behind the context (the token clients read and
  // write it).
  configuration::ReadWriter& CoreConfig() { return *coreConfig_; }

 private:
  std::shared_ptr<configuration::ReadWriter> coreConfig_;
  std::shared_ptr<plugin::PluginConfig> pluginConfig_;
  std::string pluginPath_;
};

// The value of the environment variable when it is non-empty, else
// `configured`.
std::string GetFromEnvOrConfig(const std::string& variable, const std::string& configured);

// The context for the plug-in `pluginName`: the host files in ConfigDir(),
// the plug-in directory PluginDir(pluginName) and its "config.json".
// Nothing is read from disk yet.
std::unique_ptr<PluginContext> GetPluginContext(const std::string& pluginName);

}  // namespace sdk::plugin
