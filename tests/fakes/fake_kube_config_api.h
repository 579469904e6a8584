// FakeKubeConfigApi: stores nothing; answers with the path a download
// would have, "<base>/<cluster>[-admin]/kube-config-<cluster>.yml".
//
// Log lines: "StoreKubeConfig|StoreKubeConfigYAML <cluster> user|admin".
#pragma once

#include <string>

#include "fakes/service_calls.h"
#include "plugin/resources/kube_config_api.h"

namespace fakes {

// Both store operations go through one private helper, differing just in the operation name they
// log, so they yield the same path for the same arguments. The path is only computed and no file
// or directory is created, so code that opens the result needs a file put there by the test.
class FakeKubeConfigApi : public FakeOf<cs::resources::KubeConfigApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::string> StoreKubeConfig(const std::string& cluster, const std::string& base,
                                           cs::resources::KubeConfigAccess access) override {
    return store("StoreKubeConfig", cluster, base, access);
  }
  sdk::Result<std::string> StoreKubeConfigYAML(const std::string& cluster, const std::string& base,
                                               cs::resources::KubeConfigAccess access) override {
    return store("StoreKubeConfigYAML", cluster, base, access);
  }

 private:
  sdk::Result<std::string> store(const std::string& operation, const std::string& cluster,
                                 const std::string& base, cs::resources::KubeConfigAccess access) {
    const bool admin = access == cs::resources::KubeConfigAccess::kAdmin;
    // The admin suffix goes on the directory and not on the file name: base "/b" and cluster "c1"
    // give "/b/c1-admin/kube-config-c1.yml" for an admin and "/b/c1/kube-config-c1.yml" otherwise.
    const std::string path =
        base + "/" + cluster + (admin ? "-admin" : "") + "/kube-config-" + cluster + ".yml";
    return AnswerOr(calls_.Record(operation + " " + cluster + (admin ? " admin" : " user")), path);
  }
};

}  // namespace fakes
