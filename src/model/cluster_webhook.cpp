#include "model/cluster_webhook.h"

#include "model/record_codec.h"

namespace model {
namespace {

using detail::Omit;

constexpr auto clusterWebhookFields = [](auto& record, auto& field) {
  field("type", record.Type);
  field("url", record.URL);
  field("level", record.Level);
};

}  // namespace

OrderedJson ToJSON(const ClusterWebhook& record) {
  return detail::EncodeRecord(record, clusterWebhookFields);
}

DecodeResult FromJSON(const Json& in, ClusterWebhook& record) {
  return detail::DecodeRecord(in, record, "ClusterWebhook", clusterWebhookFields);
}

MODEL_JSON_CONVERSIONS(ClusterWebhook)

}  // namespace model
