// BodyLimit: how much of a response body a transport keeps.
//
// A service, a proxy or anything on the path can answer with an endless or
// a highly compressed body; held whole, one answer could take all memory.
// The transport feeds every decoded chunk (after gzip or any other content
// coding, so a small compressed answer counts at its real size) through a
// BodyLimit before storing it:
// - a success answer (status 200-299, or no status yet) beyond `success`
//   bytes is refused: the transfer stops, the response comes back without a
//   body and with RefusedText() as its `refused` reason, and the REST client
//   fails the request with it (Failure::kBodyLimit);
// - any other answer keeps its first `error` bytes and the transfer stops
//   there; the body is then marked as cut and the request still succeeds,
//   so the caller can show the start of the error.
// ShownErrorBody() is the form in which an error body is shown to a user:
// at most kShownErrorBytes bytes (never splitting a UTF-8 character), and a
// note when anything was left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sdk::rest {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

struct BodyLimits {
  std::size_t success = 256 * kMiB;
  std::size_t error = 1 * kMiB;
};

inline constexpr std::size_t kShownErrorBytes = 4096;

class BodyLimit {
 public:
  enum class Verdict { kKeep, kCut, kRefuse };

  explicit BodyLimit(BodyLimits limits = {}) : limits_(limits) {}

  // The status of the answer whose body follows; a new status line (after
  // "100 Continue") starts the count over.
  void Start(int statusCode);
  // Accounts for `size` more bytes. kKeep: keep them all. kCut: keep only
  // KeepBytes() of them and stop. kRefuse: keep none and fail.
  Verdict Accept(std::size_t size);
  // The length an answer without content coding announces: a success
  // answer announcing more than it may keep is refused (kRefuse) before
  // any of it is read, instead of after its first 256 MiB. Anything else
  // is kKeep, and the bytes are still counted as they arrive.
  Verdict Announce(std::size_t length);
  std::size_t KeepBytes() const { return keep_; }
  // The most bytes the current answer may keep.
  std::size_t Limit() const { return isError() ? limits_.error : limits_.success; }

  // The answer's status is not a success: its body is kept only in part.
  bool ErrorStatus() const { return isError(); }
  bool Cut() const { return cut_; }
  bool Refused() const { return refused_; }
  // "response body exceeds the limit of 256 MiB"
  std::string RefusedText() const;

 private:
  bool isError() const { return statusCode_ != 0 && (statusCode_ < 200 || statusCode_ > 299); }

  BodyLimits limits_;
  int statusCode_ = 0;
  std::size_t seen_ = 0;
  std::size_t keep_ = 0;
  bool cut_ = false;
  bool refused_ = false;
};

// `body` shortened for display (see the header comment); `cutOnReceipt`
// says the transport already stopped reading it.
std::string ShownErrorBody(std::string_view body, bool cutOnReceipt = false);

// "64 MiB", "1 KiB", "12345 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace sdk::rest
