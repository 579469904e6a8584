// The downloadable Kubernetes configuration of a cluster, in the two forms
// the service hands out: a ZIP archive with a top-level "kubeConfig..."
// directory holding the configuration YAML and the PEM files it names, or
// the YAML alone with the certificates inlined.
#pragma once

#include <string>

#include "emulator/tls_material.h"
#include "sdk/base/result.h"

namespace emulator {

struct KubeConfigRequest {
  std::string clusterName;
  std::string clusterID;
  std::string location;   // part of the file names, as the service does
  std::string serverURL;  // the cluster master
  bool admin = false;     // admin variant: client certificate of the admin user
};

// The credentials a cluster's files are made from.
struct ClusterCredentials {
  PemPair authority;  // the cluster's own certificate authority
  PemPair user;       // client certificate of the normal user
  PemPair admin;      // client certificate of the admin user
};

sdk::Result<ClusterCredentials> MakeClusterCredentials(const std::string& clusterName);

// The YAML text; with `inlineData` the certificates are embedded, otherwise
// the file names of KubeConfigArchive are referenced.
std::string KubeConfigYAML(const KubeConfigRequest& request, const ClusterCredentials& credentials,
                           bool inlineData);

// The ZIP archive as bytes.
sdk::Result<std::string> KubeConfigArchive(const KubeConfigRequest& request,
                                           const ClusterCredentials& credentials);

}  // namespace emulator
