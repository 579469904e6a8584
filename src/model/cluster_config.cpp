/*
 * Describes the create-cluster and add-workers requests, which share one list of worker keys.
 */
#include "model/cluster_config.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto workerConfigFields = [](auto& record, auto& field) {
  field("machineType", record.MachineType);
  field("privateVlan", record.PrivateVlan);
  field("publicVlan", record.PublicVlan);
  field("isolation", record.Isolation);
  field("workerNum", record.WorkerNum);
  field("prefix", record.Prefix);
};

// ClusterConfig does not derive from WorkerConfig; the shared list works on it because the members
// have the same names, so renaming one means renaming both. The worker keys land flat in the same
// object, after masterVersion, not in a nested one.
constexpr auto clusterConfigFields = [](auto& record, auto& field) {
  field("name", record.Name);
  field("dataCenter", record.DataCenter);
  field("noSubnet", record.NoSubnet);
  field("masterVersion", record.MasterVersion);
  // The first workers' settings, under the same keys as when adding workers.
  workerConfigFields(record, field);
};

}  // namespace

JSON_RECORD_TYPE(WorkerConfig, "WorkerConfig", workerConfigFields)

JSON_RECORD_TYPE(ClusterConfig, "ClusterConfig", clusterConfigFields)

}  // namespace model
