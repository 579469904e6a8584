/*
 * Keeps a plug-in's settings as one JSON object in memory and on disk, and reads them back as
 * typed values. The first access loads the object through the persistor; reads copy values out
 * under a shared lock, while changes hold the lock exclusively and go through one save path.
 * Inside a batch, changes reach memory at once and the file only when the outermost batch commits.
 * The typed getters build on the same lookup, then convert leniently (text to number, number to
 * text) or answer with a type error naming the key.
 */
#include "sdk/plugin/plugin_config.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "sdk/base/bool_text.h"
#include "sdk/base/json_depth.h"
#include "sdk/base/text_parsing.h"
#include "sdk/i18n/translate.h"
#include "sdk/json/value_parser.h"
#include "sdk/plugin/fatal_error.h"
#include "sdk/trace/logger.h"

namespace sdk::plugin {

// The map of keys to values with its file form: indented JSON (two
// blanks), keys sorted.
class PersistentPluginConfig::Data : public configuration::DataInterface {
 public:
  // Stays a JSON object from the start and across loads, since the lookups and changes below work
  // on members. The owning config's mutex_ guards it.
  ConfigValue values = ConfigValue::EmptyObject();

  // Looks through the whole tree before writing, so an unsupported number gives an error and no
  // partial text.
  Result<std::string> Marshal() override {
    if (std::optional<std::string> bad = unsupported(values))
      return Error("json: unsupported value: " + *bad);
    return json::DumpValue(values, 2, json::KeyOrder::kSorted);
  }

  // Assigns `values` only as its last step, so text that fails to decode leaves the earlier
  // settings in place.
  Status Unmarshal(std::string_view bytes) override {
    if (!JSONNestingWithin(bytes)) return Error("the plugin config nests too deeply");
    // The file is read whole already, so a long string costs nothing more
    // here; the code that reads a cached value bounds it and drops an
    // over-long one, keeping the rest of the file.
    Result<ConfigValue> read =
        json::ParseValue(bytes, json::ValueLimits{.maxStringBytes = SIZE_MAX});
    // The parser's message with line and column is replaced by a general one; only the error kind
    // says that decoding failed.
    if (!read.ok()) return Error("invalid JSON in the plugin config", ErrorKind::Decode);
    ConfigValue parsed = std::move(*read);
    // A file holding just `null` counts as an empty config, not as a type error.
    if (parsed.IsNull()) parsed = ConfigValue::EmptyObject();
    if (!parsed.IsObject())
      return Error(
          "cannot decode " + PluginConfigTypeError::TypeName(parsed) + " into the plugin config",
          ErrorKind::Decode);
    values = std::move(parsed);
    return Ok();
  }

 private:
  // JSON has no form for NaN or the infinities; writing them as null would
  // silently change the value.
  static std::optional<std::string> unsupported(const ConfigValue& value) {
    // Depth first, so the first bad number in member order is the one reported.
    if (value.IsFloat()) {
      double number = value.AsDouble();
      if (std::isnan(number)) return "NaN";
      if (std::isinf(number)) return number > 0 ? "+Inf" : "-Inf";
    }
    if (value.IsArray())
      for (const ConfigValue& item : value.AsArray())
        if (auto bad = unsupported(item)) return bad;
    if (value.IsObject())
      for (const ConfigValue::Member& member : value.AsObject())
        if (auto bad = unsupported(member.value)) return bad;
    return std::nullopt;
  }
};

namespace {

// Reads an optional sign, then a base prefix, then digits: "0x1F" is 31, "010" is 8, "-0x10" is
// -16, and "08" fails because 8 is no octal digit. A lone "0" is too short for a prefix and stays
// decimal.
std::optional<std::int64_t> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    text.remove_prefix(1);
  }
  // Catches empty text, a bare sign and a bare "0x".
  if (text.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The end check refuses trailing characters such as "12abc"; the error check covers numbers
  // beyond 64 unsigned bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // The negative side reaches one further than the positive: magnitude 9223372036854775808 is
  // valid only with a minus. It is returned as the minimum directly, because its positive form
  // does not fit the signed type and so could not be negated.
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    return magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                 : -static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

// The shortest digits that read back as `number`, written without an
// exponent: 1e21 is "1000000000000000000000", 1.5e-7 is "0.00000015".
std::string shortestDecimal(double number) {
  // Ample room: the shortest scientific form of a double has at most 17 digits plus sign, point
  // and exponent.
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
  if (error != std::errc()) return "0";
  std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  std::string result;
  if (text.front() == '-') {
    result += '-';
    text.remove_prefix(1);
  }
  // These have no exponent, so they must leave before the search for 'e' and the stoi below.
  if (text == "inf" || text == "nan") return result + std::string(text);
  std::size_t e = text.find('e');
  std::string digits;
  // Gathers the digits without the point: "1.5e-07" gives "15", and its exponent is -7.
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::stoi(std::string(text.substr(e + 1)));
  // digits = d1 d2 ... dn with the decimal point after d1, scaled by 10^exponent.
  int pointAfter = exponent + 1;
  // For 1.5e-7 pointAfter is -6, so six zeros stand between "0." and "15".
  if (pointAfter <= 0) {
    result += "0." + std::string(static_cast<std::size_t>(-pointAfter), '0') + digits;
  } else if (static_cast<std::size_t>(pointAfter) >= digits.size()) {
    // For 1e21 pointAfter is 22 with one digit, so 21 zeros follow it. Zero itself ("0e+00") needs
    // none and stays "0".
    result += digits + std::string(static_cast<std::size_t>(pointAfter) - digits.size(), '0');
  } else {
    // The point falls inside the digits: 12.5 is "1.25e+01", so "125" is split after two digits.
    result += digits.substr(0, static_cast<std::size_t>(pointAfter)) + "." +
              digits.substr(static_cast<std::size_t>(pointAfter));
  }
  return result;
}

// Element conversions inside arrays and objects: null is "" as text and
// fails otherwise.
std::optional<std::string> elementToString(const ConfigValue& value) {
  if (value.IsNull()) return std::string();
  return ConfigValueToString(value);
}

// A missing value gives an empty list. One element that `convert` refuses fails the whole list,
// with the same error as a value that is no array; the error describes the whole value, not the
// element.
template <typename T, typename Convert>
Result<std::vector<T>> convertArray(const std::string& key, const std::optional<ConfigValue>& value,
                                    const char* expected, Convert convert) {
  if (!value) return std::vector<T>{};
  if (value->IsArray()) {
    std::vector<T> list;
    list.reserve(value->Size());
    bool all = true;
    for (const ConfigValue& item : value->AsArray()) {
      std::optional<T> converted = convert(item);
      if (!converted) {
        all = false;
        break;
      }
      list.push_back(std::move(*converted));
    }
    if (all) return list;
  }
  return PluginConfigTypeError{key, expected, *value}.ToError();
}

}  // namespace

std::string PluginConfigTypeError::Message() const {
  return "plugin config: invalid type of value for key '" + Key + "', expected type " +
         ExpectedType + ", but got " + TypeName(Value);
}

// Integers are reported as "float64" too, whichever form they are held in.
std::string PluginConfigTypeError::TypeName(const ConfigValue& value) {
  if (value.IsString()) return "string";
  if (value.IsBoolean()) return "bool";
  if (value.IsNumber()) return "float64";
  if (value.IsArray()) return "[]interface {}";
  if (value.IsObject()) return "map[string]interface {}";
  return "<nil>";
}

// Numbers are not taken as booleans, not even 0 and 1; text goes by ParseBoolText.
std::optional<bool> ConfigValueToBool(const ConfigValue& value) {
  if (value.IsBoolean()) return value.AsBoolean();
  if (!value.IsString()) return std::nullopt;
  return ParseBoolText(value.AsString());
}

// Accepts integers that fit 64 signed bits, floating numbers and text in the forms of
// parseInteger.
std::optional<std::int64_t> ConfigValueToInt(const ConfigValue& value) {
  if (value.kind() == ConfigValue::Kind::kUnsigned) {
    auto number = value.AsUnsigned();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.kind() == ConfigValue::Kind::kInteger) return value.AsInteger();
  if (value.IsFloat()) {
    // Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2. The upper bound is
    // excluded because 2^63 is itself a double but one past the largest integer. The negated test
    // also turns NaN away, which fails both comparisons.
    double number = std::trunc(value.AsDouble());
    // Outside this range (or NaN) the number has no 64-bit integer form.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return std::nullopt;
    return static_cast<std::int64_t>(number);
  }
  if (value.IsString()) return parseInteger(value.AsString());
  return std::nullopt;
}

std::optional<double> ConfigValueToFloat(const ConfigValue& value) {
  if (value.IsNumber()) return value.AsDouble();
  if (value.IsString()) return sdk::ParseFloat(value.AsString());
  return std::nullopt;
}

// Integers are printed from their own form, so large ones keep digits that a double would round.
// Null, arrays and objects have no text here.
std::optional<std::string> ConfigValueToString(const ConfigValue& value) {
  if (value.IsString()) return value.AsString();
  if (value.IsBoolean()) return std::string(BoolText(value.AsBoolean()));
  if (value.kind() == ConfigValue::Kind::kUnsigned) return std::to_string(value.AsUnsigned());
  if (value.kind() == ConfigValue::Kind::kInteger) return std::to_string(value.AsInteger());
  if (value.IsFloat()) return shortestDecimal(value.AsDouble());
  return std::nullopt;
}

// Reads nothing yet; loading waits for the first access.
PersistentPluginConfig::PersistentPluginConfig(std::shared_ptr<configuration::Persistor> persistor)
    : data_(std::make_unique<Data>()), persistor_(std::move(persistor)) {}

// Defined here because destroying `data_` needs the complete Data type.
PersistentPluginConfig::~PersistentPluginConfig() = default;

// Call it before taking mutex_: the first call locks that itself and would deadlock otherwise. A
// failed load is carried out of the once-block and thrown as FatalError.
void PersistentPluginConfig::ensureLoaded() {
  std::optional<Error> failure;
  std::call_once(loaded_, [&] {
    std::unique_lock lock(mutex_);
    Status loaded = persistor_->Load(*data_);
    if (!loaded.ok()) failure = loaded.error();
  });
  if (failure) throw FatalError(failure->Text());
}

namespace {

// No value means the key is erased; single changes and batches share this rule.
void applyChange(ConfigValue& values, const std::string& key,
                 const std::optional<ConfigValue>& value) {
  if (value) {
    values.Set(key, *value);
  } else {
    values.Erase(key);
  }
}

}  // namespace

// The caller must hold mutex_ exclusively. `applied` records whether Update got as far as running
// the change, so that the failure path below neither loses it nor applies it twice.
Status PersistentPluginConfig::save(const std::function<void(ConfigValue&)>& apply) {
  bool applied = false;
  Status saved = persistor_->Update(*data_, [&] {
    apply(data_->values);
    applied = true;
  });
  if (saved.ok()) return Ok();
  // The change holds for the rest of the process even when the file
  // could not take it.
  if (!applied) apply(data_->values);
  return Error(i18n::T("Unable to save plugin config: ") + saved.error().Text());
}

Status PersistentPluginConfig::change(const std::string& key,
                                      const std::optional<ConfigValue>& value) {
  ensureLoaded();
  std::unique_lock lock(mutex_);
  // In a batch, memory changes at once so that Get sees it, while held_ remembers the change for
  // the commit. A later change to the same key replaces the earlier one, so only the last is
  // stored.
  if (batchDepth_ > 0) {
    applyChange(data_->values, key, value);
    held_[key] = value;
    return Ok();
  }
  return save([&](ConfigValue& values) { applyChange(values, key, value); });
}

Status PersistentPluginConfig::Set(const std::string& key, const ConfigValue& value) {
  ensureLoaded();
  {
    // Storing the value the file already gave this process is no change:
    // no lock, no re-read, no write.
    std::shared_lock lock(mutex_);
    // Find is used instead of Get because a stored null differs from a missing key here: setting
    // null on a missing key is still a change. The block ends the shared lock before change()
    // takes the exclusive one, which would otherwise wait for it forever.
    const ConfigValue* found = data_->values.Find(key);
    if (found != nullptr && *found == value) return Ok();
  }
  return change(key, value);
}

// Has no shortcut like that of Set: outside a batch, erasing an absent key still goes through
// save.
Status PersistentPluginConfig::Erase(const std::string& key) { return change(key, std::nullopt); }

// Batches nest; each call needs its own CommitBatch.
void PersistentPluginConfig::BeginBatch() {
  std::unique_lock lock(mutex_);
  ++batchDepth_;
}

Status PersistentPluginConfig::CommitBatch() {
  std::unique_lock lock(mutex_);
  // The order matters: testing for 0 first keeps an unmatched commit from counting below zero, and
  // the decrement must come before the empty check. With two open batches the first commit lowers
  // the depth to 1 and returns; the second reaches 0 and writes.
  if (batchDepth_ == 0 || --batchDepth_ > 0 || held_.empty()) return Ok();
  // Every held change goes onto the file as it is now, in one write.
  std::map<std::string, std::optional<ConfigValue>> held;
  // Emptied before the write, so the next batch starts without these changes whether or not the
  // write succeeds.
  held.swap(held_);
  return save([&](ConfigValue& values) {
    for (const auto& [key, value] : held) applyChange(values, key, value);
  });
}

// Ends the batch with its scope. A destructor has no result to return, so a failed commit goes to
// the trace.
PluginConfigBatch::~PluginConfigBatch() {
  try {
    if (Status committed = config_.CommitBatch(); !committed) {
      trace::Logger().Println("Could not store the plugin config:", committed.error().message);
    }
  } catch (...) {
    // A destructor must not throw; the changes stay in memory.
  }
}

// A stored null looks the same as a missing key. The result is a copy, so it stays valid once the
// lock is gone and another thread changes the config.
std::optional<ConfigValue> PersistentPluginConfig::Get(const std::string& key) {
  ensureLoaded();
  std::shared_lock lock(mutex_);
  const ConfigValue* found = data_->values.Find(key);
  if (found == nullptr || found->IsNull()) return std::nullopt;
  return *found;
}

// False for a key that holds null.
bool PersistentPluginConfig::Exists(const std::string& key) { return Get(key).has_value(); }

ConfigValue PersistentPluginConfig::GetWithDefault(const std::string& key,
                                                   const ConfigValue& fallback) {
  return Get(key).value_or(fallback);
}

Result<bool> PersistentPluginConfig::GetBool(const std::string& key) {
  return GetBoolWithDefault(key, false);
}

// The fallback stands in for a missing key or null only; a value that cannot be converted is an
// error. The other typed getters with a fallback follow the same rule.
Result<bool> PersistentPluginConfig::GetBoolWithDefault(const std::string& key, bool fallback) {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return fallback;
  if (std::optional<bool> converted = ConfigValueToBool(*value)) return *converted;
  return PluginConfigTypeError{key, "bool", *value}.ToError();
}

Result<double> PersistentPluginConfig::GetFloat(const std::string& key) {
  return GetFloatWithDefault(key, 0);
}

Result<double> PersistentPluginConfig::GetFloatWithDefault(const std::string& key,
                                                           double fallback) {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return fallback;
  if (std::optional<double> converted = ConfigValueToFloat(*value)) return *converted;
  return PluginConfigTypeError{key, "float", *value}.ToError();
}

Result<std::int64_t> PersistentPluginConfig::GetInt(const std::string& key) {
  return GetIntWithDefault(key, 0);
}

// Text "0x10" gives 16, while an unsigned number above the signed maximum gives the type error.
Result<std::int64_t> PersistentPluginConfig::GetIntWithDefault(const std::string& key,
                                                               std::int64_t fallback) {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return fallback;
  if (std::optional<std::int64_t> converted = ConfigValueToInt(*value)) return *converted;
  return PluginConfigTypeError{key, "int", *value}.ToError();
}

Result<std::string> PersistentPluginConfig::GetString(const std::string& key) {
  return GetStringWithDefault(key, "");
}

Result<std::string> PersistentPluginConfig::GetStringWithDefault(const std::string& key,
                                                                 const std::string& fallback) {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return fallback;
  if (std::optional<std::string> converted = ConfigValueToString(*value)) return *converted;
  return PluginConfigTypeError{key, "string", *value}.ToError();
}

// A null element or text that is no number fails the whole list.
Result<std::vector<double>> PersistentPluginConfig::GetFloatSlice(const std::string& key) {
  return convertArray<double>(key, Get(key), "[]float64", [](const ConfigValue& item) {
    return item.IsNull() ? std::nullopt : ConfigValueToFloat(item);
  });
}

Result<std::vector<std::int64_t>> PersistentPluginConfig::GetIntSlice(const std::string& key) {
  return convertArray<std::int64_t>(key, Get(key), "[]int", [](const ConfigValue& item) {
    return item.IsNull() ? std::nullopt : ConfigValueToInt(item);
  });
}

// Unlike the number lists, this one accepts nulls: [1, true, null] becomes "1", "true" and "". A
// nested array or object still fails it.
Result<std::vector<std::string>> PersistentPluginConfig::GetStringSlice(const std::string& key) {
  return convertArray<std::string>(key, Get(key), "[]string", elementToString);
}

// Elements pass through unchanged, nulls included, so only a value that is no array fails.
Result<std::vector<ConfigValue>> PersistentPluginConfig::GetSlice(const std::string& key) {
  return convertArray<ConfigValue>(key, Get(key), "[]interface {}", [](const ConfigValue& item) {
    return std::optional<ConfigValue>(item);
  });
}

// Converts one level only: members keep their JSON values, nulls among them, and come back sorted
// by key instead of in file order.
Result<std::map<std::string, ConfigValue>> PersistentPluginConfig::GetStringMap(
    const std::string& key) {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return std::map<std::string, ConfigValue>{};
  if (!value->IsObject())
    return PluginConfigTypeError{key, "map[string]interface {}", *value}.ToError();
  std::map<std::string, ConfigValue> map;
  for (const ConfigValue::Member& member : value->AsObject()) map.emplace(member.key, member.value);
  return map;
}

// {"a": 1, "b": null} gives "1" and "". A member that is an array or object fails the whole map
// rather than being left out.
Result<std::map<std::string, std::string>> PersistentPluginConfig::GetStringMapString(
    const std::string& key) {
  std::optional<ConfigValue> value = Get(key);
  if (!value) return std::map<std::string, std::string>{};
  if (value->IsObject()) {
    std::map<std::string, std::string> map;
    bool all = true;
    for (const ConfigValue::Member& member : value->AsObject()) {
      std::optional<std::string> text = elementToString(member.value);
      if (!text) {
        all = false;
        break;
      }
      map.emplace(member.key, std::move(*text));
    }
    if (all) return map;
  }
  return PluginConfigTypeError{key, "map[string]string", *value}.ToError();
}

// An unreadable config shows up at the first access as FatalError, not here, since construction
// does not load.
std::shared_ptr<PersistentPluginConfig> NewPluginConfig(const std::string& path) {
  return std::make_shared<PersistentPluginConfig>(
      std::make_shared<configuration::DiskPersistor>(path));
}

}  // namespace sdk::plugin
