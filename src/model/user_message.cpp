#include "model/user_message.h"

#include "model/record_json.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto userMessageFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("message", record.Message);
};

}  // namespace

OrderedJson ToJSON(const UserMessage& record) {
  return detail::EncodeRecord(record, userMessageFields);
}

MODEL_RECORD_DECODING(UserMessage, "UserMessage", userMessageFields)

MODEL_JSON_CONVERSIONS(UserMessage)

}  // namespace model
