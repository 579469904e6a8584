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

bool isValidUTF8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = validSequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string Dump(const OrderedJson& value, int indent) {
  return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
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

DecodeResult Parse(std::string_view text, Json& out) {
  try {
    if (isValidUTF8(text)) {
      out = Json::parse(text);
    } else {
      out = Json::parse(RepairUTF8(text));
    }
    return DecodeResult::Ok();
  } catch (const Json::exception& error) {
    return DecodeResult::Fail(std::string("invalid JSON: ") + error.what());
  }
}

std::string KindName(const Json& value) { return value.type_name(); }

DecodeResult FromJSON(const Json& in, std::string& out) {
  if (in.is_null()) return DecodeResult::Ok();
  if (!in.is_string()) {
    return DecodeResult::Fail("json: cannot unmarshal " + KindName(in) + " into a string");
  }
  out = in.get<std::string>();
  return DecodeResult::Ok();
}

DecodeResult FromJSON(const Json& in, Json& out) {
  out = in;
  return DecodeResult::Ok();
}

namespace detail {

std::string TypeMismatch(const Json& value, const char* record, const char* key,
                         const char* expected) {
  return "json: cannot unmarshal " + KindName(value) + " into field " + record + "." + key +
         " of type " + expected;
}

DecodeResult NotAnObject(const Json& in, const char* record) {
  return DecodeResult::Fail("json: cannot unmarshal " + KindName(in) + " into a record of type " +
                            record);
}

}  // namespace detail
}  // namespace model
