/*
 * Collects the parts of a request through chained setters and turns them into an HTTPRequest in
 * Build. The setters only store, so a bad URL or an unreadable stream shows up in Build, which
 * makes the URL first, then the body by one of three routes, and merges the headers last. Build is
 * const yet reads the streams it was given to their end, so a request holding streams should be
 * built once.
 */
#include "sdk/rest/request.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace sdk::rest {

namespace {

// Backslash and double quote escaped for a quoted-string parameter.
std::string escapeQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The backslash is escaped as well, so a name ending in one cannot cancel the closing quote;
    // a"b becomes a\"b.
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string randomBoundary() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::string out;
  out.reserve(60);
  // Each word supplies its low 16 bits as four hex digits, low byte first: 0x1a2b gives "2b1a".
  // Fifteen words make the 60 characters reserved above, within the 70 that multipart allows for a
  // boundary.
  for (int i = 0; i < 15; ++i) {
    auto word = static_cast<std::uint32_t>(device());
    for (int j = 0; j < 2; ++j) {
      out += kHex[(word >> 4) & 0x0f];
      out += kHex[word & 0x0f];
      word >>= 8;
    }
  }
  return out;
}

Result<std::string> readAll(std::istream& stream) {
  // Reading starts at the stream's current position, not its beginning.
  std::string data{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (stream.bad()) return Error("read error");
  return data;
}

void closeIfFile(std::istream* stream) {
  // The cast yields null for a null pointer or another kind of stream, so parts without content
  // and in-memory streams pass through untouched.
  if (auto* file = dynamic_cast<std::ifstream*>(stream)) file->close();
  if (auto* file = dynamic_cast<std::fstream*>(stream)) file->close();
}

}  // namespace

Request::Request(std::string url) : rawUrl_(std::move(url)) {}

Request NewRequest(std::string url) { return Request(std::move(url)); }

Request& Request::Method(std::string method) {
  method_ = std::move(method);
  return *this;
}

Request& Request::Add(std::string_view name, std::string value) {
  AddHeader(header_, name, std::move(value));
  return *this;
}

Request& Request::Set(std::string_view name, std::string value) {
  SetHeader(header_, name, std::move(value));
  return *this;
}

Request& Request::Query(std::string name, std::string value) {
  // Repeated names collect values instead of replacing them; Field and File do the same.
  queryParams_[std::move(name)].push_back(std::move(value));
  return *this;
}

Request& Request::Field(std::string name, std::string value) {
  formParams_[std::move(name)].push_back(std::move(value));
  return *this;
}

Request& Request::File(std::string field, rest::File file) {
  files_[std::move(field)].push_back(std::move(file));
  return *this;
}

// The variant holds one body at a time, so each Body overload replaces whatever an earlier call
// stored.
Request& Request::Body(std::string text) {
  body_ = std::move(text);
  return *this;
}

Request& Request::Body(std::vector<std::uint8_t> bytes) {
  body_ = std::move(bytes);
  return *this;
}

Request& Request::Body(std::shared_ptr<std::istream> stream) {
  body_ = std::move(stream);
  return *this;
}

Request& Request::Body(sdk::json::Value value) {
  body_ = std::move(value);
  return *this;
}

Result<std::string> Request::buildURL() const {
  // With nothing to add, the URL is returned unparsed, keeping its query byte for byte and leaving
  // its syntax unchecked here.
  if (rawUrl_.empty() || queryParams_.empty()) return rawUrl_;
  auto parts = SplitURL(rawUrl_);
  if (!parts.ok()) return parts.error();
  // The URL's own query is decoded, merged and encoded again, so names come out sorted and
  // undecodable pairs drop out: "?b=2&a=1" with Query("a", "3") becomes "?a=1&a=3&b=2".
  QueryValues query = ParseQuery(parts->query);
  for (const auto& [name, values] : queryParams_) {
    auto& target = query[name];
    target.insert(target.end(), values.begin(), values.end());
  }
  parts->query = EncodeQuery(query);
  return parts->Join();
}

Result<std::string> Request::customBody() const {
  struct Visitor {
    Result<std::string> operator()(std::monostate) const { return std::string(); }
    Result<std::string> operator()(const std::string& text) const { return text; }
    Result<std::string> operator()(const std::vector<std::uint8_t>& bytes) const {
      return std::string(bytes.begin(), bytes.end());
    }
    Result<std::string> operator()(const std::shared_ptr<std::istream>& stream) const {
      // A null stream counts as an empty body, not as an error.
      if (!stream) return std::string();
      return readAll(*stream);
    }
    Result<std::string> operator()(const sdk::json::Value& value) const {
      return sdk::json::DumpValue(value);
    }
  };
  return std::visit(Visitor{}, body_);
}

Result<std::string> Request::multipartBody(Header& header) const {
  const std::string boundary = randomBoundary();
  std::string body;
  bool first = true;
  auto startPart = [&] {
    // The line break before a later delimiter belongs to the delimiter, so part contents are
    // written without an ending of their own. The first delimiter opens the body and needs none.
    body += first ? "--" : "\r\n--";
    body += boundary;
    body += "\r\n";
    first = false;
  };

  std::optional<Error> failure;
  for (const auto& [field, files] : files_) {
    for (const auto& file : files) {
      // This leaves only the inner loop, but the same test stops each later field before its first
      // file is read.
      if (failure) break;
      startPart();
      body += fmt::format("Content-Disposition: form-data; name=\"{}\"; filename=\"{}\"\r\n",
                          escapeQuotes(field), escapeQuotes(file.Name));
      body += fmt::format("Content-Type: {}\r\n\r\n",
                          file.Type.empty() ? "application/octet-stream" : file.Type);
      // The part's headers are already written, so a file without content still appears as an
      // empty part.
      if (file.Content) {
        auto content = readAll(*file.Content);
        if (!content.ok()) {
          failure =
              Error(fmt::format("reading file \"{}\": {}", file.Name, content.error().Text()));
        } else {
          body += *content;
        }
      }
    }
  }
  // Every file is closed, also when an earlier one failed.
  for (const auto& [field, files] : files_) {
    for (const auto& file : files) closeIfFile(file.Content.get());
  }
  // Returning only after the closing loop keeps a read failure from leaving file streams open.
  if (failure) return *failure;

  for (const auto& [name, values] : formParams_) {
    for (const auto& value : values) {
      startPart();
      body +=
          fmt::format("Content-Disposition: form-data; name=\"{}\"\r\n\r\n", escapeQuotes(name));
      body += value;
    }
  }
  // At least one part precedes this: Build comes here only when files_ has an entry, and File adds
  // a file to each entry it creates.
  body += "\r\n--" + boundary + "--\r\n";
  // The receiver splits the body by this parameter, so it must be the same string the delimiters
  // used.
  SetHeader(header, "Content-Type", "multipart/form-data; boundary=" + boundary);
  return body;
}

Result<HTTPRequest> Request::Build() const {
  HTTPRequest request;
  request.method = method_;
  auto url = buildURL();
  if (!url.ok()) return url.error();
  request.url = std::move(*url);

  // Headers the body implies; the request's own headers win over them and
  // keep their order on the wire.
  Header bodyHeader;
  // The order of these tests decides which body wins: files take form fields along as parts, while
  // a custom body is ignored once there are files or fields.
  if (!files_.empty()) {
    auto body = multipartBody(bodyHeader);
    if (!body.ok()) return body.error();
    request.body = std::move(*body);
  } else if (formParams_.empty()) {
    // No Content-Type is set on this route, even for JSON, so the caller has to set one where the
    // service needs it.
    auto body = customBody();
    if (!body.ok()) return body.error();
    request.body = std::move(*body);
  } else {
    SetHeader(bodyHeader, "Content-Type", "application/x-www-form-urlencoded");
    request.body = EncodeQuery(formParams_);
  }

  request.header = header_;
  for (const auto& [name, values] : bodyHeader) {
    // Both maps were filled through SetHeader or AddHeader, so names are canonical and an exact
    // comparison is enough. A header added here goes after the request's own.
    if (!request.header.count(name)) request.header[name] = values;
  }
  return request;
}

}  // namespace sdk::rest
