/*
 * Forwards questions about the host's state to the shared host configuration at the moment of the
 * call and keeps no copy of the answers here. Some settings let an environment variable win first.
 * GetPluginContext joins the host configuration, the plug-in's own store and its directory into
 * one object. The two refresh methods take the stored refresh token from that configuration, trade
 * it through a token client and write the new tokens back, where the token accessors read them.
 */
#include "sdk/plugin/plugin_context.h"

#include "sdk/authentication/iam_auth_repository.h"
#include "sdk/authentication/uaa_repository.h"
#include "sdk/base/environment.h"
#include "sdk/configuration/paths.h"
#include "sdk/plugin/fatal_error.h"

namespace sdk::plugin {

// An empty variable counts as unset, so the environment cannot blank out a configured value. Since
// `configured` is an argument, callers that pass a configuration read perform that read even when
// the variable wins.
std::string GetFromEnvOrConfig(const std::string& variable, const std::string& configured) {
  std::string value = Env().Get(variable);
  return value.empty() ? configured : value;
}

// Both pointers must be non-null, because the accessors dereference them without a check.
// Ownership is shared, so the configurations live at least as long as the context.
HostPluginContext::HostPluginContext(std::shared_ptr<configuration::ReadWriter> coreConfig,
                                     std::shared_ptr<plugin::PluginConfig> pluginConfig,
                                     std::string pluginPath)
    : coreConfig_(std::move(coreConfig)),
      pluginConfig_(std::move(pluginConfig)),
      pluginPath_(std::move(pluginPath)) {}

std::string HostPluginContext::APIEndpoint() { return coreConfig_->APIEndpoint(); }
std::string HostPluginContext::APIVersion() { return coreConfig_->APIVersion(); }
plugin::Account HostPluginContext::Account() { return coreConfig_->Account(); }
std::string HostPluginContext::AccountID() { return coreConfig_->Account().GUID; }

std::string HostPluginContext::CLIName() {
  std::string name = Env().Get("VELMORA_CLI");
  return name.empty() ? "vk" : name;
}

std::string HostPluginContext::CloudName() { return coreConfig_->CloudName(); }
std::string HostPluginContext::CloudType() { return coreConfig_->CloudType(); }

std::string HostPluginContext::ColorEnabled() {
  return GetFromEnvOrConfig("VELMORA_COLOR", coreConfig_->ColorEnabled());
}

// There is no configured value behind this one, unlike the colour and trace settings.
std::string HostPluginContext::CommandNamespace() { return Env().Get("VELMORA_PLUGIN_NAMESPACE"); }
std::string HostPluginContext::ConsoleEndpoint() { return coreConfig_->ConsoleEndpoint(); }
plugin::OrganizationFields HostPluginContext::CurrentOrg() {
  return coreConfig_->OrganizationFields();
}
plugin::SpaceFields HostPluginContext::CurrentSpace() { return coreConfig_->SpaceFields(); }
std::string HostPluginContext::DopplerEndpoint() { return coreConfig_->DopplerEndpoint(); }
std::int64_t HostPluginContext::HTTPTimeout() { return coreConfig_->HTTPTimeout(); }
bool HostPluginContext::HasAPIEndpoint() { return coreConfig_->HasAPIEndpoint(); }
bool HostPluginContext::HasOrganization() { return coreConfig_->HasOrganization(); }
bool HostPluginContext::HasSpace() { return coreConfig_->HasSpace(); }
std::string HostPluginContext::IAMRefreshToken() { return coreConfig_->IAMRefreshToken(); }
std::string HostPluginContext::IAMToken() { return coreConfig_->IAMToken(); }
// Derived again on each call, so it follows the API endpoint the configuration holds at that
// moment.
std::string HostPluginContext::IAMTokenEndpoint() {
  return authentication::IAMTokenEndpoint(coreConfig_->APIEndpoint());
}
std::string HostPluginContext::IMSAccountID() { return coreConfig_->IMSAccountID(); }
bool HostPluginContext::IsLoggedIn() { return coreConfig_->IsLoggedIn(); }
bool HostPluginContext::IsSSLDisabled() { return coreConfig_->IsSSLDisabled(); }
std::string HostPluginContext::Locale() { return coreConfig_->Locale(); }
// The reference points into the store that this context shares; a caller must not keep it beyond
// the last owner.
plugin::PluginConfig& HostPluginContext::PluginConfig() { return *pluginConfig_; }
std::string HostPluginContext::PluginDirectory() { return pluginPath_; }
plugin::Region HostPluginContext::Region() { return coreConfig_->Region(); }
plugin::ResourceGroup HostPluginContext::ResourceGroup() { return coreConfig_->ResourceGroup(); }
std::string HostPluginContext::Trace() {
  return GetFromEnvOrConfig("VELMORA_TRACE", coreConfig_->Trace());
}
std::string HostPluginContext::UAAEndpoint() { return coreConfig_->UAAEndpoint(); }
std::string HostPluginContext::UAARefreshToken() { return coreConfig_->UAARefreshToken(); }
std::string HostPluginContext::UAAToken() { return coreConfig_->UAAToken(); }
std::string HostPluginContext::UserEmail() { return coreConfig_->UserEmail(); }
std::string HostPluginContext::UserGUID() { return coreConfig_->UserGUID(); }
std::string HostPluginContext::Username() { return coreConfig_->Username(); }
bool HostPluginContext::VersionCheckEnabled() { return !coreConfig_->CheckCLIVersionDisabled(); }

// The error handler throws, so a configuration failure leaves through whichever accessor touched
// the configuration, not through a return value. A caller that wants to end the process tidily
// must therefore guard its first reads, as runCommand does for the locale and colour setting.
std::unique_ptr<PluginContext> GetPluginContext(const std::string& pluginName) {
  auto coreConfig = configuration::NewCoreConfig(
      [](const Error& error) { throw FatalError("configuration error: " + error.Text(), 1); });
  // Kept in a local because it is used twice: the store's file path is built from it before it is
  // moved into the context.
  std::string pluginPath = configuration::PluginDir(pluginName);
  auto pluginConfig = NewPluginConfig(configuration::JoinPath(pluginPath, "config.json"));
  return std::make_unique<HostPluginContext>(std::move(coreConfig), std::move(pluginConfig),
                                             std::move(pluginPath));
}

// ---------------------------------------------------------------------------
// Token refresh, through the token clients of sdk/authentication.

Result<std::string> HostPluginContext::RefreshIAMToken() {
  // The process-wide default client (null here): it carries the overall
  // time-out the version check may have set.
  authentication::IAMAuthRepository repository(coreConfig_, rest::Client(nullptr, {}));
  auto tokens = repository.RefreshToken(coreConfig_->IAMRefreshToken());
  // Leaving before the setters keeps the stored token pairs as they were when the renewal fails.
  if (!tokens.ok()) return tokens.error();
  // One write per file.
  coreConfig_->SetIAMTokens(tokens->IAM.AccessToken, tokens->IAM.RefreshToken);
  coreConfig_->SetUAATokens(tokens->UAA.AccessToken, tokens->UAA.RefreshToken);
  return tokens->IAM.AccessToken;
}

// Works like RefreshIAMToken but stores only the UAA pair; the identity tokens are not set here.
Result<std::string> HostPluginContext::RefreshUAAToken() {
  authentication::UAARepository repository(coreConfig_, rest::Client(nullptr, {}));
  auto token = repository.RefreshToken(coreConfig_->UAARefreshToken());
  if (!token.ok()) return token.error();
  coreConfig_->SetUAATokens(token->AccessToken, token->RefreshToken);
  return token->AccessToken;
}

}  // namespace sdk::plugin
