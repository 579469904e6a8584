/*
 * Fills a table of libzip function pointers at run time and hands out a pointer to it. LoadZip
 * runs the opening step once per process and keeps its outcome; callers then reach the library
 * through the table.
 */
#include "plugin/resources/zip_library.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <string>

#include "sdk/base/shared_library.h"

namespace cs::resources {

namespace {

constexpr const char* kLibraryName = "libzip.so.4";

sdk::Result<const ZipLibrary*> open() {
  // Static, so the pointer returned below stays valid until the process ends.
  static ZipLibrary library;
  auto opened = sdk::OpenSharedLibrary(kLibraryName);
  if (!opened) return opened.error();
  void* handle = *opened;
  std::string missing;
  // The chain stops at the first symbol that fails to bind, and the message below names it from
  // `missing`. A partly filled table is not handed out, since that path returns only the error.
  bool ok =
      sdk::BindSymbol(handle, "zip_error_init", library.error_init, missing) &&
      sdk::BindSymbol(handle, "zip_error_fini", library.error_fini, missing) &&
      sdk::BindSymbol(handle, "zip_error_strerror", library.error_strerror, missing) &&
      sdk::BindSymbol(handle, "zip_source_buffer_create", library.source_buffer_create, missing) &&
      sdk::BindSymbol(handle, "zip_source_free", library.source_free, missing) &&
      sdk::BindSymbol(handle, "zip_open_from_source", library.open_from_source, missing) &&
      sdk::BindSymbol(handle, "zip_discard", library.discard, missing) &&
      sdk::BindSymbol(handle, "zip_get_error", library.get_error, missing) &&
      sdk::BindSymbol(handle, "zip_get_num_entries", library.get_num_entries, missing) &&
      sdk::BindSymbol(handle, "zip_get_name", library.get_name, missing) &&
      sdk::BindSymbol(handle, "zip_file_get_external_attributes",
                      library.file_get_external_attributes, missing) &&
      sdk::BindSymbol(handle, "zip_fopen_index", library.fopen_index, missing) &&
      sdk::BindSymbol(handle, "zip_fread", library.fread, missing) &&
      sdk::BindSymbol(handle, "zip_file_get_error", library.file_get_error, missing) &&
      sdk::BindSymbol(handle, "zip_fclose", library.fclose, missing);
  if (!ok) return sdk::Error(fmt::format("cannot load {}: no symbol {}", kLibraryName, missing));
  // Never closed: the library stays for the rest of the process.
  return &library;
}

}  // namespace

sdk::Result<const ZipLibrary*> LoadZip() {
  static std::once_flag once;
  // Keeps a failure too: after a failed load, later calls return the same error without trying
  // again. Threads arriving during the first load wait in call_once, so the dereference below
  // finds a value.
  static std::optional<sdk::Result<const ZipLibrary*>> loaded;
  std::call_once(once, [] { loaded.emplace(open()); });
  return *loaded;
}

}  // namespace cs::resources
