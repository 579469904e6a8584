/*
 * Masks secrets in trace output by two routes: the text of an HTTP head is copied line by line
 * with known header values replaced, while a JSON body is walked recursively and changed in place.
 * Both write the same placeholder, so a reader still sees that a value was present.
 */
#include "plugin/resources/sanitize.h"

#include <array>

namespace cs::resources {

namespace {

constexpr std::array<std::string_view, 3> kSecretHeaderPrefixes = {
    "Authorization: ", "X-Auth-Refresh-Token: ", "X-Auth-Ironleaf-Apikey: "};

constexpr std::array<std::string_view, 2> kSecretFieldNames = {"binding", "serviceKeyJSON"};

bool isSecretField(std::string_view name) {
  for (std::string_view secret : kSecretFieldNames) {
    if (name == secret) return true;
  }
  return false;
}

}  // namespace

std::string Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // The loop also runs with start equal to the size, so text ending in a line feed gets one last
  // empty line: "a\n" comes out as "a\n", with nothing lost or added.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    bool lastLine = end == std::string_view::npos;
    std::string_view line = text.substr(start, lastLine ? std::string_view::npos : end - start);
    bool masked = false;
    for (std::string_view prefix : kSecretHeaderPrefixes) {
      if (line.starts_with(prefix)) {
        out.append(prefix);
        out.append(kPrivateDataHidden);
        masked = true;
        break;
      }
    }
    if (!masked) out.append(line);
    if (lastLine) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

void MaskSecretFields(sdk::json::Value& body) {
  if (body.IsArray()) {
    for (auto& element : body.AsArray()) MaskSecretFields(element);
    return;
  }
  if (!body.IsObject()) return;
  for (auto& field : body.AsObject()) {
    sdk::json::Value& value = field.value;
    // An empty string stays as it is, so the trace shows that no key was given.
    if (isSecretField(field.key) && value.IsString() && !value.AsString().empty()) {
      value = std::string(kPrivateDataHidden);
      continue;
    }
    MaskSecretFields(value);
  }
}

}  // namespace cs::resources
