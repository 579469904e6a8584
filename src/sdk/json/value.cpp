/*
 * Holds, searches, compares and writes a JSON value of any shape. An object is a vector of
 * members, so a lookup scans from the front and takes the first match; Set and operator[] build on
 * Find, and equality calls it on the second operand. Writing recurses through WriteValue into a
 * JsonTextWriter, which DumpValue and the stream operator wrap to give text. An accessor throws
 * std::bad_variant_access on another kind, so the code here tests the kind before reading, except
 * where a wrong kind is meant to throw.
 */
#include "sdk/json/value.h"

#include <algorithm>
#include <sstream>

namespace sdk::json {

Value::Value(std::initializer_list<Member> members) : data_(Object(members)) {}

double Value::AsDouble() const {
  switch (kind()) {
    case Kind::kInteger:
      return static_cast<double>(AsInteger());
    case Kind::kUnsigned:
      return static_cast<double>(AsUnsigned());
    default:
      // A value that is no number ends up here too, and std::get then throws.
      return std::get<double>(data_);
  }
}

std::size_t Value::Size() const {
  if (IsArray()) return AsArray().size();
  if (IsObject()) return AsObject().size();
  return 0;
}

const Value* Value::Find(std::string_view key) const {
  if (!IsObject()) return nullptr;
  for (const Member& member : AsObject()) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

Value* Value::Find(std::string_view key) {
  return const_cast<Value*>(static_cast<const Value&>(*this).Find(key));
}

Value& Value::Set(std::string_view key, Value value) {
  // The returned reference points into the object's vector: adding or erasing a member later can
  // leave it dangling.
  Value& member = (*this)[key];
  member = std::move(value);
  return member;
}

Value& Value::operator[](std::string_view key) {
  // Only null turns into an object. On a string, for example, Find gives null and AsObject below
  // throws.
  if (IsNull()) data_ = Object{};
  if (Value* found = Find(key)) return *found;
  return AsObject().emplace_back(std::string(key), Value()).value;
}

bool Value::Erase(std::string_view key) {
  if (!IsObject()) return false;
  Object& members = AsObject();
  auto found = std::find_if(members.begin(), members.end(),
                            [&](const Member& member) { return member.key == key; });
  if (found == members.end()) return false;
  // Later members move down one place, so the order holds, but pointers Find gave to them no
  // longer match their keys.
  members.erase(found);
  return true;
}

void Value::Append(Value element) {
  if (IsNull()) data_ = Array{};
  AsArray().push_back(std::move(element));
}

namespace {

// Numbers of different forms are equal when they stand for the same value:
// an unsigned and a signed integer when the unsigned one read as signed is
// the signed one, an integer and a floating number when the integer
// converted to double is the floating one.
bool sameNumber(const Value& a, const Value& b) {
  using Kind = Value::Kind;
  // Like forms are compared as they are, without going through double: 9007199254740993 and
  // 9007199254740992 differ here, though both convert to 9007199254740992.0.
  if (a.kind() == b.kind()) {
    switch (a.kind()) {
      case Kind::kInteger:
        return a.AsInteger() == b.AsInteger();
      case Kind::kUnsigned:
        return a.AsUnsigned() == b.AsUnsigned();
      default:
        return a.AsDouble() == b.AsDouble();
    }
  }
  if (a.IsIntegral() && b.IsIntegral()) {
    const Value& unsignedOne = a.kind() == Kind::kUnsigned ? a : b;
    const Value& signedOne = a.kind() == Kind::kUnsigned ? b : a;
    return static_cast<std::int64_t>(unsignedOne.AsUnsigned()) == signedOne.AsInteger();
  }
  return a.AsDouble() == b.AsDouble();
}

}  // namespace

bool operator==(const Value& a, const Value& b) {
  // Numbers go first, since the kind test below would call 1 and 1.0 different.
  if (a.IsNumber() && b.IsNumber()) return sameNumber(a, b);
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::kNull:
      return true;
    case Value::Kind::kBoolean:
      return a.AsBoolean() == b.AsBoolean();
    case Value::Kind::kString:
      return a.AsString() == b.AsString();
    case Value::Kind::kArray:
      return a.AsArray() == b.AsArray();
    case Value::Kind::kObject: {
      if (a.Size() != b.Size()) return false;
      // Lookup by key makes {"a":1,"b":2} equal {"b":2,"a":1}; the cost grows with the product of
      // the two sizes.
      for (const Value::Member& member : a.AsObject()) {
        const Value* other = b.Find(member.key);
        if (other == nullptr || !(*other == member.value)) return false;
      }
      return true;
    }
    default:
      return false;
  }
}

const char* KindName(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kNull:
      return "null";
    case Value::Kind::kBoolean:
      return "boolean";
    case Value::Kind::kString:
      return "string";
    case Value::Kind::kArray:
      return "array";
    case Value::Kind::kObject:
      return "object";
    default:
      return "number";
  }
}

void WriteValue(JsonTextWriter& out, const Value& value, KeyOrder order) {
  switch (value.kind()) {
    case Value::Kind::kNull:
      return out.Null();
    case Value::Kind::kBoolean:
      return out.Boolean(value.AsBoolean());
    case Value::Kind::kInteger:
      return out.Integer(value.AsInteger());
    case Value::Kind::kUnsigned:
      return out.Unsigned(value.AsUnsigned());
    case Value::Kind::kFloat:
      return out.Float(value.AsDouble());
    case Value::Kind::kString:
      return out.String(value.AsString());
    case Value::Kind::kArray:
      out.BeginArray();
      for (const Value& element : value.AsArray()) WriteValue(out, element, order);
      return out.EndArray();
    case Value::Kind::kObject: {
      // Pointers are sorted, not members, so the value keeps its stored order and no member is
      // copied. Byte order puts "Z" (0x5A) before "a" (0x61).
      std::vector<const Value::Member*> members;
      members.reserve(value.Size());
      for (const Value::Member& member : value.AsObject()) members.push_back(&member);
      if (order == KeyOrder::kSorted) {
        std::sort(members.begin(), members.end(),
                  [](const Value::Member* a, const Value::Member* b) { return a->key < b->key; });
      }
      out.BeginObject();
      for (const Value::Member* member : members) {
        out.Key(member->key);
        WriteValue(out, member->value, order);
      }
      return out.EndObject();
    }
  }
}

std::string DumpValue(const Value& value, int indent, KeyOrder order) {
  std::ostringstream text;
  {
    // The block destroys the writer before the text is taken, so whatever its destructor may still
    // write is included.
    JsonTextWriter writer(text, indent);
    WriteValue(writer, value, order);
  }
  return text.str();
}

std::ostream& operator<<(std::ostream& out, const Value& value) { return out << DumpValue(value); }

}  // namespace sdk::json
