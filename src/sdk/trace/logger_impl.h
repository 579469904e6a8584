// loggerImpl: the tracing logger over one sink.
//
// Records carry no prefix, time stamp or other decoration. A mutex keeps the
// records of concurrent callers from interleaving; a record lacking a final
// line feed gets one.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "sdk/trace/logger.h"
#include "sdk/trace/trace_sink.h"

namespace sdk::trace {

class LoggerImpl : public PrinterCloser {
 public:
  explicit LoggerImpl(std::unique_ptr<TraceSink> sink) : sink_(std::move(sink)) {}

  bool Enabled() const override { return true; }
  void WriteRecord(std::string_view record) override;
  Status Close() override;

 private:
  std::mutex mutex_;
  std::unique_ptr<TraceSink> sink_;
};

}  // namespace sdk::trace
