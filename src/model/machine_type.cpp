#include "model/machine_type.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto machineTypeFields = [](auto& record, auto& field) {
  field("name", record.Name);
  field("memory", record.Memory);
  field("networkSpeed", record.NetworkSpeed);
  field("cores", record.Cores);
  field("os", record.OS);
  field("serverType", record.ServerType);
  field("storage", record.Storage);
  field("secondaryStorage", record.SecondaryStorage);
  field("deprecated", record.Deprecated);
};

}  // namespace

OrderedJson ToJSON(const MachineType& record) {
  return detail::EncodeRecord(record, machineTypeFields);
}

MODEL_RECORD_DECODING(MachineType, "MachineType", machineTypeFields)

MODEL_JSON_CONVERSIONS(MachineType)

}  // namespace model
