// BindingApi: the platform services bound into a cluster's namespaces as
// Kubernetes secrets.
//
// Failures and request paths as in cluster_api.h.
#pragma once

#include <string>
#include <vector>

#include "model/service_binding.h"
#include "sdk/base/result.h"

namespace cs::resources {

class BindingApi {
 public:
  virtual ~BindingApi() = default;

  // The bindings of one namespace, or of all when `namespaceName` is empty.
  virtual sdk::Result<std::vector<model::BoundService>> ListBoundServices(
      const std::string& cluster, const std::string& namespaceName) = 0;
  // Binds as `request` says. A public account's request names the service
  // instance and the namespace only; a Dedicated account's carries the
  // service key it made for the binding as well.
  virtual sdk::Result<model::ServiceBindResponse> BindServiceToNamespace(
      const std::string& cluster, const model::ServiceBindRequest& request) = 0;
  virtual sdk::Result<model::ServiceBindResponse> BindDedicatedServiceToNamespace(
      const std::string& cluster, const model::ServiceBindRequest& request) = 0;
  virtual sdk::Status UnbindServiceFromNamespace(const std::string& cluster,
                                                 const std::string& namespaceName,
                                                 const std::string& serviceInstance) = 0;
  // The answer names the service key of the binding and whether the
  // caller should delete it.
  virtual sdk::Result<model::ServiceUnbindResponse> UnbindDedicatedServiceFromNamespace(
      const std::string& cluster, const std::string& namespaceName,
      const std::string& serviceInstance) = 0;
};

}  // namespace cs::resources
