// KubeConfigExportLine: the shell line that points kubectl at a downloaded
// configuration file, as printed by cluster-config.
//
// The path is cleaned first (redundant separators, "." and ".." removed).
// On POSIX systems the line is "export KUBECONFIG=<path>" whatever the
// shell. Users run it through eval, and the file name comes from the
// service's archive, so the path is quoted for the shell: a path of plain
// characters goes out as it is, one whose only special characters are
// blanks in double quotes, any other in single quotes (a "'" written as
// '\''), so no part of it can expand or run as a command.
// On Windows: with SHELL defined (even empty) a POSIX shell is assumed and
// C:\dir\x.yml becomes "export KUBECONFIG=/C/dir/x.yml"; otherwise the line
// is "SET KUBECONFIG=<path>" for the command interpreter.
//
// Both forms are pure functions of an already cleaned path, built and tested
// on every platform; the platform's own choice (and its path cleaning) is in
// kube_config_export_posix.cpp.
#pragma once

#include <optional>
#include <string>

namespace cs::commands {

// `shell` is the value of SHELL, or nothing when it is not defined.
std::string KubeConfigExportLine(const std::string& path, const std::optional<std::string>& shell);

std::string PosixExportLine(const std::string& cleanPath);
std::string WindowsExportLine(const std::string& cleanPath,
                              const std::optional<std::string>& shell);

// The system the plug-in was built for: "linux", "darwin" or "windows".
const char* OperatingSystemName();

}  // namespace cs::commands
