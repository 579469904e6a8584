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

sdk::Error ServiceErrorValue(ErrorResponse response, int statusCode) {
  std::string text = Encode(response);
  return sdk::Error(std::move(text), sdk::ErrorKind::HTTPStatus)
      .WithDetail(ServiceError{statusCode, std::move(response)});
}

ErrorBody DecodeErrorBody(std::string_view body, ErrorResponse& out) {
  // The record decoder repairs invalid UTF-8 and stops after the first
  // value; an error body is held to the stricter rule of the whole text.
  if (!sdk::IsValidUTF8(body)) return ErrorBody::kNotTheRecord;
  Json document;
  if (!Parse(body, document)) return ErrorBody::kNotTheRecord;
  if (document.is_null()) return ErrorBody::kNull;
  ErrorResponse decoded;
  if (!Decode(body, decoded)) return ErrorBody::kNotTheRecord;
  out = std::move(decoded);
  return ErrorBody::kRecord;
}

OrderedJson ToJSON(const ErrorResponse& record) {
  return detail::EncodeRecord(record, errorResponseFields);
}

MODEL_RECORD_DECODING(ErrorResponse, "ErrorResponse", errorResponseFields)

MODEL_JSON_CONVERSIONS(ErrorResponse)

}  // namespace model
