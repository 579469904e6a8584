#include "sdk/rest/client.h"

#include <fmt/format.h>

#include <sstream>

namespace sdk::rest {

namespace {

bool onlyWhitespace(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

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

Error ErrEmptyResponseBody() { return Error(kEmptyResponseBodyText); }

Client::Client(std::shared_ptr<HTTPClient> httpClient, Header defaultHeader)
    : httpClient_(std::move(httpClient)), defaultHeader_(std::move(defaultHeader)) {}

HTTPClient& Client::httpClient() const { return httpClient_ ? *httpClient_ : DefaultHTTPClient(); }

DoResult Client::Do(const Request& request, const Target& success, const Target& error) const {
  DoResult result;
  auto built = request.Build();
  if (!built.ok()) return failed(std::move(result), Failure::kBuild, built.error());
  HTTPRequest& http = *built;
  for (const auto& [name, values] : defaultHeader_) {
    if (!http.header.count(name)) http.header[name] = values;
  }
  if (!HasHeader(http.header, "Accept")) SetHeader(http.header, "Accept", "application/json");
  if (!HasHeader(http.header, "Content-Type"))
    SetHeader(http.header, "Content-Type", "application/json");

  auto sent = httpClient().Do(std::move(http));
  if (!sent.ok()) return failed(std::move(result), Failure::kTransport, sent.error());
  result.response = std::move(*sent);
  const HTTPResponse& response = *result.response;
  if (response.refused) {
    return failed(std::move(result), Failure::kBodyLimit, Error(*response.refused));
  }

  if (response.statusCode < 200 || response.statusCode > 299) {
    if (!response.body.empty() && error.decode_) {
      try {
        error.decode_(nlohmann::json::parse(response.body));
        return result;
      } catch (const nlohmann::json::exception&) {
        // Not the error record: reported as the raw body below.
      }
    }
    rest::ErrorResponse errorResponse{response.statusCode, response.body, response.bodyCut};
    result.errorResponse = errorResponse;
    return failed(std::move(result), Failure::kErrorResponse, Error(errorResponse.Text()));
  }

  if (success.empty()) return result;
  if (success.bytes_) {
    Status copied = success.bytes_(response.body);
    if (!copied.ok()) return failed(std::move(result), Failure::kSink, copied.error());
    return result;
  }
  if (onlyWhitespace(response.body)) {
    return failed(std::move(result), Failure::kEmptyResponseBody, ErrEmptyResponseBody());
  }
  try {
    // One JSON value; what follows it is not looked at.
    std::istringstream stream(response.body);
    nlohmann::json value;
    stream >> value;
    success.decode_(value);
  } catch (const nlohmann::json::exception& e) {
    return failed(std::move(result), Failure::kDecode, Error(e.what()));
  }
  return result;
}

}  // namespace sdk::rest
