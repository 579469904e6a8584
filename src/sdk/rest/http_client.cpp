#include "sdk/rest/http_client.h"

#include <fmt/format.h>

#include <cctype>
#include <utility>

#include "sdk/rest/curl_transport.h"

namespace sdk::rest {

namespace {

// "POST" -> "Post", the way failures name the operation.
std::string operationName(const std::string& method) {
  std::string out = method;
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return out;
}

// The URL with the password of its user information masked, as failures
// show it: "https://user:xxxxx@host/path".
std::string redacted(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t authorityEnd = url.find_first_of("/?#", scheme + 3);
  size_t at = url.rfind('@', authorityEnd);
  if (at == std::string::npos || at < scheme + 3) return url;
  size_t colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "xxxxx" + url.substr(at);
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
  request.timeout = timeout_;
  auto response = transport_->RoundTrip(request);
  if (!response.ok()) {
    return Error(fmt::format("{} \"{}\": {}", operationName(request.method), redacted(request.url),
                             response.error().Text()));
  }
  return response;
}

HTTPClient& DefaultHTTPClient() {
  if (overrideClient != nullptr) return *overrideClient;
  // Never destroyed: the handle must not be torn down after OpenSSL's own
  // exit handlers have run.
  static HTTPClient* client = new HTTPClient(std::make_shared<CurlTransport>(defaultOptions()));
  return *client;
}

void SetDefaultTransportOptions(const TransportOptions& options) { defaultOptions() = options; }

void SetDefaultHTTPClient(HTTPClient* client) { overrideClient = client; }

}  // namespace sdk::rest
