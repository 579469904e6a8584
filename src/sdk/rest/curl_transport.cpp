#include "sdk/rest/curl_transport.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "sdk/base/ascii_case.h"
#include "sdk/base/environment.h"
#include "sdk/base/text_parsing.h"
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

// Only used once libcurl is loaded.
struct SlistDeleter {
  const CurlLibrary* lib;
  void operator()(curl_slist* list) const { lib->slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// The most body a streamed answer holds before its reader takes it: the
// transfer pauses until then. Each piece taken wakes the receiving thread,
// and on a virtual machine a wake-up costs some 20 us: pieces of 1 MiB keep
// that to a few dozen for 50 MB.
constexpr size_t kChunkBytes = 1024 * 1024;
// The network read of a streamed answer (libcurl's default is 16 KiB): small
// while the body may come compressed, bigger for one asked for uncompressed.
constexpr long kStreamReadBytes = 8 * 1024;
constexpr long kIdentityReadBytes = 64 * 1024;

}  // namespace

// One exchange in flight: what libcurl reads from (the request's body and
// header lines, kept until the transfer ends) and writes into.
//
// A streamed body is received on a thread of its own, the pumper, from the
// reader's first Next() on: the network's receive work (on loopback the
// sender's too) then overlaps the reader's decoding instead of adding to
// it. Only one thread drives the handle at a time: the caller's until the
// body begins, the pumper after that until it has ended or was stopped.
// `lock` guards what both read and write: the chunk, the transfer's end,
// the limit and what the head says of the body.
struct CurlExchange {
  const CurlLibrary* lib = nullptr;
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  HTTPResponse response;
  BodyLimit limit;
  size_t headBytes = 0;
  // What the current head says of the body: its announced length, and
  // whether it comes in a content coding (then the length is the coded one).
  std::optional<size_t> announced;
  bool coded = false;
  // A success body goes to `chunk` for the stream's reader, a piece at a
  // time, instead of into the response.
  bool streaming = false;
  bool bodyStarted = false;
  std::string chunk;
  bool paused = false;
  // The transfer ended (`code` says how), or was abandoned by its reader.
  bool done = false;
  bool removed = false;
  CURLcode code = CURLE_OK;
  std::string requestBody;
  Slist headers{nullptr, SlistDeleter{nullptr}};
  char errorText[CURL_ERROR_SIZE] = {0};
  std::string host;
  std::string proxy;

  // Network reads bigger than a compressed body may take (see
  // kIdentityReadBytes); such a body gives the exchange up at its head so
  // that it can be asked again with small reads.
  bool bigReads = false;
  bool askAgainWithSmallReads = false;

  std::thread pumper;
  std::mutex lock;
  std::condition_variable changed;  // the chunk was filled or taken, or the transfer ended
  std::atomic<bool> stopAsked{false};

  ~CurlExchange() { stopPumping(); }

  bool streamsBody() const { return streaming && !limit.ErrorStatus(); }

  // Starts the pumper, unless the transfer has ended already.
  Status startPumping() {
    if (done || pumper.joinable()) return Ok();
    try {
      pumper = std::thread([this] { pumpBody(); });
    } catch (const std::system_error& failed) {
      return Error(fmt::format("cannot start reading the response body: {}", failed.what()));
    }
    return Ok();
  }

  // Stops the pumper, if it runs, and waits for it: a transfer that has not
  // ended yet is stopped where it is (`done` tells whether it ended).
  void stopPumping() {
    if (!pumper.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(lock);
      stopAsked = true;
    }
    changed.notify_all();
    lib->multi_wakeup(multi);  // out of a wait for the network
    pumper.join();
  }

  // The pumper: runs the transfer to its end, waiting while it is paused
  // for a full chunk until the reader takes it.
  void pumpBody() {
    for (;;) {
      pump([&] { return paused || stopAsked; });
      std::unique_lock<std::mutex> hold(lock);
      if (done || stopAsked) return;
      changed.wait(hold, [&] { return chunk.empty() || stopAsked; });
      if (stopAsked) return;
      paused = false;
      hold.unlock();
      lib->easy_pause(curl, CURLPAUSE_CONT);
    }
  }

  // Runs the transfer until `ready()` holds or it ends.
  template <typename Ready>
  void pump(const Ready& ready) {
    while (!done && !ready()) {
      int running = 0;
      if (lib->multi_perform(multi, &running) != CURLM_OK) {
        finishWith(CURLE_FAILED_INIT);
        return;
      }
      int left = 0;
      while (CURLMsg* message = lib->multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
          finishWith(message->data.result);
        }
      }
      if (done || ready()) return;
      // Waits for the socket or libcurl's next timer, a second at most.
      lib->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  void finishWith(CURLcode result) {
    {
      std::lock_guard<std::mutex> hold(lock);
      code = result;
      done = true;
    }
    detach();
    changed.notify_all();
  }

  // Takes the handle out of the multi handle, which ends (or abandons) the
  // transfer; the options pointing into this exchange are cleared.
  void detach() {
    if (removed) return;
    removed = true;
    lib->multi_remove_handle(multi, curl);
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  }
};

namespace {

using Exchange = CurlExchange;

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

// Every decoded chunk passes the limit; returning less than was offered
// makes libcurl stop the transfer. A streamed body waits in `chunk` for its
// reader, and the transfer pauses while that is full.
size_t writeBody(char* data, size_t size, size_t count, void* userdata) {
  auto* exchange = static_cast<Exchange*>(userdata);
  const size_t offered = size * count;
  std::lock_guard<std::mutex> hold(exchange->lock);
  const bool streamed = exchange->streamsBody();
  if (streamed && !exchange->chunk.empty() && exchange->chunk.size() + offered > kChunkBytes) {
    exchange->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  exchange->bodyStarted = true;
  std::string& body = streamed ? exchange->chunk : exchange->response.body;
  if (!streamed && body.empty() && exchange->announced && !exchange->coded) {
    // The announced length sizes the body buffer once, instead of copying
    // it at every doubling; only a hint, capped, as liars exist.
    constexpr size_t kMaxReserve = size_t{64} << 20;
    body.reserve(std::min({*exchange->announced, exchange->limit.Limit(), kMaxReserve}));
  }
  switch (exchange->limit.Accept(offered)) {
    case BodyLimit::Verdict::kKeep:
      if (streamed) {
        // Only a reader that found the chunk empty waits for it.
        const bool wasEmpty = body.empty();
        body.append(data, offered);
        if (wasEmpty) exchange->changed.notify_all();
      } else {
        appendBounded(body, data, offered, exchange->limit.Limit());
      }
      return offered;
    case BodyLimit::Verdict::kCut:
      appendBounded(body, data, exchange->limit.KeepBytes(), exchange->limit.Limit());
      exchange->response.bodyCut = true;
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
  // Trailers of a streamed body come on the pumper.
  std::lock_guard<std::mutex> hold(exchange->lock);
  auto* response = &exchange->response;
  std::string_view line(data, size * count);
  // A head is bounded like a body: an endless header stream is refused.
  exchange->headBytes += line.size();
  if (exchange->headBytes > kMaxHeadBytes) return 0;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) {
    // libcurl inflates a whole network read at once, and holds what a
    // paused reader cannot take: a compressed body read in big pieces could
    // grow a thousandfold at each read.
    if (exchange->bigReads && exchange->coded && exchange->streamsBody()) {
      exchange->askAgainWithSmallReads = true;
      return 0;
    }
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
  const std::string_view value = Trim(line.substr(colon + 1), " \t");
  if (AsciiLower(line.substr(0, colon)) == "content-length") {
    size_t length = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (ec == std::errc() && end == value.data() + value.size()) exchange->announced = length;
  }
  if (AsciiLower(line.substr(0, colon)) == "content-encoding" && AsciiLower(value) != "identity") {
    exchange->coded = true;
  }
  AddHeader(response->header, line.substr(0, colon), std::string(value));
  return size * count;
}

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
CurlTransport::~CurlTransport() {
  CloseIdleConnections();
  if (multi_ != nullptr) (*LoadCurl())->multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlTransport::CloseIdleConnections() {
  abandonOpenBody();
  if (handle_ != nullptr) (*LoadCurl())->easy_cleanup(static_cast<CURL*>(handle_));
  handle_ = nullptr;
}

void CurlTransport::abandonOpenBody() {
  if (auto open = openExchange_.lock()) {
    open->stopPumping();
    if (!open->done) {
      std::lock_guard<std::mutex> hold(open->lock);
      open->done = true;
      open->code = CURLE_ABORTED_BY_CALLBACK;
      open->chunk.clear();  // nothing more reaches the reader
    }
    open->detach();
  }
  openExchange_.reset();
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

// Whether `request` asks for its body uncompressed, so that libcurl does not
// negotiate encodings for it.
bool asksIdentity(const HTTPRequest& request, const Target& target) {
  return !HasHeader(request.header, "Accept-Encoding") && isLoopback(target.host);
}

// Whether a streamed answer to `request` may be read in big pieces: it is
// asked for uncompressed, and asking again (should it come compressed all
// the same) repeats nothing the server acts on.
bool readsBig(const HTTPRequest& request, const Target& target) {
  const bool idempotent = request.method.empty() || request.method == "GET";
  return request.streamSuccessBody && idempotent && request.body.empty() &&
         asksIdentity(request, target);
}

// URL, callbacks, method and body, content coding, the size of network reads.
void setExchange(const CurlLibrary& lib, CURL* curl, const HTTPRequest& request,
                 const Target& target, Exchange& exchange) {
  if (CURLSH* share = processShare(lib)) lib.easy_setopt(curl, CURLOPT_SHARE, share);
  lib.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, exchange.errorText);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  lib.easy_setopt(curl, CURLOPT_HEADERFUNCTION, writeHeader);
  lib.easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
  lib.easy_setopt(curl, CURLOPT_HTTPHEADER, exchange.headers.get());

  const std::string& method = request.method.empty() ? std::string("GET") : request.method;
  bool sendsBody =
      !request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
  if (sendsBody) {
    // The exchange's own copy: a streamed answer outlives the request.
    exchange.requestBody = request.body;
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                    static_cast<curl_off_t>(exchange.requestBody.size()));
    lib.easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.requestBody.data());
    if (method != "POST") lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    lib.easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    lib.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  // A body read as it arrives is read in small pieces: libcurl inflates a
  // whole network read at once and holds what a paused reader cannot take
  // yet, and a compressed read may grow a thousandfold. One asked for
  // uncompressed is read in bigger pieces, with far fewer receive calls and
  // acknowledgements; should it come compressed all the same, the exchange
  // starts over with small reads (writeHeader).
  if (request.streamSuccessBody) {
    lib.easy_setopt(curl, CURLOPT_BUFFERSIZE,
                    exchange.bigReads ? kIdentityReadBytes : kStreamReadBytes);
  }
  // Transparent gzip unless the caller negotiates encodings itself. On
  // loopback the bytes cost nothing to move and compressing them costs both
  // ends, so identity is asked for there; a body that comes compressed
  // anyway is still decoded (and bounded after decoding).
  if (!HasHeader(request.header, "Accept-Encoding")) {
    lib.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING,
                    asksIdentity(request, target) ? "identity" : "gzip");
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

// Why a transfer that ended with `code` failed, named by its cause.
Error transferFailure(const Exchange& exchange) {
  const CurlLibrary& lib = *exchange.lib;
  const char* errorText = exchange.errorText;
  Error failed(errorText[0] != '\0' ? std::string(errorText) : lib.easy_strerror(exchange.code),
               errorKindOf(exchange.code));
  failed.cause = CurlFailureCause(lib, exchange.curl, exchange.code, errorText, exchange.host,
                                  exchange.proxy, clientCertificateAsked);
  return failed;
}

// The response of a finished transfer, or why there is none.
Result<HTTPResponse> finish(Exchange& exchange) {
  HTTPResponse response = std::move(exchange.response);
  // Stopping at a body limit is the limit's answer, not a failed exchange.
  const bool stopped = exchange.code == CURLE_WRITE_ERROR;
  const bool refused = stopped && exchange.limit.Refused();
  const bool cutHere = stopped && exchange.limit.Cut();
  // A success body that was to be streamed but arrived whole at once.
  if (!exchange.chunk.empty()) response.body = std::move(exchange.chunk);
  if (refused) {
    response.body.clear();
    response.body.shrink_to_fit();
    response.refused = exchange.limit.RefusedText();
  }
  if (exchange.code != CURLE_OK && !cutHere && !refused) return transferFailure(exchange);
  long status = 0;
  exchange.lib->easy_getinfo(exchange.curl, CURLINFO_RESPONSE_CODE, &status);
  response.statusCode = static_cast<int>(status);
  if (response.status.empty()) response.status = std::to_string(status);
  return response;
}

// The body of a success answer still arriving: each Next() hands over what
// came since the last, waiting for the pumper (CurlExchange) to receive
// more, or for the transfer's end.
class CurlBodyStream final : public BodyStream {
 public:
  // Made once the head is in, before the pumper starts: what the head says
  // of the body is read here, once (the decoder asks for it often).
  explicit CurlBodyStream(std::shared_ptr<Exchange> exchange)
      : exchange_(std::move(exchange)),
        sizeHint_(exchange_->coded ? 0 : exchange_->announced.value_or(0)) {}
  ~CurlBodyStream() override {
    exchange_->stopPumping();
    exchange_->detach();
  }

  Result<std::string_view> Next() override {
    Exchange& exchange = *exchange_;
    if (!started_) {
      started_ = true;
      if (auto started = exchange.startPumping(); !started) return started.error();
    }
    std::unique_lock<std::mutex> hold(exchange.lock);
    exchange.changed.wait(hold, [&] { return !exchange.chunk.empty() || exchange.done; });
    if (!exchange.chunk.empty()) {
      // The piece handed over before is done with: its buffer takes the
      // next one.
      handed_.swap(exchange.chunk);
      exchange.chunk.clear();
      hold.unlock();
      exchange.changed.notify_all();
      return std::string_view(handed_);
    }
    hold.unlock();
    exchange.stopPumping();  // it has ended: only joined
    handed_.clear();
    if (exchange.code == CURLE_OK) return std::string_view();
    if (exchange.code == CURLE_WRITE_ERROR && exchange.limit.Refused()) {
      return Error(exchange.limit.RefusedText());
    }
    return transferFailure(exchange);
  }

  std::size_t SizeHint() const override { return sizeHint_; }
  bool Refused() const override {
    std::lock_guard<std::mutex> hold(exchange_->lock);
    return exchange_->limit.Refused();
  }

 private:
  std::shared_ptr<Exchange> exchange_;
  std::size_t sizeHint_;
  bool started_ = false;
  std::string handed_;
};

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

  // One handle per transport: a body its reader left open is given up.
  abandonOpenBody();
  if (handle_ == nullptr) {
    handle_ = lib.easy_init();
    if (handle_ == nullptr) return Error("cannot create an HTTP handle");
  }
  if (multi_ == nullptr) {
    multi_ = lib.multi_init();
    if (multi_ == nullptr) return Error("cannot create an HTTP handle");
  }
  CURL* curl = static_cast<CURL*>(handle_);

  std::shared_ptr<Exchange> exchange;
  for (bool bigReads = readsBig(request, target);;) {
    // Keeps the live connections, DNS and TLS session caches.
    lib.easy_reset(curl);
    exchange = std::make_shared<Exchange>();
    exchange->lib = &lib;
    exchange->curl = curl;
    exchange->multi = static_cast<CURLM*>(multi_);
    exchange->limit = BodyLimit(request.limits);
    exchange->streaming = request.streamSuccessBody;
    exchange->bigReads = bigReads;
    exchange->headers = std::move(*headers);
    exchange->host = target.host;
    setExchange(lib, curl, request, target, *exchange);
    setTimeLimits(lib, curl, request, target, options_);
    setTrust(lib, curl);
    exchange->proxy = setProxy(lib, curl, target, options_.proxy);

    clientCertificateAsked = false;
    if (lib.multi_add_handle(exchange->multi, curl) != CURLM_OK) {
      return Error("cannot start the HTTP transfer");
    }
    // The head of the final answer is complete once its body begins.
    exchange->pump([&] { return exchange->bodyStarted && exchange->streamsBody(); });
    if (!exchange->askAgainWithSmallReads) break;
    bigReads = false;
    headers = headerList(lib, request);
    if (!headers.ok()) return headers.error();
  }
  if (exchange->done) return finish(*exchange);

  HTTPResponse response = std::move(exchange->response);
  long status = 0;
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.statusCode = static_cast<int>(status);
  if (response.status.empty()) response.status = std::to_string(status);
  response.bodyStream = std::make_shared<CurlBodyStream>(exchange);
  openExchange_ = exchange;
  return response;
}

}  // namespace sdk::rest
