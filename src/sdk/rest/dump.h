// Textual heads of requests and responses for trace output, in HTTP/1.1
// wire form: the request or status line, then one "Name: value" line per
// header value (names in byte order), each ended by CRLF, then an empty
// line. Bodies are left out.
#pragma once

#include <string>

#include "sdk/base/result.h"
#include "sdk/rest/http_client.h"

namespace sdk::rest {

// "POST /v1/clusters?x=1 HTTP/1.1", "Host: <host>", then the headers (with
// Content-Length when a body is present). Fails on a URL without a host.
Result<std::string> DumpRequestHead(const HTTPRequest& request);
// "HTTP/1.1 200 OK" then the headers.
std::string DumpResponseHead(const HTTPResponse& response);

}  // namespace sdk::rest
