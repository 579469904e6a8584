// CauseLine: the line that names why a request failed, in the user's
// language, shown after the system's own failure text ("unable to connect
// to ...", "The endpoint could not be accessed. Try again later.").
//
// The cause comes with the error from the HTTP transport (an expired
// certificate, a proxy's 407, a refused connection, a time limit; see
// sdk/rest/failure_cause.h); an answer whose Retry-After asked for a longer
// wait than is waited names that wait.
#pragma once

#include <string>

#include "sdk/base/result.h"
#include "sdk/rest/http_client.h"

namespace cs::resources {

// The error's cause translated, "" when it names none.
std::string CauseLine(const sdk::Error& error);
// The wait an answer asked for and was refused, translated; "" when none.
std::string RetryAfterLine(const sdk::rest::HTTPResponse& response);

// `text`, then a line feed and `line` when the line is not empty.
std::string WithLine(std::string text, const std::string& line);

}  // namespace cs::resources
