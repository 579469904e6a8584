#include "sdk/rest/curl_library.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <mutex>
#include <optional>

namespace sdk::rest {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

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

Result<const CurlLibrary*> open() {
  static CurlLibrary library;
  void* handle = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return Error(
        fmt::format("cannot load {}: {}", kLibraryName, reason ? reason : "unknown error"));
  }
  std::string missing;
  bool ok = bind(handle, "curl_global_init", library.global_init, missing) &&
            bind(handle, "curl_easy_init", library.easy_init, missing) &&
            bind(handle, "curl_easy_cleanup", library.easy_cleanup, missing) &&
            bind(handle, "curl_easy_reset", library.easy_reset, missing) &&
            bind(handle, "curl_easy_setopt", library.easy_setopt, missing) &&
            bind(handle, "curl_easy_perform", library.easy_perform, missing) &&
            bind(handle, "curl_easy_getinfo", library.easy_getinfo, missing) &&
            bind(handle, "curl_easy_strerror", library.easy_strerror, missing) &&
            bind(handle, "curl_slist_append", library.slist_append, missing) &&
            bind(handle, "curl_slist_free_all", library.slist_free_all, missing);
  if (!ok) return Error(fmt::format("cannot load {}: no symbol {}", kLibraryName, missing));
  // Never closed: the library stays for the rest of the process.
  CURLcode code = library.global_init(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    return Error(
        fmt::format("cannot initialise {}: {}", kLibraryName, library.easy_strerror(code)));
  }
  return &library;
}

}  // namespace

Result<const CurlLibrary*> LoadCurl() {
  static std::once_flag once;
  static std::optional<Result<const CurlLibrary*>> loaded;
  std::call_once(once, [] { loaded.emplace(open()); });
  return *loaded;
}

}  // namespace sdk::rest
