// One field list per host configuration record, run in both directions.
//
// A record file lists its fields once with a generic visitor, the same shape
// the service records of src/model use:
//
//   constexpr auto spaceFields = [](auto& record, auto& field) {
//     field("GUID", record.GUID);
//     field("Name", record.Name);
//     field("AllowSSH", record.AllowSSH);
//   };
//
// WriteFields gives the JSON object with the members in list order;
// ReadFields fills the record through JsonFieldDecoder and its forgiving
// rules. A nested record is `field.Object("Key", record.Nested, itsFields)`,
// the plug-in repository list `field.Repos("PluginRepos", record.PluginRepos)`,
// and a member written only when its value is not empty passes
// Omit::WhenEmpty.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sdk/configuration/json_field_decoder.h"
#include "sdk/configuration/plugin_repo.h"

namespace sdk::configuration {

enum class Omit { Never, WhenEmpty };

template <typename Record, typename Fields>
nlohmann::ordered_json WriteFields(const Record& record, const Fields& fields);

class FieldWriter {
 public:
  explicit FieldWriter(nlohmann::ordered_json& out) : out_(out) {}

  template <typename T>
  void operator()(const char* key, const T& value, Omit omit = Omit::Never) {
    if (omit == Omit::WhenEmpty && value == T{}) return;
    out_[key] = value;
  }
  template <typename T, typename Fields>
  void Object(const char* key, const T& nested, const Fields& fields) {
    out_[key] = WriteFields(nested, fields);
  }
  void Repos(const char* key, const std::optional<std::vector<PluginRepo>>& repos) {
    out_[key] = PluginReposJSON(repos);
  }

 private:
  nlohmann::ordered_json& out_;
};

class FieldReader {
 public:
  explicit FieldReader(JsonFieldDecoder& decoder) : decoder_(decoder) {}

  void operator()(const char* key, std::string& value, Omit = Omit::Never) {
    decoder_.String(key, value);
  }
  void operator()(const char* key, bool& value, Omit = Omit::Never) { decoder_.Bool(key, value); }
  void operator()(const char* key, std::int64_t& value, Omit = Omit::Never) {
    decoder_.Int(key, value);
  }
  void operator()(const char* key, std::uint64_t& value, Omit = Omit::Never) {
    decoder_.Unsigned(key, value);
  }
  template <typename T, typename Fields>
  void Object(const char* key, T& nested, const Fields& fields) {
    decoder_.Object(key, [&](JsonFieldDecoder& inner) {
      FieldReader reader(inner);
      fields(nested, reader);
    });
  }
  void Repos(const char* key, std::optional<std::vector<PluginRepo>>& repos) {
    decoder_.ObjectArray(key, repos, DecodePluginRepo);
  }

 private:
  JsonFieldDecoder& decoder_;
};

template <typename Record, typename Fields>
nlohmann::ordered_json WriteFields(const Record& record, const Fields& fields) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  FieldWriter writer(out);
  fields(record, writer);
  return out;
}

template <typename Record, typename Fields>
void ReadFields(JsonFieldDecoder& decoder, Record& record, const Fields& fields) {
  FieldReader reader(decoder);
  fields(record, reader);
}

}  // namespace sdk::configuration
