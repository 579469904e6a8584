/*
 * Lists the JSON keys of a cluster and of what it holds, in the order they are written. The same
 * lists serve reading and writing. Nesting follows the records: a cluster holds add-ons and VLANs,
 * a VLAN holds subnets, and each is encoded through its own record type.
 */
#include "model/cluster.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto addonFields = [](auto& record, auto& field) {
  field("name", record.Name);
  field("enabled", record.Enabled);
};

// These keys are in snake case, unlike the camel case of the cluster's own, and the spelling
// matters: an unknown key is ignored on reading, so a mistyped one leaves its field at the default
// without an error.
constexpr auto subnetConfigFieldFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("ips", record.IPs);
  field("is_public", record.IsPublic);
  field("is_byoip", record.IsByOIP);
  field("cidr", record.CIDR);
};

constexpr auto vlanConfigFieldFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("subnets", record.Subnets);
};

// Empty addons and vlans are written as null, which reads back into a new record as empty lists.
constexpr auto clusterFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("name", record.Name);
  field("region", record.Region);
  field("dataCenter", record.DataCenter);
  field("location", record.Location);
  field("serverURL", record.ServerURL);
  field("state", record.State);
  field("createdDate", record.CreatedDate);
  field("modifiedDate", record.ModifiedDate);
  field("workerCount", record.WorkerCount);
  field("isPaid", record.IsPaid);
  field("masterKubeVersion", record.MasterKubeVersion);
  field("targetVersion", record.TargetVersion);
  field("ingressHostname", record.IngressHostname);
  field("ingressSecretName", record.IngressSecretName);
  field("logOrg", record.LogOrg);
  field("logOrgName", record.LogOrgName);
  field("logSpace", record.LogSpace);
  field("logSpaceName", record.LogSpaceName);
  field("addons", record.Addons);
  field("vlans", record.Vlans);
};

}  // namespace

JSON_RECORD_TYPE(Addon, "Addon", addonFields)

JSON_RECORD_TYPE(SubnetConfigField, "SubnetConfigField", subnetConfigFieldFields)

JSON_RECORD_TYPE(VlanConfigField, "VlanConfigField", vlanConfigFieldFields)

JSON_RECORD_TYPE(Cluster, "Cluster", clusterFields)

}  // namespace model
