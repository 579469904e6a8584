// ContainerService: the emulated container service itself — its accounts,
// clusters, workers, infrastructure and bindings held in memory, and one
// operation per REST request of the service API. Every operation answers
// with the HTTP status and JSON body the real service would send, error
// bodies included; HTTP plumbing, authentication and test hooks live in
// EmulatorServer.
//
// State starts from a seed document (DefaultSeed() or a file) and can be
// written back in the same form (Snapshot), so a state file is a seed.
// Clusters created at run time move from "requested" to "deploying" to
// "normal" one step per read, as do master updates and new workers.
// All operations are thread-safe (one lock around the state).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "emulator/kube_config_archive.h"
#include "emulator/record_documents.h"
#include "model/records.h"
#include "sdk/base/result.h"

namespace emulator {

// An HTTP answer: status, body and its content type.
struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

// A login of the identity service.
struct Identity {
  std::string apiKey;
  std::string username;
  std::string password;
  std::string iamID;
  std::string email;
  std::string name;
  std::string accountGUID;
  std::string accountName;
  std::string imsAccountID;
};

struct ServiceKey {
  std::string name;
  std::string guid;
  nlohmann::json credentials;
};

// A cloud service instance of the account, with its service keys.
struct ServiceInstance {
  std::string name;
  std::string guid;
  std::string service;
  std::string plan;
  std::vector<ServiceKey> keys;
};

// An error body of the service with its status.
Reply ErrorReply(int status, const std::string& code, const std::string& description,
                 const std::string& recoveryCLI = "", const std::string& type = "");
// A success reply with a JSON body.
Reply JSONReply(const OrderedJson& body, int status = 200);

class ContainerService {
 public:
  // Builds the service from a seed document; a malformed seed is refused.
  static sdk::Result<std::unique_ptr<ContainerService>> FromSeed(const nlohmann::json& seed);

  // The whole state in seed form.
  nlohmann::json Snapshot() const;

  // Identities.
  std::optional<Identity> IdentityByAPIKey(const std::string& apiKey) const;
  std::optional<Identity> IdentityByPassword(const std::string& username,
                                             const std::string& password) const;
  std::optional<Identity> IdentityByIAMID(const std::string& iamID) const;

  // Clusters.
  Reply GetAllClusters();
  Reply GetCluster(const std::string& cluster, bool showResources);
  Reply CreateCluster(const std::string& body);
  Reply UpdateCluster(const std::string& cluster, const std::string& body);
  Reply RemoveCluster(const std::string& cluster, const std::string& deleteResources);
  Reply KubeConfig(const std::string& cluster, bool admin, bool yaml);

  // Workers.
  Reply GetClusterWorkers(const std::string& cluster);
  Reply AddClusterWorkers(const std::string& cluster, const std::string& body);
  Reply GetWorker(const std::string& worker);
  Reply UpdateClusterWorker(const std::string& cluster, const std::string& worker,
                            const std::string& body);
  Reply RemoveClusterWorker(const std::string& cluster, const std::string& worker);

  // Infrastructure.
  Reply GetKubeVersions() const;
  Reply GetDataCenters() const;
  Reply GetDedicatedDataCenters() const;
  Reply GetDataCenterMachineTypes(const std::string& location) const;
  Reply GetDataCenterVLANs(const std::string& location) const;
  Reply GetSubnets() const;
  Reply CreateClusterSubnet(const std::string& cluster, const std::string& vlan,
                            const std::string& size);
  Reply AddClusterSubnet(const std::string& cluster, const std::string& subnet);
  Reply GetClusterUserSubnets(const std::string& cluster);
  Reply AddClusterUserSubnet(const std::string& cluster, const std::string& body);
  Reply RemoveClusterUserSubnet(const std::string& cluster, const std::string& subnet,
                                const std::string& vlan);

  // Service bindings.
  Reply ListBoundServices(const std::string& cluster, const std::string& nameSpace);
  Reply BindService(const std::string& cluster, const std::string& body, bool dedicatedForm);
  Reply UnbindService(const std::string& cluster, const std::string& nameSpace,
                      const std::string& instance, bool dedicatedForm);

  // Logging configurations.
  Reply GetLoggingConfig(const std::string& cluster);
  Reply CreateLoggingConfig(const std::string& cluster, const std::string& logSource,
                            const std::string& body);
  Reply UpdateLoggingConfig(const std::string& cluster, const std::string& logSource,
                            const std::string& key, const std::string& body);
  Reply DeleteLoggingConfig(const std::string& cluster, const std::string& logSource,
                            const std::string& key);

  // Load balancers.
  Reply GetALBTypes() const;
  Reply GetClusterALBs(const std::string& cluster);
  Reply GetClusterALB(const std::string& albID);
  Reply EnableALB(const std::string& body);
  Reply DisableALB(const std::string& albID);

  // Account.
  Reply RegisterWebhook(const std::string& cluster, const std::string& body);
  Reply ResetAPIKey();
  Reply SetCredentials(const std::string& username, const std::string& apiKey);
  Reply UnsetCredentials();
  Reply GetMessages() const;
  Reply GetDedicatedConfig() const;

  // Settings the test hooks change.
  void SetDedicated(bool dedicated);
  bool Dedicated() const;
  void SetMessages(std::vector<model::UserMessage> messages);
  void SetPluginVersions(nlohmann::json versions);
  nlohmann::json PluginVersions() const;

  // Service instances and their keys (the stand-in host CLI's view).
  std::vector<ServiceInstance> ServiceInstances() const;
  std::optional<ServiceInstance> FindServiceInstance(const std::string& nameOrGUID) const;
  sdk::Status PutServiceInstance(const ServiceInstance& instance);
  sdk::Result<ServiceKey> CreateServiceKey(const std::string& instance, const std::string& name);
  sdk::Status DeleteServiceKey(const std::string& instance, const std::string& name);

 private:
  struct ClusterEntry {
    model::Cluster cluster;
    std::vector<model::Worker> workers;
    std::vector<model::BoundService> bound;
    std::vector<model::LoggingConfigExtension> logging;
    std::vector<model::ALBConfig> albs;
    std::vector<model::ClusterWebhook> webhooks;
    bool progressing = false;                         // state advances one step per read
    std::shared_ptr<ClusterCredentials> credentials;  // made on first download
  };

  ContainerService() = default;
  ClusterEntry* findCluster(const std::string& nameOrID);
  std::pair<ClusterEntry*, model::Worker*> findWorker(const std::string& workerID);
  void advance(ClusterEntry& entry);
  bool knownLocation(const std::string& location) const;
  std::string now() const;

  mutable std::mutex mutex_;
  std::vector<Identity> identities_;
  std::vector<std::string> locations_;
  std::vector<std::string> dedicatedLocations_;
  std::vector<model::KubeVersion> kubeVersions_;
  std::vector<model::MachineType> machineTypes_;
  std::vector<model::VLAN> vlans_;
  std::vector<model::Subnet> subnets_;
  std::vector<std::string> albTypes_;
  std::vector<ClusterEntry> clusters_;
  std::vector<ServiceInstance> instances_;
  std::vector<model::UserMessage> messages_;
  nlohmann::json pluginVersions_ = nlohmann::json::array();
  model::DedicatedConfig dedicatedConfig_;
  bool dedicated_ = false;
  std::string region_ = "us-south";
  bool credentialsSet_ = false;
  std::uint64_t serial_ = 0;  // for generated names
};

}  // namespace emulator
