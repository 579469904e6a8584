// ClusterHandler: the handler of the commands that act on a cluster as a whole.
//
// Every command first runs the service prologue (prologue.h), with the
// account kind: only cluster creation tells Dedicated accounts apart. cluster-create, cluster-rm
// and cluster-update are performed by cluster_lifecycle.h, the subnet commands by cluster_subnets.h
// and the log forwarding commands by logging_config.h.
//
// Version rules: a cluster has an update when its target version is not a
// substring of its master version (an empty target never is). The listing
// marks such a version with an advisory-coloured version and "*"; after the
// table one hint names the target of the last such cluster.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/cluster.h"
#include "plugin/commands/handlers/handler.h"
#include "sdk/terminal/styled_text.h"

namespace cs::commands {

class ClusterHandler : public ServiceHandler {
 public:
  static constexpr AccountCheck kAccountCheck = AccountCheck::kAsk;
  using ServiceHandler::ServiceHandler;

  void listClusters(const ParseContext& parseContext);
  void getCluster(const ParseContext& parseContext);
  void listKubeVersions(const ParseContext& parseContext);
  void clusterConfig(const ParseContext& parseContext);
  void createCluster(const ParseContext& parseContext);
  void removeCluster(const ParseContext& parseContext);
  void updateCluster(const ParseContext& parseContext);
  // Subnets, in cluster_subnets.cpp.
  void createClusterSubnet(const ParseContext& parseContext);
  void addClusterSubnet(const ParseContext& parseContext);
  void addClusterUserSubnet(const ParseContext& parseContext);
  void removeClusterUserSubnet(const ParseContext& parseContext);
  // Log forwarding, in logging_config.cpp.
  void getLoggingConfigs(const ParseContext& parseContext);
  void createLoggingConfig(const ParseContext& parseContext);
  void updateLoggingConfig(const ParseContext& parseContext);
  void removeLoggingConfig(const ParseContext& parseContext);
};

// Whether `cluster` has a Kubernetes update available.
bool HasUpdate(const model::Cluster& cluster);
// The version cell of the cluster listing.
sdk::terminal::StyledText ListVersionCell(const model::Cluster& cluster);
// The version value of the cluster details.
sdk::terminal::StyledText DetailVersionValue(const model::Cluster& cluster);
// "* Run cluster-update to update to version ...", the text advisory-coloured.
sdk::terminal::StyledText UpdateHint(const model::Cluster& cluster);

}  // namespace cs::commands
