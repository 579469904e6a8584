#include "sdk/rest/http_client.h"

#include <fmt/format.h>

#include <cctype>
#include <utility>

#include "sdk/rest/curl_transport.h"
#include "sdk/rest/url.h"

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
    return Error(fmt::format("{} \"{}\": {}", operationName(request.method),
                             RedactURLPassword(request.url), response.error().Text()),
                 response.error().Kind());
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
