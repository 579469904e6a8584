// CapturingLogger: installs an enabled trace logger that keeps every record
// in memory for the lifetime of the object, then puts a NullLogger back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/trace/logger.h"

namespace fakes {

class CapturingLogger {
 public:
  CapturingLogger() {
    auto printer = std::make_unique<Printer>();
    printer_ = printer.get();
    sdk::trace::SetLogger(std::move(printer));
  }
  ~CapturingLogger() { sdk::trace::SetLogger(std::make_unique<sdk::trace::NullLogger>()); }
  CapturingLogger(const CapturingLogger&) = delete;
  CapturingLogger& operator=(const CapturingLogger&) = delete;

  const std::vector<std::string>& Records() const { return printer_->records; }
  std::string Text() const {
    std::string text;
    for (const std::string& record : printer_->records) text += record;
    return text;
  }

 private:
  struct Printer : sdk::trace::Printer {
    bool Enabled() const override { return true; }
    void WriteRecord(std::string_view record) override { records.emplace_back(record); }
    std::vector<std::string> records;
  };
  Printer* printer_ = nullptr;
};

}  // namespace fakes
