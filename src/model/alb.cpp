/*
 * Maps the load balancer records to JSON keys, one list per record for both reading and writing; a
 * cluster's balancers nest as ALBConfig objects.
 */
#include "model/alb.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

// The instance count is text in the record, so a JSON number under numOfInstances fails the whole
// decode, while null or a missing key leaves it empty.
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

// A cluster without load balancers still gets its alb key, written as null.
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

JSON_RECORD_TYPE(ALBConfig, "ALBConfig", aLBConfigFields)

JSON_RECORD_TYPE(ClusterALB, "ClusterALB", clusterALBFields)

}  // namespace model
