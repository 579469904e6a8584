/*
 * Turns a request description into one HTTP exchange and routes the answer's body to the caller's
 * target. Do chains Prepare, which builds the request and fills in missing headers, and Send,
 * which performs the exchange and then sorts the outcome by refusal, status and kind of target. A
 * failing step goes through failed(), which stamps the step and the error on the result while
 * keeping the response obtained so far. Streamed bodies are read through WatchedBody, whose notes
 * let Send tell a broken transfer or a blank body from a decode error.
 */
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

// The body as its reader pulls it, noting what the reader cannot tell the
// client: whether anything but blanks came, and whether the body itself
// broke off (a failed transfer, the size limit).
class WatchedBody final : public sdk::ByteSource {
 public:
  explicit WatchedBody(sdk::ByteSource& body) : body_(body) {}

  // Passes each piece or error through unchanged. Scanning for text stops at the first non-blank
  // piece: after " \n" sawText_ is still false, after "{" it is true and later pieces are not
  // looked at.
  Result<std::string_view> Next() override {
    Result<std::string_view> piece = body_.Next();
    if (!piece.ok()) {
      failure_ = piece.error();
    } else if (piece->empty()) {
      ended_ = true;
    } else if (!sawText_) {
      sawText_ = !sdk::OnlyOf(*piece, " \t\r\n");
    }
    return piece;
  }
  std::size_t SizeHint() const override { return body_.SizeHint(); }

  const std::optional<Error>& failure() const { return failure_; }
  // Needs the end to have been seen: a reader that gave up after some leading blanks has not shown
  // the body to be blank.
  bool blankToTheEnd() const { return ended_ && !sawText_; }
  bool ended() const { return ended_ || failure_.has_value(); }

 private:
  // Borrowed, so the source must outlive this wrapper.
  sdk::ByteSource& body_;
  std::optional<Error> failure_;
  bool ended_ = false;
  bool sawText_ = false;
};

// Reads what follows a decoded value, so the connection can serve the
// next request; more than a little of it is not worth waiting for (the
// stream is then dropped, and its connection with it).
void drain(WatchedBody& body) {
  constexpr std::size_t kMostDrained = 64 * 1024;
  // The total is checked before each pull, so the last piece may overshoot: at 60 KiB a further 10
  // KiB piece is still read, and the loop stops at 70 KiB.
  for (std::size_t drained = 0; !body.ended() && drained <= kMostDrained;) {
    Result<std::string_view> piece = body.Next();
    // Ignored on purpose: the value is already decoded, so a break in the remainder does not fail
    // the request.
    if (!piece.ok()) return;
    drained += piece->size();
  }
}

}  // namespace

// Holds a reference to the sink, which must outlive the target; the body is added after whatever
// the sink already contains.
Target Target::Bytes(std::string& sink) {
  Target target;
  target.bytes_ = [&sink](const std::string& body) -> Status {
    sink.append(body);
    return Ok();
  };
  return target;
}

Target Target::Stream(std::function<Status(sdk::ByteSource&)> read) {
  Target target;
  target.stream_ = std::move(read);
  return target;
}

Target Target::Bytes(std::ostream& sink) {
  Target target;
  target.bytes_ = [&sink](const std::string& body) -> Status {
    sink.write(body.data(), static_cast<std::streamsize>(body.size()));
    // Flushed before the state is tested, so that an error held back by buffering is reported
    // here.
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
    // A header the request already has keeps its own values; the default's are not merged into it.
    if (!http.header.count(name)) http.header[name] = values;
  }
  // Runs after the defaults are merged, so a client-wide Accept or Content-Type wins over
  // "application/json".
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
  http.streamSuccessBody = static_cast<bool>(success.stream_);
  // Copied because the request is moved into the transport, while a stream breaking later still
  // has to be reported with its method and URL.
  const std::string method = http.method;
  const std::string url = http.url;
  auto sent = httpClient().Do(std::move(http));
  if (!sent.ok()) return failed(std::move(result), Failure::kTransport, sent.error());
  result.response = std::move(*sent);
  const HTTPResponse& response = *result.response;
  // Checked ahead of the status, so a refused body reaches neither target.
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

  // Without a target a 2xx answer succeeds whatever its body, even an empty one.
  if (success.empty()) return result;
  if (success.stream_) {
    // The body arrives while it is read; a transport that had it whole
    // (a fake, a small answer) serves it as one piece.
    std::shared_ptr<BodyStream> stream = std::move(result.response->bodyStream);
    // Views the body inside `result`, so `result` must not be moved before reading is over.
    sdk::TextSource whole(response.body);
    WatchedBody body(stream ? static_cast<sdk::ByteSource&>(*stream) : whole);
    Status read = success.stream_(body);
    if (read.ok()) {
      drain(body);
      return result;
    }
    // The body's own failure comes before the reader's error, which may be no more than a
    // complaint about input that stopped short.
    if (const auto& broken = body.failure()) {
      if (stream && stream->Refused()) {
        return failed(std::move(result), Failure::kBodyLimit, *broken);
      }
      return failed(std::move(result), Failure::kTransport, TransportFailure(method, url, *broken));
    }
    if (body.blankToTheEnd()) {
      return failed(std::move(result), Failure::kEmptyResponseBody, ErrEmptyResponseBody());
    }
    return failed(std::move(result), Failure::kDecode, read.error());
  }
  if (success.bytes_) {
    Status copied = success.bytes_(response.body);
    if (!copied.ok()) return failed(std::move(result), Failure::kSink, copied.error());
    return result;
  }
  // Tested before decoding, so "" or " \n" is reported as an empty body instead of a JSON error.
  if (sdk::OnlyOf(response.body, " \t\r\n")) {
    return failed(std::move(result), Failure::kEmptyResponseBody, ErrEmptyResponseBody());
  }
  // One JSON value; what follows it is not looked at.
  if (Status decoded = success.decode_(response.body, false); !decoded.ok()) {
    // Keeps only the text of the decoder's error and gives it the Decode kind; a stream reader's
    // error above is passed on as it is.
    return failed(std::move(result), Failure::kDecode,
                  Error(decoded.error().Text(), ErrorKind::Decode));
  }
  return result;
}

}  // namespace sdk::rest
