// FakeWebhookApi: keeps the webhooks registered.
//
// Log line: "RegisterWebhook <cluster>".
#pragma once

#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/webhook_api.h"

namespace fakes {

// Stores each webhook before recording the call, so `registered` also holds those whose call
// failed, and repeats too. The cluster is found only in the log line.
class FakeWebhookApi : public FakeOf<cs::resources::WebhookApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Status RegisterWebhook(const std::string& cluster,
                              const model::ClusterWebhook& webhook) override {
    registered.push_back(webhook);
    return calls_.Record("RegisterWebhook " + cluster);
  }

  std::vector<model::ClusterWebhook> registered;
};

}  // namespace fakes
