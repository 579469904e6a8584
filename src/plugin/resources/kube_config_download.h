// The download of a cluster's Kubernetes configuration, in two forms: a ZIP
// archive holding one "kubeConfig..." directory with the configuration file
// and its certificates, or the configuration alone as YAML.
//
// DownloadBinary sends a GET with only Authorization, X-Auth-Refresh-Token,
// X-Auth-Resource-Account and X-Region (the token is sent as stored, never
// refreshed first) and writes the body to the target file. An answer above
// 299 is an error whose text is the body.
//
// The cluster argument becomes one percent-encoded segment of the request
// path and a directory name below the base directory; a name that could
// leave that directory ("", ".", "..", one holding "/", "\\" or NUL) is
// refused before any request.
//
// Everything written holds credentials: directories are made 0700 and files
// 0600, whatever the archive's entries say. The archive is unpacked into a
// fresh private staging directory below the base directory, never into the
// base directory itself, so an archive cannot touch the directories of other
// clusters; an entry whose name is absolute, climbs out with "..", or is a
// symbolic link is refused and the staging directory removed. The archive
// file and the staging directory are removed on every path once the download
// has succeeded.
//
// Results: the path of the configuration file, "<base>/<cluster>[-admin]/<name>".
#pragma once

#include <string>

#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/base/result.h"

namespace cs::resources {

enum class KubeConfigAccess { kUser, kAdmin };

inline constexpr const char* kKubeConfigReadError =
    "Unable to download config. Error reading response";
inline constexpr const char* kKubeConfigNotInArchive =
    "Unable to locate kube config in zip archive";
inline constexpr const char* kKubeConfigDirNotFound =
    "Unable to locate extracted configuration directory";

// GET BaseURL+path with the four download headers; the body goes to `target`.
sdk::Status DownloadBinary(ZorvanEndpoint& endpoint, const std::string& path,
                           const std::string& target);

// Archive form: the target directory is replaced as a whole on every run.
sdk::Result<std::string> StoreKubeConfig(ZorvanEndpoint& endpoint, const std::string& cluster,
                                         const std::string& baseDirectory, KubeConfigAccess access);
// YAML form: "<base>/<cluster>[-admin]/kube-config-<cluster>.yml", replaced.
sdk::Result<std::string> StoreKubeConfigYAML(ZorvanEndpoint& endpoint, const std::string& cluster,
                                             const std::string& baseDirectory,
                                             KubeConfigAccess access);

// Unpacks the archive file into `destination` (created when missing) in
// the archive's order; the first refused or failed entry stops it.
sdk::Status unzip(const std::string& archive, const std::string& destination);
// The first directory of `base` (by name) whose name begins with "kubeConfig".
sdk::Result<std::string> kubeConfigDir(const std::string& base);

}  // namespace cs::resources
