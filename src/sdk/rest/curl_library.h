// CurlLibrary: libcurl, loaded on the first request.
//
// The plug-in does not link libcurl: with its dependencies (HTTP/2, RTMP
// over GnuTLS, SSH, LDAP, Kerberos, ...) merely mapping it costs ~6 ms at
// every process start, also for runs that never send a request (the
// metadata query, help, usage errors). The library is opened with dlopen
// and curl_global_init runs once, the first time a transport needs them.
#pragma once

#include <curl/curl.h>

#include "sdk/base/result.h"

namespace sdk::rest {

// The libcurl entry points the transport uses.
struct CurlLibrary {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL* handle);
  void (*easy_reset)(CURL* handle);
  CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
  const char* (*easy_strerror)(CURLcode code);
  curl_slist* (*slist_append)(curl_slist* list, const char* text);
  void (*slist_free_all)(curl_slist* list);
  CURLSH* (*share_init)();
  CURLSHcode (*share_setopt)(CURLSH* share, CURLSHoption option, ...);
  CURLcode (*easy_pause)(CURL* handle, int bitmask);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs,
                          int* ready);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMcode (*multi_cleanup)(CURLM* multi);
  // OpenSSL's SSL_CTX_set_client_cert_cb, from behind libcurl; null when
  // libcurl is built on another TLS library.
  void (*ssl_ctx_set_client_cert_cb)(void* context,
                                     int (*callback)(void* ssl, void** x509, void** key)) = nullptr;
};

// Opens and initialises libcurl on the first call; later calls return the
// same table, or the same error ("cannot load libcurl.so.4: ...").
Result<const CurlLibrary*> LoadCurl();

}  // namespace sdk::rest
