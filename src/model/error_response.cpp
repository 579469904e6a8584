#include "model/error_response.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto errorResponseFields = [](auto& record, auto& field) {
  field("incidentID", record.IncidentID);
  field("code", record.Code);
  field("description", record.Description);
  field("recoveryCLI", record.RecoveryCLI, Omit::WhenEmpty);
  field("recoveryUI", record.RecoveryUI, Omit::WhenEmpty);
  field("type", record.Type);
};

}  // namespace

OrderedJson ToJSON(const ErrorResponse& record) {
  return detail::EncodeRecord(record, errorResponseFields);
}

MODEL_RECORD_DECODING(ErrorResponse, "ErrorResponse", errorResponseFields)

MODEL_JSON_CONVERSIONS(ErrorResponse)

}  // namespace model
