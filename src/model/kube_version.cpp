/*
 * Maps a version to JSON numbers and a flag: 1.9.0 gives major 1, minor 9, patch 0, with the zero
 * still written.
 */
#include "model/kube_version.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto kubeVersionFields = [](auto& record, auto& field) {
  field("major", record.Major);
  field("minor", record.Minor);
  field("patch", record.Patch);
  field("default", record.Default);
};

}  // namespace

JSON_RECORD_TYPE(KubeVersion, "KubeVersion", kubeVersionFields)

}  // namespace model
