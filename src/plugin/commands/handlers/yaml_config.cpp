#include "plugin/commands/handlers/yaml_config.h"

#include <yaml-cpp/yaml.h>

#include "plugin/commands/handlers/yaml_bounds.h"
#include "sdk/base/file_system.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

template <typename T>
void readKey(const YAML::Node& document, const char* key, T& field) {
  const YAML::Node value = document[key];
  if (value && !value.IsNull()) field = value.as<T>();
}

}  // namespace

sdk::Result<YamlConfig> ParseYamlConfig(std::string_view text, std::string_view subject) {
  if (text.size() > MaxYamlBytes) return YamlFileTooLarge(subject);
  // The tree is built only for a document known to be small once its
  // aliases are resolved.
  if (auto bounded = CheckYamlBounds(text, subject); !bounded) return bounded.error();
  YamlConfig config;
  try {
    const YAML::Node document = YAML::Load(std::string(text));
    if (!document || document.IsNull()) return config;
    if (!document.IsMap())
      return sdk::Error("the file does not hold a mapping of keys to values",
                        sdk::ErrorKind::Decode);
    readKey(document, "name", config.Name);
    readKey(document, "cluster", config.Cluster);
    readKey(document, "location", config.DataCenter);
    readKey(document, "no-subnet", config.NoSubnet);
    readKey(document, "machine-type", config.MachineType);
    readKey(document, "private-vlan", config.PrivateVlan);
    readKey(document, "public-vlan", config.PublicVlan);
    readKey(document, "hardware", config.Isolation);
    readKey(document, "workerNum", config.WorkerNum);
    readKey(document, "kube-version", config.KubeVersion);
  } catch (const YAML::Exception& error) {
    return sdk::Error(error.what(), sdk::ErrorKind::Decode);
  }
  return config;
}

sdk::Result<YamlConfig> LoadYamlConfig(const std::string& path) {
  sdk::trace::Logger().Printf("Filename specified: {}", path);
  const std::string subject = "The file " + path;
  auto text = sdk::Files().ReadFilePrefix(path, MaxYamlBytes + 1);
  if (text && text->size() > MaxYamlBytes) text = YamlFileTooLarge(subject);
  if (!text) {
    sdk::trace::Logger().Printf("yamlFile.Get err   #{} ", text.error().Text());
    return text.error();
  }
  auto config = ParseYamlConfig(*text, subject);
  if (!config) sdk::trace::Logger().Printf("Unmarshal: {}", config.error().Text());
  return config;
}

}  // namespace cs::commands
