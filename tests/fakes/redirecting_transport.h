// RedirectingTransport: an HTTPTransport that records every request and
// delivers it to one local origin (scheme, host and port replaced, path and
// query kept) over a real CurlTransport. Lets a test serve requests meant
// for "https://iam.eu-de.x.example/oidc/token" from a LocalHTTPServer while
// still checking the URL the code chose. A URL without a scheme goes on
// unchanged, so it fails in the transport as it would for real.
//
//   auto transport = std::make_shared<fakes::RedirectingTransport>(server.URL());
//   sdk::rest::HTTPClient client(transport);
#pragma once

#include <string>
#include <vector>

#include "sdk/rest/curl_transport.h"

namespace fakes {

class RedirectingTransport : public sdk::rest::HTTPTransport {
 public:
  explicit RedirectingTransport(std::string origin) : origin_(std::move(origin)) {}

  sdk::Result<sdk::rest::HTTPResponse> RoundTrip(const sdk::rest::HTTPRequest& request) override {
    requests_.push_back(request);
    sdk::rest::HTTPRequest local = request;
    size_t scheme = local.url.find("://");
    if (scheme != std::string::npos) {
      size_t path = local.url.find_first_of("/?#", scheme + 3);
      local.url = origin_ + (path == std::string::npos ? "/" : local.url.substr(path));
    }
    return inner_.RoundTrip(local);
  }

  // The requests as the code under test sent them (original URLs).
  const std::vector<sdk::rest::HTTPRequest>& Requests() const { return requests_; }

 private:
  std::string origin_;
  sdk::rest::CurlTransport inner_;
  std::vector<sdk::rest::HTTPRequest> requests_;
};

}  // namespace fakes
