/*
 * Fills a typed target from a Value already in memory. DecodeValue starts walk at the root slot;
 * walk asks the slot's ValueType to take a scalar, or recurses through its ListType or RecordType,
 * which supply the slots of elements and fields. The first mismatch stops the whole walk, and what
 * was stored before it stays in the target.
 */
#include "sdk/json/value_codec.h"

namespace sdk::json {
namespace {

// Walks `value` into `slot`; `parent` is the record holding the slot's
// field, for the messages.
sdk::Status walk(const Value& value, const Slot& slot, const RecordType* parent, bool top) {
  // RecordOf::Field gives an empty Slot for an unknown key, so that member's whole value is passed
  // over.
  if (slot.type == nullptr) return sdk::Ok();
  const ValueType& type = *slot.type;
  bool taken = false;
  switch (value.kind()) {
    case Value::Kind::kNull:
      // A null leaves the value as it is; only a list at the top is emptied.
      if (top && type.List() != nullptr) type.List()->Clear(slot.target);
      return sdk::Ok();
    case Value::Kind::kBoolean:
      taken = type.Boolean(slot.target, value.AsBoolean());
      break;
    case Value::Kind::kInteger:
      taken = type.Integer(slot.target, value.AsInteger());
      break;
    case Value::Kind::kUnsigned:
      taken = type.Unsigned(slot.target, value.AsUnsigned());
      break;
    case Value::Kind::kFloat:
      break;
    case Value::Kind::kString:
      taken = type.String(slot.target, value.AsString());
      break;
    case Value::Kind::kArray:
      if (const ListType* list = type.List()) {
        // Clearing first makes a repeated key replace the list: after [1,2] and then [3], it holds
        // [3].
        list->Clear(slot.target);
        for (const Value& element : value.AsArray()) {
          const Slot item{list->Append(slot.target), &list->Element(), nullptr};
          if (sdk::Status status = walk(element, item, nullptr, false); !status) return status;
        }
        return sdk::Ok();
      }
      break;
    case Value::Kind::kObject:
      if (const RecordType* record = type.Record()) {
        for (const Value::Member& member : value.AsObject()) {
          const Slot field = record->Field(slot.target, member.key);
          if (sdk::Status status = walk(member.value, field, record, false); !status) {
            return status;
          }
        }
        return sdk::Ok();
      }
      break;
  }
  if (taken) return sdk::Ok();
  // The root and list elements come without a parent, so their message gets neither a record nor a
  // field name.
  const char* recordName = parent != nullptr && slot.key != nullptr ? parent->Name() : nullptr;
  return sdk::Error(type.Mismatch(KindName(value), recordName, recordName ? slot.key : nullptr),
                    sdk::ErrorKind::Decode);
}

}  // namespace

sdk::Status DecodeValue(const Value& value, Slot root) { return walk(value, root, nullptr, true); }

}  // namespace sdk::json
