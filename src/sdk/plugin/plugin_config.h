// PluginConfig: the plug-in's own key/value store, "config.json" in the
// plug-in directory, separate from the host's configuration.
//
// Values are JSON values. The file is loaded once, on the first operation
// of any kind; a load failure (no permission, or the write-back of a
// missing or corrupt file failing) is a FatalError carrying the
// persistor's error. Set of the value a key already holds changes nothing
// and writes nothing. Otherwise Set and Erase write the whole file back at once; the
// write re-reads the file under the file lock first, so keys that other
// processes stored meanwhile are kept. A failed save is reported as
// "Unable to save plugin config: " (translated) followed by the cause, and
// the change stays in memory for the rest of the process.
//
// A command gathers its changes: between BeginBatch and CommitBatch (or
// for the life of a PluginConfigBatch) Set and Erase change the memory
// only and note their keys; CommitBatch writes them all at once, re-reading
// the file under the lock first, so the file is written at most once per
// command and only when its bytes change. Reads see the changes at once.
//
// Typed getters never fail on a missing key (or a null value): they give
// the default. A value that does not convert gives an error whose text is
// the PluginConfigTypeError message; the caller then uses the default
// (`.value_or(d)`). Conversions:
//   bool   boolean; text "1", "t", "T", "TRUE", "true", "True" / "0", "f",
//          "F", "FALSE", "false", "False"
//   int    number truncated toward zero; text with base from its prefix
//          ("0x" hexadecimal, a leading "0" octal, else decimal), 64-bit
//   float  number; decimal text
//   string text; boolean "true"/"false"; number in its shortest decimal
//          form without exponent
// Inside arrays and objects a null element converts to "" as text and
// fails every other conversion.
//
// All operations are safe to call from several threads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "sdk/base/result.h"
#include "sdk/configuration/persistor.h"
#include "sdk/json/value.h"

namespace sdk::plugin {

// A stored value: any JSON value (sdk/json/value.h).
using ConfigValue = sdk::json::Value;

// A stored value of the wrong kind for the getter that read it.
struct PluginConfigTypeError {
  std::string Key;
  std::string ExpectedType;  // "string", "bool", "int", "float", or a collection type
  ConfigValue Value;

  // "plugin config: invalid type of value for key '<key>', expected type
  // <expected>, but got <type of the value>"
  std::string Message() const;
  sdk::Error ToError() const { return sdk::Error(Message(), sdk::ErrorKind::Decode); }
  // The type name of a stored value: "string", "bool", "float64",
  // "[]interface {}", "map[string]interface {}" or "<nil>".
  static std::string TypeName(const ConfigValue& value);
};

class PluginConfig {
 public:
  virtual ~PluginConfig() = default;

  virtual Status Erase(const std::string& key) = 0;
  virtual bool Exists(const std::string& key) = 0;
  virtual std::optional<ConfigValue> Get(const std::string& key) = 0;
  virtual Result<bool> GetBool(const std::string& key) = 0;
  virtual Result<bool> GetBoolWithDefault(const std::string& key, bool fallback) = 0;
  virtual Result<double> GetFloat(const std::string& key) = 0;
  virtual Result<std::vector<double>> GetFloatSlice(const std::string& key) = 0;
  virtual Result<double> GetFloatWithDefault(const std::string& key, double fallback) = 0;
  virtual Result<std::int64_t> GetInt(const std::string& key) = 0;
  virtual Result<std::vector<std::int64_t>> GetIntSlice(const std::string& key) = 0;
  virtual Result<std::int64_t> GetIntWithDefault(const std::string& key, std::int64_t fallback) = 0;
  virtual Result<std::string> GetString(const std::string& key) = 0;
  virtual Result<std::map<std::string, ConfigValue>> GetStringMap(const std::string& key) = 0;
  virtual Result<std::map<std::string, std::string>> GetStringMapString(const std::string& key) = 0;
  virtual Result<std::vector<std::string>> GetStringSlice(const std::string& key) = 0;
  virtual Result<std::string> GetStringWithDefault(const std::string& key,
                                                   const std::string& fallback) = 0;
  virtual ConfigValue GetWithDefault(const std::string& key, const ConfigValue& fallback) = 0;
  virtual Status Set(const std::string& key, const ConfigValue& value) = 0;

  // Gathering of changes; a store without a file has nothing to gather.
  // Batches nest: only the outermost CommitBatch writes.
  virtual void BeginBatch() {}
  virtual Status CommitBatch() { return Ok(); }
};

// A batch for the life of the object; the commit's error goes to the trace.
class PluginConfigBatch {
 public:
  explicit PluginConfigBatch(PluginConfig& config) : config_(config) { config_.BeginBatch(); }
  ~PluginConfigBatch();
  PluginConfigBatch(const PluginConfigBatch&) = delete;
  PluginConfigBatch& operator=(const PluginConfigBatch&) = delete;

 private:
  PluginConfig& config_;
};

// The conversions of the typed getters, for one value; nullopt when the
// value does not convert.
std::optional<bool> ConfigValueToBool(const ConfigValue& value);
std::optional<std::int64_t> ConfigValueToInt(const ConfigValue& value);
std::optional<double> ConfigValueToFloat(const ConfigValue& value);
std::optional<std::string> ConfigValueToString(const ConfigValue& value);

// The store over a persistor (a disk file in the program).
class PersistentPluginConfig : public PluginConfig {
 public:
  explicit PersistentPluginConfig(std::shared_ptr<configuration::Persistor> persistor);
  ~PersistentPluginConfig() override;

  Status Erase(const std::string& key) override;
  bool Exists(const std::string& key) override;
  std::optional<ConfigValue> Get(const std::string& key) override;
  Result<bool> GetBool(const std::string& key) override;
  Result<bool> GetBoolWithDefault(const std::string& key, bool fallback) override;
  Result<double> GetFloat(const std::string& key) override;
  Result<std::vector<double>> GetFloatSlice(const std::string& key) override;
  Result<double> GetFloatWithDefault(const std::string& key, double fallback) override;
  Result<std::int64_t> GetInt(const std::string& key) override;
  Result<std::vector<std::int64_t>> GetIntSlice(const std::string& key) override;
  Result<std::int64_t> GetIntWithDefault(const std::string& key, std::int64_t fallback) override;
  Result<std::string> GetString(const std::string& key) override;
  Result<std::map<std::string, ConfigValue>> GetStringMap(const std::string& key) override;
  Result<std::map<std::string, std::string>> GetStringMapString(const std::string& key) override;
  Result<std::vector<std::string>> GetStringSlice(const std::string& key) override;
  Result<std::string> GetStringWithDefault(const std::string& key,
                                           const std::string& fallback) override;
  ConfigValue GetWithDefault(const std::string& key, const ConfigValue& fallback) override;
  Status Set(const std::string& key, const ConfigValue& value) override;
  void BeginBatch() override;
  Status CommitBatch() override;

  // The stored array as it is; absent gives an empty list.
  Result<std::vector<ConfigValue>> GetSlice(const std::string& key);

 private:
  class Data;
  void ensureLoaded();
  // Sets (a value) or erases (nullopt) `key`: now, or at the batch's commit.
  Status change(const std::string& key, const std::optional<ConfigValue>& value);
  Status save(const std::function<void(ConfigValue&)>& apply);

  std::once_flag loaded_;
  std::shared_mutex mutex_;
  std::unique_ptr<Data> data_;
  std::shared_ptr<configuration::Persistor> persistor_;
  // Guarded by mutex_: the open batches and the changes they hold back.
  int batchDepth_ = 0;
  std::map<std::string, std::optional<ConfigValue>> held_;
};

// A store kept in the file `path` (its directory is created on first use).
std::shared_ptr<PersistentPluginConfig> NewPluginConfig(const std::string& path);

}  // namespace sdk::plugin
