// An infrastructure VLAN of a location.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// Properties of a VLAN.
struct VLANProperties {
  std::string Name{};
  std::string Note{};
  std::string PrimaryRouter{};
  std::string VlanNumber{};
  std::string VlanType{};
  std::string Location{};

  bool operator==(const VLANProperties&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const VLANProperties*);

// A VLAN.
struct VLAN {
  std::string ID{};
  std::string Type{};
  VLANProperties Properties{};

  bool operator==(const VLAN&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const VLAN*);

}  // namespace model
