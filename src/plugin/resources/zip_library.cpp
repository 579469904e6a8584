#include "plugin/resources/zip_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <string>

namespace cs::resources {

namespace {

constexpr const char* kLibraryName = "libzip.so.4";

template <typename Function>
bool bind(void* library, const char* name, Function& target, std::string& missing) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    missing = name;
    return false;
  }
  target = reinterpret_cast<Function>(symbol);
  return true;
}

sdk::Result<const ZipLibrary*> open() {
  static ZipLibrary library;
  void* handle = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return sdk::Error(
        fmt::format("cannot load {}: {}", kLibraryName, reason ? reason : "unknown error"));
  }
  std::string missing;
  bool ok = bind(handle, "zip_error_init", library.error_init, missing) &&
            bind(handle, "zip_error_fini", library.error_fini, missing) &&
            bind(handle, "zip_error_strerror", library.error_strerror, missing) &&
            bind(handle, "zip_source_buffer_create", library.source_buffer_create, missing) &&
            bind(handle, "zip_source_free", library.source_free, missing) &&
            bind(handle, "zip_open_from_source", library.open_from_source, missing) &&
            bind(handle, "zip_discard", library.discard, missing) &&
            bind(handle, "zip_get_error", library.get_error, missing) &&
            bind(handle, "zip_get_num_entries", library.get_num_entries, missing) &&
            bind(handle, "zip_get_name", library.get_name, missing) &&
            bind(handle, "zip_file_get_external_attributes", library.file_get_external_attributes,
                 missing) &&
            bind(handle, "zip_fopen_index", library.fopen_index, missing) &&
            bind(handle, "zip_fread", library.fread, missing) &&
            bind(handle, "zip_file_get_error", library.file_get_error, missing) &&
            bind(handle, "zip_fclose", library.fclose, missing);
  if (!ok) return sdk::Error(fmt::format("cannot load {}: no symbol {}", kLibraryName, missing));
  // Never closed: the library stays for the rest of the process.
  return &library;
}

}  // namespace

sdk::Result<const ZipLibrary*> LoadZip() {
  static std::once_flag once;
  static std::optional<sdk::Result<const ZipLibrary*>> loaded;
  std::call_once(once, [] { loaded.emplace(open()); });
  return *loaded;
}

}  // namespace cs::resources
