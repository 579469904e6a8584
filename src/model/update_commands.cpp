#include "model/update_commands.h"

#include "model/record_codec.h"

namespace model {
namespace {

using detail::Omit;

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

DecodeResult FromJSON(const Json& in, UpdateMasterCommand& record) {
  return detail::DecodeRecord(in, record, "UpdateMasterCommand", updateMasterCommandFields);
}

MODEL_JSON_CONVERSIONS(UpdateMasterCommand)

OrderedJson ToJSON(const UpdateWorkerCommand& record) {
  return detail::EncodeRecord(record, updateWorkerCommandFields);
}

DecodeResult FromJSON(const Json& in, UpdateWorkerCommand& record) {
  return detail::DecodeRecord(in, record, "UpdateWorkerCommand", updateWorkerCommandFields);
}

MODEL_JSON_CONVERSIONS(UpdateWorkerCommand)

}  // namespace model
