/*
 * Counts the bytes of one response body against the limit its status selects, and formats the
 * texts shown when a body is too long. Start comes first for each answer, then Announce if a
 * length is known, then Accept per chunk.
 */
#include "sdk/rest/body_limit.h"

#include <fmt/format.h>

namespace sdk::rest {

void BodyLimit::Start(int statusCode) {
  statusCode_ = statusCode;
  seen_ = 0;
  keep_ = 0;
  cut_ = false;
  refused_ = false;
}

BodyLimit::Verdict BodyLimit::Accept(std::size_t size) {
  const std::size_t limit = Limit();
  // Subtracting cannot wrap, as seen_ never exceeds the limit, whereas seen_ + size could
  // overflow.
  if (size <= limit - seen_) {
    seen_ += size;
    keep_ = size;
    return Verdict::kKeep;
  }
  if (isError()) {
    // With a limit of 1048576 and 1048000 bytes seen, a chunk of 1000 keeps 576.
    keep_ = limit - seen_;
    seen_ = limit;
    cut_ = true;
    return Verdict::kCut;
  }
  keep_ = 0;
  refused_ = true;
  return Verdict::kRefuse;
}

BodyLimit::Verdict BodyLimit::Announce(std::size_t length) {
  if (isError() || length <= limits_.success) return Verdict::kKeep;
  refused_ = true;
  return Verdict::kRefuse;
}

std::string BodyLimit::RefusedText() const {
  return fmt::format("response body exceeds the limit of {}", SizeText(limits_.success));
}

// Only exact multiples get the larger unit: 2048 gives "2 KiB", 1536 gives "1536 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= kMiB && bytes % kMiB == 0) return fmt::format("{} MiB", bytes / kMiB);
  if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KiB", bytes / 1024);
  return fmt::format("{} bytes", bytes);
}

std::string ShownErrorBody(std::string_view body, bool cutOnReceipt) {
  if (body.size() <= kShownErrorBytes && !cutOnReceipt) return std::string(body);
  std::size_t end = std::min(body.size(), kShownErrorBytes);
  // Back up over continuation bytes so no character is split.
  if (end < body.size()) {
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) --end;
  }
  return fmt::format("{} ... (cut: the error body is longer than {})", body.substr(0, end),
                     SizeText(kShownErrorBytes));
}

}  // namespace sdk::rest
