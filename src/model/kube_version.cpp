#include "model/kube_version.h"

#include "model/record_json.h"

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

OrderedJson ToJSON(const KubeVersion& record) {
  return detail::EncodeRecord(record, kubeVersionFields);
}

MODEL_RECORD_DECODING(KubeVersion, "KubeVersion", kubeVersionFields)

MODEL_JSON_CONVERSIONS(KubeVersion)

}  // namespace model
