/*
 * Builds the text of request and response heads from the structs alone, touching no connection. A
 * request's target and host are cut out of its URL by hand, and both kinds of head share one
 * helper for the header lines.
 */
#include "sdk/rest/dump.h"

#include <fmt/format.h>

namespace sdk::rest {

namespace {

void appendHeaders(std::string& out, const Header& header) {
  for (const auto& [name, values] : header) {
    for (const auto& value : values) out += fmt::format("{}: {}\r\n", name, value);
  }
}

}  // namespace

Result<std::string> DumpRequestHead(const HTTPRequest& request) {
  std::string_view url = request.url;
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) {
    return Error(fmt::format("unsupported protocol scheme in \"{}\"", request.url));
  }
  std::string_view rest = url.substr(scheme + 3);
  size_t pathStart = rest.find_first_of("/?#");
  std::string_view host = rest.substr(0, pathStart);
  // The host part already ends before the path, so an '@' in a path or query cannot be mistaken
  // for the end of the user info.
  if (size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
  if (host.empty()) return Error(fmt::format("no Host in request URL \"{}\"", request.url));
  std::string target = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
  if (size_t hash = target.find('#'); hash != std::string::npos) target.resize(hash);
  // Runs after the fragment is cut, since "#f" alone leaves an empty target.
  if (target.empty() || target.front() == '?') target = "/" + target;

  std::string out = fmt::format("{} {} HTTP/1.1\r\nHost: {}\r\n",
                                request.method.empty() ? "GET" : request.method, target, host);
  // A length the caller set is printed by appendHeaders, so adding one here would show it twice.
  if (!request.body.empty() && !HasHeader(request.header, "Content-Length")) {
    out += fmt::format("Content-Length: {}\r\n", request.body.size());
  }
  appendHeaders(out, request.header);
  out += "\r\n";
  return out;
}

std::string DumpResponseHead(const HTTPResponse& response) {
  std::string out = fmt::format("{} {}\r\n", response.proto.empty() ? "HTTP/1.1" : response.proto,
                                response.status.empty() ? std::to_string(response.statusCode)
                                                        : response.status);
  appendHeaders(out, response.header);
  out += "\r\n";
  return out;
}

}  // namespace sdk::rest
