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
//   they are, a stream as read, anything else as JSON ("Invalid JSON
//   request: <reason>" when it cannot be encoded);
// - form fields: an application/x-www-form-urlencoded body.
// Headers set on the request win over the Content-Type chosen by the body.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "sdk/base/result.h"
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
  Request& Body(nlohmann::json value);
  // Any record with a JSON conversion.
  template <typename T>
  requires(!std::is_convertible_v<const T&, std::string_view> &&
           !std::is_convertible_v<const T&, std::shared_ptr<std::istream>> &&
           !std::is_same_v<T, std::vector<std::uint8_t>> &&
           !std::is_same_v<T, nlohmann::json>) Request& Body(const T& record) {
    try {
      return Body(nlohmann::json(record));
    } catch (const nlohmann::json::exception& e) {
      body_ = EncodingFailure{e.what()};
      return *this;
    }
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
  struct EncodingFailure {
    std::string reason;
  };
  using BodyValue = std::variant<std::monostate, std::string, std::vector<std::uint8_t>,
                                 std::shared_ptr<std::istream>, nlohmann::json, EncodingFailure>;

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
