/*
 * Builds the line that sets KUBECONFIG, as plain string functions without file or environment
 * access. The POSIX form passes the path through shellQuoted, which picks the lightest quoting
 * that keeps it literal. The Windows form quotes only for blanks and rewrites the drive path when
 * a shell is given.
 */
#include "plugin/commands/handlers/kube_config_export.h"

#include <algorithm>
#include <string_view>

namespace cs::commands {

namespace {

bool isPlainPathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("/._-+:@%,=").find(c) != std::string_view::npos;
}

std::string shellQuoted(const std::string& path) {
  if (std::all_of(path.begin(), path.end(), isPlainPathChar)) return path;
  // Double quotes are enough here because "$", backquotes, backslashes and quotes are not plain
  // characters and so cannot reach this case.
  if (std::all_of(path.begin(), path.end(),
                  [](char c) { return c == ' ' || isPlainPathChar(c); })) {
    return "\"" + path + "\"";
  }
  std::string quoted = "'";
  // A single quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string PosixExportLine(const std::string& cleanPath) {
  return "export KUBECONFIG=" + shellQuoted(cleanPath);
}

std::string WindowsExportLine(const std::string& cleanPath,
                              const std::optional<std::string>& shell) {
  std::string shown = cleanPath;
  if (shown.find(' ') != std::string::npos) shown = "\"" + shown + "\"";
  if (!shell) return "SET KUBECONFIG=" + shown;
  std::replace(shown.begin(), shown.end(), '\\', '/');
  // Only the first colon, the drive's, is dropped. C:\my dir\x.yml ends as /"C/my dir/x.yml",
  // which a shell joins into one word.
  if (auto colon = shown.find(':'); colon != std::string::npos) shown.erase(colon, 1);
  return "export KUBECONFIG=/" + shown;
}

}  // namespace cs::commands
