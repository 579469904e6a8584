#include "sdk/rest/curl_library.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "sdk/base/shared_library.h"

namespace sdk::rest {

namespace {

constexpr const char* kLibraryName = "libcurl.so.4";

// GnuTLS is mapped behind libcurl only for protocols the transport never
// enables (RTMP, and LDAP's TLS); loading it would still run its implicit
// initialisation (parsing its ASN.1 tables, a good part of the library
// load) and, at exit, its teardown. GnuTLS's documented switch skips both
// for the load; the libraries that use it initialise it explicitly when
// they do. The switch is gone from the environment again before any child
// process can see it, and a value of the user's own is left alone.
class WithoutImplicitGnuTLSInit {
 public:
  WithoutImplicitGnuTLSInit() : set_(std::getenv(kName) == nullptr) {
    if (set_) ::setenv(kName, "1", 0);
  }
  ~WithoutImplicitGnuTLSInit() {
    if (set_) ::unsetenv(kName);
  }
  WithoutImplicitGnuTLSInit(const WithoutImplicitGnuTLSInit&) = delete;
  WithoutImplicitGnuTLSInit& operator=(const WithoutImplicitGnuTLSInit&) = delete;

 private:
  static constexpr const char* kName = "GNUTLS_NO_IMPLICIT_INIT";
  bool set_;
};

// OpenSSL frees its tables in an exit handler; the process is ending then,
// and the kernel takes the memory back faster. Asked before libcurl
// initialises OpenSSL, which would register the handler.
void skipOpenSSLExitCleanup(void* handle) {
  constexpr uint64_t kNoAtExit = 0x00080000L;  // OPENSSL_INIT_NO_ATEXIT
  int (*initCrypto)(uint64_t options, const void* settings) = nullptr;
  std::string absent;
  if (sdk::BindSymbol(handle, "OPENSSL_init_crypto", initCrypto, absent)) {
    initCrypto(kNoAtExit, nullptr);
  }
}

Result<const CurlLibrary*> open() {
  static CurlLibrary library;
  auto opened = [] {
    WithoutImplicitGnuTLSInit quietGnuTLS;
    return sdk::OpenSharedLibrary(kLibraryName);
  }();
  if (!opened) return opened.error();
  void* handle = *opened;
  std::string missing;
  bool ok =
      sdk::BindSymbol(handle, "curl_global_init", library.global_init, missing) &&
      sdk::BindSymbol(handle, "curl_easy_init", library.easy_init, missing) &&
      sdk::BindSymbol(handle, "curl_easy_cleanup", library.easy_cleanup, missing) &&
      sdk::BindSymbol(handle, "curl_easy_reset", library.easy_reset, missing) &&
      sdk::BindSymbol(handle, "curl_easy_setopt", library.easy_setopt, missing) &&
      sdk::BindSymbol(handle, "curl_easy_getinfo", library.easy_getinfo, missing) &&
      sdk::BindSymbol(handle, "curl_easy_strerror", library.easy_strerror, missing) &&
      sdk::BindSymbol(handle, "curl_slist_append", library.slist_append, missing) &&
      sdk::BindSymbol(handle, "curl_slist_free_all", library.slist_free_all, missing) &&
      sdk::BindSymbol(handle, "curl_share_init", library.share_init, missing) &&
      sdk::BindSymbol(handle, "curl_share_setopt", library.share_setopt, missing) &&
      sdk::BindSymbol(handle, "curl_easy_pause", library.easy_pause, missing) &&
      sdk::BindSymbol(handle, "curl_multi_init", library.multi_init, missing) &&
      sdk::BindSymbol(handle, "curl_multi_add_handle", library.multi_add_handle, missing) &&
      sdk::BindSymbol(handle, "curl_multi_remove_handle", library.multi_remove_handle, missing) &&
      sdk::BindSymbol(handle, "curl_multi_perform", library.multi_perform, missing) &&
      sdk::BindSymbol(handle, "curl_multi_poll", library.multi_poll, missing) &&
      sdk::BindSymbol(handle, "curl_multi_info_read", library.multi_info_read, missing) &&
      sdk::BindSymbol(handle, "curl_multi_wakeup", library.multi_wakeup, missing) &&
      sdk::BindSymbol(handle, "curl_multi_cleanup", library.multi_cleanup, missing);
  if (!ok) return Error(fmt::format("cannot load {}: no symbol {}", kLibraryName, missing));
  // Found among libcurl's own dependencies when its TLS is OpenSSL's.
  std::string absent;
  sdk::BindSymbol(handle, "SSL_CTX_set_client_cert_cb", library.ssl_ctx_set_client_cert_cb, absent);
  skipOpenSSLExitCleanup(handle);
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
