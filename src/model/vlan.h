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

OrderedJson ToJSON(const VLANProperties& record);
sdk::Status FromJSON(const Json& in, VLANProperties& record);
const sdk::json::RecordType& RecordTypeOf(const VLANProperties*);
void to_json(Json& out, const VLANProperties& record);
void to_json(OrderedJson& out, const VLANProperties& record);
void from_json(const Json& in, VLANProperties& record);

// A VLAN.
struct VLAN {
  std::string ID{};
  std::string Type{};
  VLANProperties Properties{};

  bool operator==(const VLAN&) const = default;
};

OrderedJson ToJSON(const VLAN& record);
sdk::Status FromJSON(const Json& in, VLAN& record);
const sdk::json::RecordType& RecordTypeOf(const VLAN*);
void to_json(Json& out, const VLAN& record);
void to_json(OrderedJson& out, const VLAN& record);
void from_json(const Json& in, VLAN& record);

}  // namespace model
