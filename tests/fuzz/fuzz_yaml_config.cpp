// YamlConfig: the --file document of cluster-create and worker-add.
//
// Invariant: nothing throws out of the parser (the YAML reader's exceptions
// become error values), whatever the document's shape or depth.
#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/commands/handlers/yaml_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parsed = cs::commands::ParseYamlConfig(text);
  if (parsed.ok()) {
    (void)parsed->Name.size();
  } else {
    (void)parsed.error().message.size();
  }
  return 0;
}
