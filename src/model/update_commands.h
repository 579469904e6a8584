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

const sdk::json::RecordType& RecordTypeOf(const UpdateMasterCommand*);

// Update (reboot, reload, ...) of a worker.
struct UpdateWorkerCommand {
  std::string Action{};

  bool operator==(const UpdateWorkerCommand&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const UpdateWorkerCommand*);

}  // namespace model
