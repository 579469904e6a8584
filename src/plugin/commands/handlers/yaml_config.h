// YamlConfig: the YAML file that cluster-create and worker-add accept with
// `--file`, holding the values a user would otherwise give as flags.
//
// Keys not listed are ignored; a missing key (or an empty document) leaves
// its field empty, false or 0. A document that is not a mapping, or a value
// of the wrong type (a word for "workerNum", a list for a text), fails with
// the YAML reader's error text. The file comes from the user and is bounded
// (yaml_bounds.h): larger than 1 MiB, nested deeper than 64 levels or more
// than 10,000 nodes once aliases are resolved fails with an error naming the
// file, before any node tree is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/base/result.h"

namespace cs::commands {

struct YamlConfig {
  std::string Name{};         // "name": cluster name
  std::string Cluster{};      // "cluster": cluster name or ID (worker-add only)
  std::string DataCenter{};   // "location"
  bool NoSubnet{};            // "no-subnet"
  std::string MachineType{};  // "machine-type"
  std::string PrivateVlan{};  // "private-vlan"
  std::string PublicVlan{};   // "public-vlan"
  std::string Isolation{};    // "hardware": "shared" or "dedicated", any letter case
  std::int64_t WorkerNum{};   // "workerNum"
  std::string KubeVersion{};  // "kube-version"
};

// `subject` names the document in the error of a breached bound.
sdk::Result<YamlConfig> ParseYamlConfig(std::string_view text,
                                        std::string_view subject = "The YAML document");

// Reads and parses the file at `path` through sdk::Files(), writing the
// file name and any read or parse error to the trace log. No more than one
// byte beyond the size bound is read.
sdk::Result<YamlConfig> LoadYamlConfig(const std::string& path);

}  // namespace cs::commands
