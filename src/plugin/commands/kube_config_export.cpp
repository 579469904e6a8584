/*
 * Normalizes the path, quotes it where its characters call for it, and puts it after the export or
 * SET text that fits the platform and shell.
 */
#include "plugin/commands/kube_config_export.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace cs::commands {

namespace {

#ifndef _WIN32
bool isPlainPathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("/._-+:@%,=").find(c) != std::string_view::npos;
}

std::string shellQuoted(const std::string& path) {
  if (std::all_of(path.begin(), path.end(), isPlainPathChar)) return path;
  // Reached only when some character is not plain; inside double quotes a blank no longer splits
  // words, and no character of the plain set expands there.
  if (std::all_of(path.begin(), path.end(),
                  [](char c) { return c == ' ' || isPlainPathChar(c); })) {
    return "\"" + path + "\"";
  }
  std::string quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
  // one added and the quoting reopened: a'b becomes 'a'\''b'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
#endif

}  // namespace

std::string KubeConfigExportLine(const std::string& path, const std::optional<std::string>& shell) {
  std::string clean = std::filesystem::path(path).lexically_normal().make_preferred().string();
#ifdef _WIN32
  if (clean.find(' ') != std::string::npos) clean = "\"" + clean + "\"";
  if (!shell) return "SET KUBECONFIG=" + clean;
  std::replace(clean.begin(), clean.end(), '\\', '/');
  // Only the first colon, the drive's, is erased: C:/dir/x.yml becomes C/dir/x.yml, and the return
  // line puts the slash in front.
  if (auto colon = clean.find(':'); colon != std::string::npos) clean.erase(colon, 1);
  return "export KUBECONFIG=/" + clean;
#else
  (void)shell;
  return "export KUBECONFIG=" + shellQuoted(clean);
#endif
}

}  // namespace cs::commands
