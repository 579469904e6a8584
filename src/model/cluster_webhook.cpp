/*
 * Maps a webhook to its three JSON keys; ClusterID has none, so encoding a webhook and decoding it
 * again loses that value.
 */
#include "model/cluster_webhook.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto clusterWebhookFields = [](auto& record, auto& field) {
  field("type", record.Type);
  field("url", record.URL);
  field("level", record.Level);
};

}  // namespace

JSON_RECORD_TYPE(ClusterWebhook, "ClusterWebhook", clusterWebhookFields)

}  // namespace model
