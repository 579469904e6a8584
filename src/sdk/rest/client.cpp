#include "sdk/rest/client.h"

#include <fmt/format.h>

#include <algorithm>
#include <sstream>

#include "sdk/base/text_parsing.h"
#include "sdk/rest/failure_cause.h"
#include "sdk/trace/logger.h"

namespace sdk::rest {

namespace {

DoResult failed(DoResult result, Failure failure, Error error) {
  result.failure = failure;
  result.status = std::move(error);
  return result;
}

}  // namespace

Target Target::Bytes(std::string& sink) {
  Target target;
  target.bytes_ = [&sink](const std::string& body) -> Status {
    sink.append(body);
    return Ok();
  };
  return target;
}

Target Target::Bytes(std::ostream& sink) {
  Target target;
  target.bytes_ = [&sink](const std::string& body) -> Status {
    sink.write(body.data(), static_cast<std::streamsize>(body.size()));
    sink.flush();
    if (!sink) return Error("writing response body: write error");
    return Ok();
  };
  return target;
}

std::string ErrorResponse::Text() const {
  return fmt::format("Error response from server. Status code: {}; message: {}", StatusCode,
                     ShownErrorBody(Message, Cut));
}

Error ErrEmptyResponseBody() { return Error(kEmptyResponseBodyText, ErrorKind::Decode); }

Client::Client(std::shared_ptr<HTTPClient> httpClient, Header defaultHeader)
    : httpClient_(std::move(httpClient)), defaultHeader_(std::move(defaultHeader)) {}

HTTPClient& Client::httpClient() const { return httpClient_ ? *httpClient_ : DefaultHTTPClient(); }

Result<HTTPRequest> Client::Prepare(const Request& request) const {
  auto built = request.Build();
  if (!built.ok()) return built.error();
  HTTPRequest& http = *built;
  for (const auto& [name, values] : defaultHeader_) {
    if (!http.header.count(name)) http.header[name] = values;
  }
  if (!HasHeader(http.header, "Accept")) SetHeader(http.header, "Accept", "application/json");
  if (!HasHeader(http.header, "Content-Type"))
    SetHeader(http.header, "Content-Type", "application/json");
  return built;
}

DoResult Client::Do(const Request& request, const Target& success, const Target& error) const {
  auto prepared = Prepare(request);
  if (!prepared.ok()) return failed(DoResult{}, Failure::kBuild, prepared.error());
  return Send(std::move(*prepared), success, error);
}

DoResult Client::Send(HTTPRequest http, const Target& success, const Target& error) const {
  DoResult result;
  auto sent = httpClient().Do(std::move(http));
  if (!sent.ok()) return failed(std::move(result), Failure::kTransport, sent.error());
  result.response = std::move(*sent);
  const HTTPResponse& response = *result.response;
  if (response.refused) {
    return failed(std::move(result), Failure::kBodyLimit, Error(*response.refused));
  }

  if (response.statusCode < 200 || response.statusCode > 299) {
    // Anything but the error record is reported as the raw body below.
    if (!response.body.empty() && error.decode_ && error.decode_(response.body, true).ok()) {
      return result;
    }
    rest::ErrorResponse errorResponse{response.statusCode, response.body, response.bodyCut};
    result.errorResponse = errorResponse;
    Error refused(errorResponse.Text(), ErrorKind::HTTPStatus);
    if (response.retryAfterRefused) refused.cause = RetryAfterWords(*response.retryAfterRefused);
    return failed(std::move(result), Failure::kErrorResponse, std::move(refused));
  }

  if (success.empty()) return result;
  if (success.bytes_) {
    Status copied = success.bytes_(response.body);
    if (!copied.ok()) return failed(std::move(result), Failure::kSink, copied.error());
    return result;
  }
  if (sdk::OnlyOf(response.body, " \t\r\n")) {
    return failed(std::move(result), Failure::kEmptyResponseBody, ErrEmptyResponseBody());
  }
  // One JSON value; what follows it is not looked at.
  if (Status decoded = success.decode_(response.body, false); !decoded.ok()) {
    return failed(std::move(result), Failure::kDecode,
                  Error(decoded.error().Text(), ErrorKind::Decode));
  }
  return result;
}

}  // namespace sdk::rest
