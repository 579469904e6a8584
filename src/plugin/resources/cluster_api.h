// ClusterApi: the clusters of the account, as the service keeps them.
//
// Every operation returns the service client's failure as it came (see
// zorvan_endpoint.h for its texts): an error answer of the service, a
// connection that could not be made, an answer that is not the record.
// Names and IDs go into the request path as one segment each; "", "." and
// ".." are refused before anything is sent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/cluster.h"
#include "model/cluster_config.h"
#include "sdk/base/result.h"

namespace sdk::json {
class FieldSet;
}

namespace cs::resources {

// What happens to a paid cluster's persistent storage when it is removed.
enum class ResourceRemoval { kKeep, kDelete };

// How much of a cluster GetCluster asks for: the cluster alone, or with
// its VLANs and their subnets.
enum class ClusterView { kSummary, kWithResources };

// A master update: to `Version` (empty: the service's default version);
// `Force` attempts it even when the change is greater than two minor versions.
struct MasterUpdate {
  std::string Version{};
  bool Force = false;
};

class ClusterApi {
 public:
  virtual ~ClusterApi() = default;

  // Every cluster, whole.
  virtual sdk::Result<std::vector<model::Cluster>> GetAllClusters() = 0;
  // Every cluster, handed to `each` as it is decoded, with only the fields
  // of `only` filled (the rest are skipped unread); the list is never held,
  // so a table listing keeps its rows only. With tracing on the whole list
  // is decoded, for the trace, and then handed over record by record.
  virtual sdk::Status EachCluster(const sdk::json::FieldSet& only,
                                  const std::function<void(const model::Cluster&)>& each) = 0;
  // One cluster by name or ID.
  virtual sdk::Result<model::Cluster> GetCluster(const std::string& cluster, ClusterView view) = 0;
  // Orders a new cluster. The service's answer is not used, but an empty
  // one still fails.
  virtual sdk::Status CreateCluster(const model::ClusterConfig& config) = 0;
  virtual sdk::Status UpdateCluster(const std::string& cluster, const MasterUpdate& update) = 0;
  virtual sdk::Status RemoveCluster(const std::string& cluster, ResourceRemoval storage) = 0;
};

}  // namespace cs::resources
