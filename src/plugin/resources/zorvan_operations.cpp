/*
 * Carries out the container service's operations, one class per resource, as HTTP requests over a
 * single shared endpoint. An operation builds its path, encodes its record if it has one, and
 * hands both to fetch, fetchEach or send, which end in ZorvanEndpoint::makeRequest; the kube
 * configuration downloads are passed to free functions instead. Which helper is used decides how a
 * success body is treated: decoded whole, decoded element by element, or ignored. MakeServiceApi
 * creates the one object that owns the endpoint, and the resource objects inside it keep
 * references to that endpoint, so they are usable only while that object lives.
 */
#include "plugin/resources/zorvan_operations.h"

#include <string_view>
#include <utility>

#include "plugin/i18n/translate.h"
#include "plugin/resources/kube_config_download.h"
#include "plugin/resources/service_path.h"
#include "sdk/base/bool_text.h"
#include "sdk/trace/logger.h"

namespace cs::resources {

namespace {

// Starts a path with a fixed prefix and the cluster name as one encoded segment: "/clusters" and
// "a/b" give "/clusters/a%2Fb". The path is moved into the return value because the ServicePath
// built here is a temporary that ends with this statement.
ServicePath cluster(std::string_view prefix, const std::string& name) {
  return std::move(ServicePath(prefix).Segment(name));
}

// One request whose success body fills a T.
template <typename T>
sdk::Result<T> fetch(ZorvanEndpoint& endpoint, std::string_view method,
                     const sdk::Result<std::string>& path, const RequestBody& body = std::nullopt) {
  // A name that cannot go into a path, such as "..", shows up as an error of the path itself.
  // Returning it here means that no request is made and the token is not refreshed for it.
  if (!path.ok()) return path.error();
  T out{};
  // The response record holds only a reference to `out`, so `out` has to be declared before the
  // call and live until makeRequest has decoded the body. Since a record is wanted, a 2xx answer
  // with an empty body is an error here, unlike in send.
  if (auto status = endpoint.makeRequest(method, *path, body, ResponseRecord::Of(out)); !status) {
    return status.error();
  }
  // Reached only on success, so a record that was partly filled before a decoding error is not
  // handed to the caller.
  return out;
}

// A GET of a list answer handed over element by element (see
// ClusterApi::EachCluster).
template <typename E>
sdk::Status fetchEach(ZorvanEndpoint& endpoint, const sdk::Result<std::string>& path,
                      const sdk::json::FieldSet& only, const std::function<void(const E&)>& each) {
  // The same early exit as in fetch: `each` is not called at all when the path is refused.
  if (!path.ok()) return path.error();
  // The two ways differ for the caller. With the trace on, `only` is not applied, so elements
  // arrive with all their fields, and `each` is first called once the whole list has been decoded.
  // With it off, fields are limited to `only`, and `each` may already have run for some elements
  // when a later one fails. A callback must therefore not rely on fields outside `only`, nor treat
  // its calls as proof of overall success.
  if (sdk::trace::Logger().Enabled()) {
    // The trace dumps the decoded records: it gets them whole.
    auto all = fetch<std::vector<E>>(endpoint, "GET", path);
    if (!all.ok()) return all.error();
    for (const E& element : *all) each(element);
    return sdk::Ok();
  }
  // Adapts the caller's callback, which takes a const element, to the mutable one that the decoder
  // hands out. Both `elements` and `only` are used by reference during decoding, so they must stay
  // alive until makeRequest returns.
  sdk::json::EachElement<E> elements([&each](E& element) { each(element); });
  return endpoint.makeRequest("GET", *path, std::nullopt, ResponseRecord::Each(elements, &only));
}

// One request whose success body is not read.
sdk::Status send(ZorvanEndpoint& endpoint, std::string_view method,
                 const sdk::Result<std::string>& path, const RequestBody& body = std::nullopt) {
  if (!path.ok()) return path.error();
  // The default ResponseRecord is empty, which tells makeRequest that no record is wanted. An
  // empty success body is then fine, as is usual for deletions and updates.
  return endpoint.makeRequest(method, *path, body, ResponseRecord());
}

// What the operations of every resource hold: the one endpoint they share.
template <typename Api>
class Over : public Api {
 public:
  // Keeps a reference and not a copy, so that a token refreshed during one resource's request is
  // also used by the requests of the others.
  explicit Over(ZorvanEndpoint& endpoint) : endpoint_(endpoint) {}

 protected:
  ZorvanEndpoint& endpoint_;
};

// Operations on whole clusters, with paths under "/clusters". Reads decode the answer;
// UpdateCluster and RemoveCluster look only at whether the request succeeded.
class ClusterOperations final : public Over<ClusterApi> {
 public:
  using Over::Over;

  sdk::Result<std::vector<model::Cluster>> GetAllClusters() override {
    return fetch<std::vector<model::Cluster>>(endpoint_, "GET", ServicePath("/clusters").Text());
  }
  sdk::Status EachCluster(const sdk::json::FieldSet& only,
                          const std::function<void(const model::Cluster&)>& each) override {
    return fetchEach(endpoint_, ServicePath("/clusters").Text(), only, each);
  }
  sdk::Result<model::Cluster> GetCluster(const std::string& name, ClusterView view) override {
    // The query parameter is sent for either view, not just when resources are wanted, so the
    // choice does not depend on a default of the service.
    const bool showResources = view == ClusterView::kWithResources;
    return fetch<model::Cluster>(
        endpoint_, "GET",
        cluster("/clusters", name).Query("showResources", sdk::BoolText(showResources)).Text());
  }
  sdk::Status CreateCluster(const model::ClusterConfig& config) override {
    // The answer is not used, but an empty one is still an error.
    auto created = fetch<sdk::json::Value>(endpoint_, "POST", ServicePath("/clusters").Text(),
                                           model::Encode(config));
    // Only the error matters: the decoded value is dropped. Asking for a Value, and not using
    // send, is what makes an empty answer fail.
    if (!created.ok()) return created.error();
    return sdk::Ok();
  }
  sdk::Status UpdateCluster(const std::string& name, const MasterUpdate& update) override {
    // The action word is fixed here; the caller chooses only the version and the force flag.
    // Designated initializers must keep the order in which the command declares its fields.
    const model::UpdateMasterCommand command{
        .Action = "update", .Version = update.Version, .Force = update.Force};
    return send(endpoint_, "PUT", cluster("/clusters", name).Text(), model::Encode(command));
  }
  sdk::Status RemoveCluster(const std::string& name, ResourceRemoval storage) override {
    // Storage is deleted only on an explicit kDelete; any other value sends the false form of the
    // parameter.
    const bool deleteResources = storage == ResourceRemoval::kDelete;
    return send(
        endpoint_, "DELETE",
        cluster("/clusters", name).Query("deleteResources", sdk::BoolText(deleteResources)).Text());
  }
};

// Operations on worker nodes. Listing, adding, updating and removing go through the owning
// cluster's path, while GetWorker addresses a worker directly under "/workers" and needs no
// cluster name.
class WorkerOperations final : public Over<WorkerApi> {
 public:
  using Over::Over;

  sdk::Result<std::vector<model::Worker>> GetClusterWorkers(const std::string& name) override {
    return fetch<std::vector<model::Worker>>(endpoint_, "GET",
                                             cluster("/clusters", name).Fixed("/workers").Text());
  }
  sdk::Status EachWorker(const std::string& name, const sdk::json::FieldSet& only,
                         const std::function<void(const model::Worker&)>& each) override {
    return fetchEach(endpoint_, cluster("/clusters", name).Fixed("/workers").Text(), only, each);
  }
  sdk::Result<model::Worker> GetWorker(const std::string& worker) override {
    return fetch<model::Worker>(endpoint_, "GET", ServicePath("/workers").Segment(worker).Text());
  }
  sdk::Status AddClusterWorkers(const std::string& name,
                                const model::WorkerConfig& config) override {
    return send(endpoint_, "POST", cluster("/clusters", name).Fixed("/workers").Text(),
                model::Encode(config));
  }
  sdk::Status UpdateClusterWorker(const std::string& name, const std::string& worker,
                                  WorkerAction action) override {
    // The enum is turned into the service's word by ActionWord and travels in the body; the path
    // names only the cluster and the worker.
    const model::UpdateWorkerCommand command{.Action = std::string(ActionWord(action))};
    return send(endpoint_, "PUT",
                cluster("/clusters", name).Fixed("/workers").Segment(worker).Text(),
                model::Encode(command));
  }
  sdk::Status RemoveClusterWorker(const std::string& name, const std::string& worker) override {
    return send(endpoint_, "DELETE",
                cluster("/clusters", name).Fixed("/workers").Segment(worker).Text());
  }
};

// Operations on a cluster's subnets. "/subnets" and "/usersubnets" are separate collections: the
// first takes a subnet by its path segment, the second takes a UserSubnet record as the body.
class SubnetOperations final : public Over<SubnetApi> {
 public:
  using Over::Over;

  sdk::Status CreateClusterSubnet(const std::string& name, const std::string& size,
                                  const std::string& vlan) override {
    // The request has no body; everything is in the URL. Cluster "c1", VLAN "10" and size "8" give
    // POST /clusters/c1/vlans/10?size=8. Size comes before VLAN in the parameters but after it in
    // the URL, and both are strings, so the compiler does not notice a swap.
    return send(
        endpoint_, "POST",
        cluster("/clusters", name).Fixed("/vlans").Segment(vlan).Query("size", size).Text());
  }
  sdk::Status AddClusterSubnet(const std::string& name, const std::string& subnet) override {
    return send(endpoint_, "PUT",
                cluster("/clusters", name).Fixed("/subnets").Segment(subnet).Text());
  }
  sdk::Result<std::vector<model::VlanConfigField>> GetClusterUserSubnet(
      const std::string& name) override {
    return fetch<std::vector<model::VlanConfigField>>(
        endpoint_, "GET", cluster("/clusters", name).Fixed("/usersubnets").Text());
  }
  sdk::Status AddClusterUserSubnet(const std::string& name,
                                   const model::UserSubnet& subnet) override {
    return send(endpoint_, "POST", cluster("/clusters", name).Fixed("/usersubnets").Text(),
                model::Encode(subnet));
  }
  sdk::Status RmClusterUserSubnet(const std::string& name, const std::string& subnet,
                                  const std::string& vlan) override {
    return send(endpoint_, "DELETE",
                cluster("/clusters", name)
                    .Fixed("/usersubnets")
                    .Segment(subnet)
                    .Fixed("/vlans")
                    .Segment(vlan)
                    .Text());
  }
};

// Read-only lists that belong to no cluster: each operation is a GET, and only the machine types
// and VLANs take an argument, the location.
class OfferingOperations final : public Over<OfferingApi> {
 public:
  using Over::Over;

  sdk::Result<std::vector<model::KubeVersion>> GetKubeVersions() override {
    return fetch<std::vector<model::KubeVersion>>(endpoint_, "GET",
                                                  ServicePath("/kube-versions").Text());
  }
  sdk::Result<std::vector<std::string>> GetDataCenters() override {
    return fetch<std::vector<std::string>>(endpoint_, "GET", ServicePath("/datacenters").Text());
  }
  sdk::Result<std::vector<std::string>> GetDedicatedDataCenters() override {
    return fetch<std::vector<std::string>>(endpoint_, "GET",
                                           ServicePath("/dedicated/datacenter").Text());
  }
  sdk::Result<std::vector<model::MachineType>> GetDataCenterMachineTypes(
      const std::string& location) override {
    return fetch<std::vector<model::MachineType>>(
        endpoint_, "GET",
        ServicePath("/datacenters").Segment(location).Fixed("/machine-types").Text());
  }
  sdk::Result<std::vector<model::VLAN>> GetDataCenterVLANs(const std::string& location) override {
    return fetch<std::vector<model::VLAN>>(
        endpoint_, "GET", ServicePath("/datacenters").Segment(location).Fixed("/vlans").Text());
  }
  sdk::Result<std::vector<model::Subnet>> GetSubnets() override {
    return fetch<std::vector<model::Subnet>>(endpoint_, "GET", ServicePath("/subnets").Text());
  }
};

// Logging configurations of a cluster. Their paths start with "/logging/<cluster>", not
// "/clusters", and the segments after "/loggingconfig" depend on the log source.
class LoggingOperations final : public Over<LoggingApi> {
 public:
  using Over::Over;

  sdk::Result<std::vector<model::LoggingConfigExtension>> GetLoggingConfig(
      const std::string& name) override {
    return fetch<std::vector<model::LoggingConfigExtension>>(
        endpoint_, "GET", cluster("/logging", name).Fixed("/loggingconfig").Text());
  }
  sdk::Result<model::LoggingConfigExtension> CreateLoggingConfig(
      const std::string& name, const model::NamespaceConfig& config) override {
    // The configuration is sent as the caller gave it. Its log source may be empty, hence the
    // optional segment; UpdateLoggingConfig instead fills in "namespaces" for an empty one.
    return fetch<model::LoggingConfigExtension>(
        endpoint_, "POST",
        cluster("/logging", name).Fixed("/loggingconfig").OptionalSegment(config.LogSource).Text(),
        model::Encode(config));
  }
  sdk::Result<model::LoggingConfigExtension> UpdateLoggingConfig(
      const std::string& name, const model::NamespaceConfig& config) override {
    // Namespace configurations are addressed by namespace, the others by ID.
    const bool byNamespace = config.LogSource.empty() || config.LogSource == "namespaces";
    // The caller's configuration is const, so the log source is filled in on a copy. The path and
    // the body are both made from this copy and so name the same source.
    model::NamespaceConfig sent = config;
    if (byNamespace) sent.LogSource = "namespaces";
    // With an empty log source and namespace "dev", cluster "c1" gets PUT
    // /logging/c1/loggingconfig/namespaces/dev. With log source "ingress" and ID "42" it gets
    // /logging/c1/loggingconfig/ingress/42.
    const std::string& key = byNamespace ? config.Namespace : config.ID;
    return fetch<model::LoggingConfigExtension>(endpoint_, "PUT",
                                                cluster("/logging", name)
                                                    .Fixed("/loggingconfig")
                                                    .Segment(sent.LogSource)
                                                    .Segment(key)
                                                    .Text(),
                                                model::Encode(sent));
  }
  sdk::Status DeleteNamespaceLoggingConfig(const std::string& name,
                                           const std::string& namespaceName) override {
    // Uses the same address that UpdateLoggingConfig builds for a namespace configuration, so the
    // last segment is the namespace and not an ID.
    return send(
        endpoint_, "DELETE",
        cluster("/logging", name).Fixed("/loggingconfig/namespaces").Segment(namespaceName).Text());
  }
  sdk::Result<model::NamespaceConfig> GetNamespaceConfig(const std::string& name,
                                                         const std::string& id) override {
    // Finds the configuration by fetching the cluster's whole list and searching it by ID, so each
    // call costs one request for the full list.
    auto configs = GetLoggingConfig(name);
    if (!configs.ok()) return configs.error();
    for (const auto& config : *configs) {
      // The first match wins. The cast takes just the NamespaceConfig part of the listed record,
      // and the result is a copy that does not depend on the local list.
      if (config.ID == id) return static_cast<const model::NamespaceConfig&>(config);
    }
    // The request worked but no ID matched. This translated error is made locally, whereas a
    // failed request has already returned its own error above.
    return sdk::Error(cs::i18n::T("Logging configuration not found."));
  }
  sdk::Status DeleteLoggingConfig(const std::string& name, const std::string& id) override {
    // The caller knows only the ID, but the path also needs the log source, so the configuration
    // is looked up first. A deletion thus takes two requests, and an unknown ID ends here without
    // a DELETE being sent.
    auto config = GetNamespaceConfig(name, id);
    if (!config.ok()) return config.error();
    // A configuration listed without a log source is a namespace one, and
    // the service keys those by the namespace they list, not by ID.
    if (config->LogSource.empty()) return DeleteNamespaceLoggingConfig(name, config->Namespace);
    return send(endpoint_, "DELETE",
                cluster("/logging", name)
                    .Fixed("/loggingconfig")
                    .Segment(config->LogSource)
                    .Segment(id)
                    .Text());
  }
};

// Operations on load balancers, under "/alb". Those of one cluster are listed by cluster name; a
// single one is read or configured by its own ID.
class AlbOperations final : public Over<AlbApi> {
 public:
  using Over::Over;

  sdk::Result<std::vector<std::string>> GetALBTypes() override {
    return fetch<std::vector<std::string>>(endpoint_, "GET", ServicePath("/alb/albtypes").Text());
  }
  sdk::Result<std::vector<model::ALBConfig>> GetClusterALBs(const std::string& name) override {
    auto albs = fetch<model::ClusterALB>(endpoint_, "GET", cluster("/alb/clusters", name).Text());
    if (!albs.ok()) return albs.error();
    // The service wraps the list in a record and callers want just the list. A member of a local
    // is not moved implicitly, so without std::move the vector would be copied.
    return std::move(albs->ALB);
  }
  sdk::Result<model::ALBConfig> GetClusterALB(const std::string& albID) override {
    return fetch<model::ALBConfig>(endpoint_, "GET",
                                   ServicePath("/alb/albs").Segment(albID).Text());
  }
  sdk::Status ConfigureALB(const std::string& albID, const model::ALBConfig& config) override {
    // The Enable flag picks the request. When set, the configuration is POSTed to "/alb/albs" and
    // albID is not used, so the service sees only what `config` holds. When clear, a DELETE goes
    // to "/alb/albs/<albID>" and the rest of `config` is not sent. Both branches ask for a Value,
    // so an empty success body is an error in either case.
    sdk::Result<sdk::json::Value> answer =
        config.Enable ? fetch<sdk::json::Value>(endpoint_, "POST", ServicePath("/alb/albs").Text(),
                                                model::Encode(config))
                      : fetch<sdk::json::Value>(endpoint_, "DELETE",
                                                ServicePath("/alb/albs").Segment(albID).Text());
    if (!answer.ok()) return answer.error();
    return sdk::Ok();
  }
};

// Binds services to cluster namespaces and lists or removes the bindings. The dedicated variants
// differ in their prefix, "/dedicated/clusters" in place of "/clusters".
class BindingOperations final : public Over<BindingApi> {
 public:
  using Over::Over;

  sdk::Result<std::vector<model::BoundService>> ListBoundServices(
      const std::string& name, const std::string& namespaceName) override {
    // Plain `auto` gives a path object of its own. A reference could be left pointing into the
    // temporary returned by cluster(), which is gone after this statement.
    auto path = cluster("/clusters", name).Fixed("/services");
    // Segment changes `path` in place, so its result can be ignored. Cluster "c1" gives
    // /clusters/c1/services without a namespace and /clusters/c1/services/dev with "dev".
    if (!namespaceName.empty()) path.Segment(namespaceName);
    return fetch<std::vector<model::BoundService>>(endpoint_, "GET", path.Text());
  }
  sdk::Result<model::ServiceBindResponse> BindServiceToNamespace(
      const std::string& name, const model::ServiceBindRequest& request) override {
    return fetch<model::ServiceBindResponse>(endpoint_, "POST",
                                             cluster("/clusters", name).Fixed("/services").Text(),
                                             model::Encode(request));
  }
  sdk::Result<model::ServiceBindResponse> BindDedicatedServiceToNamespace(
      const std::string& name, const model::ServiceBindRequest& request) override {
    return fetch<model::ServiceBindResponse>(
        endpoint_, "POST", cluster("/dedicated/clusters", name).Fixed("/services").Text(),
        model::Encode(request));
  }
  sdk::Status UnbindServiceFromNamespace(const std::string& name, const std::string& namespaceName,
                                         const std::string& serviceInstance) override {
    // The success body is ignored here, while UnbindDedicatedServiceFromNamespace decodes its
    // answer and so fails on an empty one.
    return send(endpoint_, "DELETE",
                cluster("/clusters", name)
                    .Fixed("/services")
                    .Segment(namespaceName)
                    .Segment(serviceInstance)
                    .Text());
  }
  sdk::Result<model::ServiceUnbindResponse> UnbindDedicatedServiceFromNamespace(
      const std::string& name, const std::string& namespaceName,
      const std::string& serviceInstance) override {
    return fetch<model::ServiceUnbindResponse>(endpoint_, "DELETE",
                                               cluster("/dedicated/clusters", name)
                                                   .Fixed("/services")
                                                   .Segment(namespaceName)
                                                   .Segment(serviceInstance)
                                                   .Text());
  }
};

// Registers webhooks for a cluster; the webhook goes in the body and the answer is not read.
class WebhookOperations final : public Over<WebhookApi> {
 public:
  using Over::Over;

  sdk::Status RegisterWebhook(const std::string& name,
                              const model::ClusterWebhook& webhook) override {
    return send(endpoint_, "POST", cluster("/clusters", name).Fixed("/webhooks").Text(),
                model::Encode(webhook));
  }
};

// Operations on the account as a whole. No path holds a name or ID: the account is known to the
// service from the headers that the endpoint adds to each request.
class AccountOperations final : public Over<AccountApi> {
 public:
  using Over::Over;

  sdk::Status ResetAPIKey() override {
    return send(endpoint_, "POST", ServicePath("/keys").Text());
  }
  sdk::Status SetCredentials() override {
    // Neither the path nor a body carries the credentials. They reach the service only as the
    // endpoint's infrastructure user name and API key headers, so the endpoint must have been made
    // with both non-empty.
    return send(endpoint_, "POST", ServicePath("/credentials").Text());
  }
  sdk::Status UnsetCredentials() override {
    return send(endpoint_, "DELETE", ServicePath("/credentials").Text());
  }
  sdk::Result<model::DedicatedConfig> IsDedicated() override {
    return fetch<model::DedicatedConfig>(endpoint_, "GET", ServicePath("/dedicated/config").Text());
  }
  sdk::Result<std::vector<model::UserMessage>> GetMessages() override {
    return fetch<std::vector<model::UserMessage>>(endpoint_, "GET",
                                                  ServicePath("/messages").Text());
  }
};

// Gives the kube configuration downloads the same interface shape as the other resources; the work
// itself is done by free functions that receive the shared endpoint.
class KubeConfigOperations final : public Over<KubeConfigApi> {
 public:
  using Over::Over;

  sdk::Result<std::string> StoreKubeConfig(const std::string& name, const std::string& base,
                                           KubeConfigAccess access) override {
    // The qualification is needed: inside the class the plain name finds this member function,
    // which hides the free function of the same name.
    return resources::StoreKubeConfig(endpoint_, name, base, access);
  }
  sdk::Result<std::string> StoreKubeConfigYAML(const std::string& name, const std::string& base,
                                               KubeConfigAccess access) override {
    return resources::StoreKubeConfigYAML(endpoint_, name, base, access);
  }
};

// The operations of every resource over one owned endpoint; not movable,
// since each holds on to it.
class ZorvanServiceApi final : public ServiceApi {
 public:
  // The resource objects are given the member `endpoint_`, not the parameter `endpoint`, which is
  // moved from and ends with the constructor.
  explicit ZorvanServiceApi(ZorvanEndpoint endpoint)
      : endpoint_(std::move(endpoint)),
        clusters_(endpoint_),
        workers_(endpoint_),
        subnets_(endpoint_),
        offerings_(endpoint_),
        logging_(endpoint_),
        albs_(endpoint_),
        bindings_(endpoint_),
        webhooks_(endpoint_),
        account_(endpoint_),
        kubeConfigs_(endpoint_) {}
  // A copy's resource objects would still refer to the endpoint of the original and dangle once
  // that was gone. Declaring the copy operations deleted also keeps the compiler from generating
  // moves.
  ZorvanServiceApi(const ZorvanServiceApi&) = delete;
  ZorvanServiceApi& operator=(const ZorvanServiceApi&) = delete;

  // This accessor and those below return references to members, valid only as long as the service
  // object.
  ClusterApi& Clusters() override { return clusters_; }
  WorkerApi& Workers() override { return workers_; }
  SubnetApi& Subnets() override { return subnets_; }
  OfferingApi& Offerings() override { return offerings_; }
  LoggingApi& Logging() override { return logging_; }
  AlbApi& Albs() override { return albs_; }
  BindingApi& Bindings() override { return bindings_; }
  WebhookApi& Webhooks() override { return webhooks_; }
  AccountApi& Account() override { return account_; }
  KubeConfigApi& KubeConfigs() override { return kubeConfigs_; }

  const std::string& BaseURL() const override { return endpoint_.BaseURL(); }
  void LimitRequestTime(std::chrono::milliseconds limit) override {
    // client() creates the REST client if there is none yet, so a limit can be set before the
    // first request. It is set on the one client that the resources share, not on a single
    // operation.
    endpoint_.client().httpClient().SetTimeout(limit);
  }
  void LimitSuccessBody(std::size_t bytes) override {
    endpoint_.client().httpClient().SetSuccessBodyLimit(bytes);
  }

 private:
  // Must stay the first member. Members are initialized in declaration order and destroyed in
  // reverse, so the endpoint exists before the objects that refer to it and outlasts them.
  ZorvanEndpoint endpoint_;
  ClusterOperations clusters_;
  WorkerOperations workers_;
  SubnetOperations subnets_;
  OfferingOperations offerings_;
  LoggingOperations logging_;
  AlbOperations albs_;
  BindingOperations bindings_;
  WebhookOperations webhooks_;
  AccountOperations account_;
  KubeConfigOperations kubeConfigs_;
};

}  // namespace

// Takes over the caller's endpoint. The object is on the heap, so passing the returned pointer on
// does not change the endpoint's address, and the references held by the resource objects stay
// valid.
std::unique_ptr<ServiceApi> MakeServiceApi(ZorvanEndpoint endpoint) {
  return std::make_unique<ZorvanServiceApi>(std::move(endpoint));
}

}  // namespace cs::resources
