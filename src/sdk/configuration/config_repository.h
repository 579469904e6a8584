// ConfigRepository<Record>: one host configuration record bound to its file.
//
// The record is loaded lazily, exactly once per process, on the first read
// or write (concurrent first accesses load once). Reads copy a value out
// under a shared lock. Writes take the lock exclusively and go through
// Persistor::Update, which for a file on disk re-reads it under the file
// lock, applies the change and writes the whole record back: a setter
// therefore changes only its own fields and keeps what the host CLI or
// another plug-in process wrote meanwhile.
//
// Errors (a failed load, a failed write) never come back from the
// accessors; they go to the error handler, called with no lock held. A
// handler may throw; the record then keeps what it holds.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

#include "sdk/base/result.h"
#include "sdk/configuration/persistor.h"

namespace sdk::configuration {

using ErrorHandler = std::function<void(const Error&)>;

template <typename Record>
class ConfigRepository {
 public:
  ConfigRepository(std::shared_ptr<Persistor> persistor, Record initial, ErrorHandler onError)
      : data_(std::move(initial)), persistor_(std::move(persistor)), onError_(std::move(onError)) {}

  // Calls `read(const Record&)` on the loaded record and returns its result.
  template <typename Read>
  auto Get(Read read) {
    ensureLoaded();
    std::shared_lock lock(mutex_);
    return read(std::as_const(data_));
  }

  // Calls `change(Record&)` and saves the record.
  template <typename Change>
  void Set(Change change) {
    ensureLoaded();
    Status saved;
    {
      std::unique_lock lock(mutex_);
      saved = persistor_->Update(data_, [&] { change(data_); });
    }
    if (!saved.ok()) report(saved.error());
  }

 private:
  void ensureLoaded() {
    std::optional<Error> failure;
    std::call_once(loaded_, [&] {
      std::unique_lock lock(mutex_);
      Status status = persistor_->Load(data_);
      if (!status.ok()) failure = status.error();
    });
    if (failure) report(*failure);
  }

  void report(const Error& error) {
    if (onError_) onError_(error);
  }

  Record data_;
  std::shared_ptr<Persistor> persistor_;
  std::once_flag loaded_;
  std::shared_mutex mutex_;
  ErrorHandler onError_;
};

}  // namespace sdk::configuration
