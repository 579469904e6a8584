/*
 * Serves the settings of the command line tool from two files, the host record and the Cloud
 * Foundry record, each held in its own repository. Getters copy values out through Get, setters
 * change fields through Set, and identity values such as the user's email are worked out from the
 * stored token at each call. Operations on both records make two separate updates, so a reader may
 * see the first done and the second not yet. The factory functions differ in where the persistors
 * come from and end in the same constructor.
 */
#include "sdk/configuration/core_config.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "build_settings.h"
#include "sdk/configuration/paths.h"
#include "sdk/configuration/text_case.h"
#include "sdk/configuration/token_info.h"

namespace sdk::configuration {

namespace {

using VKRepository = ConfigRepository<VKConfigData>;
using CFRepository = ConfigRepository<CFConfigData>;

// Keeps empty parts, so there is one part more than there are colons: "a::b" gives "a", "" and
// "b", and an empty text gives one empty part.
std::vector<std::string> splitAtColons(const std::string& text) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto found = text.find(':', start);
    // Without a further colon the count is npos, which takes the rest of the text as the last
    // part.
    parts.push_back(
        text.substr(start, found == std::string::npos ? std::string::npos : found - start));
    if (found == std::string::npos) return parts;
    start = found + 1;
  }
}

// Routes each accessor to the repository of the file that holds its field.
// A combined operation takes the two repositories one after the other.
class CoreConfig : public ReadWriter {
 public:
  // Both persistors must be non-null, as Exists() is called on each at once; the files themselves
  // are loaded at the first access. The pointers are copied, not moved, because the same argument
  // list also calls through them and the order of evaluation is not fixed. The handler is copied
  // since both repositories need it.
  CoreConfig(std::shared_ptr<Persistor> cfPersistor, std::shared_ptr<Persistor> vkPersistor,
             ErrorHandler onError)
      : cf_(cfPersistor, CFConfigData::NewRecord(cfPersistor->Exists()), onError),
        vk_(vkPersistor, VKConfigData::NewRecord(vkPersistor->Exists()), onError) {}

  // Host record.
  std::string ConsoleEndpoint() override {
    // The lambda returns a copy made under the shared lock, as in the other getters, so the result
    // stays valid when another thread changes the record.
    return vk_.Get([](const VKConfigData& d) { return d.ConsoleEndpoint; });
  }
  // Reads the three fields in one Get, so that the identifier, name and type come from the same
  // state of the record. The type is written with its namespace because the method of the same
  // name hides it in this class.
  configuration::Region Region() override {
    return vk_.Get([](const VKConfigData& d) {
      return configuration::Region{d.RegionID, d.Region, d.RegionType};
    });
  }
  std::string CloudName() override {
    // Only the identifier is copied under the lock; the name is derived from the copy afterwards,
    // and nothing is stored that could go stale.
    return CloudNameOfRegionID(vk_.Get([](const VKConfigData& d) { return d.RegionID; }));
  }
  std::string CloudType() override {
    return vk_.Get([](const VKConfigData& d) { return d.RegionType; });
  }
  // Decodes the stored token at each call, so the answer follows SetIAMToken and ClearSession with
  // no further update. Two calls in a row may see different tokens if one is stored in between.
  std::string IAMID() override { return NewIAMTokenInfo(IAMToken()).IAMID; }
  std::string IMSAccountID() override { return NewIAMTokenInfo(IAMToken()).Accounts.IMSAccountID; }
  std::string IAMToken() override {
    return vk_.Get([](const VKConfigData& d) { return d.IAMToken; });
  }
  std::string IAMRefreshToken() override {
    return vk_.Get([](const VKConfigData& d) { return d.IAMRefreshToken; });
  }
  configuration::Account Account() override {
    return vk_.Get([](const VKConfigData& d) { return d.Account; });
  }
  bool HasAccount() override {
    // The GUID alone decides here, while a resource group, an organization or a space counts only
    // with both GUID and name.
    return vk_.Get([](const VKConfigData& d) { return !d.Account.GUID.empty(); });
  }
  configuration::ResourceGroup ResourceGroup() override {
    return vk_.Get([](const VKConfigData& d) { return d.ResourceGroup; });
  }
  bool HasResourceGroup() override {
    return vk_.Get([](const VKConfigData& d) {
      return !d.ResourceGroup.GUID.empty() && !d.ResourceGroup.Name.empty();
    });
  }
  std::vector<configuration::PluginRepo> PluginRepos() override {
    return vk_.Get([](const VKConfigData& d) {
      // An unset list and an empty one look the same to the caller.
      return d.PluginRepos.value_or(std::vector<configuration::PluginRepo>{});
    });
  }
  // Returns a copy of the first entry whose name matches regardless of case, or nullopt when the
  // list is unset or has no match.
  std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) override {
    return vk_.Get([&](const VKConfigData& d) -> std::optional<configuration::PluginRepo> {
      if (!d.PluginRepos) return std::nullopt;
      for (const configuration::PluginRepo& repo : *d.PluginRepos)
        if (EqualFold(repo.Name, name)) return repo;
      return std::nullopt;
    });
  }
  std::int64_t HTTPTimeout() override {
    return vk_.Get([](const VKConfigData& d) { return d.HTTPTimeout; });
  }
  std::string CLIInfoEndpoint() override {
    return vk_.Get([](const VKConfigData& d) {
      // The built-in endpoint is chosen at read time and not stored, so setting an empty endpoint
      // brings it back.
      return d.CLIInfoEndpoint.empty() ? std::string(settings::HostCLIInfoEndpoint)
                                       : d.CLIInfoEndpoint;
    });
  }
  bool CheckCLIVersionDisabled() override {
    return vk_.Get([](const VKConfigData& d) { return d.CheckCLIVersionDisabled; });
  }
  bool UsageStatsDisabled() override {
    return vk_.Get([](const VKConfigData& d) { return d.UsageStatsDisabled; });
  }
  // Locale, Trace and ColorEnabled are read from the host record alone, though their setters write
  // both records.
  std::string Locale() override {
    return vk_.Get([](const VKConfigData& d) { return d.Locale; });
  }
  std::string Trace() override {
    return vk_.Get([](const VKConfigData& d) { return d.Trace; });
  }
  std::string ColorEnabled() override {
    return vk_.Get([](const VKConfigData& d) { return d.ColorEnabled; });
  }

  // Cloud Foundry record.
  std::string APIEndpoint() override {
    // The endpoint is stored as Target; there is no field under the accessor's name.
    return cf_.Get([](const CFConfigData& d) { return d.Target; });
  }
  std::string APIVersion() override {
    return cf_.Get([](const CFConfigData& d) { return d.APIVersion; });
  }
  bool HasAPIEndpoint() override {
    // Both values must be there: after ClearAPIInfo the version may remain, but the empty Target
    // makes this false.
    return cf_.Get(
        [](const CFConfigData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
  }
  std::string AuthenticationEndpoint() override {
    return cf_.Get([](const CFConfigData& d) { return d.AuthorizationEndpoint; });
  }
  std::string DopplerEndpoint() override {
    return cf_.Get([](const CFConfigData& d) { return d.DopplerEndpoint; });
  }
  std::string LoggregatorEndpoint() override {
    return cf_.Get([](const CFConfigData& d) { return d.LoggregatorEndpoint; });
  }
  std::string UAAEndpoint() override {
    return cf_.Get([](const CFConfigData& d) { return d.UaaEndpoint; });
  }
  std::string RoutingAPIEndpoint() override {
    return cf_.Get([](const CFConfigData& d) { return d.RoutingAPIEndpoint; });
  }
  std::string SSHOAuthClient() override {
    return cf_.Get([](const CFConfigData& d) { return d.SSHOAuthClient; });
  }
  std::string MinCFCLIVersion() override {
    return cf_.Get([](const CFConfigData& d) { return d.MinCLIVersion; });
  }
  std::string MinRecommendedCFCLIVersion() override {
    return cf_.Get([](const CFConfigData& d) { return d.MinRecommendedCLIVersion; });
  }
  std::string UAAToken() override {
    // The UAA tokens are stored under the plain names AccessToken and RefreshToken, the IAM tokens
    // in the host record.
    return cf_.Get([](const CFConfigData& d) { return d.AccessToken; });
  }
  std::string UAARefreshToken() override {
    return cf_.Get([](const CFConfigData& d) { return d.RefreshToken; });
  }
  // Like the IAM values above, these three are decoded from the stored token at each call.
  std::string UserEmail() override { return NewUAATokenInfo(UAAToken()).Email; }
  std::string UserGUID() override { return NewUAATokenInfo(UAAToken()).UserGUID; }
  std::string Username() override { return NewUAATokenInfo(UAAToken()).Username; }
  bool IsLoggedIn() override {
    // Tells only that an access token is stored: its expiry is not looked at, and an IAM token in
    // the host record does not count.
    return cf_.Get([](const CFConfigData& d) { return !d.AccessToken.empty(); });
  }
  configuration::OrganizationFields OrganizationFields() override {
    return cf_.Get([](const CFConfigData& d) { return d.OrganizationFields; });
  }
  configuration::SpaceFields SpaceFields() override {
    return cf_.Get([](const CFConfigData& d) { return d.SpaceFields; });
  }
  bool HasOrganization() override {
    return cf_.Get([](const CFConfigData& d) {
      return !d.OrganizationFields.GUID.empty() && !d.OrganizationFields.Name.empty();
    });
  }
  bool HasSpace() override {
    return cf_.Get([](const CFConfigData& d) {
      return !d.SpaceFields.GUID.empty() && !d.SpaceFields.Name.empty();
    });
  }
  bool IsSSLDisabled() override {
    return cf_.Get([](const CFConfigData& d) { return d.SSLDisabled; });
  }

  // Host record setters.
  void SetConsoleEndpoint(const std::string& endpoint) override {
    // Capturing the argument by reference is enough, as in the other setters, because the change
    // is applied before Set returns.
    vk_.Set([&](VKConfigData& d) { d.ConsoleEndpoint = endpoint; });
  }
  void SetRegion(const configuration::Region& region) override {
    // One Set for the three fields means one write, and no reader finds a new identifier beside an
    // old name.
    vk_.Set([&](VKConfigData& d) {
      d.RegionID = region.ID;
      d.Region = region.Name;
      d.RegionType = region.Type;
    });
  }
  void SetIAMToken(const std::string& token) override {
    vk_.Set([&](VKConfigData& d) { d.IAMToken = token; });
  }
  void SetIAMRefreshToken(const std::string& token) override {
    vk_.Set([&](VKConfigData& d) { d.IAMRefreshToken = token; });
  }
  void SetIAMTokens(const std::string& token, const std::string& refreshToken) override {
    // Stores the pair in one update, so no reader gets a new token with the old refresh token, as
    // could happen between two single setters.
    vk_.Set([&](VKConfigData& d) {
      d.IAMToken = token;
      d.IAMRefreshToken = refreshToken;
    });
  }
  void SetAccount(const configuration::Account& account) override {
    vk_.Set([&](VKConfigData& d) { d.Account = account; });
  }
  void SetResourceGroup(const configuration::ResourceGroup& group) override {
    vk_.Set([&](VKConfigData& d) { d.ResourceGroup = group; });
  }
  void SetPluginRepo(const configuration::PluginRepo& repo) override {
    vk_.Set([&](VKConfigData& d) {
      // The list may be unset, and push_back needs one to exist.
      if (!d.PluginRepos) d.PluginRepos.emplace();
      // Appends without looking for the name. After a second entry of the same name, PluginRepo
      // still returns the first, and each UnSetPluginRepo removes one.
      d.PluginRepos->push_back(repo);
    });
  }
  void UnSetPluginRepo(const std::string& name) override {
    // Lowered once, before the lock is taken, rather than for each entry.
    std::string wanted = ToLower(name);
    vk_.Set([&](VKConfigData& d) {
      // Leaves only the change; Set still goes through the persistor's update.
      if (!d.PluginRepos) return;
      auto& repos = *d.PluginRepos;
      auto found = std::find_if(
          repos.begin(), repos.end(),
          [&](const configuration::PluginRepo& repo) { return ToLower(repo.Name) == wanted; });
      // Removes the first match only. The test is needed because erasing end() is undefined, and
      // an unknown name is no error.
      if (found != repos.end()) repos.erase(found);
    });
  }
  void SetHTTPTimeout(std::int64_t timeout) override {
    vk_.Set([&](VKConfigData& d) { d.HTTPTimeout = timeout; });
  }
  void SetCLIInfoEndpoint(const std::string& endpoint) override {
    vk_.Set([&](VKConfigData& d) { d.CLIInfoEndpoint = endpoint; });
  }
  void SetCheckCLIVersionDisabled(bool disabled) override {
    vk_.Set([&](VKConfigData& d) { d.CheckCLIVersionDisabled = disabled; });
  }
  void SetUsageStatsDisabled(bool disabled) override {
    vk_.Set([&](VKConfigData& d) { d.UsageStatsDisabled = disabled; });
  }
  void ClearAPICache() override {
    // With the identifier gone, CloudName gives an empty text as well.
    vk_.Set([](VKConfigData& d) {
      d.Region.clear();
      d.RegionID.clear();
      d.ConsoleEndpoint.clear();
    });
  }

  // Both records.
  void SetLocale(const std::string& locale) override {
    // The host record is saved first. A failed save goes to the error handler and does not keep
    // the second record from being set, unless the handler throws.
    vk_.Set([&](VKConfigData& d) { d.Locale = locale; });
    cf_.Set([&](CFConfigData& d) { d.Locale = locale; });
  }
  void SetTrace(const std::string& trace) override {
    vk_.Set([&](VKConfigData& d) { d.Trace = trace; });
    cf_.Set([&](CFConfigData& d) { d.Trace = trace; });
  }
  void SetColorEnabled(const std::string& enabled) override {
    vk_.Set([&](VKConfigData& d) { d.ColorEnabled = enabled; });
    cf_.Set([&](CFConfigData& d) { d.ColorEnabled = enabled; });
  }

  // Cloud Foundry record setters.
  void SetAPIEndpoint(const std::string& endpoint) override {
    cf_.Set([&](CFConfigData& d) { d.Target = endpoint; });
  }
  void SetAPIVersion(const std::string& version) override {
    cf_.Set([&](CFConfigData& d) { d.APIVersion = version; });
  }
  void SetAuthenticationEndpoint(const std::string& endpoint) override {
    cf_.Set([&](CFConfigData& d) { d.AuthorizationEndpoint = endpoint; });
  }
  void SetDopplerEndpoint(const std::string& endpoint) override {
    cf_.Set([&](CFConfigData& d) { d.DopplerEndpoint = endpoint; });
  }
  void SetLoggregatorEndpoint(const std::string& endpoint) override {
    cf_.Set([&](CFConfigData& d) { d.LoggregatorEndpoint = endpoint; });
  }
  void SetUAAEndpoint(const std::string& endpoint) override {
    cf_.Set([&](CFConfigData& d) { d.UaaEndpoint = endpoint; });
  }
  void SetRoutingAPIEndpoint(const std::string& endpoint) override {
    cf_.Set([&](CFConfigData& d) { d.RoutingAPIEndpoint = endpoint; });
  }
  void SetSSHOAuthClient(const std::string& client) override {
    cf_.Set([&](CFConfigData& d) { d.SSHOAuthClient = client; });
  }
  void SetMinCFCLIVersion(const std::string& version) override {
    cf_.Set([&](CFConfigData& d) { d.MinCLIVersion = version; });
  }
  void SetMinRecommendedCFCLIVersion(const std::string& version) override {
    cf_.Set([&](CFConfigData& d) { d.MinRecommendedCLIVersion = version; });
  }
  void SetUAAToken(const std::string& token) override {
    cf_.Set([&](CFConfigData& d) { d.AccessToken = token; });
  }
  void SetUAARefreshToken(const std::string& token) override {
    cf_.Set([&](CFConfigData& d) { d.RefreshToken = token; });
  }
  void SetUAATokens(const std::string& token, const std::string& refreshToken) override {
    // Both tokens change in one update, for the same reason as in SetIAMTokens.
    cf_.Set([&](CFConfigData& d) {
      d.AccessToken = token;
      d.RefreshToken = refreshToken;
    });
  }
  void SetOrganizationFields(const configuration::OrganizationFields& organization) override {
    cf_.Set([&](CFConfigData& d) { d.OrganizationFields = organization; });
  }
  void SetSpaceFields(const configuration::SpaceFields& space) override {
    cf_.Set([&](CFConfigData& d) { d.SpaceFields = space; });
  }
  void SetSSLDisabled(bool disabled) override {
    cf_.Set([&](CFConfigData& d) { d.SSLDisabled = disabled; });
  }

  void ClearSession() override {
    // One Set per file clears all its session fields together. Afterwards IsLoggedIn and
    // HasAccount are false, while endpoints, region and preferences such as the locale stay.
    cf_.Set([](CFConfigData& d) {
      d.AccessToken.clear();
      d.RefreshToken.clear();
      d.OrganizationFields = {};
      d.SpaceFields = {};
    });
    vk_.Set([](VKConfigData& d) {
      d.IAMToken.clear();
      d.IAMRefreshToken.clear();
      d.Account = {};
      d.ResourceGroup = {};
    });
  }
  void ClearAPIInfo() override {
    // Touches both files: Target in the Cloud Foundry record, then the region and console endpoint
    // in the host record. The other Cloud Foundry endpoints are left alone.
    SetAPIEndpoint("");
    ClearAPICache();
  }

 private:
  // Each repository has its own lock and loads its file on its own; no lock spans the two.
  CFRepository cf_;
  VKRepository vk_;
};

}  // namespace

// Derives the name from the first two of three colon-separated parts. "acme:x:y" gives "acme",
// "orvane:yp:y" gives "velmora", "orvane:ys1:y" gives "staging", and "acme:x" gives an empty text
// for lack of a third part.
std::string CloudNameOfRegionID(const std::string& regionID) {
  if (regionID.empty()) return "";
  std::vector<std::string> parts = splitAtColons(regionID);
  if (parts.size() != 3) return "";
  if (parts[0] != "orvane") return parts[0];
  if (parts[1] == "yp") return "velmora";
  // rfind from position 0 can match only at the start, so this is a prefix test: "ys" and "ys1"
  // pass, "xys" does not.
  if (parts[1].rfind("ys", 0) == 0) return "staging";
  return "";
}

namespace {

// One persistor per host file and process: the locale lookup before the
// plug-in context exists and the context itself read each file once.
std::shared_ptr<Persistor> processPersistor(const std::string& path) {
  // Guards the map against concurrent callers. Both statics are created on first use and keep
  // their persistors until the process ends.
  static std::mutex guard;
  static std::map<std::string, std::shared_ptr<DiskPersistor>> persistors;
  std::lock_guard lock(guard);
  // operator[] inserts a null pointer for a new path, which the next line fills. The key is the
  // path as text, so two spellings of one file get two persistors.
  auto& persistor = persistors[path];
  if (!persistor) persistor = std::make_shared<DiskPersistor>(path);
  return persistor;
}

}  // namespace

// Each call builds its own CoreConfig with its own records; only the persistors are shared between
// calls.
std::shared_ptr<ReadWriter> NewCoreConfig(ErrorHandler onError) {
  EnsureTempDir();
  return NewCoreConfigFromPersistor(processPersistor(CFConfigFilePath()),
                                    processPersistor(ConfigFilePath()), std::move(onError));
}

// Makes new persistors at each call, shared with no other configuration. The Cloud Foundry path
// comes first; both are strings, so swapped arguments would compile.
std::shared_ptr<ReadWriter> NewCoreConfigFromPath(const std::string& cfConfigPath,
                                                  const std::string& vkConfigPath,
                                                  ErrorHandler onError) {
  return NewCoreConfigFromPersistor(std::make_shared<DiskPersistor>(cfConfigPath),
                                    std::make_shared<DiskPersistor>(vkConfigPath),
                                    std::move(onError));
}

// The common end of the other two factories, and the entry for a caller with its own persistors.
// Here too the Cloud Foundry one comes first, and neither may be null.
std::shared_ptr<ReadWriter> NewCoreConfigFromPersistor(std::shared_ptr<Persistor> cfPersistor,
                                                       std::shared_ptr<Persistor> vkPersistor,
                                                       ErrorHandler onError) {
  return std::make_shared<CoreConfig>(std::move(cfPersistor), std::move(vkPersistor),
                                      std::move(onError));
}

}  // namespace sdk::configuration
