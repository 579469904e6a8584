// FailureCause: why an HTTP exchange failed, in words a user can act on.
//
// The transport's own failure text ("SSL certificate problem: ...",
// "Failed to connect to ...") is libcurl's; the cause picked here from
// libcurl's result code, the certificate check's result, the proxy's answer
// and the socket error names the fault in plain words and says what to do.
// The words travel on the error (sdk::Cause: an English message id with
// "{{.Name}}" placeholders and their values) and are translated by whoever
// shows them, after the system's own failure text.
//
// CauseOf reads the cause back from an error made here, so the retry rule
// can tell a refused connection (the request never left) from a dropped one
// (sent, nothing came back).
#pragma once

#include <string>
#include <vector>

#include "sdk/base/result.h"

namespace sdk::rest {

enum class FailureCause {
  kUnknown,
  kCertificateExpired,
  kCertificateNotYetValid,
  kCertificateWrongHost,  // the certificate names other hosts
  kUnknownAuthority,      // no trusted issuer (a private or self-made CA)
  kTrustUnreadable,       // SSL_CERT_FILE / SSL_CERT_DIR cannot be read
  kTLSRefused,            // handshake failed: version, ciphers, not TLS at all
  kClientCertificateRequired,
  kProxyRefused,      // the proxy answered CONNECT with an error status
  kProxyUnreachable,  // the proxy's name or port did not answer
  kHostNotResolved,
  kHostUnreachable,    // no route to the host or its network
  kConnectionRefused,  // nothing listens there: the request was never sent
  kConnectionDropped,  // sent, then closed before any byte of an answer
  kTimedOut,           // a limit ran out (connect, stall, overall)
  kRetryAfterTooLong,  // the service asked to wait longer than is waited
};

// What the transport knows about a failed exchange.
struct TransportFacts {
  int curlCode = 0;       // CURLcode
  std::string errorText;  // libcurl's error buffer
  long verifyResult = 0;  // the certificate check's X509_V_* result
  long proxyStatus = 0;   // the status of the proxy's CONNECT answer
  int socketError = 0;    // errno of the failed connect
  std::string host;       // the host the request was for
  std::string proxy;      // the proxy used, empty without one
  long answerBytes = 0;   // bytes of response heads received
  double elapsedSeconds = 0;
  bool clientCertificateAsked = false;  // the server asked for one in a handshake
};

// The cause the facts point to.
FailureCause ClassifyTransportFailure(const TransportFacts& facts);

// The words of a cause with the facts' host, proxy, status and time filled
// in; empty for kUnknown.
Cause CauseWords(FailureCause cause, const TransportFacts& facts);
// The words for a service that asked to wait `seconds` before another try.
Cause RetryAfterWords(long long seconds);

struct CurlLibrary;
// The words for a failed libcurl transfer on `handle` (a CURL*) with result
// `code`, the facts read from the handle.
Cause CurlFailureCause(const CurlLibrary& lib, void* handle, int code, std::string errorText,
                       std::string host, std::string proxy, bool clientCertificateAsked);

// The cause an error was made with (kUnknown for any other error).
FailureCause CauseOf(const Error& error);

// Every message id of the causes, for checks that the catalogs hold them.
const std::vector<std::string>& CauseMessageIDs();

}  // namespace sdk::rest
