#include "sdk/plugin/plugin_context.h"

#include <cctype>
#include <string_view>

#include "sdk/base/environment.h"
#include "sdk/configuration/paths.h"
#include "sdk/plugin/fatal_error.h"

namespace sdk::plugin {

std::string GetFromEnvOrConfig(const std::string& variable, const std::string& configured) {
  std::string value = Env().Get(variable);
  return value.empty() ? configured : value;
}

namespace {

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The host's first dot-separated label becomes "iam": the leftmost text
// made of an optional "http://" or "https://" at the very start, a run of
// characters without a dot, and a dot followed by at least one character
// keeps the scheme and everything from that dot on. Text without such a
// run is returned unchanged.
std::string replaceFirstLabel(const std::string& text) {
  for (std::size_t start = 0; start < text.size(); ++start) {
    if (start == 0) {
      for (std::string_view scheme : {"https://", "http://"}) {
        if (!startsWith(text, scheme) || text.size() <= scheme.size() || text[scheme.size()] == '.')
          continue;
        std::size_t dot = text.find('.', scheme.size());
        if (dot != std::string::npos && dot + 1 < text.size())
          return std::string(scheme) + "iam" + text.substr(dot);
      }
    }
    if (text[start] == '.') continue;
    std::size_t dot = text.find('.', start);
    if (dot != std::string::npos && dot + 1 < text.size())
      return text.substr(0, start) + "iam" + text.substr(dot);
  }
  return text;
}

// The length of a leading "scheme://", or 0.
std::size_t schemeLength(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  std::size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.'))
    ++i;
  return text.compare(i, 3, "://") == 0 ? i + 3 : 0;
}

}  // namespace

std::string IAMTokenEndpointFor(const std::string& apiEndpoint) {
  if (apiEndpoint.empty()) return "";
  // A URL cannot hold control characters.
  for (char c : apiEndpoint)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "";
  // The identity service lives beside the API: "api.eu-de.<domain>" has
  // its token endpoint on "iam.eu-de.<domain>", always over HTTPS.
  std::string endpoint = replaceFirstLabel(apiEndpoint);
  std::string rest = endpoint.substr(schemeLength(endpoint));
  std::string host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.find(' ') != std::string::npos) return "";
  return "https://" + rest;
}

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
std::string HostPluginContext::IAMTokenEndpoint() {
  return IAMTokenEndpointFor(coreConfig_->APIEndpoint());
}
std::string HostPluginContext::IMSAccountID() { return coreConfig_->IMSAccountID(); }
bool HostPluginContext::IsLoggedIn() { return coreConfig_->IsLoggedIn(); }
bool HostPluginContext::IsSSLDisabled() { return coreConfig_->IsSSLDisabled(); }
std::string HostPluginContext::Locale() { return coreConfig_->Locale(); }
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

std::unique_ptr<PluginContext> GetPluginContext(const std::string& pluginName) {
  auto coreConfig = configuration::NewCoreConfig(
      [](const Error& error) { throw FatalError("configuration error: " + error.Text(), 1); });
  std::string pluginPath = configuration::PluginDir(pluginName);
  auto pluginConfig = NewPluginConfig(configuration::JoinPath(pluginPath, "config.json"));
  return std::make_unique<HostPluginContext>(std::move(coreConfig), std::move(pluginConfig),
                                             std::move(pluginPath));
}

// ---------------------------------------------------------------------------
// Token refresh, through the token clients of sdk/authentication.

Result<std::string> HostPluginContext::RefreshIAMToken() {
  return Error("token refresh is not available");
}

Result<std::string> HostPluginContext::RefreshUAAToken() {
  return Error("token refresh is not available");
}

}  // namespace sdk::plugin
