#include "sdk/rest/curl_transport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>

#include "sdk/base/ascii_case.h"
#include "sdk/base/environment.h"
#include "sdk/rest/curl_library.h"
#include "sdk/rest/failure_cause.h"
#include "sdk/rest/url.h"

namespace sdk::rest {

namespace {

using namespace std::chrono_literals;

constexpr const char* kSystemCertificateDirectory = "/etc/ssl/certs";
// The bundle update-ca-certificates writes from the same certificates it
// links into the hashed directory above.
constexpr const char* kSystemCertificateBundle = "/etc/ssl/certs/ca-certificates.crt";
// Bytes of response heads kept for one request.
constexpr size_t kMaxHeadBytes = 1 << 20;

ErrorKind errorKindOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return ErrorKind::Timeout;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return ErrorKind::Connection;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return ErrorKind::TLS;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
      return ErrorKind::Cancelled;
    default:
      return ErrorKind::Other;
  }
}

std::optional<std::string> envValue(std::string_view name) {
  auto value = Env().Lookup(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::string> firstEnv(std::string_view upper, std::string_view lowerName) {
  if (auto value = envValue(upper)) return value;
  return envValue(lowerName);
}

// Scheme and host of an absolute URL; the host without user info, port or
// IPv6 brackets.
struct Target {
  std::string scheme;
  std::string host;
};

Target splitTarget(std::string_view url) {
  return Target{AsciiLower(ParseURL(url).scheme), HostName(url)};
}

bool isLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  if (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0) return true;
  return host.rfind("127.", 0) == 0 && std::all_of(host.begin(), host.end(), [](char c) {
           return c == '.' || std::isdigit(static_cast<unsigned char>(c));
         });
}

// The response being received and the limit its body is held to.
struct Exchange {
  HTTPResponse* response;
  BodyLimit limit;
  size_t headBytes = 0;
  // What the current head says of the body: its announced length, and
  // whether it comes in a content coding (then the length is the coded one).
  std::optional<size_t> announced;
  bool coded = false;
};

// Every decoded chunk passes the limit; returning less than was offered
// makes libcurl stop the transfer.
// Grows `body` for `more` bytes. Small bodies double as usual; past 1 MiB
// the buffer jumps to the limit once. The reservation is address space
// only, backed as bytes arrive, so a large body is never copied into a
// buffer twice its size (which would double the peak memory).
void appendBounded(std::string& body, const char* data, size_t more, size_t limit) {
  constexpr size_t kDoublingUpTo = size_t{1} << 20;
  const size_t needed = body.size() + more;
  if (needed > body.capacity() && needed > kDoublingUpTo) body.reserve(std::max(needed, limit));
  body.append(data, more);
}

size_t writeBody(char* data, size_t size, size_t count, void* userdata) {
  auto* exchange = static_cast<Exchange*>(userdata);
  const size_t offered = size * count;
  switch (exchange->limit.Accept(offered)) {
    case BodyLimit::Verdict::kKeep:
      appendBounded(exchange->response->body, data, offered, exchange->limit.Limit());
      return offered;
    case BodyLimit::Verdict::kCut:
      appendBounded(exchange->response->body, data, exchange->limit.KeepBytes(),
                    exchange->limit.Limit());
      exchange->response->bodyCut = true;
      return 0;
    case BodyLimit::Verdict::kRefuse:
      return 0;
  }
  return 0;
}

int statusCodeOf(std::string_view status) {
  int code = 0;
  for (size_t i = 0; i < status.size() && i < 3 && status[i] >= '0' && status[i] <= '9'; ++i) {
    code = code * 10 + (status[i] - '0');
  }
  return code;
}

// Collects the head of the final response; a new status line (after
// "100 Continue" or a proxy's CONNECT answer) starts over.
size_t writeHeader(char* data, size_t size, size_t count, void* userdata) {
  auto* exchange = static_cast<Exchange*>(userdata);
  auto* response = exchange->response;
  std::string_view line(data, size * count);
  // A head is bounded like a body: an endless header stream is refused.
  exchange->headBytes += line.size();
  if (exchange->headBytes > kMaxHeadBytes) return 0;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) {
    // The end of a head: a success body announced beyond the limit is not
    // worth reading.
    const bool refuse =
        exchange->announced && !exchange->coded &&
        exchange->limit.Announce(*exchange->announced) == BodyLimit::Verdict::kRefuse;
    return refuse ? 0 : size * count;
  }
  if (line.rfind("HTTP/", 0) == 0) {
    response->header.clear();
    exchange->announced.reset();
    exchange->coded = false;
    size_t space = line.find(' ');
    response->proto = std::string(line.substr(0, space));
    response->status = space == std::string_view::npos ? "" : std::string(line.substr(space + 1));
    exchange->limit.Start(statusCodeOf(response->status));
    return size * count;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return size * count;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // The announced length sizes the body buffer once, instead of copying it
  // at every doubling; only a hint, capped, as gzip and liars exist.
  if (AsciiLower(line.substr(0, colon)) == "content-length") {
    constexpr size_t kMaxReserve = size_t{64} << 20;
    size_t length = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (ec == std::errc() && end == value.data() + value.size()) {
      exchange->announced = length;
      response->body.reserve(std::min(length, kMaxReserve));
    }
  }
  if (AsciiLower(line.substr(0, colon)) == "content-encoding" && AsciiLower(value) != "identity") {
    exchange->coded = true;
  }
  AddHeader(response->header, line.substr(0, colon), std::string(value));
  return size * count;
}

// Only used once libcurl is loaded.
struct SlistDeleter {
  const CurlLibrary* lib;
  void operator()(curl_slist* list) const { lib->slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool append(Slist& list, const std::string& line) {
  curl_slist* next = list.get_deleter().lib->slist_append(list.get(), line.c_str());
  if (next == nullptr) return false;
  (void)list.release();
  list.reset(next);
  return true;
}

long millis(std::chrono::milliseconds value) { return static_cast<long>(value.count()); }

// One lock per kind of shared data; uncontended in the single-threaded
// plug-in, they keep test programs that send from several threads sound.
std::mutex shareLocks[CURL_LOCK_DATA_LAST];

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { shareLocks[data].lock(); }
void unlockShare(CURL*, curl_lock_data data, void*) { shareLocks[data].unlock(); }

// Connections, DNS answers and TLS sessions shared by every transport of the
// process: the endpoint check, a token refresh and the command's own
// requests to one host go over one connection with one handshake. Never
// cleaned up: easy handles of never-destroyed clients still use it at exit.
CURLSH* processShare(const CurlLibrary& lib) {
  static CURLSH* share = [&lib] {
    CURLSH* made = lib.share_init();
    if (made != nullptr) {
      lib.share_setopt(made, CURLSHOPT_LOCKFUNC, lockShare);
      lib.share_setopt(made, CURLSHOPT_UNLOCKFUNC, unlockShare);
      lib.share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
      lib.share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
      lib.share_setopt(made, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    return made;
  }();
  return share;
}

}  // namespace

TransportOptions DefaultTransportOptions() {
  TransportOptions options;
  options.connectTimeout = 30s;
  options.lowSpeedTime = 30s;
  options.keepAliveIdle = 30s;
  options.tlsHandshakeTimeout = 10s;
  options.expectContinueTimeout = 1s;
  options.idleConnectionTimeout = 90s;
  options.connectionCacheSize = 100;
  return options;
}

CurlTransport::CurlTransport(TransportOptions options) : options_(options) {}

// A handle exists only once libcurl has been loaded.
CurlTransport::~CurlTransport() { CloseIdleConnections(); }

void CurlTransport::CloseIdleConnections() {
  if (handle_ != nullptr) (*LoadCurl())->easy_cleanup(static_cast<CURL*>(handle_));
  handle_ = nullptr;
}

namespace {

// The header lines of `request` for libcurl; headers libcurl adds by itself
// go out only when the caller asked for them.
Result<Slist> headerList(const CurlLibrary& lib, const HTTPRequest& request) {
  Slist headers(nullptr, SlistDeleter{&lib});
  bool ok = true;
  for (const auto& [name, values] : request.header) {
    if (name.empty() || name.find_first_of(" \t\r\n:") != std::string::npos) {
      return Error(fmt::format("invalid header field name \"{}\"", name));
    }
    for (const auto& value : values) {
      if (value.find_first_of("\r\n") != std::string::npos) {
        return Error(fmt::format("invalid header field value for \"{}\"", name));
      }
      // "Name;" is libcurl's way to send a header with an empty value.
      ok = ok && append(headers, value.empty() ? name + ";" : name + ": " + value);
    }
  }
  for (const char* name : {"Accept", "Content-Type", "Expect"}) {
    if (!HasHeader(request.header, name)) ok = ok && append(headers, std::string(name) + ":");
  }
  if (!ok) return Error("out of memory");
  return headers;
}

// URL, callbacks, method and body, content coding.
void setExchange(const CurlLibrary& lib, CURL* curl, const HTTPRequest& request,
                 const Target& target, Exchange& exchange, curl_slist* headers, char* errorText) {
  if (CURLSH* share = processShare(lib)) lib.easy_setopt(curl, CURLOPT_SHARE, share);
  lib.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, writeHeader);
  lib.easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const std::string& method = request.method.empty() ? std::string("GET") : request.method;
  bool sendsBody =
      !request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
  if (sendsBody) {
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                    static_cast<curl_off_t>(request.body.size()));
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    if (method != "POST") lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    lib.easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // Transparent gzip unless the caller negotiates encodings itself. On
  // loopback the bytes cost nothing to move and compressing them costs both
  // ends, so identity is asked for there; a body that comes compressed
  // anyway is still decoded (and bounded after decoding).
  if (!HasHeader(request.header, "Accept-Encoding")) {
    lib.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, isLoopback(target.host) ? "identity" : "gzip");
  }
}

// The overall deadline and the per-phase limits of `options`.
void setTimeLimits(const CurlLibrary& lib, CURL* curl, const HTTPRequest& request,
                   const Target& target, const TransportOptions& options) {
  if (request.timeout > 0ms) lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, millis(request.timeout));
  if (options.connectTimeout > 0ms) {
    auto connect =
        options.connectTimeout + (target.scheme == "https" ? options.tlsHandshakeTimeout : 0ms);
    lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis(connect));
  }
  if (options.lowSpeedTime > 0ms) {
    auto seconds = std::chrono::ceil<std::chrono::seconds>(options.lowSpeedTime);
    lib.easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, options.lowSpeedLimit));
    lib.easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(seconds.count()));
  }
  if (options.expectContinueTimeout > 0ms) {
    lib.easy_setopt(curl, CURLOPT_EXPECT_100_TIMEOUT_MS, millis(options.expectContinueTimeout));
  }
  if (options.keepAliveIdle > 0s) {
    lib.easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    lib.easy_setopt(curl, CURLOPT_TCP_KEEPIDLE, static_cast<long>(options.keepAliveIdle.count()));
    lib.easy_setopt(curl, CURLOPT_TCP_KEEPINTVL, static_cast<long>(options.keepAliveIdle.count()));
  }
  if (options.idleConnectionTimeout > 0s) {
    lib.easy_setopt(curl, CURLOPT_MAXAGE_CONN,
                    static_cast<long>(options.idleConnectionTimeout.count()));
  }
  if (options.connectionCacheSize > 0) {
    lib.easy_setopt(curl, CURLOPT_MAXCONNECTS, options.connectionCacheSize);
  }
}

// Whether the server of the exchange in progress asked for a client
// certificate during a handshake (none is sent).
thread_local bool clientCertificateAsked = false;

int noteClientCertificateRequest(void*, void**, void**) {
  clientCertificateAsked = true;
  return 0;
}

CURLcode watchClientCertificateRequest(CURL*, void* context, void* library) {
  static_cast<const CurlLibrary*>(library)->ssl_ctx_set_client_cert_cb(
      context, noteClientCertificateRequest);
  return CURLE_OK;
}

// Peer verification and where trust comes from. libcurl copies the strings.
void setTrust(const CurlLibrary& lib, CURL* curl) {
  lib.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  lib.easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  std::string certFile = envValue("SSL_CERT_FILE").value_or("");
  std::string certDir = envValue("SSL_CERT_DIR").value_or("");
  // Naming the system bundle trusts exactly what the system directory holds;
  // the directory is looked up per issuer instead of parsing ~150 PEM
  // certificates on every run (~35 ms).
  if (certFile == kSystemCertificateBundle &&
      (certDir.empty() || certDir == kSystemCertificateDirectory)) {
    certFile.clear();
    certDir.clear();
  }
  if (!certFile.empty() || !certDir.empty()) {
    lib.easy_setopt(curl, CURLOPT_CAINFO, certFile.empty() ? nullptr : certFile.c_str());
    lib.easy_setopt(curl, CURLOPT_CAPATH, certDir.empty() ? nullptr : certDir.c_str());
  } else {
    // The hashed directory is looked up per issuer; the bundle file would be
    // parsed whole on every process start.
    lib.easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    lib.easy_setopt(curl, CURLOPT_CAPATH, kSystemCertificateDirectory);
  }
  // A server that insists on a client certificate refuses after the
  // handshake, and the reset that follows can overtake its alert: the
  // request is what names the cause then.
  if (lib.ssl_ctx_set_client_cert_cb != nullptr) {
    lib.easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, watchClientCertificateRequest);
    lib.easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &lib);
  }
}

// The proxy of the environment for `target`, or none; returns the one set
// ("" for none). libcurl copies the strings.
std::string setProxy(const CurlLibrary& lib, CURL* curl, const Target& target, ProxySource source) {
  std::string proxy;
  std::string noProxy;
  if (source == ProxySource::kEnvironment && !isLoopback(target.host)) {
    std::optional<std::string> chosen;
    if (target.scheme == "https") {
      chosen = firstEnv("HTTPS_PROXY", "https_proxy");
    } else {
      chosen = envValue("REQUEST_METHOD") ? envValue("http_proxy")
                                          : firstEnv("HTTP_PROXY", "http_proxy");
    }
    proxy = chosen.value_or("");
    noProxy = firstEnv("NO_PROXY", "no_proxy").value_or("");
  }
  // An explicit empty proxy keeps libcurl from consulting the environment
  // by its own rules.
  lib.easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
  if (!noProxy.empty()) lib.easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
  return proxy;
}

// The response of a finished transfer to `target` (through `proxy`, if
// not empty), or why there is none.
Result<HTTPResponse> finish(const CurlLibrary& lib, CURL* curl, CURLcode code,
                            HTTPResponse response, const Exchange& exchange, const char* errorText,
                            const Target& target, const std::string& proxy) {
  // Stopping at a body limit is the limit's answer, not a failed exchange.
  const bool refused = code == CURLE_WRITE_ERROR && exchange.limit.Refused();
  const bool cutHere = code == CURLE_WRITE_ERROR && exchange.limit.Cut();
  if (refused) {
    response.body.clear();
    response.body.shrink_to_fit();
    response.refused = exchange.limit.RefusedText();
  }
  if (code != CURLE_OK && !cutHere && !refused) {
    Error failed(errorText[0] != '\0' ? std::string(errorText) : lib.easy_strerror(code),
                 errorKindOf(code));
    failed.cause =
        CurlFailureCause(lib, curl, code, errorText, target.host, proxy, clientCertificateAsked);
    return failed;
  }
  long status = 0;
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.statusCode = static_cast<int>(status);
  if (response.status.empty()) response.status = std::to_string(status);
  return response;
}

}  // namespace

Result<HTTPResponse> CurlTransport::RoundTrip(const HTTPRequest& request) {
  Target target = splitTarget(request.url);
  if (target.scheme != "http" && target.scheme != "https") {
    return Error(fmt::format("unsupported protocol scheme \"{}\"", target.scheme));
  }
  if (target.host.empty()) return Error("no Host in request URL");

  auto loaded = LoadCurl();
  if (!loaded.ok()) return loaded.error();
  const CurlLibrary& lib = **loaded;
  auto headers = headerList(lib, request);
  if (!headers.ok()) return headers.error();

  if (handle_ == nullptr) {
    handle_ = lib.easy_init();
    if (handle_ == nullptr) return Error("cannot create an HTTP handle");
  } else {
    // Keeps the live connections, DNS and TLS session caches.
    lib.easy_reset(static_cast<CURL*>(handle_));
  }
  CURL* curl = static_cast<CURL*>(handle_);

  HTTPResponse response;
  Exchange exchange{&response, BodyLimit(request.limits), 0, std::nullopt, false};
  char errorText[CURL_ERROR_SIZE] = {0};
  setExchange(lib, curl, request, target, exchange, headers->get(), errorText);
  setTimeLimits(lib, curl, request, target, options_);
  setTrust(lib, curl);
  const std::string proxy = setProxy(lib, curl, target, options_.proxy);

  clientCertificateAsked = false;
  CURLcode code = lib.easy_perform(curl);
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  return finish(lib, curl, code, std::move(response), exchange, errorText, target, proxy);
}

}  // namespace sdk::rest
