#include "model/error_response.h"

#include "sdk/json/record_codec.h"
#include "sdk/json/value_codec.h"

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
  // One pass over the text: the parse itself holds the body to one JSON
  // value in valid UTF-8, and the record is filled from the value.
  sdk::Result<sdk::json::Value> document = sdk::json::ParseValue(body);
  if (!document.ok()) return ErrorBody::kNotTheRecord;
  if (document->IsNull()) return ErrorBody::kNull;
  ErrorResponse decoded;
  if (!sdk::json::FromValue(*document, decoded)) return ErrorBody::kNotTheRecord;
  out = std::move(decoded);
  return ErrorBody::kRecord;
}

JSON_RECORD_TYPE(ErrorResponse, "ErrorResponse", errorResponseFields)

}  // namespace model
