/*
 * Gives the JSON keys of the service binding records: a bound service, the bind request and its
 * answer, and the unbind answer. Each list serves both reading and writing, and its order is the
 * order of the keys written.
 */
#include "model/service_binding.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

// These keys are all lower case, unlike those of the other records here; the string is the key on
// the wire, so the spelling has to stay.
constexpr auto boundServiceFields = [](auto& record, auto& field) {
  field("servicename", record.ServiceName);
  field("serviceid", record.ServiceID);
  field("servicekeyname", record.ServiceKeyName);
  field("namespace", record.Namespace);
};

// No field asks to be left out, so all four keys are sent even when some are unset.
constexpr auto serviceBindRequestFields = [](auto& record, auto& field) {
  field("serviceInstanceGUID", record.ServiceInstanceGUID);
  field("namespaceID", record.NamespaceID);
  field("serviceKeyJSON", record.ServiceKeyJSON);
  field("serviceKeyGUID", record.ServiceKeyGUID);
};

// The first two keys are the same as in the request.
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

// Defines the RecordTypeOf functions other files call, hence outside the unnamed namespace.
JSON_RECORD_TYPE(BoundService, "BoundService", boundServiceFields)

JSON_RECORD_TYPE(ServiceBindRequest, "ServiceBindRequest", serviceBindRequestFields)

JSON_RECORD_TYPE(ServiceBindResponse, "ServiceBindResponse", serviceBindResponseFields)

JSON_RECORD_TYPE(ServiceUnbindResponse, "ServiceUnbindResponse", serviceUnbindResponseFields)

}  // namespace model
