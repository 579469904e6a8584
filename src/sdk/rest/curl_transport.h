// CurlTransport: HTTPTransport over one reused libcurl easy handle.
//
// Every request of one transport goes through the same handle, so a command
// that sends several requests to one host keeps a single connection. libcurl
// and OpenSSL are initialised on the first request, never at start-up.
// The handle runs in a multi handle of the transport's own, driven from the
// calling thread: RoundTrip runs it until the answer is in, or, for a
// success body the request wants streamed (body_stream.h), until that body
// begins. From the stream's first Next() on, a thread of its own runs it
// on, pausing the transfer while a piece of at most 1 MiB waits to be
// read, so that receiving overlaps the reader's work; that thread is joined
// when the body ends, when the stream is destroyed, and when a new request
// on the transport gives up a stream still open. A stream is read from one
// thread.
//
// Fixed behaviour, whatever the options:
// - only http and https URLs are fetched; redirects are not followed;
// - certificates and host names are always verified, TLS 1.2 at least;
//   trust comes from SSL_CERT_FILE / SSL_CERT_DIR when either is set, else
//   from the hashed system directory /etc/ssl/certs (no bundle parsing);
//   SSL_CERT_FILE naming the system bundle of that directory counts as the
//   system trust, which the directory serves without parsing the bundle;
// - the proxy comes from HTTPS_PROXY/https_proxy or HTTP_PROXY/http_proxy
//   (by URL scheme) unless NO_PROXY/no_proxy exempts the host; loopback
//   hosts never use a proxy; HTTP_PROXY is ignored when REQUEST_METHOD is
//   set (CGI environments let the client control that variable);
// - headers libcurl would add on its own (Accept, Content-Type, Expect) are
//   sent only when the request carries them; a header value holding CR or
//   LF is refused rather than split into a second header.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "sdk/rest/http_client.h"

namespace sdk::rest {

enum class ProxySource { kEnvironment, kNone };

struct CurlExchange;

// Per-phase limits; a zero duration leaves libcurl's own default.
struct TransportOptions {
  ProxySource proxy = ProxySource::kEnvironment;
  // TCP connect; libcurl counts the TLS handshake into its connect phase,
  // so the two limits are added up for it.
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds tlsHandshakeTimeout{0};
  // Idle time of a connection before the first TCP keep-alive probe, and
  // the period of the probes after it.
  std::chrono::seconds keepAliveIdle{0};
  // The low-speed rule: less than `lowSpeedLimit` bytes per second for
  // `lowSpeedTime` aborts the transfer, waiting for the response head
  // included, so it bounds a silent server as well as a stalled or dripping
  // body.
  std::chrono::milliseconds lowSpeedTime{0};
  long lowSpeedLimit = 1024;
  // How long to wait for "100 Continue" when the request asks for it.
  std::chrono::milliseconds expectContinueTimeout{0};
  // An idle connection older than this is not reused.
  std::chrono::seconds idleConnectionTimeout{0};
  // Connections kept open for reuse (libcurl's connection cache).
  long connectionCacheSize = 100;
};

// The settings of the default client: 30 s connect and keep-alive, 10 s TLS
// handshake, 30 s below 1 KiB/s (no first byte included), 1 s
// expect-continue, 90 s idle, 100 idle connections.
TransportOptions DefaultTransportOptions();

class CurlTransport : public HTTPTransport {
 public:
  explicit CurlTransport(TransportOptions options = {});
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  Result<HTTPResponse> RoundTrip(const HTTPRequest& request) override;
  void CloseIdleConnections() override;

  const TransportOptions& Options() const { return options_; }

 private:
  void abandonOpenBody();

  TransportOptions options_;
  void* handle_ = nullptr;  // CURL*, created on the first request
  void* multi_ = nullptr;   // CURLM*, likewise
  // The exchange whose body a stream is still reading.
  std::weak_ptr<CurlExchange> openExchange_;
};

}  // namespace sdk::rest
