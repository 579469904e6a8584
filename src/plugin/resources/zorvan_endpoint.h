// ZorvanEndpoint: the client of the container service.
//
// One client per command, made from the plug-in context by GetZorvanEndpoint.
// Every operation goes through makeRequest, which
// - checks the identity token locally and refreshes it through the context
//   when it has expired (then waits one second so that the new token's issue
//   time has passed at the service);
// - sends the fixed header set of newRequest;
// - turns a service error body (one with an "incidentID") into an error whose
//   text is that body as compact JSON, for the failure renderer to decode;
// - writes request and response dumps to the trace with the Authorization,
//   refresh-token and infrastructure API key values masked.
// Errors of makeRequest:
//   token expired, refresh failed  "Login token is expired. Please update tokens
//                                   using 'vk login' and try again"
//   service error body             the body as compact JSON
//   network or TLS failure         "unable to connect to <url>"
//   error status, non-JSON body    the REST client's "Error response from
//                                   server. Status code: ...; message: ..."
//   error status, other JSON body  "Received unexpected response code: <code>"
//   2xx, empty body, record wanted "empty response body"
// Names and IDs given by the user go into request paths as single
// percent-encoded segments (service_path.h); "." and ".." are refused before
// any request is sent.
//
// The service's operations, one interface per resource, are built on it in
// zorvan_operations.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "sdk/base/result.h"
#include "sdk/json/each_element.h"
#include "sdk/json/json_decoder.h"
#include "sdk/json/value.h"
#include "sdk/json/value_codec.h"
#include "sdk/json/value_parser.h"
#include "sdk/rest/client.h"
#include "sdk/rest/request.h"

namespace sdk::plugin {
class PluginContext;
}

namespace cs::resources {

inline constexpr const char* kLoginTokenExpired =
    "Login token is expired. Please update tokens using 'vk login' and try again";

// Where makeRequest puts a JSON success body: nowhere, or into one record
// (a record of the model, a list of them, a list of strings or any JSON
// value, sdk::json::Value).
class ResponseRecord {
 public:
  ResponseRecord() = default;

  // `only`, when given, limits the fields of the records filled (and must
  // outlive the decode).
  template <typename T>
  static ResponseRecord Of(T& record, const sdk::json::FieldSet* only = nullptr) {
    ResponseRecord target;
    target.decode_ = [&record, only](sdk::ByteSource& body) {
      return model::DecodeFrom(body, record, only);
    };
    target.encode_ = [&record] {
      if constexpr (std::is_same_v<T, sdk::json::Value>) {
        // Any value is traced with its members sorted by name.
        return sdk::json::ParseValue(sdk::json::DumpValue(record, -1, sdk::json::KeyOrder::kSorted))
            .value();
      } else {
        return sdk::json::ToValue(record);
      }
    };
    return target;
  }

  // The elements of a list answer, handed to `each` one by one as they
  // are decoded (each_element.h); there is no record to encode.
  template <typename E>
  static ResponseRecord Each(sdk::json::EachElement<E>& each, const sdk::json::FieldSet* only) {
    ResponseRecord target;
    target.decode_ = [&each, only](sdk::ByteSource& body) {
      return sdk::json::DecodeEachFrom(body, each, only);
    };
    return target;
  }

  bool empty() const { return !decode_; }
  // Decodes a body, as it arrives, into the record.
  sdk::Status Decode(sdk::ByteSource& body) const { return decode_(body); }
  // The record as JSON; null when there is none.
  sdk::json::Value Encode() const { return encode_ ? encode_() : sdk::json::Value(); }

 private:
  std::function<sdk::Status(sdk::ByteSource&)> decode_;
  std::function<sdk::json::Value()> encode_;
};

// Which headers a request carries: the service's full set, or the four of
// a kube configuration download.
enum class HeaderSet { kService, kDownload };

// A request body: nothing, or JSON text (model::Encode(record)).
using RequestBody = std::optional<std::string>;

// Who a client's requests are made for and where they go.
struct EndpointIdentity {
  // Identity access token with its type prefix ("Bearer <jwt>").
  std::string AccessToken{};
  // Service endpoint, "/" and API version ("https://containers.../v1").
  std::string BaseURL{};
  std::string AccountID{};
  std::string SpaceID{};  // may be empty
  std::string RefreshToken{};
  // Infrastructure credentials, sent only when non-empty.
  std::string IronleafUsername{};
  std::string IronleafAPIKey{};
};

class ZorvanEndpoint {
 public:
  // `context` (not owned, may be null in tests) gives the region and the
  // token refresh.
  explicit ZorvanEndpoint(EndpointIdentity identity = {},
                          sdk::plugin::PluginContext* context = nullptr);
  ~ZorvanEndpoint();
  ZorvanEndpoint(ZorvanEndpoint&&) noexcept;
  ZorvanEndpoint& operator=(ZorvanEndpoint&&) noexcept;

  // The identity as it is now: a refresh replaces the access token.
  const EndpointIdentity& Identity() const { return identity_; }
  const std::string& BaseURL() const { return identity_.BaseURL; }
  sdk::plugin::PluginContext* Context() const { return context_; }

  // The generic request: `path` (starting with "/") is appended to BaseURL.
  sdk::Status makeRequest(std::string_view method, std::string_view path, const RequestBody& body,
                          const ResponseRecord& result);
  // A request with the standard headers, in this order: Authorization,
  // X-Auth-Refresh-Token, X-Auth-Resource-Account, X-Auth-Resource-Space
  // (when non-empty), X-Region, Accept, Content-Type, X-Auth-Ironleaf-Username
  // and X-Auth-Ironleaf-Apikey (each when non-empty). The download set is
  // the first three and X-Region only.
  sdk::rest::Request newRequest(std::string_view method, std::string_view path,
                                const RequestBody& body,
                                HeaderSet headers = HeaderSet::kService) const;
  // The REST client over the service transport, created on first use.
  sdk::rest::Client& client();
  // Refreshes the identity token through the context when it has expired.
  sdk::Status refreshTokensIfNeeded();

 private:
  EndpointIdentity identity_;
  sdk::plugin::PluginContext* context_ = nullptr;
  std::unique_ptr<sdk::rest::Client> restClient_;
};

// A client for the context's tokens, account, space and configured endpoint,
// with the given infrastructure credentials (usually empty).
ZorvanEndpoint GetZorvanEndpoint(sdk::plugin::PluginContext& context,
                                 const std::string& ironleafUsername = "",
                                 const std::string& ironleafAPIKey = "");

// The region for the X-Region header: "us-east" or "ap-north" when the base
// URL is on that regional endpoint, else the host's region name.
std::string getRegion(std::string_view baseURL, sdk::plugin::PluginContext& context);
// The same decision over the two regional service URLs: "us-east", "ap-north"
// or "" (neither). An empty regional URL matches no base URL.
std::string RegionOfServiceURL(std::string_view baseURL, std::string_view usEastURL,
                               std::string_view apNorthURL);

// `value` as compact JSON (invalid UTF-8 written as U+FFFD).
sdk::Result<std::string> PrintJSON(const sdk::json::Value& value);

}  // namespace cs::resources
