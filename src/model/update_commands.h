// The requests that update a cluster master or a worker.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// Update of a cluster master.
struct UpdateMasterCommand {
  std::string Action{};
  std::string Version{};
  bool Force{};

  bool operator==(const UpdateMasterCommand&) const = default;
};

OrderedJson ToJSON(const UpdateMasterCommand& record);
sdk::Status FromJSON(const Json& in, UpdateMasterCommand& record);
const sdk::json::RecordType& RecordTypeOf(const UpdateMasterCommand*);
void to_json(Json& out, const UpdateMasterCommand& record);
void to_json(OrderedJson& out, const UpdateMasterCommand& record);
void from_json(const Json& in, UpdateMasterCommand& record);

// Update (reboot, reload, ...) of a worker.
struct UpdateWorkerCommand {
  std::string Action{};

  bool operator==(const UpdateWorkerCommand&) const = default;
};

OrderedJson ToJSON(const UpdateWorkerCommand& record);
sdk::Status FromJSON(const Json& in, UpdateWorkerCommand& record);
const sdk::json::RecordType& RecordTypeOf(const UpdateWorkerCommand*);
void to_json(Json& out, const UpdateWorkerCommand& record);
void to_json(OrderedJson& out, const UpdateWorkerCommand& record);
void from_json(const Json& in, UpdateWorkerCommand& record);

}  // namespace model
