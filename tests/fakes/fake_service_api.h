// FakeServiceApi: the container service for command tests, one fake per
// resource interface over one shared call log (service_calls.h).
//
//   fakes::FakeServiceApi service;
//   service.clusters.list = {...};
//   service.calls.Fail("RemoveCluster", "busy");
//   ... run a command ...
//   EXPECT_EQ(service.calls.log, (std::vector<std::string>{"GetCluster c1 summary", ...}));
//
// Shared() hands the commands a pointer that does not own it (the test
// does), as commands::SetEndpointFactory wants.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "fakes/fake_account_api.h"
#include "fakes/fake_alb_api.h"
#include "fakes/fake_binding_api.h"
#include "fakes/fake_cluster_api.h"
#include "fakes/fake_kube_config_api.h"
#include "fakes/fake_logging_api.h"
#include "fakes/fake_offering_api.h"
#include "fakes/fake_subnet_api.h"
#include "fakes/fake_webhook_api.h"
#include "fakes/fake_worker_api.h"
#include "fakes/service_calls.h"
#include "plugin/resources/service_api.h"

namespace fakes {

class FakeServiceApi : public cs::resources::ServiceApi {
 public:
  FakeServiceApi() = default;
  FakeServiceApi(const FakeServiceApi&) = delete;
  FakeServiceApi& operator=(const FakeServiceApi&) = delete;

  cs::resources::ClusterApi& Clusters() override { return clusters; }
  cs::resources::WorkerApi& Workers() override { return workers; }
  cs::resources::SubnetApi& Subnets() override { return subnets; }
  cs::resources::OfferingApi& Offerings() override { return offerings; }
  cs::resources::LoggingApi& Logging() override { return logging; }
  cs::resources::AlbApi& Albs() override { return albs; }
  cs::resources::BindingApi& Bindings() override { return bindings; }
  cs::resources::WebhookApi& Webhooks() override { return webhooks; }
  cs::resources::AccountApi& Account() override { return account; }
  cs::resources::KubeConfigApi& KubeConfigs() override { return kubeConfigs; }

  const std::string& BaseURL() const override { return baseURL; }
  void LimitRequestTime(std::chrono::milliseconds limit) override { requestTimeLimit = limit; }
  void LimitSuccessBody(std::size_t bytes) override { successBodyLimit = bytes; }

  // A pointer for the endpoint factory; this object must outlive its use.
  std::shared_ptr<cs::resources::ServiceApi> Shared() {
    return std::shared_ptr<cs::resources::ServiceApi>(std::shared_ptr<void>(), this);
  }

  ServiceCalls calls;
  FakeClusterApi clusters{calls};
  FakeWorkerApi workers{calls};
  FakeSubnetApi subnets{calls};
  FakeOfferingApi offerings{calls};
  FakeLoggingApi logging{calls};
  FakeAlbApi albs{calls};
  FakeBindingApi bindings{calls};
  FakeWebhookApi webhooks{calls};
  FakeAccountApi account{calls};
  FakeKubeConfigApi kubeConfigs{calls};

  std::string baseURL = "https://containers.test/v1";
  std::optional<std::chrono::milliseconds> requestTimeLimit;
  std::optional<std::size_t> successBodyLimit;
  // The infrastructure credentials the commands' last client was made with.
  std::string ironleafUsername;
  std::string ironleafAPIKey;
};

}  // namespace fakes
