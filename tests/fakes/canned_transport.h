// CannedTransport: an HTTPTransport that answers every request with the
// next prepared response (the last one repeats) and records what was sent.
// For tests that need the REST stack without a socket; install it as the
// default client with sdk::rest::SetDefaultHTTPClient when the code under
// test uses that one.
//
//   auto transport = std::make_shared<fakes::CannedTransport>();
//   transport->Answer(200, R"({"ok":true})");
//   sdk::rest::HTTPClient client(transport);
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sdk/rest/http_client.h"

namespace fakes {

class CannedTransport : public sdk::rest::HTTPTransport {
 public:
  // Queues a response; `failure` non-empty makes that exchange fail instead.
  void Answer(int status, std::string body, std::string failure = "",
              sdk::rest::Header header = {}) {
    sdk::rest::HTTPResponse response;
    response.statusCode = status;
    response.status = std::to_string(status);
    response.proto = "HTTP/1.1";
    response.body = std::move(body);
    response.header = std::move(header);
    answers_.push_back(
        {std::move(response), failure.empty() ? std::nullopt : std::optional(sdk::Error(failure))});
  }
  // Queues a failed exchange with this error (its kind and cause).
  void Fail(sdk::Error error) { answers_.push_back({{}, std::move(error)}); }

  sdk::Result<sdk::rest::HTTPResponse> RoundTrip(const sdk::rest::HTTPRequest& request) override {
    requests_.push_back(request);
    if (answers_.empty()) return sdk::Error("no answer prepared");
    auto answer = answers_.front();
    if (answers_.size() > 1) answers_.pop_front();
    if (answer.failure) return *answer.failure;
    return answer.response;
  }

  const std::vector<sdk::rest::HTTPRequest>& Requests() const { return requests_; }

 private:
  struct Canned {
    sdk::rest::HTTPResponse response;
    std::optional<sdk::Error> failure;
  };
  std::deque<Canned> answers_;
  std::vector<sdk::rest::HTTPRequest> requests_;
};

}  // namespace fakes
