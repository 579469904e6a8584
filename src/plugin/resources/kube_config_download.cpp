#include "plugin/resources/kube_config_download.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "plugin/resources/cause_line.h"
#include "plugin/resources/service_path.h"
#include "plugin/resources/zip_library.h"
#include "sdk/base/clock.h"
#include "sdk/base/file_system.h"
#include "sdk/rest/body_limit.h"
#include "sdk/rest/http_client.h"
#include "sdk/rest/request.h"
#include "sdk/trace/logger.h"

namespace cs::resources {

namespace {

// Only reached once unzip() has loaded the library.
const ZipLibrary& zipLibrary() { return *LoadZip().value(); }

// Credentials live below these: readable by the user alone.
constexpr unsigned kPrivateDirectoryMode = 0700;
constexpr unsigned kPrivateFileMode = 0600;

// The cluster argument as one element of a local path.
sdk::Status checkClusterDirectoryName(std::string_view cluster) {
  if (cluster.empty() || cluster == "." || cluster == ".." ||
      cluster.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
    return sdk::Error(fmt::format("Invalid cluster name for a local directory: {:?}", cluster));
  }
  return sdk::Ok();
}

std::string targetDirectory(const std::string& base, const std::string& cluster,
                            KubeConfigAccess access) {
  return base + "/" + cluster + (access == KubeConfigAccess::kAdmin ? "-admin" : "");
}

sdk::Result<std::string> configPath(const std::string& cluster, KubeConfigAccess access,
                                    bool yaml) {
  ServicePath path("/clusters");
  path.Segment(cluster).Fixed("/config");
  if (access == KubeConfigAccess::kAdmin) path.Fixed("/admin");
  if (yaml) path.Query("format", "yaml");
  return path.Text();
}

// Why an entry name may not be unpacked, or nothing when it may.
std::optional<std::string> refusedEntryName(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.front() == '/' || name.front() == '\\') return "absolute path";
  if (name.size() > 1 && name[1] == ':') return "absolute path";
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return "parent directory step";
    start = end + 1;
  }
  return std::nullopt;
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zipLibrary().file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
    return false;
  return system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

std::string zipErrorText(zip_t* archive) {
  return zipLibrary().error_strerror(zipLibrary().get_error(archive));
}

// What an archive may unpack to, counted across all its entries.
struct InflateBudget {
  std::uint64_t left = kKubeConfigMaxInflatedBytes;
};

sdk::Status extractAndWriteFile(const std::string& destination, zip_t* archive, zip_uint64_t index,
                                InflateBudget& budget) {
  const char* rawName = zipLibrary().get_name(archive, index, ZIP_FL_ENC_GUESS);
  if (rawName == nullptr) return sdk::Error(zipErrorText(archive));
  const std::string name = rawName;
  if (auto reason = refusedEntryName(name)) {
    return sdk::Error(fmt::format("Refusing archive entry {:?}: {}", name, *reason));
  }
  if (isSymbolicLink(archive, index)) {
    return sdk::Error(fmt::format("Refusing archive entry {:?}: symbolic link", name));
  }
  const std::string target = destination + "/" + name;
  if (name.back() == '/') {
    return sdk::Files().MakeDirectories(target, kPrivateDirectoryMode);
  }
  std::string parent = std::filesystem::path(target).parent_path().string();
  if (auto made = sdk::Files().MakeDirectories(parent, kPrivateDirectoryMode); !made) return made;

  zip_file_t* entry = zipLibrary().fopen_index(archive, index, 0);
  if (entry == nullptr) return sdk::Error(zipErrorText(archive));
  // Inflated a buffer at a time straight to disk; the declared sizes of a
  // hostile archive mean nothing, only the bytes that come out count.
  char buffer[16384];
  auto next = [&]() -> sdk::Result<std::string_view> {
    zip_int64_t count = zipLibrary().fread(entry, buffer, sizeof buffer);
    if (count < 0) {
      return sdk::Error(
          fmt::format("Unable to read archive entry {:?}: {}", name,
                      zipLibrary().error_strerror(zipLibrary().file_get_error(entry))));
    }
    if (static_cast<std::uint64_t>(count) > budget.left) {
      return sdk::Error(fmt::format("Refusing config archive: it inflates to more than {}",
                                    sdk::rest::SizeText(kKubeConfigMaxInflatedBytes)));
    }
    budget.left -= static_cast<std::uint64_t>(count);
    return std::string_view(buffer, static_cast<std::size_t>(count));
  };
  sdk::Status written = sdk::Files().WriteFileAtomicFrom(target, next, kPrivateFileMode);
  zipLibrary().fclose(entry);
  return written;
}

// Removes `path` (and what is below it) when the scope ends.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(std::string path) : path_(std::move(path)) {}
  ~RemoveOnExit() { (void)sdk::Files().RemoveAll(path_); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  std::string path_;
};

}  // namespace

sdk::Result<std::string> FetchBinary(ZorvanEndpoint& endpoint, const std::string& path) {
  auto built = endpoint.newRequest("GET", path, std::nullopt, HeaderSet::kDownload).Build();
  if (!built) return built.error();
  sdk::trace::Logger().Printf("Downloading binary from {}", path);

  built->limits.success = kKubeConfigMaxDownloadBytes;

  auto response = endpoint.client().httpClient().Do(*built);
  if (!response) {
    sdk::Error failed(WithLine(response.error().Text(), CauseLine(response.error())),
                      response.error().Kind());
    failed.cause = response.error().cause;
    return failed;
  }
  if (response->refused) return sdk::Error(*response->refused);
  if (response->statusCode > 299) {
    const std::string text = response->body.empty()
                                 ? std::string(kKubeConfigReadError)
                                 : sdk::rest::ShownErrorBody(response->body, response->bodyCut);
    return sdk::Error(WithLine(text, RetryAfterLine(*response)), sdk::ErrorKind::HTTPStatus);
  }
  return std::move(response->body);
}

sdk::Status DownloadBinary(ZorvanEndpoint& endpoint, const std::string& path,
                           const std::string& target) {
  auto bytes = FetchBinary(endpoint, path);
  if (!bytes) return bytes.error();
  sdk::trace::Logger().Printf("Writing the download to {}", target);
  return sdk::Files().WriteFileAtomic(target, *bytes, kPrivateFileMode);
}

sdk::Status unzip(const std::string& archivePath, const std::string& destination) {
  auto bytes = sdk::Files().ReadFile(archivePath);
  if (!bytes) return bytes.error();
  return UnzipBytes(*bytes, destination);
}

sdk::Status UnzipBytes(std::string_view bytes, const std::string& destination) {
  auto library = LoadZip();
  if (!library) return library.error();
  zip_error_t error;
  zipLibrary().error_init(&error);
  zip_source_t* source = zipLibrary().source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive =
      source ? zipLibrary().open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (archive == nullptr) {
    std::string text =
        fmt::format("Unable to open config archive: {}", zipLibrary().error_strerror(&error));
    if (source != nullptr) zipLibrary().source_free(source);
    zipLibrary().error_fini(&error);
    return sdk::Error(text, sdk::ErrorKind::Decode);
  }
  zipLibrary().error_fini(&error);

  sdk::Status result = sdk::Files().MakeDirectories(destination, kPrivateDirectoryMode);
  const zip_int64_t entries = zipLibrary().get_num_entries(archive, 0);
  if (entries > static_cast<zip_int64_t>(kKubeConfigMaxEntries)) {
    result = sdk::Error(fmt::format("Refusing config archive: more than {} entries ({})",
                                    kKubeConfigMaxEntries, entries));
  }
  InflateBudget budget;
  for (zip_int64_t index = 0; result.ok() && index < entries; ++index) {
    result = extractAndWriteFile(destination, archive, static_cast<zip_uint64_t>(index), budget);
  }
  zipLibrary().discard(archive);  // read-only: nothing to write back; frees the source
  return result;
}

sdk::Result<std::string> kubeConfigDir(const std::string& base) {
  auto names = sdk::Files().List(base);
  if (!names) return names.error();
  for (const auto& name : *names) {
    if (name.rfind("kubeConfig", 0) == 0 && sdk::Files().IsDirectory(base + "/" + name)) {
      return base + "/" + name;
    }
  }
  return sdk::Error(kKubeConfigDirNotFound, sdk::ErrorKind::NotFound);
}

namespace {

// A run killed between mkdtemp and its cleanup leaves its staging or
// moved-aside directory behind, with cluster keys in it. Live runs finish in
// minutes, so one untouched for an hour is a leftover. Only real directories
// of the user's own are removed: a link or a stranger's entry stays as it is.
constexpr std::chrono::hours kStagingLeftoverAge{1};

void removeStagingLeftovers(const std::string& baseDirectory) {
  auto names = sdk::Files().List(baseDirectory);
  if (!names) return;
  const auto now = sdk::ProcessClock().Now();
  for (const auto& name : *names) {
    if (name.rfind(".unpack-", 0) != 0 && name.rfind(".old-", 0) != 0) continue;
    const std::string path = baseDirectory + "/" + name;
    auto status = sdk::Files().StatEntry(path);
    if (!status || !status->directory || !status->ownedByUser) continue;
    if (now - status->modified < kStagingLeftoverAge) continue;
    sdk::trace::Logger().Printf("Removing the staging leftover {}", path);
    (void)sdk::Files().RemoveAll(path);
  }
}

sdk::Status replaceDirectory(const std::string& fresh, const std::string& target) {
  const std::string base = std::filesystem::path(target).parent_path().string();
  // Other runs for the same cluster may put their own copy in place at any
  // moment; each attempt moves whatever is there aside, so every run ends
  // with a complete directory in place and the last one wins.
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto aside = sdk::Files().MakeTempDirectory(base + "/.old-");
    if (!aside) return aside.error();
    // Renaming a directory onto an empty one replaces it.
    const bool moved = sdk::Files().Rename(target, *aside).ok();
    if (sdk::Files().Rename(fresh, target).ok()) {
      (void)sdk::Files().RemoveAll(*aside);
      return sdk::Ok();
    }
    // Ours did not go in: either another run got in first (its copy is
    // moved aside on the next turn) or another run moved the target away
    // between the two renames. Put back what this turn moved, so a run that
    // gives up never leaves the cluster without a configuration; when
    // another copy already stands there, the one moved aside is older.
    if (moved) (void)sdk::Files().Rename(*aside, target);
    (void)sdk::Files().RemoveAll(*aside);
    if (!sdk::Files().Exists(fresh)) break;
  }
  return sdk::Error(
      fmt::format("Unable to extract config archive to desired location: {}", target));
}

}  // namespace

sdk::Result<std::string> StoreKubeConfig(ZorvanEndpoint& endpoint, const std::string& cluster,
                                         const std::string& baseDirectory,
                                         KubeConfigAccess access) {
  if (auto checked = checkClusterDirectoryName(cluster); !checked) return checked.error();
  auto path = configPath(cluster, access, false);
  if (!path) return path.error();
  if (!sdk::Files().IsDirectory(baseDirectory)) {
    (void)sdk::Files().MakeDirectories(baseDirectory, kPrivateDirectoryMode);
  }
  removeStagingLeftovers(baseDirectory);
  // A fresh private directory of this run's own for the archive and what it
  // holds, so concurrent runs never share a file and a stale directory of an
  // earlier failed run is never picked up.
  auto staging = sdk::Files().MakeTempDirectory(baseDirectory + "/.unpack-");
  if (!staging) return staging.error();
  RemoveOnExit removeStaging(*staging);
  // Unpacked from the downloaded bytes: the archive itself never reaches the disk.
  auto archive = FetchBinary(endpoint, *path);
  if (!archive) return archive.error();
  const std::string tree = *staging + "/tree";
  if (auto unpacked = UnzipBytes(*archive, tree); !unpacked) return unpacked.error();
  auto extracted = kubeConfigDir(tree);
  if (!extracted) return extracted.error();
  sdk::trace::Logger().Printf("Located unzipped directory: {}", *extracted);
  auto names = sdk::Files().List(*extracted);
  if (!names) return names.error();
  auto yml = std::find_if(names->begin(), names->end(), [](const std::string& name) {
    return name.find(".yml") != std::string::npos;
  });
  if (yml == names->end()) return sdk::Error(kKubeConfigNotInArchive, sdk::ErrorKind::NotFound);
  (void)sdk::Files().Chmod(*extracted, kPrivateDirectoryMode);

  const std::string target = targetDirectory(baseDirectory, cluster, access);
  if (auto replaced = replaceDirectory(*extracted, target); !replaced) return replaced.error();
  return target + "/" + *yml;
}

sdk::Result<std::string> StoreKubeConfigYAML(ZorvanEndpoint& endpoint, const std::string& cluster,
                                             const std::string& baseDirectory,
                                             KubeConfigAccess access) {
  if (auto checked = checkClusterDirectoryName(cluster); !checked) return checked.error();
  auto path = configPath(cluster, access, true);
  if (!path) return path.error();
  const std::string directory = targetDirectory(baseDirectory, cluster, access);
  if (!sdk::Files().IsDirectory(directory)) {
    (void)sdk::Files().MakeDirectories(directory, kPrivateDirectoryMode);
  }
  // Written beside the old file and renamed over it when complete: a failed
  // download leaves the working configuration in place.
  const std::string file = fmt::format("{}/kube-config-{}.yml", directory, cluster);
  if (auto downloaded = DownloadBinary(endpoint, *path, file); !downloaded) {
    return downloaded.error();
  }
  return file;
}

}  // namespace cs::resources
