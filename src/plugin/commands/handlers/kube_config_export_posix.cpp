// The POSIX side of kube_config_export.h.
#include <filesystem>

#include "plugin/commands/handlers/kube_config_export.h"

namespace cs::commands {

std::string KubeConfigExportLine(const std::string& path, const std::optional<std::string>&) {
  // Normalising works on the text alone, so the file need not exist and links are not followed:
  // /a/./b/../c.yml becomes /a/c.yml.
  return PosixExportLine(std::filesystem::path(path).lexically_normal().string());
}

const char* OperatingSystemName() {
#ifdef __APPLE__
  return "darwin";
#else
  return "linux";
#endif
}

}  // namespace cs::commands
