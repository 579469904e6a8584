// KubeConfigApi: a cluster's Kubernetes configuration, downloaded into a
// directory named after the cluster (kube_config_download.h has the
// forms, the bounds and the failure texts).
#pragma once

#include <string>

#include "sdk/base/result.h"

namespace cs::resources {

// Whose configuration: the user's, or the cluster administrator's.
enum class KubeConfigAccess { kUser, kAdmin };

class KubeConfigApi {
 public:
  virtual ~KubeConfigApi() = default;

  // The archive form, unpacked; the configuration file's path.
  virtual sdk::Result<std::string> StoreKubeConfig(const std::string& cluster,
                                                   const std::string& baseDirectory,
                                                   KubeConfigAccess access) = 0;
  // The YAML form alone; the file's path.
  virtual sdk::Result<std::string> StoreKubeConfigYAML(const std::string& cluster,
                                                       const std::string& baseDirectory,
                                                       KubeConfigAccess access) = 0;
};

}  // namespace cs::resources
