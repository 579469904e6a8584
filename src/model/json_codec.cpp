#include "model/json_codec.h"

#include "model/record_codec.h"

namespace model {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at `text[i]`, or 0 when the
// bytes there are not one (overlong forms, surrogates and code points above
// U+10FFFF included).
size_t validSequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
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
    // The decoder's pass over the text, keeping nothing, says where and what.
    sdk::Status failed = detail::DecodeText(input, detail::Slot{}, parserText);
    return failed.ok() ? sdk::Error("invalid JSON: more text follows the value") : failed;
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
