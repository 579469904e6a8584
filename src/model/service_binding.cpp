#include "model/service_binding.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto boundServiceFields = [](auto& record, auto& field) {
  field("servicename", record.ServiceName);
  field("serviceid", record.ServiceID);
  field("servicekeyname", record.ServiceKeyName);
  field("namespace", record.Namespace);
};

constexpr auto serviceBindRequestFields = [](auto& record, auto& field) {
  field("serviceInstanceGUID", record.ServiceInstanceGUID);
  field("namespaceID", record.NamespaceID);
  field("serviceKeyJSON", record.ServiceKeyJSON);
  field("serviceKeyGUID", record.ServiceKeyGUID);
};

constexpr auto serviceBindResponseFields = [](auto& record, auto& field) {
  field("serviceInstanceGUID", record.ServiceInstanceGUID);
  field("namespaceID", record.NamespaceID);
  field("secretName", record.SecretName);
  field("binding", record.Binding);
};

constexpr auto serviceUnbindResponseFields = [](auto& record, auto& field) {
  field("serviceKeyGUID", record.ServiceKeyGUID);
  field("serviceKeyShouldBeDeleted", record.ServiceKeyShouldBeDeleted);
};

}  // namespace

OrderedJson ToJSON(const BoundService& record) {
  return detail::EncodeRecord(record, boundServiceFields);
}

MODEL_RECORD_DECODING(BoundService, "BoundService", boundServiceFields)

MODEL_JSON_CONVERSIONS(BoundService)

OrderedJson ToJSON(const ServiceBindRequest& record) {
  return detail::EncodeRecord(record, serviceBindRequestFields);
}

MODEL_RECORD_DECODING(ServiceBindRequest, "ServiceBindRequest", serviceBindRequestFields)

MODEL_JSON_CONVERSIONS(ServiceBindRequest)

OrderedJson ToJSON(const ServiceBindResponse& record) {
  return detail::EncodeRecord(record, serviceBindResponseFields);
}

MODEL_RECORD_DECODING(ServiceBindResponse, "ServiceBindResponse", serviceBindResponseFields)

MODEL_JSON_CONVERSIONS(ServiceBindResponse)

OrderedJson ToJSON(const ServiceUnbindResponse& record) {
  return detail::EncodeRecord(record, serviceUnbindResponseFields);
}

MODEL_RECORD_DECODING(ServiceUnbindResponse, "ServiceUnbindResponse", serviceUnbindResponseFields)

MODEL_JSON_CONVERSIONS(ServiceUnbindResponse)

}  // namespace model
