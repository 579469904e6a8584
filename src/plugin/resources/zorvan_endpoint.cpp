#include "plugin/resources/zorvan_endpoint.h"

#include <fmt/format.h>

#include <chrono>

#include "build_settings.h"
#include "plugin/resources/cause_line.h"
#include "plugin/resources/endpoint_settings.h"
#include "plugin/resources/jwt_claims.h"
#include "plugin/resources/sanitize.h"
#include "plugin/resources/service_transport.h"
#include "sdk/base/clock.h"
#include "sdk/base/rfc3339.h"
#include "sdk/base/text_parsing.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/curl_transport.h"
#include "sdk/rest/failure_cause.h"
#include "sdk/rest/http_client.h"
#include "sdk/rest/url.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"
#include "sdk/trace/logger.h"

namespace cs::resources {

namespace {

using Clock = std::chrono::system_clock;

// A trace heading in the header colour. The trace is written past the UI,
// so it is rendered here.
std::string traceHeading(std::string_view text) {
  return sdk::terminal::Render(sdk::terminal::HeaderColor(text));
}

// A header value on one line, so that masking a line masks all of it (the
// transport refuses such values anyway).
std::string oneLine(std::string value) {
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return value;
}

std::string dumpHeaders(const sdk::rest::Header& header) {
  std::string out;
  for (const auto& [name, values] : header) {
    for (const auto& value : values) out += fmt::format("{}: {}\r\n", name, oneLine(value));
  }
  return out;
}

// Request line and head in HTTP/1.1 wire form, without the body.
std::string dumpRequest(const sdk::rest::HTTPRequest& request) {
  const sdk::rest::URL url = sdk::rest::ParseURL(request.url);
  std::string out =
      fmt::format("{} {} HTTP/1.1\r\nHost: {}\r\n", request.method, url.target, url.host);
  out += dumpHeaders(request.header);
  out += "\r\n";
  return out;
}

std::string dumpResponse(const sdk::rest::HTTPResponse& response) {
  std::string out =
      fmt::format("{} {}\r\n", response.proto.empty() ? "HTTP/1.1" : response.proto,
                  response.status.empty() ? std::to_string(response.statusCode) : response.status);
  out += dumpHeaders(response.header);
  out += "\r\n";
  return out;
}

// A short description of a response for failure traces.
std::string describe(const std::optional<sdk::rest::HTTPResponse>& response) {
  if (!response) return "<nil>";
  return fmt::format("&{{Status:{} StatusCode:{} Proto:{} ContentLength:{}}}", response->status,
                     response->statusCode, response->proto, response->body.size());
}

std::string_view failureName(sdk::rest::Failure failure) {
  switch (failure) {
    case sdk::rest::Failure::kNone:
      return "none";
    case sdk::rest::Failure::kBuild:
      return "build";
    case sdk::rest::Failure::kTransport:
      return "transport";
    case sdk::rest::Failure::kErrorResponse:
      return "error response";
    case sdk::rest::Failure::kEmptyResponseBody:
      return "empty response body";
    case sdk::rest::Failure::kDecode:
      return "decode";
    case sdk::rest::Failure::kBodyLimit:
      return "body limit";
    case sdk::rest::Failure::kSink:
      return "sink";
  }
  return "unknown";
}

}  // namespace

ZorvanEndpoint::ZorvanEndpoint(EndpointIdentity identity, sdk::plugin::PluginContext* context)
    : identity_(std::move(identity)), context_(context) {}
ZorvanEndpoint::~ZorvanEndpoint() = default;
ZorvanEndpoint::ZorvanEndpoint(ZorvanEndpoint&&) noexcept = default;
ZorvanEndpoint& ZorvanEndpoint::operator=(ZorvanEndpoint&&) noexcept = default;

sdk::rest::Client& ZorvanEndpoint::client() {
  if (!restClient_) {
    auto transport =
        std::make_shared<sdk::rest::CurlTransport>(ServiceTransportOptions(GetResourceTimeout()));
    auto http = std::make_shared<sdk::rest::HTTPClient>(std::move(transport),
                                                        OverallRequestLimit(GetResourceTimeout()));
    http->SetRetryPolicy(ServiceRetryPolicy());
    restClient_ = std::make_unique<sdk::rest::Client>(std::move(http), sdk::rest::Header{});
  }
  return *restClient_;
}

sdk::rest::Request ZorvanEndpoint::newRequest(std::string_view method, std::string_view path,
                                              const RequestBody& body, HeaderSet headers) const {
  const EndpointIdentity& id = identity_;
  auto request = sdk::rest::NewRequest(id.BaseURL + std::string(path));
  request.Method(std::string(method));
  request.Set("Authorization", id.AccessToken);
  request.Set("X-Auth-Refresh-Token", id.RefreshToken);
  request.Set("X-Auth-Resource-Account", id.AccountID);
  const std::string region = context_ ? getRegion(id.BaseURL, *context_) : "";
  if (headers == HeaderSet::kDownload) {
    request.Set("X-Region", region);
    return request;
  }
  if (!id.SpaceID.empty()) request.Set("X-Auth-Resource-Space", id.SpaceID);
  request.Set("X-Region", region);
  request.Set("Accept", "application/json");
  request.Set("Content-Type", "application/json");
  if (!id.IronleafUsername.empty()) request.Set("X-Auth-Ironleaf-Username", id.IronleafUsername);
  if (!id.IronleafAPIKey.empty()) request.Set("X-Auth-Ironleaf-APIKey", id.IronleafAPIKey);
  // Records are written by the model (key order, omit-empty rules), which
  // never fails, so the body goes out as ready text.
  if (body) request.Body(*body);
  return request;
}

sdk::Status ZorvanEndpoint::refreshTokensIfNeeded() {
  auto& log = sdk::trace::Logger();
  log.Println("Validating IAM token locally");
  if (!context_) return sdk::Ok();
  auto claims = parseJWTToken(context_->IAMToken());
  if (!claims.ok()) return sdk::Ok();
  auto now =
      std::chrono::duration_cast<std::chrono::seconds>(sdk::ProcessClock().Now().time_since_epoch())
          .count();
  if (!IsTokenInvalidAt(*claims, now)) return sdk::Ok();

  log.Println("The IAM token is expired, attempting to refresh");
  auto refreshed = context_->RefreshIAMToken();
  if (!refreshed.ok()) {
    log.Println("Failed to refresh IAM token");
    return sdk::Error(kLoginTokenExpired);
  }
  log.Printf("Updated IAM token successfully, new token is: {}", kPrivateDataHidden);
  log.Println("Sleeping for a moment to allow token issue time to become valid");
  identity_.AccessToken = *refreshed;
  sdk::ProcessClock().Sleep(std::chrono::seconds(1));
  return sdk::Ok();
}

sdk::Status ZorvanEndpoint::makeRequest(std::string_view method, std::string_view path,
                                        const RequestBody& body, const ResponseRecord& result) {
  if (auto checked = refreshTokensIfNeeded(); !checked) return checked;
  auto& log = sdk::trace::Logger();
  const std::string url = identity_.BaseURL + std::string(path);

  auto start = sdk::ProcessClock().Now();
  auto request = newRequest(method, path, body);
  log.Printf("Request URL {} {}{}", method, identity_.BaseURL, path);

  auto built = client().Prepare(request);
  if (!built.ok()) {
    log.Printf("An error occurred while building request:\n{}\n", built.error().message);
    return built.error();
  }
  if (log.Enabled()) {
    log.Printf("\n{} [{}]\n{}\n", traceHeading("REQUEST:"), sdk::FormatRFC3339(start),
               Sanitize(dumpRequest(*built)));
  }

  // A success body is decoded as it arrives (one JSON value from its
  // start; what follows is not looked at), an error status's body once,
  // whole, into the service's error record.
  sdk::rest::Target success;
  if (!result.empty()) {
    success =
        sdk::rest::Target::Stream([&result](sdk::ByteSource& body) { return result.Decode(body); });
  }
  auto answer = client().Send(std::move(*built), success);
  auto end = sdk::ProcessClock().Now();
  // An answer that asked for a longer wait than is waited says so after
  // the failure's own text (a service error record: after the record).
  const std::string waitLine = answer.response ? RetryAfterLine(*answer.response) : "";

  // An error status whose body is JSON is the service's answer, not a
  // failure of the exchange: a service error when it names an incident.
  bool errorBodyIsJSON = false;
  if (answer.failure == sdk::rest::Failure::kErrorResponse && !answer.response->body.empty()) {
    model::ErrorResponse errorRecord;
    const model::ErrorBody read = model::DecodeErrorBody(answer.response->body, errorRecord);
    if (read == model::ErrorBody::kRecord && !errorRecord.IncidentID.empty()) {
      log.Printf("Request failed with response: {}", describe(answer.response));
      sdk::Error service =
          model::ServiceErrorValue(std::move(errorRecord), answer.response->statusCode);
      // The failure report shows the record, then the wait a busy service
      // asked for.
      if (answer.response->retryAfterRefused) {
        service.cause = sdk::rest::RetryAfterWords(*answer.response->retryAfterRefused);
      }
      return service;
    }
    errorBodyIsJSON = read != model::ErrorBody::kNotTheRecord;
  }
  // A failed Do, or a success body that does not fill the record.
  const auto failed = [&](const sdk::Error& error, sdk::rest::Failure failure) -> sdk::Status {
    log.Println("err", error.message);
    if (failure == sdk::rest::Failure::kTransport) {
      // The transport's own kind (time-out, TLS) stays; anything else is a
      // connection that could not be made.
      const auto kind =
          error.Kind() == sdk::ErrorKind::Other ? sdk::ErrorKind::Connection : error.Kind();
      sdk::Error unreachable(
          WithLine(fmt::format("unable to connect to {}", url), CauseLine(error)), kind);
      unreachable.cause = error.cause;
      return unreachable;
    }
    if (failure == sdk::rest::Failure::kErrorResponse) {
      return sdk::Error(WithLine(error.Text(), waitLine), error.Kind());
    }
    log.Printf("Request failed with error: {{failure: {}, message: {:?}}}, {}",
               failureName(failure), error.message, describe(answer.response));
    return error;
  };
  if (!answer.ok() && !errorBodyIsJSON) return failed(answer.error(), answer.failure);
  const auto& response = *answer.response;
  if (response.statusCode > 299) {
    log.Printf("Request responded with unexpected return code {}: {}", response.statusCode,
               describe(answer.response));
    return sdk::Error(
        WithLine(fmt::format("Received unexpected response code: {}", response.statusCode),
                 waitLine),
        sdk::ErrorKind::HTTPStatus);
  }

  // The dumps cost a quarter of a large listing's time: made only for a trace.
  if (!log.Enabled()) return sdk::Ok();
  std::string head = dumpResponse(response);
  sdk::json::Value traced = result.Encode();
  MaskSecretFields(traced);
  std::string json = sdk::json::DumpValue(traced, 4);
  auto elapsed = std::chrono::duration<double, std::milli>(end - start).count();
  log.Printf("\n{} [{}] {} {:.0f}ms\n{}\n{}\n{}\n\n", traceHeading("RESPONSE:"),
             sdk::FormatRFC3339(end), traceHeading("Elapsed:"), elapsed, Sanitize(head),
             traceHeading("Body:"), json);
  return sdk::Ok();
}

ZorvanEndpoint GetZorvanEndpoint(sdk::plugin::PluginContext& context,
                                 const std::string& ironleafUsername,
                                 const std::string& ironleafAPIKey) {
  return ZorvanEndpoint({.AccessToken = context.IAMToken(),
                         .BaseURL = GetZorvanAPIBaseURL(context.PluginConfig()),
                         .AccountID = context.Account().GUID,
                         .SpaceID = context.CurrentSpace().GUID,
                         .RefreshToken = context.IAMRefreshToken(),
                         .IronleafUsername = ironleafUsername,
                         .IronleafAPIKey = ironleafAPIKey},
                        &context);
}

std::string RegionOfServiceURL(std::string_view baseURL, std::string_view usEastURL,
                               std::string_view apNorthURL) {
  // A regional service URL left empty in the build settings names no host,
  // and an empty host would be found in every URL.
  const auto isServiceOf = [&](std::string_view serviceURL) {
    const std::string host = sdk::rest::ParseURL(serviceURL).host;
    return !host.empty() && baseURL.find(host) != std::string_view::npos;
  };
  if (isServiceOf(usEastURL)) return "us-east";
  if (isServiceOf(apNorthURL)) return "ap-north";
  return "";
}

std::string getRegion(std::string_view baseURL, sdk::plugin::PluginContext& context) {
  std::string region =
      RegionOfServiceURL(baseURL, settings::ServiceURLUSEast, settings::ServiceURLAPNorth);
  return region.empty() ? context.Region().Name : region;
}

sdk::Result<std::string> PrintJSON(const sdk::json::Value& value) {
  return sdk::json::DumpValue(value);
}

}  // namespace cs::resources
