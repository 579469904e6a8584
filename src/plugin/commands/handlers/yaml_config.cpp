#include "plugin/commands/handlers/yaml_config.h"

#include <yaml-cpp/yaml.h>

#include <type_traits>

#include "plugin/commands/handlers/yaml_bounds.h"
#include "plugin/i18n/translate.h"
#include "sdk/base/file_system.h"
#include "sdk/base/utf8.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

// A scalar written as text: quoted (the parser tags it "!") or tagged !!str.
bool isTextScalar(const YAML::Node& value) {
  return value.IsScalar() && (value.Tag() == "!" || value.Tag() == "tag:yaml.org,2002:str");
}

template <typename T>
void readKey(const YAML::Node& document, const char* key, T& field) {
  const YAML::Node value = document[key];
  if (!value || value.IsNull()) return;
  // The parser would read "3" or "true" in quotes as the number or the
  // truth value; for a numeric or boolean key that text is a wrong type,
  // reported like any other value that does not convert.
  if constexpr (std::is_arithmetic_v<T>) {
    if (isTextScalar(value)) throw YAML::TypedBadConversion<T>(value.Mark());
  }
  field = value.as<T>();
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
  // Only a regular file is read: a FIFO or a device could block the command
  // or feed it without end.
  auto read = sdk::Files().ReadRegularFilePrefix(path, MaxYamlBytes + 1);
  sdk::Result<std::string> text = sdk::Error("");
  if (!read) {
    text = read.error();
  } else if (!*read) {
    text = sdk::Error(
        i18n::T("The file {{.File}} is not a regular file. Give the path of a YAML file.",
                {{"File", path}}));
  } else {
    text = std::move(**read);
  }
  if (text && text->size() > MaxYamlBytes) text = YamlFileTooLarge(subject);
  // YAML text is UTF-8 without NUL; anything else is refused here, naming
  // the file, before a value of it reaches the parser or a request body.
  if (text && text->find('\0') != std::string::npos) {
    text = sdk::Error(i18n::T("The file {{.File}} holds a NUL byte, which YAML text may not hold.",
                              {{"File", path}}),
                      sdk::ErrorKind::Decode);
  } else if (text && !sdk::IsValidUTF8(*text)) {
    text = sdk::Error(i18n::T("The file {{.File}} is not UTF-8 text.", {{"File", path}}),
                      sdk::ErrorKind::Decode);
  }
  if (!text) {
    sdk::trace::Logger().Printf("yamlFile.Get err   #{} ", text.error().Text());
    return text.error();
  }
  auto config = ParseYamlConfig(*text, subject);
  if (!config) sdk::trace::Logger().Printf("Unmarshal: {}", config.error().Text());
  return config;
}

}  // namespace cs::commands
