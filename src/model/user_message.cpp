/*
 * Pairs the two members of a user message with their JSON keys and registers the list through
 * JSON_RECORD_TYPE.
 */
#include "model/user_message.h"

#include "sdk/json/record_codec.h"

namespace model {
namespace {

using sdk::json::Omit;

constexpr auto userMessageFields = [](auto& record, auto& field) {
  field("id", record.ID);
  field("message", record.Message);
};

}  // namespace

JSON_RECORD_TYPE(UserMessage, "UserMessage", userMessageFields)

}  // namespace model
