// Binding of one configuration file to one in-memory record.
//
// A record offers Marshal/Unmarshal (DataInterface); a Persistor loads it
// from and saves it to a file. DiskPersistor is the only real one: it works
// through sdk::Files(), creates directories with mode 0700 and files with
// mode 0600, and replaces files atomically (temporary file and rename), so
// an interrupted write never leaves a truncated or empty file behind.
//
// Load falls back to writing: a missing or undecodable file is replaced by
// the record's current contents, so that only a permission error (or the
// failure of that write) reaches the caller. Before an existing file that
// does not decode is replaced, its bytes are kept beside it as
// "<file>.corrupt" and a trace line says so: the user's tokens and settings
// are never silently destroyed.
//
// The host CLI and other plug-in processes write the same files. Every
// write therefore happens under an advisory lock (FileLock), and Update
// re-reads the file under that lock before applying a change, so a change
// touches only its own fields and keeps what another process wrote. An
// update that leaves the file's bytes unchanged writes nothing. A
// writer removes, under the lock, the temporary files a killed writer left
// beside the file. A file nested deeper than 64 levels counts as
// undecodable (the records refuse it before decoding).
//
// Reading takes no lock: every writer that takes the lock replaces the file
// by a rename, so a reader sees the old bytes or the new ones, never a
// mixture (a writer that ignores the lock could not be kept out by it
// either). Only a file that is missing or does not decode is looked at
// again under the lock before it is replaced. A DiskPersistor remembers the
// bytes of its first read and of its own writes: a second record loaded
// through the same persistor (one per file and process, see NewCoreConfig)
// reads no file, and nothing queries or creates the file's directory once
// the file has been read or written.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/base/result.h"

namespace sdk::configuration {

// True exactly when the file's metadata can be queried; any failure
// (missing, no permission, bad path) gives false.
bool FileExists(const std::string& path);

// What a storable record offers.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  // The bytes to write.
  virtual Result<std::string> Marshal() = 0;
  // Replaces the record's contents with the decoded bytes. Bytes that are
  // not well-formed leave the record untouched; a value of the wrong type
  // for one field keeps the fields decoded around it and yields an error.
  virtual Status Unmarshal(std::string_view bytes) = 0;
};

class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() const = 0;
  virtual Status Load(DataInterface& data) = 0;
  virtual Status Save(DataInterface& data) = 0;
  // Runs `change` on `data` and saves the result as one step. The disk
  // persistor first refreshes `data` from the file under the write lock;
  // this default simply changes and saves.
  virtual Status Update(DataInterface& data, const std::function<void()>& change);
};

class DiskPersistor : public Persistor {
 public:
  explicit DiskPersistor(std::string filePath) : filePath_(std::move(filePath)) {}
  DiskPersistor(const DiskPersistor&) = delete;
  DiskPersistor& operator=(const DiskPersistor&) = delete;

  const std::string& FilePath() const { return filePath_; }

  bool Exists() const override;
  Status Load(DataInterface& data) override;
  Status Save(DataInterface& data) override;
  Status Update(DataInterface& data, const std::function<void()>& change) override;

  // Where the bytes of an undecodable file are kept before it is replaced.
  std::string CorruptCopyPath() const { return filePath_ + ".corrupt"; }

 private:
  // The file's bytes: remembered, or read (without a lock) and remembered.
  Result<std::string> readFirst();
  // Replaces a missing or undecodable file by the record, under the lock.
  Status repair(DataInterface& data);
  // Creates the file's directory unless the file is known to be there.
  Status ensureDirectory();
  // Writes the record unless its bytes equal `current` (the file as read).
  Status write(DataInterface& data, const std::string* current = nullptr);
  void keepUndecodable(const std::string& bytes, const Error& reason) const;
  void remember(const std::string& bytes);

  std::string filePath_;
  mutable std::mutex mutex_;  // guards the two members below
  // The file as this process last read or wrote it.
  std::optional<std::string> known_;
  // The directory holding the file exists.
  bool directoryKnown_ = false;
};

}  // namespace sdk::configuration
