// The cause picked from what libcurl reports of a failed exchange, and its
// words.
#include "sdk/rest/failure_cause.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cerrno>

namespace sdk::rest {
namespace {

TEST(FailureCause, ClassifiesWhatTheTransportReports) {
  struct Case {
    const char* name;
    TransportFacts facts;
    FailureCause cause;
  };
  const auto facts = [](int code, std::string text = "", long verify = 0) {
    TransportFacts f;
    f.curlCode = code;
    f.errorText = std::move(text);
    f.verifyResult = verify;
    f.host = "svc.example";
    return f;
  };
  const auto with = [](TransportFacts f, auto change) {
    change(f);
    return f;
  };
  const Case cases[] = {
      {"expired", facts(CURLE_PEER_FAILED_VERIFICATION, "certificate has expired", 10),
       FailureCause::kCertificateExpired},
      {"not yet valid", facts(CURLE_PEER_FAILED_VERIFICATION, "", 9),
       FailureCause::kCertificateNotYetValid},
      {"self-signed", facts(CURLE_PEER_FAILED_VERIFICATION, "", 18),
       FailureCause::kUnknownAuthority},
      {"issuer not local", facts(CURLE_PEER_FAILED_VERIFICATION, "", 20),
       FailureCause::kUnknownAuthority},
      {"wrong host (libcurl's check)",
       facts(CURLE_PEER_FAILED_VERIFICATION,
             "SSL: no alternative certificate subject name matches target host name 'x'"),
       FailureCause::kCertificateWrongHost},
      {"wrong host (chain check)", facts(CURLE_PEER_FAILED_VERIFICATION, "", 62),
       FailureCause::kCertificateWrongHost},
      {"unreadable trust", facts(CURLE_SSL_CACERT_BADFILE), FailureCause::kTrustUnreadable},
      {"handshake", facts(CURLE_SSL_CONNECT_ERROR, "wrong version number"),
       FailureCause::kTLSRefused},
      // libcurl sets the check's result to 1 before the handshake starts.
      {"version refused", facts(CURLE_SSL_CONNECT_ERROR, "tlsv1 alert protocol version", 1),
       FailureCause::kTLSRefused},
      {"client certificate (TLS 1.3, after the handshake)",
       facts(CURLE_RECV_ERROR,
             "OpenSSL SSL_read: error:0A00045C:SSL routines::tlsv13 alert certificate required"),
       FailureCause::kClientCertificateRequired},
      {"client certificate",
       facts(CURLE_SSL_CONNECT_ERROR,
             "error:0A00045C:SSL routines::tlsv13 alert certificate required"),
       FailureCause::kClientCertificateRequired},
      {"proxy 407", with(facts(CURLE_PROXY), [](auto& f) { f.proxyStatus = 407; }),
       FailureCause::kProxyRefused},
      {"proxy 403 as a receive error",
       with(facts(CURLE_RECV_ERROR), [](auto& f) { f.proxyStatus = 403; }),
       FailureCause::kProxyRefused},
      {"proxy name", facts(CURLE_COULDNT_RESOLVE_PROXY), FailureCause::kProxyUnreachable},
      {"proxy port",
       with(facts(CURLE_COULDNT_CONNECT), [](auto& f) { f.proxy = "http://127.0.0.1:9"; }),
       FailureCause::kProxyUnreachable},
      {"unresolved", facts(CURLE_COULDNT_RESOLVE_HOST), FailureCause::kHostNotResolved},
      {"refused", with(facts(CURLE_COULDNT_CONNECT), [](auto& f) { f.socketError = ECONNREFUSED; }),
       FailureCause::kConnectionRefused},
      {"no route",
       with(facts(CURLE_COULDNT_CONNECT), [](auto& f) { f.socketError = EHOSTUNREACH; }),
       FailureCause::kHostUnreachable},
      {"connect timed out",
       with(facts(CURLE_COULDNT_CONNECT), [](auto& f) { f.socketError = ETIMEDOUT; }),
       FailureCause::kTimedOut},
      {"timed out", facts(CURLE_OPERATION_TIMEDOUT), FailureCause::kTimedOut},
      {"dropped before answering", facts(CURLE_GOT_NOTHING), FailureCause::kConnectionDropped},
      {"reset before answering", facts(CURLE_RECV_ERROR), FailureCause::kConnectionDropped},
      {"dropped after the server asked for a client certificate",
       with(facts(CURLE_RECV_ERROR, "Connection reset by peer"),
            [](auto& f) { f.clientCertificateAsked = true; }),
       FailureCause::kClientCertificateRequired},
      {"answered after asking for a client certificate",
       with(facts(CURLE_RECV_ERROR),
            [](auto& f) {
              f.clientCertificateAsked = true;
              f.answerBytes = 120;
            }),
       FailureCause::kUnknown},
      {"reset in the middle of an answer",
       with(facts(CURLE_RECV_ERROR), [](auto& f) { f.answerBytes = 120; }), FailureCause::kUnknown},
      {"anything else", facts(CURLE_BAD_CONTENT_ENCODING), FailureCause::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyTransportFailure(c.facts), c.cause) << c.name;
    const Cause words = CauseWords(c.cause, c.facts);
    EXPECT_EQ(words.empty(), c.cause == FailureCause::kUnknown) << c.name;
    Error error("x");
    error.cause = words;
    EXPECT_EQ(CauseOf(error), c.cause) << c.name;
  }
}

TEST(FailureCause, WordsNameTheHostProxyStatusAndTime) {
  TransportFacts facts;
  facts.host = "svc.example";
  facts.proxy = "http://user:secret@proxy.example:3128";
  facts.proxyStatus = 407;
  facts.elapsedSeconds = 2.6;
  EXPECT_EQ(CauseWords(FailureCause::kTimedOut, facts).values.at("Seconds"), "3");
  EXPECT_EQ(CauseWords(FailureCause::kProxyRefused, facts).values.at("Status"), "407");
  // The proxy's password stays out of the words.
  EXPECT_EQ(CauseWords(FailureCause::kProxyUnreachable, facts).values.at("Proxy"),
            "http://user:xxxxx@proxy.example:3128");
  EXPECT_EQ(CauseWords(FailureCause::kCertificateWrongHost, facts).values.at("Host"),
            "svc.example");
  EXPECT_EQ(RetryAfterWords(120).values.at("Seconds"), "120");
  EXPECT_EQ(CauseMessageIDs().size(), 15u);
}

}  // namespace
}  // namespace sdk::rest
