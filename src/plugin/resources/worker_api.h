// WorkerApi: the worker nodes of a cluster.
//
// Failures and request paths as in cluster_api.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/cluster_config.h"
#include "model/worker.h"
#include "sdk/base/result.h"

namespace sdk::json {
class FieldSet;
}

namespace cs::resources {

// What a worker update asks the service to do with the worker.
enum class WorkerAction {
  kOsReboot,    // restart the operating system
  kPowerCycle,  // switch the machine off and on
  kReload,      // reinstall the worker's image
  kUpdate,      // move it to the master's Kubernetes version
};

// The service's word for `action` ("os_reboot", "power_cycle", "reload",
// "update").
constexpr std::string_view ActionWord(WorkerAction action) {
  switch (action) {
    case WorkerAction::kOsReboot:
      return "os_reboot";
    case WorkerAction::kPowerCycle:
      return "power_cycle";
    case WorkerAction::kReload:
      return "reload";
    case WorkerAction::kUpdate:
      return "update";
  }
  return "";
}

class WorkerApi {
 public:
  virtual ~WorkerApi() = default;

  // The cluster's workers, whole.
  virtual sdk::Result<std::vector<model::Worker>> GetClusterWorkers(const std::string& cluster) = 0;
  // The cluster's workers handed to `each` as they are decoded, as
  // ClusterApi::EachCluster does.
  virtual sdk::Status EachWorker(const std::string& cluster, const sdk::json::FieldSet& only,
                                 const std::function<void(const model::Worker&)>& each) = 0;
  virtual sdk::Result<model::Worker> GetWorker(const std::string& worker) = 0;
  // Orders `config.WorkerNum` new workers of that kind.
  virtual sdk::Status AddClusterWorkers(const std::string& cluster,
                                        const model::WorkerConfig& config) = 0;
  virtual sdk::Status UpdateClusterWorker(const std::string& cluster, const std::string& worker,
                                          WorkerAction action) = 0;
  virtual sdk::Status RemoveClusterWorker(const std::string& cluster,
                                          const std::string& worker) = 0;
};

}  // namespace cs::resources
