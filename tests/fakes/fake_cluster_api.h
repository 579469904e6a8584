// FakeClusterApi: the clusters of `list`, looked up by name or ID; the
// changes asked for are kept for the test to read.
//
// Log lines: "GetAllClusters", "EachCluster", "GetCluster <cluster> summary|resources",
// "CreateCluster <name>", "UpdateCluster <cluster> [<version>] force|no-force",
// "RemoveCluster <cluster> keep|delete" (the persistent storage).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/cluster_api.h"

namespace fakes {

// Stands in for the cluster service by writing a log line through calls_.Record for every
// operation and answering from plain vectors that the test fills or reads. The changing operations
// leave `list` alone, so a cluster that was created or removed still has to be added or taken out
// by the test if later lookups should notice.
class FakeClusterApi : public FakeOf<cs::resources::ClusterApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::vector<model::Cluster>> GetAllClusters() override {
    return AnswerOr(calls_.Record("GetAllClusters"), list);
  }
  // The field set is ignored: the callback gets the clusters whole, in list order.
  sdk::Status EachCluster(const sdk::json::FieldSet&,
                          const std::function<void(const model::Cluster&)>& each) override {
    // A recorded failure returns before the callback has seen any cluster.
    if (auto failed = calls_.Record("EachCluster"); !failed) return failed;
    for (const auto& cluster : list) each(cluster);
    return sdk::Ok();
  }
  sdk::Result<model::Cluster> GetCluster(const std::string& cluster,
                                         cs::resources::ClusterView view) override {
    // The view changes only the log line; either way the same stored cluster is returned.
    const bool resources = view == cs::resources::ClusterView::kWithResources;
    if (auto failed =
            calls_.Record("GetCluster " + cluster + (resources ? " resources" : " summary"));
        !failed) {
      return failed.error();
    }
    // The first match in list order wins, whether by name or by ID.
    for (const auto& known : list) {
      if (known.Name == cluster || known.ID == cluster) return known;
    }
    return sdk::Error("no cluster " + cluster);
  }
  sdk::Status CreateCluster(const model::ClusterConfig& config) override {
    // Kept before the call is recorded, so the request can be read even when the answer is a
    // failure.
    created.push_back(config);
    return calls_.Record("CreateCluster " + config.Name);
  }
  sdk::Status UpdateCluster(const std::string& cluster,
                            const cs::resources::MasterUpdate& update) override {
    // An empty version still leaves its brackets, as in "UpdateCluster c1 [] no-force".
    return calls_.Record("UpdateCluster " + cluster + " [" + update.Version + "] " +
                         (update.Force ? "force" : "no-force"));
  }
  sdk::Status RemoveCluster(const std::string& cluster,
                            cs::resources::ResourceRemoval storage) override {
    const bool remove = storage == cs::resources::ResourceRemoval::kDelete;
    return calls_.Record("RemoveCluster " + cluster + (remove ? " delete" : " keep"));
  }

  std::vector<model::Cluster> list;
  std::vector<model::ClusterConfig> created;
};

}  // namespace fakes
