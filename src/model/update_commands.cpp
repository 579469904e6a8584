#include "model/update_commands.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto updateMasterCommandFields = [](auto& record, auto& field) {
  field("action", record.Action);
  field("version", record.Version, Omit::WhenEmpty);
  field("force", record.Force, Omit::WhenEmpty);
};

constexpr auto updateWorkerCommandFields = [](auto& record, auto& field) {
  field("action", record.Action);
};

}  // namespace

OrderedJson ToJSON(const UpdateMasterCommand& record) {
  return detail::EncodeRecord(record, updateMasterCommandFields);
}

MODEL_RECORD_DECODING(UpdateMasterCommand, "UpdateMasterCommand", updateMasterCommandFields)

MODEL_JSON_CONVERSIONS(UpdateMasterCommand)

OrderedJson ToJSON(const UpdateWorkerCommand& record) {
  return detail::EncodeRecord(record, updateWorkerCommandFields);
}

MODEL_RECORD_DECODING(UpdateWorkerCommand, "UpdateWorkerCommand", updateWorkerCommandFields)

MODEL_JSON_CONVERSIONS(UpdateWorkerCommand)

}  // namespace model
