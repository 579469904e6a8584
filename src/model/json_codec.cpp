#include "model/json_codec.h"

#include <cstdint>
#include <cstring>

#include "model/record_codec.h"
#include "sdk/base/utf8.h"

namespace model {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

size_t validSequenceLength(std::string_view text, size_t i) {
  return sdk::DecodeUTF8(text, i).length;
}

}  // namespace

std::string Dump(const OrderedJson& value, int indent) {
  return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string Dump(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool IsValidUTF8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    // Bodies are mostly ASCII: eight bytes at a time while no high bit is set.
    std::uint64_t word = 0;
    if (i + sizeof word <= text.size() &&
        (std::memcpy(&word, text.data() + i, sizeof word), (word & 0x8080808080808080u) == 0)) {
      i += sizeof word;
      continue;
    }
    size_t length = validSequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string RepairUTF8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = validSequenceLength(text, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

sdk::Status Parse(std::string_view text, Json& out, std::string* parserText) {
  const std::string repaired = IsValidUTF8(text) ? std::string() : RepairUTF8(text);
  const std::string_view input = repaired.empty() ? text : std::string_view(repaired);
  Json parsed = Json::parse(input, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    // The reference parser's pass over the text, keeping nothing, says
    // where and what (the fast reader would only hand the text on to it).
    sdk::Status failed =
        detail::DecodeText(input, detail::Slot{}, parserText, detail::JsonParser::kReference);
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
