#include "model/json_codec.h"

#include "model/record_codec.h"
#include "sdk/base/utf8.h"

namespace model {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

size_t validSequenceLength(std::string_view text, size_t i) {
  return sdk::DecodeUTF8(text, i).length;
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
