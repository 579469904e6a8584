/*
 * Parses text as one JSON value and stores it in the caller's variable only on success.
 */
#include "model/json_codec.h"

namespace model {

sdk::Status ParseAny(std::string_view text, sdk::json::Value& out) {
  // Stays empty when the text is already valid, and the parse then uses the original without a
  // copy.
  const std::string repaired = sdk::IsValidUTF8(text) ? std::string() : sdk::RepairUTF8(text);
  sdk::Result<sdk::json::Value> parsed =
      sdk::json::ParseValue(repaired.empty() ? text : std::string_view(repaired));
  if (!parsed.ok()) return parsed.error();
  out = std::move(*parsed);
  return sdk::Ok();
}

}  // namespace model
