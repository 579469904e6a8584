// ServiceApi: the container service as a command sees it, one interface
// per resource.
//
// A command makes one (commands::MakeEndpoint) and sends all its requests
// through it: the interfaces it hands out share one connection and the
// user's tokens, and live as long as it does. resources::MakeServiceApi
// (zorvan_operations.h) is the one implementation, over ZorvanEndpoint;
// tests hand the commands fakes instead.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "plugin/resources/account_api.h"
#include "plugin/resources/alb_api.h"
#include "plugin/resources/binding_api.h"
#include "plugin/resources/cluster_api.h"
#include "plugin/resources/kube_config_api.h"
#include "plugin/resources/logging_api.h"
#include "plugin/resources/offering_api.h"
#include "plugin/resources/subnet_api.h"
#include "plugin/resources/webhook_api.h"
#include "plugin/resources/worker_api.h"

namespace cs::resources {

class ServiceApi {
 public:
  virtual ~ServiceApi() = default;

  virtual ClusterApi& Clusters() = 0;
  virtual WorkerApi& Workers() = 0;
  virtual SubnetApi& Subnets() = 0;
  virtual OfferingApi& Offerings() = 0;
  virtual LoggingApi& Logging() = 0;
  virtual AlbApi& Albs() = 0;
  virtual BindingApi& Bindings() = 0;
  virtual WebhookApi& Webhooks() = 0;
  virtual AccountApi& Account() = 0;
  virtual KubeConfigApi& KubeConfigs() = 0;

  // The service address with the API version ("https://containers.../v1").
  virtual const std::string& BaseURL() const = 0;
  // Bounds each later request's whole time, retries included (for the
  // checks before a command, which must not hold it up for long).
  virtual void LimitRequestTime(std::chrono::milliseconds limit) = 0;
  // Refuses each later success body beyond `bytes` as it arrives (for
  // answers that have a small bound of their own); the request fails.
  virtual void LimitSuccessBody(std::size_t bytes) = 0;
};

}  // namespace cs::resources
