#include "model/json_codec.h"

#include "sdk/base/utf8.h"
#include "sdk/json/json_decoder.h"

namespace model {

std::string Dump(const OrderedJson& value, int indent) {
  return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string Dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

sdk::Status Parse(std::string_view text, Json& out) {
  const std::string repaired = sdk::IsValidUTF8(text) ? std::string() : sdk::RepairUTF8(text);
  const std::string_view input = repaired.empty() ? text : std::string_view(repaired);
  Json parsed = Json::parse(input, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    // The decoder's pass over the text, keeping nothing, says where and
    // what.
    sdk::Status failed = sdk::json::DecodeText(input, sdk::json::Slot{});
    return failed.ok()
               ? sdk::Error("invalid JSON: more text follows the value", sdk::ErrorKind::Decode)
               : failed;
  }
  out = std::move(parsed);
  return sdk::Ok();
}

std::string KindName(const Json& value) { return value.type_name(); }

sdk::Status FromJSON(const Json& in, std::string& out) { return Decode(Dump(in), out); }

sdk::Status FromJSON(const Json& in, Json& out) {
  out = in;
  return sdk::Ok();
}

}  // namespace model
