// The download of a cluster's Kubernetes configuration, in two forms: a ZIP
// archive holding one "kubeConfig..." directory with the configuration file
// and its certificates, or the configuration alone as YAML.
//
// DownloadBinary sends a GET with only Authorization, X-Auth-Refresh-Token,
// X-Auth-Resource-Account and X-Region (the token is sent as stored, never
// refreshed first) and writes the body beside the target file, renaming it
// over the target only once complete: a failed or refused download leaves
// the previous file as it was. Downloaded files are not flushed to the disk
// one by one (sdk::Durability::kUnsynced): they are the service's copy, and a
// run after a crash fetches them again. A body beyond 64 MiB is refused. An answer
// above 299 is an error whose text is the body (its first 4 KiB).
//
// The cluster argument becomes one percent-encoded segment of the request
// path and a directory name below the base directory; a name that could
// leave that directory ("", ".", "..", one holding "/", "\\" or NUL) is
// refused before any request.
//
// Everything written holds credentials: directories are made 0700 and files
// 0600, whatever the archive's entries say. The archive is held in memory and
// unpacked into a fresh private staging directory (mkdtemp) below the base
// directory, never into the base directory itself, so an archive cannot
// touch the directories of other clusters; an entry whose name is absolute,
// climbs out with "..", or is a symbolic link is refused, and so is an
// archive of more than 1,000 entries or one inflating to more than 64 MiB
// in total (each entry is streamed to disk). Only a complete unpacked
// directory replaces the target: the old one is moved aside, the new one
// moved in, then the old one deleted (put back when the move fails).
// Concurrent runs for one cluster all succeed and leave one complete
// directory. The staging directory is removed on every path; the
// ".unpack-*" and ".old-*" directories a killed run left in the base
// directory are removed by the next archive download there once they are an
// hour old (by sdk::ProcessClock()) and the user's own, links never followed.
//
// Results: the path of the configuration file, "<base>/<cluster>[-admin]/<name>".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plugin/resources/kube_config_api.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/base/result.h"

namespace cs::resources {

inline constexpr const char* kKubeConfigReadError =
    "Unable to download config. Error reading response";
inline constexpr const char* kKubeConfigNotInArchive =
    "Unable to locate kube config in zip archive";
inline constexpr const char* kKubeConfigDirNotFound =
    "Unable to locate extracted configuration directory";

// Bounds for what a download may bring: the body as received (either
// form), the archive's entries, and what all entries inflate to together.
inline constexpr std::size_t kKubeConfigMaxDownloadBytes = std::size_t{64} << 20;
inline constexpr std::size_t kKubeConfigMaxEntries = 1000;
inline constexpr std::size_t kKubeConfigMaxInflatedBytes = std::size_t{64} << 20;

// GET BaseURL+path with the four download headers (the endpoint's request
// builder, download header set); the body, or the failure.
sdk::Result<std::string> FetchBinary(ZorvanEndpoint& endpoint, const std::string& path);
// FetchBinary, the body written to `target`.
sdk::Status DownloadBinary(ZorvanEndpoint& endpoint, const std::string& path,
                           const std::string& target);

// Archive form: the target directory is replaced as a whole on every run.
sdk::Result<std::string> StoreKubeConfig(ZorvanEndpoint& endpoint, const std::string& cluster,
                                         const std::string& baseDirectory, KubeConfigAccess access);
// YAML form: "<base>/<cluster>[-admin]/kube-config-<cluster>.yml", replaced.
sdk::Result<std::string> StoreKubeConfigYAML(ZorvanEndpoint& endpoint, const std::string& cluster,
                                             const std::string& baseDirectory,
                                             KubeConfigAccess access);

// Unpacks the archive (its bytes, or a file holding them) into
// `destination` (created when missing) in the archive's order; the first
// refused or failed entry stops it.
sdk::Status UnzipBytes(std::string_view archive, const std::string& destination);
sdk::Status unzip(const std::string& archive, const std::string& destination);
// The first directory of `base` (by name) whose name begins with "kubeConfig".
sdk::Result<std::string> kubeConfigDir(const std::string& base);

}  // namespace cs::resources
