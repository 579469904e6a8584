// WebhookApi: where the service sends a cluster's notifications.
//
// Failures and request paths as in cluster_api.h.
#pragma once

#include <string>

#include "model/cluster_webhook.h"
#include "sdk/base/result.h"

namespace cs::resources {

class WebhookApi {
 public:
  virtual ~WebhookApi() = default;

  // Registers `webhook` (its type, URL and level) for the cluster named in
  // the path.
  virtual sdk::Status RegisterWebhook(const std::string& cluster,
                                      const model::ClusterWebhook& webhook) = 0;
};

}  // namespace cs::resources
