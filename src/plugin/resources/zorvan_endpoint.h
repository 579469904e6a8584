// ZorvanEndpoint: the client of the container service.
//
// One client per command, made from the plug-in context by GetZorvanEndpoint.
// Every operation goes through makeRequest, which
// - checks the identity token locally and refreshes it through the context
//   when it has expired (then waits one second so that the new token's issue
//   time has passed at the service);
// - sends the fixed header set of newRequest;
// - turns a service error body (one with an "incidentID") into an error whose
//   text is that body as compact JSON, for the failure renderer to decode;
// - writes request and response dumps to the trace with the Authorization,
//   refresh-token and infrastructure API key values masked.
// Errors of makeRequest:
//   token expired, refresh failed  "Login token is expired. Please update tokens
//                                   using 'vk login' and try again"
//   service error body             the body as compact JSON
//   network or TLS failure         "unable to connect to <url>"
//   error status, non-JSON body    the REST client's "Error response from
//                                   server. Status code: ...; message: ..."
//   error status, other JSON body  "Received unexpected response code: <code>"
//   2xx, empty body, record wanted "empty response body"
// Names and IDs given by the user go into request paths as single
// percent-encoded segments (service_path.h); "." and ".." are refused before
// any request is sent.
//
// The operations are virtual so that command tests can replace the service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "sdk/base/result.h"
#include "sdk/json/json_decoder.h"
#include "sdk/rest/client.h"
#include "sdk/rest/request.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::resources {

inline constexpr const char* kLoginTokenExpired =
    "Login token is expired. Please update tokens using 'vk login' and try again";

// Where makeRequest puts a JSON success body: nowhere, or into one record
// (a record of the model, a list of them, a list of strings or model::Json).
class ResponseRecord {
 public:
  ResponseRecord() = default;

  // `only`, when given, limits the fields of the records filled (and must
  // outlive the decode).
  template <typename T>
  static ResponseRecord Of(T& record, const sdk::json::FieldSet* only = nullptr) {
    ResponseRecord target;
    target.decode_ = [&record, only](sdk::ByteSource& body) {
      return model::DecodeFrom(body, record, only);
    };
    target.encode_ = [&record] { return model::OrderedJson(model::ToJSON(record)); };
    return target;
  }

  bool empty() const { return !decode_; }
  // Decodes a body, as it arrives, into the record.
  sdk::Status Decode(sdk::ByteSource& body) const { return decode_(body); }
  // The record as JSON; null when there is none.
  model::OrderedJson Encode() const { return encode_ ? encode_() : model::OrderedJson(); }

 private:
  std::function<sdk::Status(sdk::ByteSource&)> decode_;
  std::function<model::OrderedJson()> encode_;
};

// Which headers a request carries: the service's full set, or the four of
// a kube configuration download.
enum class HeaderSet { kService, kDownload };

// A request body: nothing, or a JSON document (model::ToJSON(record)).
using RequestBody = std::optional<model::OrderedJson>;

class ZorvanEndpoint {
 public:
  ZorvanEndpoint();
  virtual ~ZorvanEndpoint();
  ZorvanEndpoint(ZorvanEndpoint&&) noexcept;
  ZorvanEndpoint& operator=(ZorvanEndpoint&&) noexcept;

  // Identity access token with its type prefix ("Bearer <jwt>").
  std::string AccessToken;
  // Service endpoint, "/" and API version ("https://containers.../v1").
  std::string BaseURL;
  std::string AccountID;
  std::string SpaceID;  // may be empty
  std::string RefreshToken;
  // Infrastructure credentials, sent only when non-empty.
  std::string IronleafUsername;
  std::string IronleafAPIKey;
  // The context this client was made from; not owned.
  sdk::plugin::PluginContext* Context = nullptr;

  // The generic request: `path` (starting with "/") is appended to BaseURL.
  sdk::Status makeRequest(std::string_view method, std::string_view path, const RequestBody& body,
                          const ResponseRecord& result);
  // A request with the standard headers, in this order: Authorization,
  // X-Auth-Refresh-Token, X-Auth-Resource-Account, X-Auth-Resource-Space
  // (when non-empty), X-Region, Accept, Content-Type, X-Auth-Ironleaf-Username
  // and X-Auth-Ironleaf-Apikey (each when non-empty). The download set is
  // the first three and X-Region only.
  sdk::rest::Request newRequest(std::string_view method, std::string_view path,
                                const RequestBody& body,
                                HeaderSet headers = HeaderSet::kService) const;
  // The REST client over the service transport, created on first use.
  sdk::rest::Client& client();
  // Refreshes the identity token through the context when it has expired.
  sdk::Status refreshTokensIfNeeded();

  // Limits the records of the next answer decoded to the fields a table
  // prints (null: whole records); the rest are skipped unread. `fields`
  // must outlive that request. With tracing on, whole records are decoded
  // anyway, so the trace shows the answer complete.
  void DecodeOnly(const sdk::json::FieldSet* fields) { decodeOnly_ = fields; }

  // Clusters.
  virtual sdk::Result<std::vector<model::Cluster>> GetAllClusters();
  virtual sdk::Result<model::Cluster> GetCluster(const std::string& cluster, bool showResources);
  virtual sdk::Status CreateCluster(const model::ClusterConfig& config);
  virtual sdk::Status UpdateCluster(const std::string& cluster, const std::string& action,
                                    const std::string& version, bool force);
  virtual sdk::Status RemoveCluster(const std::string& cluster, const std::string& deleteResources);

  // Workers.
  virtual sdk::Result<std::vector<model::Worker>> GetClusterWorkers(const std::string& cluster);
  virtual sdk::Status AddClusterWorkers(const std::string& cluster, const std::string& machineType,
                                        const std::string& privateVlan,
                                        const std::string& publicVlan, const std::string& isolation,
                                        std::int64_t workerNum, const std::string& prefix);
  virtual sdk::Result<model::Worker> GetWorker(const std::string& worker);
  virtual sdk::Status UpdateClusterWorker(const std::string& cluster, const std::string& worker,
                                          const std::string& action);
  virtual sdk::Status RemoveClusterWorker(const std::string& cluster, const std::string& worker);

  // Offerings and infrastructure.
  virtual sdk::Result<std::vector<model::KubeVersion>> GetKubeVersions();
  virtual sdk::Result<std::vector<std::string>> GetDataCenters();
  virtual sdk::Result<std::vector<std::string>> GetDedicatedDataCenters();
  virtual sdk::Result<std::vector<model::MachineType>> GetDataCenterMachineTypes(
      const std::string& location);
  virtual sdk::Result<std::vector<model::VLAN>> GetDataCenterVLANs(const std::string& location);
  virtual sdk::Result<std::vector<model::Subnet>> GetSubnets();

  // Cluster subnets.
  virtual sdk::Status CreateClusterSubnet(const std::string& cluster, const std::string& size,
                                          const std::string& vlan);
  virtual sdk::Status AddClusterSubnet(const std::string& cluster, const std::string& subnet);
  virtual sdk::Result<std::vector<model::VlanConfigField>> GetClusterUserSubnet(
      const std::string& cluster);
  virtual sdk::Status AddClusterUserSubnet(const std::string& cluster, const std::string& cidr,
                                           const std::string& vlan);
  virtual sdk::Status RmClusterUserSubnet(const std::string& cluster, const std::string& subnetID,
                                          const std::string& vlan);

  // Service bindings; an empty namespace lists the bindings of all namespaces.
  virtual sdk::Result<std::vector<model::BoundService>> ListBoundServices(
      const std::string& cluster, const std::string& namespaceName);
  virtual sdk::Result<model::ServiceBindResponse> BindServiceToNamespace(
      const std::string& cluster, const std::string& namespaceName,
      const std::string& serviceInstance);
  virtual sdk::Result<model::ServiceBindResponse> BindDedicatedServiceToNamespace(
      const std::string& cluster, const std::string& namespaceName,
      const std::string& serviceInstance, const std::string& keyGUID, const std::string& keyJSON);
  virtual sdk::Status UnbindServiceFromNamespace(const std::string& cluster,
                                                 const std::string& namespaceName,
                                                 const std::string& serviceInstance);
  virtual sdk::Result<model::ServiceUnbindResponse> UnbindDedicatedServiceFromNamespace(
      const std::string& cluster, const std::string& namespaceName,
      const std::string& serviceInstance);

  // Webhooks, account and messages. SetCredentials sends the client's
  // infrastructure credentials in its headers.
  virtual sdk::Status RegisterWebhook(const std::string& cluster, const std::string& clusterID,
                                      const std::string& type, const std::string& url,
                                      const std::string& level);
  virtual sdk::Status ResetAPIKey();
  virtual sdk::Status SetCredentials();
  virtual sdk::Status UnsetCredentials();
  virtual sdk::Result<std::vector<model::UserMessage>> GetMessages();
  virtual sdk::Result<model::DedicatedConfig> IsDedicated();

  // Log forwarding.
  virtual sdk::Result<std::vector<model::LoggingConfigExtension>> GetLoggingConfig(
      const std::string& cluster);
  // POST /logging/{cluster}/loggingconfig/{logSource}; an empty log source
  // leaves the path ending in "/".
  virtual sdk::Result<model::LoggingConfigExtension> CreateLoggingConfig(
      const std::string& cluster, const std::string& namespaceName, const std::string& loggingType,
      const std::string& hostname, std::int64_t port, const std::string& logSource,
      const std::string& id);
  // PUT .../namespaces/{namespace} for an empty or "namespaces" log source,
  // else .../{logSource}/{id}.
  virtual sdk::Result<model::LoggingConfigExtension> UpdateLoggingConfig(
      const std::string& cluster, const std::string& namespaceName, const std::string& loggingType,
      const std::string& hostname, std::int64_t port, const std::string& logSource,
      const std::string& id);
  virtual sdk::Status DeleteNamespaceLoggingConfig(const std::string& cluster,
                                                   const std::string& namespaceName);
  // Looks the configuration up first; an unknown ID sends no DELETE. One
  // listed without a log source is removed by the namespace it lists.
  virtual sdk::Status DeleteLoggingConfig(const std::string& cluster, const std::string& id);
  // The listed configuration with this ID, or "Logging configuration not found.".
  virtual sdk::Result<model::NamespaceConfig> GetNamespaceConfig(const std::string& cluster,
                                                                 const std::string& id);

  // Application load balancers. ConfigureALB POSTs the record to /alb/albs
  // when it enables the ALB and DELETEs /alb/albs/{albID} otherwise.
  virtual sdk::Result<std::vector<std::string>> GetALBTypes();
  virtual sdk::Result<std::vector<model::ALBConfig>> GetClusterALBs(const std::string& cluster);
  virtual sdk::Result<model::ALBConfig> GetClusterALB(const std::string& albID);
  virtual sdk::Status ConfigureALB(const std::string& albID, const model::ALBConfig& config);

 private:
  template <typename T>
  sdk::Result<T> fetch(std::string_view method, const sdk::Result<std::string>& path,
                       const RequestBody& body = std::nullopt);
  sdk::Status send(std::string_view method, const sdk::Result<std::string>& path,
                   const RequestBody& body = std::nullopt);

  std::unique_ptr<sdk::rest::Client> restClient_;
  const sdk::json::FieldSet* decodeOnly_ = nullptr;
};

// A client for the context's tokens, account, space and configured endpoint,
// with the given infrastructure credentials (usually empty).
ZorvanEndpoint GetZorvanEndpoint(sdk::plugin::PluginContext& context,
                                 const std::string& ironleafUsername = "",
                                 const std::string& ironleafAPIKey = "");

// The region for the X-Region header: "us-east" or "ap-north" when the base
// URL is on that regional endpoint, else the host's region name.
std::string getRegion(std::string_view baseURL, sdk::plugin::PluginContext& context);
// The same decision over the two regional service URLs: "us-east", "ap-north"
// or "" (neither). An empty regional URL matches no base URL.
std::string RegionOfServiceURL(std::string_view baseURL, std::string_view usEastURL,
                               std::string_view apNorthURL);

// `value` as compact JSON (invalid UTF-8 written as U+FFFD).
sdk::Result<std::string> PrintJSON(const model::OrderedJson& value);

}  // namespace cs::resources
