/*
 * Turns a transport error's cause or a refused Retry-After wait into one translated line, with ""
 * standing for nothing to say.
 */
#include "plugin/resources/cause_line.h"

#include "plugin/i18n/translate.h"
#include "sdk/rest/failure_cause.h"

namespace cs::resources {

std::string CauseLine(const sdk::Error& error) {
  if (error.cause.empty()) return "";
  return i18n::T(error.cause.id, error.cause.values);
}

std::string RetryAfterLine(const sdk::rest::HTTPResponse& response) {
  if (!response.retryAfterRefused) return "";
  const sdk::Cause words = sdk::rest::RetryAfterWords(*response.retryAfterRefused);
  return i18n::T(words.id, words.values);
}

std::string WithLine(std::string text, const std::string& line) {
  // Lets callers pass on a CauseLine or RetryAfterLine result untested, without a stray line feed.
  if (line.empty()) return text;
  return text + "\n" + line;
}

}  // namespace cs::resources
