// The process-wide trace logger.
//
// Writers always call Logger(); it is a NullLogger unless the run sequence
// switched tracing on. Formatting happens only when the logger is enabled,
// so trace calls on hot paths cost a virtual call when tracing is off.
//
// NewLogger turns the trace setting into a logger: "true" (any case) traces
// to standard error, "false" or "" nowhere, anything else appends to the file
// of that name. Every Print/Printf/Println call is one record; records are
// written whole under a lock and always end with a line feed.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "sdk/base/result.h"

namespace sdk::trace {

class Printer {
 public:
  virtual ~Printer() = default;

  // Whether records go anywhere; a NullLogger answers false.
  virtual bool Enabled() const = 0;
  // Writes one finished record; a line feed is appended when missing.
  virtual void WriteRecord(std::string_view record) = 0;

  // The values in their default form, concatenated; a space goes between two
  // operands when neither is a string.
  template <typename... Args>
  void Print(const Args&... args) {
    if (!Enabled()) return;
    std::string text;
    [[maybe_unused]] bool previousIsString = true;
    [[maybe_unused]] bool first = true;
    (appendPrint(text, args, first, previousIsString), ...);
    WriteRecord(text);
  }

  // fmt-style format ("{}"), checked at compile time; wrap a format chosen at
  // run time in fmt::runtime(). A line feed is appended when the result lacks one.
  template <typename... Args>
  void Printf(fmt::format_string<Args...> format, Args&&... args) {
    if (!Enabled()) return;
    WriteRecord(fmt::format(format, std::forward<Args>(args)...));
  }

  // The values separated by single spaces, then a line feed.
  template <typename... Args>
  void Println(const Args&... args) {
    if (!Enabled()) return;
    std::string text;
    [[maybe_unused]] bool first = true;
    ((text += (first ? "" : " "), text += fmt::format("{}", args), first = false), ...);
    text += "\n";
    WriteRecord(text);
  }

 private:
  template <typename T>
  static void appendPrint(std::string& text, const T& value, bool& first, bool& previousIsString) {
    constexpr bool isString = std::is_convertible_v<const T&, std::string_view>;
    if (!first && !isString && !previousIsString) text += " ";
    text += fmt::format("{}", value);
    previousIsString = isString;
    first = false;
  }
};

class Closer {
 public:
  virtual ~Closer() = default;
  virtual Status Close() = 0;
};

class PrinterCloser : public Printer, public Closer {};

class NullLogger : public Printer {
 public:
  bool Enabled() const override { return false; }
  void WriteRecord(std::string_view) override {}
};

// A logger that discards everything and formats nothing.
std::unique_ptr<Printer> NewNullLogger();

// The logger for a trace setting (see the header comment). The result of a
// tracing setting is a PrinterCloser.
std::unique_ptr<Printer> NewLogger(std::string_view setting);

// A logger appending to `path`, created with mode 0600 when missing
// (records hold response bodies). When the file cannot be opened the logger writes to standard
// error instead, and says so there first.
std::unique_ptr<PrinterCloser> NewFileLogger(const std::string& path);

// The global logger every module writes to.
Printer& Logger();
// Installs `logger` as the global logger (the run sequence, tests).
void SetLogger(std::unique_ptr<Printer> logger);
// Takes the global logger back out, leaving a NullLogger in its place.
std::unique_ptr<Printer> ReleaseLogger();

}  // namespace sdk::trace
