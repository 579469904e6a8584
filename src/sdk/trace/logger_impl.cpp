/*
 * Chooses a logger from the trace setting and writes its records to a sink. Each record has its
 * URL user info removed and its line feed ensured before it reaches the sink, and writing and
 * closing share one mutex, so neither can cut into the other.
 */
#include "sdk/trace/logger_impl.h"

#include <string>

#include "sdk/base/ascii_case.h"
#include "sdk/i18n/translate.h"
#include "sdk/trace/url_user_info.h"

namespace sdk::trace {

void LoggerImpl::WriteRecord(std::string_view rawRecord) {
  // Endpoints may carry a password; the trace never shows it.
  const std::string cleaned = RemoveURLUserInfo(rawRecord);
  // A view into `cleaned`, which has to stay alive until the write is done.
  std::string_view record = cleaned;
  std::lock_guard lock(mutex_);
  // The empty check must come first, as back() needs a character; an empty record becomes a lone
  // line feed.
  if (!record.empty() && record.back() == '\n') {
    sink_->Write(record);
    return;
  }
  // One write per record, so a record reaches the stream in one piece.
  std::string line;
  line.reserve(record.size() + 1);
  line.append(record);
  line.push_back('\n');
  sink_->Write(line);
}

Status LoggerImpl::Close() {
  std::lock_guard lock(mutex_);
  return sink_->Close();
}

std::unique_ptr<Printer> NewNullLogger() { return std::make_unique<NullLogger>(); }

std::unique_ptr<Printer> NewLogger(std::string_view setting) {
  const std::string lowered = AsciiLower(setting);
  if (lowered.empty() || lowered == "false") return NewNullLogger();
  if (lowered == "true") return std::make_unique<LoggerImpl>(StandardErrorSink());
  // The file gets the setting as given, not the lowered copy: "Trace.LOG" keeps its capitals.
  return NewFileLogger(std::string(setting));
}

std::unique_ptr<PrinterCloser> NewFileLogger(const std::string& path) {
  auto sink = OpenAppendSink(path);
  if (sink) return std::make_unique<LoggerImpl>(std::move(sink.value()));
  auto logger = std::make_unique<LoggerImpl>(StandardErrorSink());
  logger->WriteRecord(
      sdk::i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                   {{"Path", path}, {"Error", sink.error().Text()}}));
  return logger;
}

}  // namespace sdk::trace
