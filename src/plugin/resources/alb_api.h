// AlbApi: the application load balancers of the clusters.
//
// Failures and request paths as in cluster_api.h.
#pragma once

#include <string>
#include <vector>

#include "model/alb.h"
#include "sdk/base/result.h"

namespace cs::resources {

class AlbApi {
 public:
  virtual ~AlbApi() = default;

  virtual sdk::Result<std::vector<std::string>> GetALBTypes() = 0;
  virtual sdk::Result<std::vector<model::ALBConfig>> GetClusterALBs(const std::string& cluster) = 0;
  virtual sdk::Result<model::ALBConfig> GetClusterALB(const std::string& albID) = 0;
  // Enables the ALB with the whole `config` when `config.Enable`, else
  // disables `albID` (no body sent).
  virtual sdk::Status ConfigureALB(const std::string& albID, const model::ALBConfig& config) = 0;
};

}  // namespace cs::resources
