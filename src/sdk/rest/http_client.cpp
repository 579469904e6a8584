/*
 * Sends a request through the transport in a loop, lets DecideRetry judge each outcome and sleeps
 * between attempts, with a single start time bounding attempts and waits together. An answer of
 * any status comes back as a response; only a failed exchange becomes an error, reworded by
 * TransportFailure. The default client is built on first use from options kept in a function-local
 * static, unless an override pointer is set.
 */
#include "sdk/rest/http_client.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "sdk/base/clock.h"
#include "sdk/rest/curl_transport.h"
#include "sdk/rest/url.h"
#include "sdk/trace/logger.h"

namespace sdk::rest {

namespace {

// "POST" -> "Post", the way failures name the operation.
std::string operationName(const std::string& method) {
  std::string out = method;
  for (size_t i = 0; i < out.size(); ++i) {
    // toupper and tolower are undefined for negative values, which a plain char may hold.
    auto c = static_cast<unsigned char>(out[i]);
    out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

HTTPClient* overrideClient = nullptr;

TransportOptions& defaultOptions() {
  static TransportOptions options = DefaultTransportOptions();
  return options;
}

}  // namespace

HTTPClient::HTTPClient(std::shared_ptr<HTTPTransport> transport, std::chrono::milliseconds timeout)
    : transport_(std::move(transport)), timeout_(timeout) {}

Result<HTTPResponse> HTTPClient::Do(HTTPRequest request) {
  using std::chrono::milliseconds;
  Clock& clock = ProcessClock();
  const auto start = clock.Now();
  const auto spent = [&] { return std::chrono::duration_cast<milliseconds>(clock.Now() - start); };
  if (successBodyLimit_ > 0) {
    // The limit can only lower what the request asked for, and it changes this call's own copy of
    // the request.
    request.limits.success = std::min(request.limits.success, successBodyLimit_);
  }
  // The time left is floored at 1 ms because zero means no deadline: with a 5000 ms limit and 5200
  // ms spent, the attempt gets 1 ms.
  for (int retries = 0;; ++retries) {
    // Every attempt gets what is left of the overall limit.
    request.timeout = timeout_ > milliseconds{0} ? std::max(timeout_ - spent(), milliseconds{1})
                                                 : milliseconds{0};
    auto response = transport_->RoundTrip(request);
    RetryDecision decision = DecideRetry(retries_, request.method, response, retries, clock.Now());
    if (decision.askedTooLong && response.ok()) response->retryAfterRefused = decision.askedTooLong;
    // A wait that would use up the limit is not started: at 10000 ms overall, 7000 spent and a
    // 3000 ms delay, the current outcome is returned at once.
    if (decision.retry && timeout_ > milliseconds{0} && spent() + decision.delay >= timeout_) {
      trace::Logger().Printf("Not retrying {} {}: no time left within {} ms ({})", request.method,
                             RedactURLPassword(request.url), timeout_.count(), decision.reason);
      decision.retry = false;
    }
    if (!decision.retry) {
      if (response.ok()) return response;
      return TransportFailure(request.method, request.url, response.error());
    }
    trace::Logger().Printf("Retrying {} {} in {:.1f} s (retry {} of {}): {}", request.method,
                           RedactURLPassword(request.url),
                           static_cast<double>(decision.delay.count()) / 1000.0, retries + 1,
                           retries_.maxRetries, decision.reason);
    clock.Sleep(decision.delay);
  }
}

Error TransportFailure(const std::string& method, const std::string& url, const Error& failure) {
  Error failed(
      fmt::format("{} \"{}\": {}", operationName(method), RedactURLPassword(url), failure.Text()),
      failure.Kind());
  // The constructor call above passes only text and kind, so the cause is carried over separately
  // for CauseOf to find.
  failed.cause = failure.cause;
  return failed;
}

HTTPClient HTTPClient::WithTimeout(std::chrono::milliseconds timeout) const {
  // The constructor sets only transport and time-out; every other setting has to be copied by
  // hand, including one added later.
  HTTPClient limited(transport_, timeout);
  limited.retries_ = retries_;
  limited.successBodyLimit_ = successBodyLimit_;
  return limited;
}

HTTPClient& DefaultHTTPClient() {
  // Checked on every call, so an override works even after the built-in client exists, and
  // clearing it brings that same client back.
  if (overrideClient != nullptr) return *overrideClient;
  // Never destroyed: the handle must not be torn down after OpenSSL's own
  // exit handlers have run.
  static HTTPClient* client = new HTTPClient(std::make_shared<CurlTransport>(defaultOptions()));
  return *client;
}

void SetDefaultTransportOptions(const TransportOptions& options) { defaultOptions() = options; }

void SetDefaultHTTPClient(HTTPClient* client) { overrideClient = client; }

}  // namespace sdk::rest
