// Request: a chainable description of one REST request, and its Build into
// an HTTPRequest.
//
//   auto request = NewRequest(url).Method("POST").Set("Authorization", auth)
//                      .Field("grant_type", "refresh_token");
//
// Body rules of Build, first match wins:
// - files present: a multipart/form-data body; files first (by field name,
//   then in the order added), then every form field as a plain part;
// - no form fields: the custom body; nothing, text and bytes are sent as
//   they are, a stream as read, a JSON value or record as compact JSON
//   (sdk/json; broken UTF-8 in its strings is written as U+FFFD);
// - form fields: an application/x-www-form-urlencoded body.
// Headers set on the request win over the Content-Type chosen by the body.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "sdk/base/result.h"
#include "sdk/json/codec.h"
#include "sdk/json/value.h"
#include "sdk/rest/header.h"
#include "sdk/rest/http_client.h"
#include "sdk/rest/url.h"

namespace sdk::rest {

// One file of a multipart body. `Content` may be null (an empty part); a
// file stream is closed once the body has been built.
struct File {
  std::string Name;
  std::shared_ptr<std::istream> Content;
  std::string Type;  // "application/octet-stream" when empty
};

class Request {
 public:
  explicit Request(std::string url);

  Request& Method(std::string method);
  // Header operations canonicalise the name.
  Request& Add(std::string_view name, std::string value);
  Request& Set(std::string_view name, std::string value);
  Request& Query(std::string name, std::string value);
  Request& Field(std::string name, std::string value);
  Request& File(std::string field, rest::File file);

  // Bodies sent as they are.
  Request& Body(std::string text);
  Request& Body(const char* text) { return Body(std::string(text)); }
  Request& Body(std::vector<std::uint8_t> bytes);
  Request& Body(std::shared_ptr<std::istream> stream);
  // A JSON value, encoded by Build.
  Request& Body(sdk::json::Value value);
  // A record of the JSON layer (one with a RecordTypeOf), as JSON.
  template <typename T>
  requires requires(const T* record) { RecordTypeOf(record); }
  Request& Body(const T& record) {
    std::ostringstream text;
    sdk::json::Write(text, record);
    return Body(text.str());
  }

  // The HTTP request this description stands for, or why there is none.
  // Encodes the body afresh on every call (a stream is read only once).
  Result<HTTPRequest> Build() const;

  const std::string& method() const { return method_; }
  const std::string& url() const { return rawUrl_; }
  const Header& header() const { return header_; }
  const QueryValues& queryParams() const { return queryParams_; }
  const QueryValues& formParams() const { return formParams_; }

 private:
  using BodyValue = std::variant<std::monostate, std::string, std::vector<std::uint8_t>,
                                 std::shared_ptr<std::istream>, sdk::json::Value>;

  Result<std::string> buildURL() const;
  Result<std::string> customBody() const;
  Result<std::string> multipartBody(Header& header) const;

  std::string method_ = "GET";
  std::string rawUrl_;
  Header header_;
  QueryValues queryParams_;
  QueryValues formParams_;
  std::map<std::string, std::vector<rest::File>> files_;
  BodyValue body_;
};

// A GET request for `url` with no headers, parameters or body.
Request NewRequest(std::string url);

}  // namespace sdk::rest
