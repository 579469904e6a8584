// A worker machine type of a location.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A machine type; Cores is a decimal number as text.
struct MachineType {
  std::string Name{};
  std::string Memory{};
  std::string NetworkSpeed{};
  std::string Cores{};
  std::string OS{};
  std::string ServerType{};
  std::string Storage{};
  std::string SecondaryStorage{};
  bool Deprecated{};

  bool operator==(const MachineType&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const MachineType*);

}  // namespace model
