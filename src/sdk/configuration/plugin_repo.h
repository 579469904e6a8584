// PluginRepo: a plug-in repository entry, as both the host configuration
// and the Cloud Foundry configuration list them.
//
// Both files write the list the same way: an array of {"Name", "URL"}
// objects in that order, or null when the list is absent.
#pragma once

#include <string>

namespace sdk::json {
class RecordType;
}

namespace sdk::configuration {

struct PluginRepo {
  std::string Name;
  std::string URL;
  bool operator==(const PluginRepo&) const = default;
};

// How the JSON layer reads and writes an entry.
const json::RecordType& RecordTypeOf(const PluginRepo*);

}  // namespace sdk::configuration
