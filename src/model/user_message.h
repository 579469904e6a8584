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

const sdk::json::RecordType& RecordTypeOf(const UserMessage*);

}  // namespace model
