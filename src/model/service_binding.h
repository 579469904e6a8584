// Cloud services bound to cluster namespaces.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A service bound to a namespace of a cluster.
struct BoundService {
  std::string ServiceName{};
  std::string ServiceID{};
  std::string ServiceKeyName{};
  std::string Namespace{};

  bool operator==(const BoundService&) const = default;
};

OrderedJson ToJSON(const BoundService& record);
sdk::Status FromJSON(const Json& in, BoundService& record);
const sdk::json::RecordType& RecordTypeOf(const BoundService*);
void to_json(Json& out, const BoundService& record);
void to_json(OrderedJson& out, const BoundService& record);
void from_json(const Json& in, BoundService& record);

// A binding to create; the two key fields are empty except for dedicated bindings.
struct ServiceBindRequest {
  std::string ServiceInstanceGUID{};  // service instance name or ID as the user gave it
  std::string NamespaceID{};          // Kubernetes namespace
  std::string ServiceKeyJSON{};
  std::string ServiceKeyGUID{};

  bool operator==(const ServiceBindRequest&) const = default;
};

OrderedJson ToJSON(const ServiceBindRequest& record);
sdk::Status FromJSON(const Json& in, ServiceBindRequest& record);
const sdk::json::RecordType& RecordTypeOf(const ServiceBindRequest*);
void to_json(Json& out, const ServiceBindRequest& record);
void to_json(OrderedJson& out, const ServiceBindRequest& record);
void from_json(const Json& in, ServiceBindRequest& record);

// The answer to a binding.
struct ServiceBindResponse {
  std::string ServiceInstanceGUID{};
  std::string NamespaceID{};
  std::string SecretName{};
  std::string Binding{};

  bool operator==(const ServiceBindResponse&) const = default;
};

OrderedJson ToJSON(const ServiceBindResponse& record);
sdk::Status FromJSON(const Json& in, ServiceBindResponse& record);
const sdk::json::RecordType& RecordTypeOf(const ServiceBindResponse*);
void to_json(Json& out, const ServiceBindResponse& record);
void to_json(OrderedJson& out, const ServiceBindResponse& record);
void from_json(const Json& in, ServiceBindResponse& record);

// The answer to a dedicated unbinding.
struct ServiceUnbindResponse {
  std::string ServiceKeyGUID{};
  bool ServiceKeyShouldBeDeleted{};

  bool operator==(const ServiceUnbindResponse&) const = default;
};

OrderedJson ToJSON(const ServiceUnbindResponse& record);
sdk::Status FromJSON(const Json& in, ServiceUnbindResponse& record);
const sdk::json::RecordType& RecordTypeOf(const ServiceUnbindResponse*);
void to_json(Json& out, const ServiceUnbindResponse& record);
void to_json(OrderedJson& out, const ServiceUnbindResponse& record);
void from_json(const Json& in, ServiceUnbindResponse& record);

}  // namespace model
