#include "model/alb.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto aLBConfigFields = [](auto& record, auto& field) {
  field("albID", record.ALBID);
  field("clusterID", record.ClusterID);
  field("name", record.Name);
  field("albType", record.ALBType);
  field("enable", record.Enable);
  field("state", record.State);
  field("createdDate", record.CreatedDate);
  field("numOfInstances", record.NumOfInstances);
  field("resize", record.Resize);
  field("albip", record.ALBIP);
  field("location", record.Location);
};

constexpr auto clusterALBFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("region", record.Region);
  field("dataCenter", record.DataCenter);
  field("isPaid", record.IsPaid);
  field("ingressHostname", record.IngressHostname);
  field("ingressSecretName", record.IngressSecretName);
  field("alb", record.ALB);
};

}  // namespace

OrderedJson ToJSON(const ALBConfig& record) {
  return detail::EncodeRecord(record, aLBConfigFields);
}

MODEL_RECORD_DECODING(ALBConfig, "ALBConfig", aLBConfigFields)

MODEL_JSON_CONVERSIONS(ALBConfig)

OrderedJson ToJSON(const ClusterALB& record) {
  return detail::EncodeRecord(record, clusterALBFields);
}

MODEL_RECORD_DECODING(ClusterALB, "ClusterALB", clusterALBFields)

MODEL_JSON_CONVERSIONS(ClusterALB)

}  // namespace model
