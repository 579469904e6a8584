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
#pragma once

#include <optional>
#include <string>

namespace cs::commands {

// `shell` is the value of SHELL, or nothing when it is not defined.
std::string KubeConfigExportLine(const std::string& path, const std::optional<std::string>& shell);

}  // namespace cs::commands
