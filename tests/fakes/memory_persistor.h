// MemoryPersistor: a configuration "file" held in a string, for tests that
// need a host or plug-in configuration without touching the disk. Load
// decodes the content when there is some and otherwise writes the record
// into it, like the disk persistor; Save and Update replace it.
#pragma once

#include <optional>
#include <string>

#include "sdk/configuration/persistor.h"

namespace fakes {

class MemoryPersistor : public sdk::configuration::Persistor {
 public:
  explicit MemoryPersistor(std::optional<std::string> content = std::nullopt)
      : content_(std::move(content)) {}

  bool Exists() const override { return content_.has_value(); }
  sdk::Status Load(sdk::configuration::DataInterface& data) override {
    ++loads_;
    if (content_ && data.Unmarshal(*content_).ok()) return sdk::Ok();
    return Save(data);
  }
  sdk::Status Save(sdk::configuration::DataInterface& data) override {
    if (failSaves_) return sdk::Error("write failed");
    sdk::Result<std::string> bytes = data.Marshal();
    if (!bytes.ok()) return bytes.error();
    content_ = *bytes;
    ++saves_;
    return sdk::Ok();
  }

  const std::optional<std::string>& Content() const { return content_; }
  void SetContent(std::string content) { content_ = std::move(content); }
  void FailSaves(bool fail) { failSaves_ = fail; }
  int Loads() const { return loads_; }
  int Saves() const { return saves_; }

 private:
  std::optional<std::string> content_;
  bool failSaves_ = false;
  int loads_ = 0;
  int saves_ = 0;
};

}  // namespace fakes
