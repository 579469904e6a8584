// A message of the service for its users.
//
// JSON encoding rules are those of model/json_codec.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/json_codec.h"

namespace model {

// A user message.
struct UserMessage {
  std::string ID{};
  std::string Message{};

  bool operator==(const UserMessage&) const = default;
};

OrderedJson ToJSON(const UserMessage& record);
sdk::Status FromJSON(const Json& in, UserMessage& record);
const sdk::json::RecordType& RecordTypeOf(const UserMessage*);
void to_json(Json& out, const UserMessage& record);
void to_json(OrderedJson& out, const UserMessage& record);
void from_json(const Json& in, UserMessage& record);

}  // namespace model
