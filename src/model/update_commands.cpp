/*
 * Lists the JSON keys of the master and worker update requests and hands each list to
 * JSON_RECORD_TYPE.
 */
#include "model/update_commands.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto updateMasterCommandFields = [](auto& record, auto& field) {
  field("action", record.Action);
  // Version and force carry Omit::WhenEmpty; action has no such option.
  field("version", record.Version, Omit::WhenEmpty);
  field("force", record.Force, Omit::WhenEmpty);
};

constexpr auto updateWorkerCommandFields = [](auto& record, auto& field) {
  field("action", record.Action);
};

}  // namespace

JSON_RECORD_TYPE(UpdateMasterCommand, "UpdateMasterCommand", updateMasterCommandFields)

JSON_RECORD_TYPE(UpdateWorkerCommand, "UpdateWorkerCommand", updateWorkerCommandFields)

}  // namespace model
