/*
 * Maps a machine type to its JSON keys, all of them written even when empty.
 */
#include "model/machine_type.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

// Apart from the deprecated flag every field is text, so cores must arrive as "4"; the number 4
// would fail the whole decode.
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

JSON_RECORD_TYPE(MachineType, "MachineType", machineTypeFields)

}  // namespace model
