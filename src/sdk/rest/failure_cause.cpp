/*
 * Turns a failed transfer into a cause and then into words a user can act on. CurlFailureCause
 * reads the facts from the curl handle, ClassifyTransportFailure picks one FailureCause from them,
 * and CauseWords pairs that cause's message template with the values for its placeholders. The
 * template text is also the message's identity: CauseOf finds the cause of an Error by comparing
 * its id with the same table. A failure that fits no rule stays kUnknown and gets an empty Cause.
 */
#include "sdk/rest/failure_cause.h"

#include <curl/curl.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <utility>

#include "sdk/rest/curl_library.h"
#include "sdk/rest/url.h"

namespace sdk::rest {

namespace {

// The certificate check's results (OpenSSL's X509_V_ERR_* values), named
// here so that the transport needs no OpenSSL header.
constexpr long kIssuerUnknown = 2;       // UNABLE_TO_GET_ISSUER_CERT
constexpr long kNotYetValid = 9;         // CERT_NOT_YET_VALID
constexpr long kExpired = 10;            // CERT_HAS_EXPIRED
constexpr long kSelfSigned = 18;         // DEPTH_ZERO_SELF_SIGNED_CERT
constexpr long kSelfSignedInChain = 19;  // SELF_SIGNED_CERT_IN_CHAIN
constexpr long kIssuerNotLocal = 20;     // UNABLE_TO_GET_ISSUER_CERT_LOCALLY
constexpr long kLeafNotVerifiable = 21;  // UNABLE_TO_VERIFY_LEAF_SIGNATURE
constexpr long kHostnameMismatch = 62;   // HOSTNAME_MISMATCH
constexpr long kIPAddressMismatch = 64;  // IP_ADDRESS_MISMATCH

// Each text serves as message id as well as wording, so two causes must not share one, or CauseOf
// would report the first for both. The array size has to match the number of entries: a larger
// size would leave trailing entries with null words, which CauseMessageIDs would turn into
// strings. A placeholder used here needs its value set in CauseWords or RetryAfterWords.
constexpr std::array<std::pair<FailureCause, const char*>, 15> kWords = {{
    {FailureCause::kCertificateExpired, "The certificate of {{.Host}} has expired."},
    {FailureCause::kCertificateNotYetValid,
     "The certificate of {{.Host}} is not valid yet. Check the date and time of this computer."},
    {FailureCause::kCertificateWrongHost,
     "The certificate that answered is not valid for the host name {{.Host}}."},
    {FailureCause::kUnknownAuthority,
     "The certificate of {{.Host}} is signed by an unknown certificate authority. To trust a "
     "private authority, set SSL_CERT_FILE to its certificate file."},
    {FailureCause::kTrustUnreadable,
     "The trusted certificates named by SSL_CERT_FILE or SSL_CERT_DIR cannot be read."},
    {FailureCause::kTLSRefused,
     "The TLS handshake with {{.Host}} failed: the server refused the TLS version or the "
     "connection offered."},
    {FailureCause::kClientCertificateRequired,
     "{{.Host}} requires a client certificate, which the plug-in does not send."},
    {FailureCause::kProxyRefused,
     "The proxy refused the connection with status {{.Status}}. Check the proxy settings "
     "(HTTPS_PROXY, HTTP_PROXY) and the proxy's credentials."},
    {FailureCause::kProxyUnreachable,
     "The proxy {{.Proxy}} cannot be reached. Check HTTPS_PROXY and HTTP_PROXY."},
    {FailureCause::kHostNotResolved,
     "The host name {{.Host}} cannot be resolved. Check the name and the network connection."},
    {FailureCause::kHostUnreachable,
     "{{.Host}} cannot be reached. Check the address and the network connection."},
    {FailureCause::kConnectionRefused,
     "{{.Host}} refused the connection. Check the address and the port; the service may not be "
     "running."},
    {FailureCause::kConnectionDropped,
     "{{.Host}} closed the connection without answering. Try again later."},
    {FailureCause::kTimedOut,
     "The request to {{.Host}} timed out after {{.Seconds}} s. Try again later, or allow more "
     "time with VELMORA_CS_TIMEOUT."},
    {FailureCause::kRetryAfterTooLong,
     "The service is busy and asked to wait {{.Seconds}} s before another try. Try again after "
     "that time."},
}};

// Gives null for a cause without an entry, kUnknown among them; CauseWords relies on that to
// return an empty Cause.
const char* wordsOf(FailureCause cause) {
  for (const auto& [known, words] : kWords) {
    if (known == cause) return words;
  }
  return nullptr;
}

// The match is case-sensitive, so the rules built on it depend on the exact wording of the error
// text.
bool mentions(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The numeric verify result decides first, and the error text is consulted only when that number
// is none of the listed ones. kUnknown tells the caller that the certificate explains nothing,
// which lets classify fall back to kTLSRefused for a failed handshake.
FailureCause certificateCause(const TransportFacts& facts) {
  switch (facts.verifyResult) {
    case kExpired:
      return FailureCause::kCertificateExpired;
    case kNotYetValid:
      return FailureCause::kCertificateNotYetValid;
    case kIssuerUnknown:
    case kSelfSigned:
    case kSelfSignedInChain:
    case kIssuerNotLocal:
    case kLeafNotVerifiable:
      return FailureCause::kUnknownAuthority;
    case kHostnameMismatch:
    case kIPAddressMismatch:
      return FailureCause::kCertificateWrongHost;
    default:
      break;
  }
  // libcurl checks the host name itself, after a chain the check accepted.
  if (mentions(facts.errorText, "subject name") || mentions(facts.errorText, "host name")) {
    return FailureCause::kCertificateWrongHost;
  }
  return FailureCause::kUnknown;
}

// Order matters here: the proxy's answer comes before the curl code, and within a code the more
// specific signs come before the general one.
FailureCause classify(const TransportFacts& facts) {
  // A proxy that answers CONNECT with, say, 407 ends the transfer under a general curl code, so
  // its status is tested before the switch. A 200 means the tunnel was opened, and the failure
  // then lies further on.
  if (facts.proxyStatus >= 300) return FailureCause::kProxyRefused;
  switch (facts.curlCode) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
      return certificateCause(facts);
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
      return FailureCause::kTrustUnreadable;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
      // TLS 1.3 names the missing client certificate in its alert; the
      // rest of the handshake failures read alike.
      if (mentions(facts.errorText, "certificate required")) {
        return FailureCause::kClientCertificateRequired;
      }
      // libcurl marks the check as failed before the handshake starts, so a
      // handshake refused before any certificate arrived has a result too.
      if (const FailureCause certificate = certificateCause(facts);
          certificate != FailureCause::kUnknown) {
        return certificate;
      }
      return FailureCause::kTLSRefused;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FailureCause::kProxyUnreachable;
    case CURLE_PROXY:
      return FailureCause::kProxyUnreachable;
    case CURLE_COULDNT_RESOLVE_HOST:
      return FailureCause::kHostNotResolved;
    case CURLE_COULDNT_CONNECT:
      // With a proxy configured the TCP connection goes to the proxy, so a failed connect says
      // nothing about the target host. This precedes the errno tests so that a proxy that times
      // out is still reported as the proxy.
      if (!facts.proxy.empty()) return FailureCause::kProxyUnreachable;
      // Here the system gave up on the connect by itself; the user sees the same cause as when
      // libcurl's own limit ends the transfer.
      if (facts.socketError == ETIMEDOUT) return FailureCause::kTimedOut;
      if (facts.socketError == EHOSTUNREACH || facts.socketError == ENETUNREACH) {
        return FailureCause::kHostUnreachable;
      }
      // Also the answer for any errno not tested above, not just ECONNREFUSED.
      return FailureCause::kConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureCause::kTimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
      // With TLS 1.3 the client's side of the handshake is done before the
      // server looks for a client certificate: its refusal arrives as an
      // alert in place of the answer.
      if (mentions(facts.errorText, "certificate required")) {
        return FailureCause::kClientCertificateRequired;
      }
      // Once header bytes have arrived, the words "without answering" would be untrue, so such a
      // break stays kUnknown.
      return facts.answerBytes == 0 ? FailureCause::kConnectionDropped : FailureCause::kUnknown;
    default:
      return FailureCause::kUnknown;
  }
}

}  // namespace

// Adds to classify the one conclusion that needs the whole exchange. For example,
// CURLE_GOT_NOTHING with no answer bytes is kConnectionDropped, but becomes
// kClientCertificateRequired if the server had asked for a certificate. More definite causes, such
// as kTimedOut or kProxyRefused, are kept.
FailureCause ClassifyTransportFailure(const TransportFacts& facts) {
  const FailureCause cause = classify(facts);
  // Without a certificate to send the handshake goes on; a server that
  // asked for one and then closes before any answer refused its absence.
  if (facts.clientCertificateAsked && facts.answerBytes == 0 &&
      (cause == FailureCause::kConnectionDropped || cause == FailureCause::kUnknown)) {
    return FailureCause::kClientCertificateRequired;
  }
  return cause;
}

// Host is filled in for every known cause, even where the template does not use it; the other
// values are added only for the cause whose template names them.
Cause CauseWords(FailureCause cause, const TransportFacts& facts) {
  const char* words = wordsOf(cause);
  if (words == nullptr) return {};
  Cause out{words, {}};
  out.values["Host"] = facts.host;
  if (cause == FailureCause::kProxyUnreachable)
    out.values["Proxy"] = RedactURLPassword(facts.proxy);
  if (cause == FailureCause::kProxyRefused)
    out.values["Status"] = std::to_string(facts.proxyStatus);
  if (cause == FailureCause::kTimedOut) {
    // Rounded to whole seconds and at least 1, so 0.2 s reads as "1 s" rather than "0 s", and 29.6
    // s as "30 s".
    out.values["Seconds"] = std::to_string(std::llround(std::max(1.0, facts.elapsedSeconds)));
  }
  return out;
}

// Takes the wait directly, since this cause comes from no transport failure and classify never
// yields it. The table entry must exist, because the result of wordsOf is used without a null
// test.
Cause RetryAfterWords(long long seconds) {
  return Cause{wordsOf(FailureCause::kRetryAfterTooLong), {{"Seconds", std::to_string(seconds)}}};
}

// Call it before the handle is reset or starts another transfer, as either clears the figures read
// here. A query that fails leaves its field at the initial value of TransportFacts.
Cause CurlFailureCause(const CurlLibrary& lib, void* handle, int code, std::string errorText,
                       std::string host, std::string proxy, bool clientCertificateAsked) {
  CURL* curl = static_cast<CURL*>(handle);
  TransportFacts facts;
  facts.clientCertificateAsked = clientCertificateAsked;
  facts.curlCode = code;
  facts.errorText = std::move(errorText);
  facts.host = std::move(host);
  facts.proxy = std::move(proxy);
  // One variable serves the four queries that write a long; each result is copied out only on
  // CURLE_OK, so a failed query cannot pass on the previous value.
  long value = 0;
  if (lib.easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &value) == CURLE_OK) {
    facts.verifyResult = value;
  }
  if (lib.easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &value) == CURLE_OK) {
    facts.proxyStatus = value;
  }
  if (lib.easy_getinfo(curl, CURLINFO_OS_ERRNO, &value) == CURLE_OK) {
    facts.socketError = static_cast<int>(value);
  }
  // Counts header bytes received, which is how the classification tells a silent server from one
  // that began to answer.
  if (lib.easy_getinfo(curl, CURLINFO_HEADER_SIZE, &value) == CURLE_OK) facts.answerBytes = value;
  // The _T form of the time query writes a curl_off_t in microseconds, so it needs its own
  // variable: 1500000 becomes 1.5 s.
  curl_off_t micros = 0;
  if (lib.easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &micros) == CURLE_OK) {
    facts.elapsedSeconds = static_cast<double>(micros) / 1e6;
  }
  return CauseWords(ClassifyTransportFailure(facts), facts);
}

// The reverse of CauseWords. It compares the unfilled template, so the host or seconds in the
// values play no part; an empty cause or a foreign id gives kUnknown.
FailureCause CauseOf(const Error& error) {
  if (error.cause.empty()) return FailureCause::kUnknown;
  for (const auto& [cause, words] : kWords) {
    if (error.cause.id == words) return cause;
  }
  return FailureCause::kUnknown;
}

// The list is built from kWords on the first call, in table order, and lives until the program
// ends, so callers may keep the reference.
const std::vector<std::string>& CauseMessageIDs() {
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> all;
    for (const auto& [cause, words] : kWords) all.emplace_back(words);
    return all;
  }();
  return ids;
}

}  // namespace sdk::rest
