#include "plugin/resources/kube_config_download.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

#include "plugin/resources/service_path.h"
#include "plugin/resources/zip_library.h"
#include "sdk/base/file_system.h"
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

int randomSuffix() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 9998)(generator);
}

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

sdk::Status extractAndWriteFile(const std::string& destination, zip_t* archive,
                                zip_uint64_t index) {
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

  zip_file_t* entry = zipLibrary().fopen_index(archive, index, 0);
  if (entry == nullptr) return sdk::Error(zipErrorText(archive));
  std::string content;
  char buffer[16384];
  zip_int64_t count = 0;
  while ((count = zipLibrary().fread(entry, buffer, sizeof buffer)) > 0) {
    content.append(buffer, static_cast<std::size_t>(count));
  }
  std::string readError =
      count < 0 ? zipLibrary().error_strerror(zipLibrary().file_get_error(entry)) : "";
  zipLibrary().fclose(entry);
  if (count < 0)
    return sdk::Error(fmt::format("Unable to read archive entry {:?}: {}", name, readError));

  std::string parent = std::filesystem::path(target).parent_path().string();
  if (auto made = sdk::Files().MakeDirectories(parent, kPrivateDirectoryMode); !made) return made;
  return sdk::Files().WriteFileAtomic(target, content, kPrivateFileMode);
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

sdk::Status DownloadBinary(ZorvanEndpoint& endpoint, const std::string& path,
                           const std::string& target) {
  auto request = sdk::rest::NewRequest(endpoint.BaseURL + path);
  request.Method("GET");
  request.Set("Authorization", endpoint.AccessToken);
  request.Set("X-Auth-Refresh-Token", endpoint.RefreshToken);
  request.Set("X-Auth-Resource-Account", endpoint.AccountID);
  request.Set("X-Region", endpoint.Context ? getRegion(endpoint.BaseURL, *endpoint.Context) : "");
  auto built = request.Build();
  if (!built) return built.error();
  sdk::trace::Logger().Printf("Downloading binary from {} to {}", path, target);

  auto response = endpoint.client().httpClient().Do(*built);
  if (!response) return response.error();
  if (response->statusCode > 299) {
    if (response->body.empty()) return sdk::Error(kKubeConfigReadError, sdk::ErrorKind::HTTPStatus);
    return sdk::Error(response->body, sdk::ErrorKind::HTTPStatus);
  }
  return sdk::Files().WriteFileAtomic(target, response->body, kPrivateFileMode);
}

sdk::Status unzip(const std::string& archivePath, const std::string& destination) {
  auto library = LoadZip();
  if (!library) return library.error();
  auto bytes = sdk::Files().ReadFile(archivePath);
  if (!bytes) return bytes.error();
  zip_error_t error;
  zipLibrary().error_init(&error);
  zip_source_t* source = zipLibrary().source_buffer_create(bytes->data(), bytes->size(), 0, &error);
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
  for (zip_int64_t index = 0; result.ok() && index < entries; ++index) {
    result = extractAndWriteFile(destination, archive, static_cast<zip_uint64_t>(index));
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

sdk::Result<std::string> StoreKubeConfig(ZorvanEndpoint& endpoint, const std::string& cluster,
                                         const std::string& baseDirectory,
                                         KubeConfigAccess access) {
  if (auto checked = checkClusterDirectoryName(cluster); !checked) return checked.error();
  auto path = configPath(cluster, access, false);
  if (!path) return path.error();
  if (!sdk::Files().IsDirectory(baseDirectory)) {
    (void)sdk::Files().MakeDirectories(baseDirectory, kPrivateDirectoryMode);
  }
  const int suffix = randomSuffix();
  const std::string archive = fmt::format("{}/kubeConfig-{}.zip", baseDirectory, suffix);
  if (auto downloaded = DownloadBinary(endpoint, *path, archive); !downloaded) {
    return downloaded.error();
  }
  RemoveOnExit removeArchive(archive);

  // A directory of its own, so the archive only ever sees a fresh tree and a
  // stale directory of an earlier failed run is never picked up.
  const std::string staging = fmt::format("{}/.unpack-{}", baseDirectory, suffix);
  (void)sdk::Files().RemoveAll(staging);
  RemoveOnExit removeStaging(staging);
  if (auto unpacked = unzip(archive, staging); !unpacked) return unpacked.error();
  auto extracted = kubeConfigDir(staging);
  if (!extracted) return extracted.error();
  sdk::trace::Logger().Printf("Located unzipped directory: {}", *extracted);

  const std::string target = targetDirectory(baseDirectory, cluster, access);
  if (auto removed = sdk::Files().RemoveAll(target); !removed) return removed.error();
  if (!sdk::Files().Rename(*extracted, target)) {
    return sdk::Error(
        fmt::format("Unable to extract config archive to desired location: {}", target));
  }
  (void)sdk::Files().Chmod(target, kPrivateDirectoryMode);
  auto names = sdk::Files().List(target);
  if (!names) return names.error();
  for (const auto& name : *names) {
    if (name.find(".yml") != std::string::npos) return target + "/" + name;
  }
  return sdk::Error(kKubeConfigNotInArchive, sdk::ErrorKind::NotFound);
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
  const std::string file = fmt::format("{}/kube-config-{}.yml", directory, cluster);
  if (auto removed = sdk::Files().RemoveAll(file); !removed) return removed.error();
  if (auto downloaded = DownloadBinary(endpoint, *path, file); !downloaded) {
    return downloaded.error();
  }
  return file;
}

}  // namespace cs::resources
