#include "model/cluster_webhook.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto clusterWebhookFields = [](auto& record, auto& field) {
  field("type", record.Type);
  field("url", record.URL);
  field("level", record.Level);
};

}  // namespace

OrderedJson ToJSON(const ClusterWebhook& record) {
  return detail::EncodeRecord(record, clusterWebhookFields);
}

MODEL_RECORD_DECODING(ClusterWebhook, "ClusterWebhook", clusterWebhookFields)

MODEL_JSON_CONVERSIONS(ClusterWebhook)

}  // namespace model
