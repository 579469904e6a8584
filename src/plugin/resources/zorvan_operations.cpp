// The catalogue of service operations of ZorvanEndpoint: each a fixed method,
// path template, request record and result record over makeRequest.
#include <utility>

#include "plugin/i18n/translate.h"
#include "plugin/resources/service_path.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/base/bool_text.h"
#include "sdk/trace/logger.h"

namespace cs::resources {

namespace {

ServicePath cluster(std::string_view prefix, const std::string& name) {
  return std::move(ServicePath(prefix).Segment(name));
}

}  // namespace

template <typename T>
sdk::Result<T> ZorvanEndpoint::fetch(std::string_view method, const sdk::Result<std::string>& path,
                                     const RequestBody& body) {
  if (!path.ok()) return path.error();
  T out{};
  if (auto status = makeRequest(method, *path, body, ResponseRecord::Of(out)); !status) {
    return status.error();
  }
  return out;
}

template <typename E>
sdk::Status ZorvanEndpoint::fetchEach(const sdk::Result<std::string>& path,
                                      const sdk::json::FieldSet& only,
                                      const std::function<void(const E&)>& each) {
  if (!path.ok()) return path.error();
  if (sdk::trace::Logger().Enabled()) {
    // The trace dumps the decoded records: it gets them whole.
    auto all = fetch<std::vector<E>>("GET", path);
    if (!all.ok()) return all.error();
    for (const E& element : *all) each(element);
    return sdk::Ok();
  }
  sdk::json::EachElement<E> elements([&each](E& element) { each(element); });
  return makeRequest("GET", *path, std::nullopt, ResponseRecord::Each(elements, &only));
}

sdk::Status ZorvanEndpoint::send(std::string_view method, const sdk::Result<std::string>& path,
                                 const RequestBody& body) {
  if (!path.ok()) return path.error();
  return makeRequest(method, *path, body, ResponseRecord());
}

// Clusters.

sdk::Result<std::vector<model::Cluster>> ZorvanEndpoint::GetAllClusters() {
  return fetch<std::vector<model::Cluster>>("GET", ServicePath("/clusters").Text());
}

sdk::Status ZorvanEndpoint::EachCluster(const sdk::json::FieldSet& only,
                                        const std::function<void(const model::Cluster&)>& each) {
  return fetchEach(ServicePath("/clusters").Text(), only, each);
}

sdk::Result<model::Cluster> ZorvanEndpoint::GetCluster(const std::string& name,
                                                       bool showResources) {
  return fetch<model::Cluster>(
      "GET",
      cluster("/clusters", name).Query("showResources", sdk::BoolText(showResources)).Text());
}

sdk::Status ZorvanEndpoint::CreateCluster(const model::ClusterConfig& config) {
  // The answer is not used, but an empty one is still an error.
  auto created = fetch<model::Json>("POST", ServicePath("/clusters").Text(), model::ToJSON(config));
  if (!created.ok()) return created.error();
  return sdk::Ok();
}

sdk::Status ZorvanEndpoint::UpdateCluster(const std::string& name, const std::string& action,
                                          const std::string& version, bool force) {
  model::UpdateMasterCommand command{.Action = action, .Version = version, .Force = force};
  return send("PUT", cluster("/clusters", name).Text(), model::ToJSON(command));
}

sdk::Status ZorvanEndpoint::RemoveCluster(const std::string& name,
                                          const std::string& deleteResources) {
  return send("DELETE",
              cluster("/clusters", name).Query("deleteResources", deleteResources).Text());
}

// Workers.

sdk::Result<std::vector<model::Worker>> ZorvanEndpoint::GetClusterWorkers(const std::string& name) {
  return fetch<std::vector<model::Worker>>("GET",
                                           cluster("/clusters", name).Fixed("/workers").Text());
}

sdk::Status ZorvanEndpoint::EachWorker(const std::string& name, const sdk::json::FieldSet& only,
                                       const std::function<void(const model::Worker&)>& each) {
  return fetchEach(cluster("/clusters", name).Fixed("/workers").Text(), only, each);
}

sdk::Status ZorvanEndpoint::AddClusterWorkers(const std::string& name,
                                              const std::string& machineType,
                                              const std::string& privateVlan,
                                              const std::string& publicVlan,
                                              const std::string& isolation, std::int64_t workerNum,
                                              const std::string& prefix) {
  model::WorkerConfig config{.MachineType = machineType,
                             .PrivateVlan = privateVlan,
                             .PublicVlan = publicVlan,
                             .Isolation = isolation,
                             .WorkerNum = workerNum,
                             .Prefix = prefix};
  return send("POST", cluster("/clusters", name).Fixed("/workers").Text(), model::ToJSON(config));
}

sdk::Result<model::Worker> ZorvanEndpoint::GetWorker(const std::string& worker) {
  return fetch<model::Worker>("GET", ServicePath("/workers").Segment(worker).Text());
}

sdk::Status ZorvanEndpoint::UpdateClusterWorker(const std::string& name, const std::string& worker,
                                                const std::string& action) {
  return send("PUT", cluster("/clusters", name).Fixed("/workers").Segment(worker).Text(),
              model::ToJSON(model::UpdateWorkerCommand{.Action = action}));
}

sdk::Status ZorvanEndpoint::RemoveClusterWorker(const std::string& name,
                                                const std::string& worker) {
  return send("DELETE", cluster("/clusters", name).Fixed("/workers").Segment(worker).Text());
}

// Offerings and infrastructure.

sdk::Result<std::vector<model::KubeVersion>> ZorvanEndpoint::GetKubeVersions() {
  return fetch<std::vector<model::KubeVersion>>("GET", ServicePath("/kube-versions").Text());
}

sdk::Result<std::vector<std::string>> ZorvanEndpoint::GetDataCenters() {
  return fetch<std::vector<std::string>>("GET", ServicePath("/datacenters").Text());
}

sdk::Result<std::vector<std::string>> ZorvanEndpoint::GetDedicatedDataCenters() {
  return fetch<std::vector<std::string>>("GET", ServicePath("/dedicated/datacenter").Text());
}

sdk::Result<std::vector<model::MachineType>> ZorvanEndpoint::GetDataCenterMachineTypes(
    const std::string& location) {
  return fetch<std::vector<model::MachineType>>(
      "GET", ServicePath("/datacenters").Segment(location).Fixed("/machine-types").Text());
}

sdk::Result<std::vector<model::VLAN>> ZorvanEndpoint::GetDataCenterVLANs(
    const std::string& location) {
  return fetch<std::vector<model::VLAN>>(
      "GET", ServicePath("/datacenters").Segment(location).Fixed("/vlans").Text());
}

sdk::Result<std::vector<model::Subnet>> ZorvanEndpoint::GetSubnets() {
  return fetch<std::vector<model::Subnet>>("GET", ServicePath("/subnets").Text());
}

// Cluster subnets.

sdk::Status ZorvanEndpoint::CreateClusterSubnet(const std::string& name, const std::string& size,
                                                const std::string& vlan) {
  return send("POST",
              cluster("/clusters", name).Fixed("/vlans").Segment(vlan).Query("size", size).Text());
}

sdk::Status ZorvanEndpoint::AddClusterSubnet(const std::string& name, const std::string& subnet) {
  return send("PUT", cluster("/clusters", name).Fixed("/subnets").Segment(subnet).Text());
}

sdk::Result<std::vector<model::VlanConfigField>> ZorvanEndpoint::GetClusterUserSubnet(
    const std::string& name) {
  return fetch<std::vector<model::VlanConfigField>>(
      "GET", cluster("/clusters", name).Fixed("/usersubnets").Text());
}

sdk::Status ZorvanEndpoint::AddClusterUserSubnet(const std::string& name, const std::string& cidr,
                                                 const std::string& vlan) {
  return send("POST", cluster("/clusters", name).Fixed("/usersubnets").Text(),
              model::ToJSON(model::UserSubnet{.CIDR = cidr, .VlanID = vlan}));
}

sdk::Status ZorvanEndpoint::RmClusterUserSubnet(const std::string& name, const std::string& cidr,
                                                const std::string& vlan) {
  return send("DELETE", cluster("/clusters", name)
                            .Fixed("/usersubnets")
                            .Segment(cidr)
                            .Fixed("/vlans")
                            .Segment(vlan)
                            .Text());
}

// Service bindings.

sdk::Result<std::vector<model::BoundService>> ZorvanEndpoint::ListBoundServices(
    const std::string& name, const std::string& namespaceName) {
  auto path = cluster("/clusters", name).Fixed("/services");
  if (!namespaceName.empty()) path.Segment(namespaceName);
  return fetch<std::vector<model::BoundService>>("GET", path.Text());
}

sdk::Result<model::ServiceBindResponse> ZorvanEndpoint::BindServiceToNamespace(
    const std::string& name, const std::string& namespaceName, const std::string& serviceInstance) {
  model::ServiceBindRequest request{.ServiceInstanceGUID = serviceInstance,
                                    .NamespaceID = namespaceName};
  return fetch<model::ServiceBindResponse>(
      "POST", cluster("/clusters", name).Fixed("/services").Text(), model::ToJSON(request));
}

sdk::Result<model::ServiceBindResponse> ZorvanEndpoint::BindDedicatedServiceToNamespace(
    const std::string& name, const std::string& namespaceName, const std::string& serviceInstance,
    const std::string& keyGUID, const std::string& keyJSON) {
  model::ServiceBindRequest request{.ServiceInstanceGUID = serviceInstance,
                                    .NamespaceID = namespaceName,
                                    .ServiceKeyJSON = keyJSON,
                                    .ServiceKeyGUID = keyGUID};
  return fetch<model::ServiceBindResponse>(
      "POST", cluster("/dedicated/clusters", name).Fixed("/services").Text(),
      model::ToJSON(request));
}

sdk::Status ZorvanEndpoint::UnbindServiceFromNamespace(const std::string& name,
                                                       const std::string& namespaceName,
                                                       const std::string& serviceInstance) {
  return send("DELETE", cluster("/clusters", name)
                            .Fixed("/services")
                            .Segment(namespaceName)
                            .Segment(serviceInstance)
                            .Text());
}

sdk::Result<model::ServiceUnbindResponse> ZorvanEndpoint::UnbindDedicatedServiceFromNamespace(
    const std::string& name, const std::string& namespaceName, const std::string& serviceInstance) {
  return fetch<model::ServiceUnbindResponse>("DELETE", cluster("/dedicated/clusters", name)
                                                           .Fixed("/services")
                                                           .Segment(namespaceName)
                                                           .Segment(serviceInstance)
                                                           .Text());
}

// Webhooks, account and messages.

sdk::Status ZorvanEndpoint::RegisterWebhook(const std::string& name, const std::string& clusterID,
                                            const std::string& type, const std::string& url,
                                            const std::string& level) {
  model::ClusterWebhook webhook{.ClusterID = clusterID, .Type = type, .URL = url, .Level = level};
  return send("POST", cluster("/clusters", name).Fixed("/webhooks").Text(), model::ToJSON(webhook));
}

sdk::Status ZorvanEndpoint::ResetAPIKey() { return send("POST", ServicePath("/keys").Text()); }

sdk::Status ZorvanEndpoint::SetCredentials() {
  return send("POST", ServicePath("/credentials").Text());
}

sdk::Status ZorvanEndpoint::UnsetCredentials() {
  return send("DELETE", ServicePath("/credentials").Text());
}

sdk::Result<std::vector<model::UserMessage>> ZorvanEndpoint::GetMessages() {
  return fetch<std::vector<model::UserMessage>>("GET", ServicePath("/messages").Text());
}

sdk::Result<model::DedicatedConfig> ZorvanEndpoint::IsDedicated() {
  return fetch<model::DedicatedConfig>("GET", ServicePath("/dedicated/config").Text());
}

// Log forwarding.

sdk::Result<std::vector<model::LoggingConfigExtension>> ZorvanEndpoint::GetLoggingConfig(
    const std::string& name) {
  return fetch<std::vector<model::LoggingConfigExtension>>(
      "GET", cluster("/logging", name).Fixed("/loggingconfig").Text());
}

sdk::Result<model::LoggingConfigExtension> ZorvanEndpoint::CreateLoggingConfig(
    const std::string& name, const std::string& namespaceName, const std::string& loggingType,
    const std::string& hostname, std::int64_t port, const std::string& logSource,
    const std::string& id) {
  model::NamespaceConfig config{.Namespace = namespaceName,
                                .LoggingType = loggingType,
                                .RemoteLogServer = hostname,
                                .RemoteLogPort = port,
                                .LogSource = logSource,
                                .ID = id};
  return fetch<model::LoggingConfigExtension>(
      "POST", cluster("/logging", name).Fixed("/loggingconfig").OptionalSegment(logSource).Text(),
      model::ToJSON(config));
}

sdk::Result<model::LoggingConfigExtension> ZorvanEndpoint::UpdateLoggingConfig(
    const std::string& name, const std::string& namespaceName, const std::string& loggingType,
    const std::string& hostname, std::int64_t port, const std::string& logSource,
    const std::string& id) {
  // Namespace configurations are addressed by namespace, the others by ID.
  const bool byNamespace = logSource.empty() || logSource == "namespaces";
  const std::string source = byNamespace ? "namespaces" : logSource;
  const std::string& key = byNamespace ? namespaceName : id;
  model::NamespaceConfig config{.Namespace = namespaceName,
                                .LoggingType = loggingType,
                                .RemoteLogServer = hostname,
                                .RemoteLogPort = port,
                                .LogSource = source,
                                .ID = id};
  return fetch<model::LoggingConfigExtension>(
      "PUT", cluster("/logging", name).Fixed("/loggingconfig").Segment(source).Segment(key).Text(),
      model::ToJSON(config));
}

sdk::Status ZorvanEndpoint::DeleteNamespaceLoggingConfig(const std::string& name,
                                                         const std::string& namespaceName) {
  return send(
      "DELETE",
      cluster("/logging", name).Fixed("/loggingconfig/namespaces").Segment(namespaceName).Text());
}

sdk::Result<model::NamespaceConfig> ZorvanEndpoint::GetNamespaceConfig(const std::string& name,
                                                                       const std::string& id) {
  auto configs = GetLoggingConfig(name);
  if (!configs.ok()) return configs.error();
  for (const auto& config : *configs) {
    if (config.ID == id) return static_cast<const model::NamespaceConfig&>(config);
  }
  return sdk::Error(cs::i18n::T("Logging configuration not found."));
}

sdk::Status ZorvanEndpoint::DeleteLoggingConfig(const std::string& name, const std::string& id) {
  auto config = GetNamespaceConfig(name, id);
  if (!config.ok()) return config.error();
  // A configuration listed without a log source is a namespace one, and the
  // service keys those by the namespace they list, not by ID.
  if (config->LogSource.empty()) return DeleteNamespaceLoggingConfig(name, config->Namespace);
  return send("DELETE", cluster("/logging", name)
                            .Fixed("/loggingconfig")
                            .Segment(config->LogSource)
                            .Segment(id)
                            .Text());
}

// Application load balancers.

sdk::Result<std::vector<std::string>> ZorvanEndpoint::GetALBTypes() {
  return fetch<std::vector<std::string>>("GET", ServicePath("/alb/albtypes").Text());
}

sdk::Result<std::vector<model::ALBConfig>> ZorvanEndpoint::GetClusterALBs(const std::string& name) {
  auto albs = fetch<model::ClusterALB>("GET", cluster("/alb/clusters", name).Text());
  if (!albs.ok()) return albs.error();
  return std::move(albs->ALB);
}

sdk::Result<model::ALBConfig> ZorvanEndpoint::GetClusterALB(const std::string& albID) {
  return fetch<model::ALBConfig>("GET", ServicePath("/alb/albs").Segment(albID).Text());
}

sdk::Status ZorvanEndpoint::ConfigureALB(const std::string& albID, const model::ALBConfig& config) {
  sdk::Result<model::Json> answer =
      config.Enable
          ? fetch<model::Json>("POST", ServicePath("/alb/albs").Text(), model::ToJSON(config))
          : fetch<model::Json>("DELETE", ServicePath("/alb/albs").Segment(albID).Text());
  if (!answer.ok()) return answer.error();
  return sdk::Ok();
}

}  // namespace cs::resources
