// FakeBindingApi: the bindings of `list` (for every namespace asked); the
// bind requests are kept and answered with `bindAnswer`, Dedicated unbinds
// with `unbindAnswer`.
//
// Log lines: "ListBoundServices <cluster> <namespace>" (the namespace may
// be empty), "BindServiceToNamespace <cluster>",
// "BindDedicatedServiceToNamespace <cluster>", "UnbindServiceFromNamespace
// <cluster> <namespace> <instance>", "UnbindDedicatedServiceFromNamespace
// <cluster> <namespace> <instance>".
#pragma once

#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/binding_api.h"

namespace fakes {

class FakeBindingApi : public FakeOf<cs::resources::BindingApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::vector<model::BoundService>> ListBoundServices(
      const std::string& cluster, const std::string& namespaceName) override {
    return AnswerOr(calls_.Record("ListBoundServices " + cluster + " " + namespaceName), list);
  }
  sdk::Result<model::ServiceBindResponse> BindServiceToNamespace(
      const std::string& cluster, const model::ServiceBindRequest& request) override {
    requests.push_back(request);
    return AnswerOr(calls_.Record("BindServiceToNamespace " + cluster), bindAnswer);
  }
  sdk::Result<model::ServiceBindResponse> BindDedicatedServiceToNamespace(
      const std::string& cluster, const model::ServiceBindRequest& request) override {
    requests.push_back(request);
    return AnswerOr(calls_.Record("BindDedicatedServiceToNamespace " + cluster), bindAnswer);
  }
  sdk::Status UnbindServiceFromNamespace(const std::string& cluster,
                                         const std::string& namespaceName,
                                         const std::string& serviceInstance) override {
    return calls_.Record("UnbindServiceFromNamespace " + cluster + " " + namespaceName + " " +
                         serviceInstance);
  }
  sdk::Result<model::ServiceUnbindResponse> UnbindDedicatedServiceFromNamespace(
      const std::string& cluster, const std::string& namespaceName,
      const std::string& serviceInstance) override {
    return AnswerOr(calls_.Record("UnbindDedicatedServiceFromNamespace " + cluster + " " +
                                  namespaceName + " " + serviceInstance),
                    unbindAnswer);
  }

  std::vector<model::BoundService> list;
  std::vector<model::ServiceBindRequest> requests;
  model::ServiceBindResponse bindAnswer;
  model::ServiceUnbindResponse unbindAnswer;
};

}  // namespace fakes
