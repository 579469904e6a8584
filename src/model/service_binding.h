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

const sdk::json::RecordType& RecordTypeOf(const BoundService*);

// A binding to create; the two key fields are empty except for dedicated bindings.
struct ServiceBindRequest {
  std::string ServiceInstanceGUID{};  // service instance name or ID as the user gave it
  std::string NamespaceID{};          // Kubernetes namespace
  std::string ServiceKeyJSON{};
  std::string ServiceKeyGUID{};

  bool operator==(const ServiceBindRequest&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ServiceBindRequest*);

// The answer to a binding.
struct ServiceBindResponse {
  std::string ServiceInstanceGUID{};
  std::string NamespaceID{};
  std::string SecretName{};
  std::string Binding{};

  bool operator==(const ServiceBindResponse&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ServiceBindResponse*);

// The answer to a dedicated unbinding.
struct ServiceUnbindResponse {
  std::string ServiceKeyGUID{};
  bool ServiceKeyShouldBeDeleted{};

  bool operator==(const ServiceUnbindResponse&) const = default;
};

const sdk::json::RecordType& RecordTypeOf(const ServiceUnbindResponse*);

}  // namespace model
