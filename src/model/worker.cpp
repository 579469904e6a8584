/*
 * Lists the JSON keys of a worker node and hands them, with the struct and its name, to
 * JSON_RECORD_TYPE.
 */
#include "model/worker.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto workerFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("state", record.State);
  field("status", record.Status);
  // From here on multi-word keys are camelCase, with "IP" in capitals, unlike the snake_case of
  // the subnet and VLAN records.
  field("privateVlan", record.PrivateVlan);
  field("publicVlan", record.PublicVlan);
  field("privateIP", record.PrivateIP);
  field("publicIP", record.PublicIP);
  field("machineType", record.MachineType);
  field("errorMessage", record.ErrorMessage);
  field("isolation", record.Isolation);
  field("kubeVersion", record.KubeVersion);
  field("targetVersion", record.TargetVersion);
};

}  // namespace

JSON_RECORD_TYPE(Worker, "Worker", workerFields)

}  // namespace model
