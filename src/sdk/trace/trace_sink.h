// TraceSink: the byte stream a trace logger writes to.
//
// Loggers never write to a file descriptor directly; they hold a sink, so
// tests can capture what the "standard error" loggers write by installing a
// sink factory. Write errors are swallowed: tracing must never break a run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/base/result.h"

namespace sdk::trace {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // Writes all of `bytes`, or as much as the stream takes; errors are ignored.
  virtual void Write(std::string_view bytes) = 0;
  // Closes the stream. Later writes are dropped.
  virtual Status Close() = 0;
};

// A sink over an open file descriptor it owns and closes.
class FileSink : public TraceSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void Write(std::string_view bytes) override;
  Status Close() override;

 private:
  int fd_;
};

// Opens `path` for appending (created with mode 0600: it holds response bodies).
Result<std::unique_ptr<TraceSink>> OpenAppendSink(const std::string& path);

// A fresh sink on the process's standard error. Closing it ends the sink, not
// descriptor 2: a closed descriptor 2 would be handed to the next file opened
// and anything written to standard error later would land in that file.
std::unique_ptr<TraceSink> StandardErrorSink();

// Replaces what StandardErrorSink returns (tests); an empty function restores
// the real standard error.
void SetStandardErrorSinkFactory(std::function<std::unique_ptr<TraceSink>()> factory);

}  // namespace sdk::trace
