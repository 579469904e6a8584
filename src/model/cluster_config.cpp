#include "model/cluster_config.h"

#include "model/record_json.h"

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

constexpr auto clusterConfigFields = [](auto& record, auto& field) {
  field("name", record.Name);
  field("dataCenter", record.DataCenter);
  field("noSubnet", record.NoSubnet);
  field("masterVersion", record.MasterVersion);
  // The first workers' settings, under the same keys as when adding workers.
  workerConfigFields(record, field);
};

}  // namespace

OrderedJson ToJSON(const WorkerConfig& record) {
  return detail::EncodeRecord(record, workerConfigFields);
}

MODEL_RECORD_DECODING(WorkerConfig, "WorkerConfig", workerConfigFields)

MODEL_JSON_CONVERSIONS(WorkerConfig)

OrderedJson ToJSON(const ClusterConfig& record) {
  return detail::EncodeRecord(record, clusterConfigFields);
}

MODEL_RECORD_DECODING(ClusterConfig, "ClusterConfig", clusterConfigFields)

MODEL_JSON_CONVERSIONS(ClusterConfig)

}  // namespace model
