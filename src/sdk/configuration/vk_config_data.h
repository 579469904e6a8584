// VKConfigData: the host CLI's own configuration record (its config.json).
//
// The JSON form keeps the field names as keys in the order declared here,
// writes every field (empty strings as "", an absent list as null) with
// two-space indentation, and drops keys it does not know. Decoding replaces
// the record with the file's content: fields the file does not hold take
// their new-record values; see host_record.h for the per-field rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/configuration/persistor.h"
#include "sdk/configuration/plugin_repo.h"

namespace sdk::configuration {

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;
  bool operator==(const Account&) const = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;
  bool operator==(const ResourceGroup&) const = default;
};

// Not stored as an object: assembled from RegionID, Region and RegionType.
struct Region {
  std::string ID;
  std::string Name;
  std::string Type;
  bool operator==(const Region&) const = default;
};

class VKConfigData : public DataInterface {
 public:
  std::string ConsoleEndpoint;
  std::string Region;
  std::string RegionID;
  std::string RegionType;
  std::string IAMID;
  std::string IAMToken;
  std::string IAMRefreshToken;
  configuration::Account Account;
  configuration::ResourceGroup ResourceGroup;
  std::optional<std::vector<PluginRepo>> PluginRepos;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  std::int64_t HTTPTimeout = 0;
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;

  // The record a repository starts from: all empty, except that a host
  // without a configuration file yet knows the maker's plug-in repository.
  static VKConfigData NewRecord(bool fileExists);

  Result<std::string> Marshal() override;
  Status Unmarshal(std::string_view bytes) override;
};

}  // namespace sdk::configuration
