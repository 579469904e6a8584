#include "sdk/json/json_decoder.h"

#include <fmt/format.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "sdk/base/utf8.h"
#include "sdk/json/plain_scan.h"

namespace sdk::json {
namespace {

// A character of the text as a message shows it: printable ASCII as it
// is, anything else as \xNN.
std::string shownByte(unsigned char byte) {
  if (byte >= 0x20 && byte < 0x7f) return std::string(1, static_cast<char>(byte));
  return fmt::format("\\x{:02x}", byte);
}

struct Position {
  size_t line = 1;
  size_t column = 1;
};

std::string failureAt(Position where, std::string_view what) {
  return fmt::format("invalid JSON at line {}, column {}: {}", where.line, where.column, what);
}

constexpr std::string_view kTextEnds = "the text ends before the value is complete";

// How many bytes at the end of `text` start a UTF-8 sequence that the
// next piece may complete: the repair must see it whole to decide as it
// would on the whole text.
size_t incompleteTail(std::string_view text) {
  for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (byte < 0x80) return 0;
    if (byte <= 0xBF) continue;  // a continuation byte: look further back
    const size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                          : byte >= 0xE0 && byte <= 0xEF ? 3
                          : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                         : 0;
    if (length <= back) return 0;  // complete, or no lead byte at all
    if (back >= 2) {
      // The second byte's bounds exclude overlong forms, surrogates and
      // code points above U+10FFFF; a prefix already wrong needs no more.
      const auto second = static_cast<unsigned char>(text[text.size() - back + 1]);
      unsigned char low = 0x80, high = 0xBF;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
      if (second < low || second > high) return 0;
    }
    return back;
  }
  return 0;
}

// Reads ahead of the reader where the text is plain (plain_scan.h): given
// the bytes of the slice from the reader's position, it takes what it can
// and returns where the reader goes on.
class AheadReader {
 public:
  virtual const char* ReadAhead(const char* from, const char* end) = 0;

 protected:
  ~AheadReader() = default;
};

// The text as the reader takes it: the source's pieces with invalid UTF-8
// repaired (every bad byte becomes U+FFFD, a sequence cut between pieces
// is judged once whole), served in slices of at most kSliceBytes. Lines
// and columns are counted as the slices pass; the last bytes before the
// current slice are kept, so a failure just behind the reader can still be
// placed and shown.
class Input {
 public:
  using Ch = char;
  static constexpr size_t kSliceBytes = 64 * 1024;
  static constexpr size_t kHistoryBytes = 64;
  // More than this between two values (a string or key, a number, white
  // space) stops the text: a string is refused beyond kMaxStringBytes, and
  // nothing of a longer run is worth reading. The slack is for the white
  // space and punctuation before a string of exactly the limit.
  static constexpr size_t kLongestRun = kMaxStringBytes + 64 * 1024;

  explicit Input(ByteSource& source) : source_(source) {}

  Ch Peek() {
    if (cur_ == limit_ && !refill()) return '\0';
    return *cur_;
  }
  Ch Take() {
    if (cur_ == limit_ && !refill()) return '\0';
    return *cur_++;
  }
  size_t Tell() const { return base_ + static_cast<size_t>(cur_ - begin_); }
  // Only for in-place parsing, which is not used.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }

  // A value event ended here: the run of bytes without one starts over.
  void Event() { lastEvent_ = Tell(); }
  // Whether a byte is there to read (none at the end of the text, nor
  // once reading stopped).
  bool Available() {
    Peek();
    return cur_ != end_;
  }
  const std::optional<Error>& SourceFailure() const { return failure_; }

  // The reader is to stop `ahead` bytes further on (past the bracket it
  // just peeked, or where it stands) and `ahead` is to take what follows
  // before the reader reads again. The stop costs the byte loop nothing:
  // it is the slice's end moved closer.
  void ReadAheadAt(size_t ahead) {
    readAhead_ = true;
    limit_ = cur_ + std::min(ahead, static_cast<size_t>(end_ - cur_));
  }
  void SetAheadReader(AheadReader* reader) { aheadReader_ = reader; }
  // Nothing more is served: the handler refused a value it was given
  // ahead of the reader.
  void Halt() { halted_ = true; }
  bool Overlong() const { return overlong_; }
  size_t SizeHint() const { return source_.SizeHint(); }

  // Line and column of byte `at`, which is at most kHistoryBytes behind
  // the current slice (an older one is placed at the start of the kept
  // bytes).
  Position Where(size_t at) const {
    if (at >= base_) {
      const LineStart line = over(sliceStart_, begin_, at - base_, base_);
      return Position{line.line, at - line.offset + 1};
    }
    at = std::max(at, historyBase_);
    const LineStart line = over(historyStart_, history_, at - historyBase_, historyBase_);
    return Position{line.line, at - line.offset + 1};
  }
  // The byte at `at` (same reach as Where), 0 beyond what was read.
  unsigned char ByteAt(size_t at) const {
    if (at >= base_) {
      return at < base_ + static_cast<size_t>(end_ - begin_)
                 ? static_cast<unsigned char>(begin_[at - base_])
                 : 0;
    }
    if (at < historyBase_) return 0;
    return static_cast<unsigned char>(history_[at - historyBase_]);
  }

  // Called by the encoder of escapes: the code point just read is half a
  // surrogate pair with no first half. The reader takes it; the failure is
  // reported where it stands, as soon as the string ends.
  void MarkLoneSurrogate() {
    if (loneSurrogate_) return;
    const size_t at = Tell() - 1;
    loneSurrogate_ = failureAt(Where(at), fmt::format("unexpected '{}'", shownByte(ByteAt(at))));
  }
  std::optional<std::string> TakeLoneSurrogate() {
    std::optional<std::string> marked = std::move(loneSurrogate_);
    loneSurrogate_.reset();
    return marked;
  }
  bool HasLoneSurrogate() const { return loneSurrogate_.has_value(); }

  // A byte order mark at the start is passed over (counted in the
  // columns); a first byte 0xEF not followed by the rest of one fails
  // there.
  std::optional<std::string> SkipByteOrderMark() {
    if (static_cast<unsigned char>(Peek()) != 0xEF) return std::nullopt;
    constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    for (unsigned char expected : kMark) {
      const size_t at = Tell();
      const auto byte = static_cast<unsigned char>(Peek());
      if (cur_ == end_) return failureAt(Where(at), kTextEnds);
      if (byte != expected)
        return failureAt(Where(at), fmt::format("unexpected '{}'", shownByte(byte)));
      Take();
    }
    lastEvent_ = Tell();
    return std::nullopt;
  }

 private:
  struct LineStart {
    size_t line = 1;
    size_t offset = 0;  // where that line starts in the text
  };

  // The line at byte `count` of `data` (which starts at offset `dataBase`
  // of the text, on line `start`).
  static LineStart over(LineStart start, const char* data, size_t count, size_t dataBase) {
    // memchr crosses a stretch without a line break many bytes at a time,
    // and a service's body is mostly one long line.
    if (count == 0) return start;  // `data` may be null then
    size_t newlines = 0;
    const char* last = nullptr;
    const char* const end = data + count;
    for (const char* at = data; at < end; ++at) {
      at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
      if (at == nullptr) break;
      ++newlines;
      last = at;
    }
    if (newlines == 0) return start;
    return LineStart{start.line + newlines, dataBase + static_cast<size_t>(last - data) + 1};
  }

  // At the limit: the read ahead when one is due, else the next slice.
  bool refill() {
    if (halted_) return false;
    if (cur_ != end_) {
      limit_ = end_;
    } else if (!nextSlice()) {
      return false;
    }
    if (readAhead_ && aheadReader_ != nullptr) {
      readAhead_ = false;
      const char* const from = cur_;
      cur_ = aheadReader_->ReadAhead(cur_, end_);
      if (halted_) {
        limit_ = cur_;
        return false;
      }
      if (cur_ != from) lastEvent_ = Tell();
      if (cur_ == end_) return refill();
    }
    return true;
  }

  // The slice just read becomes history; the next one is served.
  bool nextSlice() {
    if (failure_ || overlong_) return false;
    retire();
    if (Tell() - lastEvent_ > kLongestRun) {
      overlong_ = true;
      return false;
    }
    while (pending_.empty()) {
      if (ended_) return false;
      if (!pull()) return false;
    }
    const size_t take = std::min(pending_.size(), kSliceBytes);
    begin_ = cur_ = pending_.data();
    limit_ = end_ = begin_ + take;
    pending_.remove_prefix(take);
    return true;
  }

  void retire() {
    const size_t length = static_cast<size_t>(end_ - begin_);
    if (length == 0) return;
    const size_t nextBase = base_ + length;
    const size_t keep = std::min(kHistoryBytes, historyLength_ + length);
    const size_t newHistoryBase = nextBase - keep;
    // Lines at the start of what is kept, then at the next slice.
    LineStart keptStart;
    char kept[kHistoryBytes];
    size_t filled = 0;
    if (newHistoryBase >= base_) {
      keptStart = over(sliceStart_, begin_, newHistoryBase - base_, base_);
    } else {
      const size_t from = newHistoryBase - historyBase_;
      keptStart = over(historyStart_, history_, from, historyBase_);
      filled = historyLength_ - from;
      std::memcpy(kept, history_ + from, filled);
    }
    const char* fromSlice = begin_ + (std::max(newHistoryBase, base_) - base_);
    std::memcpy(kept + filled, fromSlice, static_cast<size_t>(end_ - fromSlice));
    std::memcpy(history_, kept, keep);
    historyLength_ = keep;
    sliceStart_ = over(sliceStart_, begin_, length, base_);
    historyBase_ = newHistoryBase;
    historyStart_ = keptStart;
    base_ = nextBase;
    begin_ = cur_ = end_ = limit_ = nullptr;
  }

  // The next piece of the source into `pending_`, repaired; false when the
  // source failed.
  bool pull() {
    if (!rest_.empty()) return prepare(std::exchange(rest_, {}));
    Result<std::string_view> piece = source_.Next();
    if (!piece.ok()) {
      failure_ = piece.error();
      return false;
    }
    if (piece->empty()) {
      ended_ = true;
      // A sequence cut by the end of the text is as bad as it looks.
      if (!carry_.empty()) {
        repaired_ = RepairUTF8(carry_);
        carry_.clear();
        pending_ = repaired_;
      }
      return true;
    }
    if (carry_.empty()) return prepare(*piece);
    // Complete the carried sequence from the new piece first, on its own.
    const size_t carried = carry_.size();
    std::string joined = carry_ + std::string(piece->substr(0, 4 - carried));
    if (incompleteTail(joined) == joined.size()) {
      // Still incomplete: the piece was shorter than the rest of the sequence.
      carry_ = std::move(joined);
      return true;
    }
    const size_t length = DecodeUTF8(joined, 0).length;
    if (length == 0) {
      // A lead byte and continuation bytes that do not make a character:
      // each is bad on its own, and the piece starts afresh.
      repaired_ = RepairUTF8(carry_);
      rest_ = *piece;
    } else {
      repaired_ = joined.substr(0, length);
      rest_ = piece->substr(length - carried);
    }
    carry_.clear();
    pending_ = repaired_;
    return true;
  }

  // `piece` into `pending_`: as it is when it is valid UTF-8, else repaired;
  // an incomplete sequence at its end waits for the next piece.
  bool prepare(std::string_view piece) {
    const size_t tail = incompleteTail(piece);
    carry_.assign(piece.substr(piece.size() - tail));
    piece.remove_suffix(tail);
    if (IsValidUTF8(piece)) {
      pending_ = piece;
    } else {
      repaired_ = RepairUTF8(piece);
      pending_ = repaired_;
    }
    return true;
  }

  ByteSource& source_;
  // The slice being read, at offset base_ of the text.
  const char* begin_ = nullptr;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  // Where the reader stops next: end_, or closer for a read ahead.
  const char* limit_ = nullptr;
  size_t base_ = 0;
  LineStart sliceStart_;
  // The bytes just before the slice, from offset historyBase_.
  char history_[kHistoryBytes] = {};
  size_t historyLength_ = 0;
  size_t historyBase_ = 0;
  LineStart historyStart_;
  // What is left of the current piece, and where repaired bytes live.
  std::string_view pending_;
  std::string_view rest_;
  std::string repaired_;
  std::string carry_;
  bool ended_ = false;
  std::optional<Error> failure_;
  bool overlong_ = false;
  bool halted_ = false;
  bool readAhead_ = false;
  AheadReader* aheadReader_ = nullptr;
  size_t lastEvent_ = 0;
  std::optional<std::string> loneSurrogate_;
};

// The input of the decode running on this thread, for the escape encoder
// below (the reader calls it without a way to pass state).
thread_local Input* activeInput = nullptr;

// UTF-8 as the reader writes decoded escapes, with a note of every lone
// low surrogate ("\\uDC00"): the reader takes one, the policy refuses it.
struct CheckedUTF8 : rapidjson::UTF8<char> {
  template <typename OutputStream>
  static void Encode(OutputStream& os, unsigned codepoint) {
    if (codepoint >= 0xDC00 && codepoint <= 0xDFFF && activeInput != nullptr) {
      activeInput->MarkLoneSurrogate();
    }
    rapidjson::UTF8<char>::Encode(os, codepoint);
  }
};

// The SAX handler: a stack of the records and lists being filled. Where a
// record or list is open, it also reads ahead of the reader: the plain
// values that follow are taken from the slice directly (the kept ones
// handed to the same events, the skipped ones passed over), and the reader
// goes on after them as if the text had not held them.
class Handler final : public AheadReader {
 public:
  // `firstMismatch` non-null: forgiving; `only` non-null: limited fields
  // (see DecodeText).
  Handler(Input& input, Slot root, std::string* firstMismatch, const FieldSet* only)
      : input_(input),
        root_(root),
        only_(only),
        budget_(only != nullptr ? only->Budget() : kMaxRecordBytes),
        firstMismatch_(firstMismatch) {}

  bool null() {
    Slot slot = take();
    if (overBudget_) return false;
    if (skipping_ == 0) readAheadAt(0, Ahead::kNext);
    if (skipping_ > 0 || slot.type == nullptr) return true;
    // A null leaves the value as it is; only a list at the top is emptied.
    if (rootTaken_ && stack_.empty() && slot.type->List()) slot.type->List()->Clear(slot.target);
    return true;
  }
  bool boolean(bool value) {
    return scalar("boolean",
                  [&](const Slot& slot) { return slot.type->Boolean(slot.target, value); });
  }
  bool number_integer(std::int64_t value) {
    return scalar("number",
                  [&](const Slot& slot) { return slot.type->Integer(slot.target, value); });
  }
  bool number_unsigned(std::uint64_t value) {
    return scalar("number",
                  [&](const Slot& slot) { return slot.type->Unsigned(slot.target, value); });
  }
  bool number_float() {
    return scalar("number", [](const Slot&) { return false; });
  }
  bool string(std::string_view value) {
    if (auto lone = input_.TakeLoneSurrogate()) return failWith(std::move(*lone));
    if (value.size() > kMaxStringBytes) return tooLong();
    // A string longer than fits in place takes memory of its own.
    constexpr size_t kInPlace = 15;
    return scalar("string", [&](const Slot& slot) {
      return slot.type->String(slot.target, value) &&
             (value.size() <= kInPlace || keep(value.size()));
    });
  }

  bool start_object() {
    if (!deeper()) return false;
    Slot slot = take();
    if (overBudget_) return false;
    if (skipping_ > 0 || slot.type == nullptr) return startSkip();
    const RecordType* record = slot.type->Record();
    // Forgiving, the object is skipped.
    if (record == nullptr) return fail(slot, "object") && startSkip();
    // Only the top-level records are limited to the wanted fields.
    const bool top = stack_.empty() || (stack_.size() == 1 && stack_.back().list != nullptr);
    stack_.push_back(Frame{slot.target, record, nullptr, Slot{}, top && only_ != nullptr});
    readAheadAt(1, Ahead::kFirst);
    return true;
  }
  bool key(std::string_view name) {
    if (auto lone = input_.TakeLoneSurrogate()) return failWith(std::move(*lone));
    if (name.size() > kMaxStringBytes) return tooLong();
    if (skipping_ > 0) return true;
    Frame& frame = stack_.back();
    frame.pending = fieldOf(frame, name);
    return true;
  }
  bool end_object() { return end(); }

  bool start_array() {
    if (!deeper()) return false;
    Slot slot = take();
    if (overBudget_) return false;
    if (skipping_ > 0 || slot.type == nullptr) return startSkip();
    const ListType* list = slot.type->List();
    if (list == nullptr) return fail(slot, "array") && startSkip();
    list->Clear(slot.target);
    stack_.push_back(Frame{slot.target, nullptr, list, Slot{}, false});
    readAheadAt(1, Ahead::kFirst);
    return true;
  }
  bool end_array() { return end(); }

  const std::string& error() const { return error_; }
  // Whether a value was refused (the decode fails whatever parser reads).
  bool refusedValue() const { return !error_.empty(); }

 private:
  struct Frame {
    void* target;
    const RecordType* record;  // set for an object
    const ListType* list;      // set for an array
    Slot pending;              // where the value after the last key goes
    bool filtered;             // a top-level record limited to `only_`
  };

  // The field of `frame`'s record named `name`; a null type for a key the
  // record does not know or the field set leaves out.
  [[gnu::always_inline]] Slot fieldOf(const Frame& frame, std::string_view name) {
    return frame.filtered ? wantedField(frame, name) : frame.record->Field(frame.target, name);
  }

  // A limited record looks its keys up among the fields of the set only,
  // found once for its type: a table's record is mostly keys it skips, and
  // those are told apart by their length or a few comparisons. Inline, and
  // the finding apart: this runs for every key of a listing.
  [[gnu::always_inline]] Slot wantedField(const Frame& frame, std::string_view name) {
    if (wantedOf_ != frame.record) [[unlikely]]
      findWanted(frame);
    if ((wantedLengths_ & lengthBit(name.size())) == 0) return Slot{};
    // The search starts after the field found last.
    const size_t count = wanted_.size();
    for (size_t n = 0, i = wantedNext_; n < count; ++n, i = i + 1 == count ? 0 : i + 1) {
      const WantedField& field = wanted_[i];
      if (!sameKey(field.name, name)) continue;
      wantedNext_ = i + 1 == count ? 0 : i + 1;
      return Slot{static_cast<char*>(frame.target) + field.offset, field.type, field.key};
    }
    return Slot{};
  }

  [[gnu::noinline]] void findWanted(const Frame& frame) {
    wantedOf_ = frame.record;
    wanted_.clear();
    wantedLengths_ = 0;
    wantedNext_ = 0;
    for (std::string_view key : only_->Keys()) {
      const Slot slot = frame.record->Field(frame.target, key);
      if (slot.type == nullptr) continue;
      wanted_.push_back(WantedField{
          key, static_cast<const char*>(slot.target) - static_cast<const char*>(frame.target),
          slot.type, slot.key});
      wantedLengths_ |= lengthBit(key.size());
    }
    // In the order of the record's fields, which is the order its keys
    // mostly come in.
    std::sort(wanted_.begin(), wanted_.end(),
              [](const WantedField& a, const WantedField& b) { return a.offset < b.offset; });
  }

  // a == b for keys, without a call: most are short, and a key of the same
  // length that differs mostly differs in its first byte.
  static bool sameKey(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    if (n == 0) return true;
    if (a[0] != b[0]) return false;
    if (n < 8) {
      for (size_t i = 1; i < n; ++i) {
        if (a[i] != b[i]) return false;
      }
      return true;
    }
    // Eight bytes at a time, the last eight overlapping.
    const auto word = [](const char* at) {
      std::uint64_t w;
      std::memcpy(&w, at, sizeof w);
      return w;
    };
    for (size_t i = 0; i + 8 < n; i += 8) {
      if (word(a.data() + i) != word(b.data() + i)) return false;
    }
    return word(a.data() + n - 8) == word(b.data() + n - 8);
  }

  // A bit for each key length below 64, the longer ones in the top bit.
  static std::uint64_t lengthBit(size_t length) {
    return std::uint64_t{1} << (length < 63 ? length : 63);
  }

  struct WantedField {
    std::string_view name;
    std::ptrdiff_t offset;
    const ValueType* type;
    const char* key;
  };

  // Where the value that starts now goes.
  Slot take() {
    if (skipping_ > 0) return Slot{};
    if (stack_.empty()) {
      rootTaken_ = true;
      return root_;
    }
    Frame& frame = stack_.back();
    if (frame.list != nullptr) {
      if (stack_.size() == 1) reserveAhead(frame);
      if (!keep(frame.list->ElementSize())) return Slot{};
      return Slot{frame.list->Append(frame.target), &frame.list->Element(), nullptr};
    }
    Slot slot = frame.pending;
    frame.pending = Slot{};
    return slot;
  }

  // A listing of 10,000 records grown by doubling holds the old array
  // beside one twice its size while moving, and ends with room for 16,384:
  // megabytes for nothing. When the text's length was announced and the
  // top-level list is full, the text read so far says how long an element
  // is, and the list is sized for the rest.
  void reserveAhead(const Frame& frame) const {
    constexpr size_t kFirstEstimateAt = 64;
    const size_t size = frame.list->Size(frame.target);
    const size_t total = input_.SizeHint();
    // A table's list of unknown length gets room for all it may hold, in
    // address space that is backed only as it fills.
    if (total == 0 && only_ != nullptr && size == 0) {
      frame.list->Reserve(frame.target, budget_ / frame.list->ElementSize());
      return;
    }
    const size_t offset = input_.Tell();
    if (total == 0 || offset == 0 || size < kFirstEstimateAt ||
        size < frame.list->Capacity(frame.target)) {
      return;
    }
    const size_t expected = size * std::max(total, offset) / offset;
    frame.list->Reserve(frame.target, std::max(expected + expected / 32, size + size / 4));
  }

  template <typename Store>
  bool scalar(std::string_view kind, const Store& store) {
    Slot slot = take();
    if (overBudget_) return false;
    if (skipping_ == 0) readAheadAt(0, Ahead::kNext);
    if (skipping_ > 0 || slot.type == nullptr) return true;
    if (store(slot)) return true;
    if (overBudget_) return false;
    return fail(slot, kind);
  }

  // A value its slot does not take: the end of the decode, or, when
  // forgiving, noted once and skipped (true).
  bool fail(const Slot& slot, std::string_view kind) {
    const char* record = nullptr;
    if (slot.key != nullptr && !stack_.empty() && stack_.back().record != nullptr) {
      record = stack_.back().record->Name();
    }
    std::string message = slot.type->Mismatch(kind, record, record ? slot.key : nullptr);
    if (firstMismatch_ == nullptr) return failWith(std::move(message));
    if (firstMismatch_->empty()) *firstMismatch_ = std::move(message);
    return true;
  }

  bool failWith(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // Counts `bytes` more of the records' memory against the budget.
  bool keep(size_t bytes) {
    kept_ += bytes;
    if (kept_ <= budget_) return true;
    if (error_.empty()) error_ = fmt::format("the records take more than {} MiB", budget_ >> 20);
    overBudget_ = true;
    return false;
  }

  // A string or key beyond kMaxStringBytes, worded where it ends.
  bool tooLong() {
    return failWith(failureAt(input_.Where(input_.Tell()),
                              fmt::format("a string longer than {} MiB", kMaxStringBytes >> 20)));
  }

  // One more level of nesting, up to kMaxDepth.
  bool deeper() {
    if (++depth_ <= kMaxDepth) return true;
    return failWith(failureAt(input_.Where(input_.Tell()),
                              fmt::format("nested deeper than {} levels", kMaxDepth)));
  }

  bool startSkip() {
    ++skipping_;
    return true;
  }

  bool end() {
    --depth_;
    if (skipping_ > 0) {
      if (--skipping_ == 0) readAheadAt(1, Ahead::kNext);
      return true;
    }
    stack_.pop_back();
    readAheadAt(1, Ahead::kNext);
    return true;
  }

  // Where the reader stands when it reaches a read ahead: just inside an
  // object or array, or just after a value of one.
  enum class Ahead { kFirst, kNext };

  void readAheadAt(size_t ahead, Ahead where) {
    if (readingAhead_ || stack_.empty()) return;
    ahead_ = where;
    input_.ReadAheadAt(ahead);
  }

  // The members or elements that follow, as far as they are plain and
  // whole in [from, end). The reader's state decides where it may go on:
  // just after '{' or '[' (kFirst) it takes a key or element, or the
  // closing bracket, so the read ahead ends at the start of one after a
  // comma, or before a closing bracket; just after a value (kNext) it
  // takes a comma or the closing bracket, so the read ahead ends just after
  // a value. A member or element is handed over only once it is certain
  // the reader can go on after it.
  const char* ReadAhead(const char* from, const char* end) override {
    // Plain values nest at most kPlainDepth levels, all within the bound.
    if (skipping_ > 0 || stack_.empty() || depth_ + kPlainDepth >= kMaxDepth) return from;
    readingAhead_ = true;
    const char* const reached = readAheadIn(from, end);
    readingAhead_ = false;
    return reached;
  }

  const char* readAheadIn(const char* from, const char* end) {
    // The frame is looked up again after each value: handing over a nested
    // one grows the stack.
    const size_t level = stack_.size();
    const bool record = stack_.back().record != nullptr;
    const char close = record ? '}' : ']';
    const char* resume = from;
    const char* at = SkipSpace(from, end);
    if (ahead_ == Ahead::kNext) {
      if (at == end || *at != ',') return from;
      at = SkipSpace(at + 1, end);
    }
    for (;;) {
      // A member or element starts at `at`.
      Frame& frame = stack_[level - 1];
      Slot slot;
      if (record) {
        if (at == end || *at != '"') break;
        const char* const keyEnd = ScanPlainString(at + 1, end);
        if (keyEnd == nullptr) break;
        const std::string_view key(at + 1, static_cast<size_t>(keyEnd - at - 1));
        at = SkipSpace(keyEnd + 1, end);
        if (at == end || *at != ':') break;
        at = SkipSpace(at + 1, end);
        slot = fieldOf(frame, key);
      }
      // A skipped value is passed over; a nested one is handed over whole
      // once it is known to be plain, but the records of the top-level list
      // are left to the reader (their own read ahead skips without events).
      PlainScalar value;
      bool nested = false;
      const char* valueEnd = nullptr;
      if (record && slot.type == nullptr) {
        // Most skipped values are strings.
        if (at != end && *at == '"') {
          valueEnd = ScanPlainString(at + 1, end);
          if (valueEnd != nullptr) ++valueEnd;
        } else {
          valueEnd = SkipPlainValue(at, end);
        }
      } else if (at != end && (*at == '{' || *at == '[')) {
        if (!record && level == 1) break;
        nested = true;
        valueEnd = SkipPlainValue(at, end);
      } else {
        valueEnd = ScanPlainScalar(at, end, value);
      }
      if (valueEnd == nullptr) break;
      const char* after = SkipSpace(valueEnd, end);
      const char* next = nullptr;
      if (ahead_ == Ahead::kFirst) {
        // Handed over only before the closing bracket or before the start
        // of the next member or element.
        if (after == end) break;
        if (*after == ',') {
          next = SkipSpace(after + 1, end);
          if (next == end || *next == close || (record && *next != '"')) break;
        } else if (*after != close) {
          break;
        }
      }
      if (record) frame.pending = slot;
      const bool taken = nested ? handOverPlain(at, end) != nullptr
                                : value.kind == PlainScalar::Kind::kNone || handOver(value);
      if (!taken) {
        input_.Halt();
        return valueEnd;
      }
      if (ahead_ == Ahead::kFirst) {
        if (next == nullptr) return valueEnd;
        resume = at = next;
        continue;
      }
      resume = valueEnd;
      if (after == end || *after != ',') break;
      at = SkipSpace(after + 1, end);
    }
    return resume;
  }

  // A plain scalar read ahead, through the event the reader would call.
  bool handOver(const PlainScalar& value) {
    switch (value.kind) {
      case PlainScalar::Kind::kString:
        return string(value.text);
      case PlainScalar::Kind::kTrue:
        return boolean(true);
      case PlainScalar::Kind::kFalse:
        return boolean(false);
      case PlainScalar::Kind::kNull:
        return null();
      case PlainScalar::Kind::kUnsigned:
        return number_unsigned(value.magnitude);
      case PlainScalar::Kind::kNegative:
        return number_integer(-static_cast<std::int64_t>(value.magnitude));
      case PlainScalar::Kind::kFloat:
        return number_float();
      case PlainScalar::Kind::kNone:
        break;
    }
    return true;
  }

  // The plain value at `at`, whole before `end` (SkipPlainValue took it),
  // through the events the reader would call: its end, or nullptr once an
  // event refused a value.
  const char* handOverPlain(const char* at, const char* end) {
    if (*at != '{' && *at != '[') {
      PlainScalar value;
      const char* const after = ScanPlainScalar(at, end, value);
      return handOver(value) ? after : nullptr;
    }
    const bool object = *at == '{';
    const char close = object ? '}' : ']';
    if (!(object ? start_object() : start_array())) return nullptr;
    at = SkipSpace(at + 1, end);
    while (*at != close) {
      if (object) {
        const char* const keyEnd = ScanPlainString(at + 1, end);
        if (!key(std::string_view(at + 1, static_cast<size_t>(keyEnd - at - 1)))) return nullptr;
        at = SkipSpace(keyEnd + 1, end);  // the colon
        at = SkipSpace(at + 1, end);
      }
      at = handOverPlain(at, end);
      if (at == nullptr) return nullptr;
      at = SkipSpace(at, end);
      if (*at == ',') at = SkipSpace(at + 1, end);
    }
    return (object ? end_object() : end_array()) ? at + 1 : nullptr;
  }

  Input& input_;
  Slot root_;
  const FieldSet* only_;
  bool rootTaken_ = false;
  std::vector<Frame> stack_;
  size_t skipping_ = 0;  // depth inside a value that goes nowhere
  size_t depth_ = 0;
  Ahead ahead_ = Ahead::kNext;
  bool readingAhead_ = false;
  const RecordType* wantedOf_ = nullptr;
  std::vector<WantedField> wanted_;
  std::uint64_t wantedLengths_ = 0;
  size_t wantedNext_ = 0;
  size_t budget_;
  size_t kept_ = 0;
  bool overBudget_ = false;
  std::string error_;
  std::string* firstMismatch_;
};

// RapidJSON's reader in front of the handler. Numbers split as the
// service's decoder does: negative integers signed, others unsigned,
// anything else floating.
class Events : public rapidjson::BaseReaderHandler<CheckedUTF8, Events> {
 public:
  Events(Handler& handler, Input& input) : handler_(handler), input_(input) {}

  bool Null() { return event(handler_.null()); }
  bool Bool(bool value) { return event(handler_.boolean(value)); }
  bool Int(int value) { return event(handler_.number_integer(value)); }
  bool Uint(unsigned value) { return event(handler_.number_unsigned(value)); }
  bool Int64(std::int64_t value) { return event(handler_.number_integer(value)); }
  bool Uint64(std::uint64_t value) { return event(handler_.number_unsigned(value)); }
  bool Double(double) { return event(handler_.number_float()); }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return event(handler_.string(std::string_view(text, length)));
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    return event(handler_.key(std::string_view(text, length)));
  }
  bool StartObject() { return event(handler_.start_object()); }
  bool EndObject(rapidjson::SizeType) { return event(handler_.end_object()); }
  bool StartArray() { return event(handler_.start_array()); }
  bool EndArray(rapidjson::SizeType) { return event(handler_.end_array()); }

 private:
  bool event(bool taken) {
    input_.Event();
    return taken;
  }

  Handler& handler_;
  Input& input_;
};

// Where the service's decoder says malformed text fails: it reads the
// offending token whole and points at the last byte it read, or at the end
// of the text. These scan the token that starts at the reader's position
// the same way; `at` is the offset of the last byte read, or nullopt when
// the text ended first.
class TokenScanner {
 public:
  explicit TokenScanner(Input& input) : input_(input) {}

  std::optional<size_t> Token() {
    if (!more()) return std::nullopt;
    const char first = input_.Peek();
    switch (first) {
      case '[':
      case ']':
      case '{':
      case '}':
      case ':':
      case ',':
        return take();
      case '"':
        return String();
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default:
        if (first == '-' || (first >= '0' && first <= '9')) return Number();
        return take();
    }
  }

  // From the opening quote to the closing one, or the first byte that
  // does not belong.
  std::optional<size_t> String() {
    size_t last = take();
    for (size_t length = 0; length <= kMaxStringBytes + 1; ++length) {
      if (!more()) return std::nullopt;
      const auto c = static_cast<unsigned char>(input_.Peek());
      last = take();
      if (c == '"') return last;
      if (c < 0x20) return last;
      if (c != '\\') continue;
      if (!more()) return std::nullopt;
      const char escape = input_.Peek();
      last = take();
      if (std::strchr("\"\\/bfnrt", escape) != nullptr && escape != '\0') continue;
      if (escape != 'u') return last;
      unsigned first = 0;
      if (auto bad = hex4(first, last)) return *bad;
      if (first >= 0xDC00 && first <= 0xDFFF) return last;
      if (first < 0xD800 || first > 0xDBFF) continue;
      for (char expected : {'\\', 'u'}) {
        if (!more()) return std::nullopt;
        const char c2 = input_.Peek();
        last = take();
        if (c2 != expected) return last;
      }
      unsigned second = 0;
      if (auto bad = hex4(second, last)) return *bad;
      if (second < 0xDC00 || second > 0xDFFF) return last;
    }
    return last;
  }

  // A number as far as its grammar goes.
  std::optional<size_t> Number() {
    std::optional<size_t> last;
    if (input_.Peek() == '-') {
      last = take();
      if (!more()) return std::nullopt;
      if (!digit()) return take();
    }
    if (input_.Peek() == '0') {
      last = take();
    } else {
      last = digits();
    }
    return NumberRest(*last, /*inInteger=*/false);
  }

  // The rest of a number after its integer digits (`inInteger`: more of
  // them may follow).
  std::optional<size_t> NumberRest(size_t last, bool inInteger) {
    if (inInteger && more() && digit()) last = *digits();
    if (more() && input_.Peek() == '.') {
      take();
      if (!more()) return std::nullopt;
      if (!digit()) return take();
      last = *digits();
    }
    if (more() && (input_.Peek() == 'e' || input_.Peek() == 'E')) {
      take();
      if (!more()) return std::nullopt;
      if (input_.Peek() == '+' || input_.Peek() == '-') {
        take();
        if (!more()) return std::nullopt;
      }
      if (!digit()) return take();
      last = *digits();
    }
    return last;
  }

  // Exponent digits only (the reader stopped inside them).
  std::optional<size_t> Digits(size_t last) {
    if (more() && digit()) return digits();
    return last;
  }

 private:
  bool more() { return input_.Available(); }
  bool digit() {
    const char c = input_.Peek();
    return c >= '0' && c <= '9';
  }
  size_t take() {
    const size_t at = input_.Tell();
    input_.Take();
    return at;
  }
  std::optional<size_t> digits() {
    size_t last = take();
    while (more() && digit()) last = take();
    return last;
  }
  std::optional<size_t> literal(std::string_view word) {
    size_t last = 0;
    for (char expected : word) {
      if (!more()) return std::nullopt;
      const char c = input_.Peek();
      last = take();
      if (c != expected) return last;
    }
    return last;
  }
  // Four hex digits into `value`; the offset of the first that is not one
  // (or of the end), else nothing.
  std::optional<std::optional<size_t>> hex4(unsigned& value, size_t& last) {
    for (int i = 0; i < 4; ++i) {
      if (!more()) return std::optional<size_t>();
      const char c = input_.Peek();
      last = take();
      unsigned digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::optional<size_t>(last);
      }
      value = value * 16 + digit;
    }
    return std::nullopt;
  }

  Input& input_;
};

// The failure text for the reader's refusal `result`, in the words of the
// service's decoder (see TokenScanner).
std::string malformed(Input& input, const rapidjson::ParseResult& result) {
  const size_t at = input.Tell();
  const auto lastRead = [&](std::optional<size_t> last) {
    if (!last) return failureAt(input.Where(input.Tell()), kTextEnds);
    return failureAt(input.Where(*last),
                     fmt::format("unexpected '{}'", shownByte(input.ByteAt(*last))));
  };
  // The offending byte is the one the reader stopped at.
  const auto here = [&] {
    if (!input.Available()) return lastRead(std::nullopt);
    return lastRead(at);
  };
  TokenScanner scanner(input);
  switch (result.Code()) {
    case rapidjson::kParseErrorValueInvalid: {
      // Inside a literal or after a minus sign the reader stopped at the
      // byte that broke the token; elsewhere at the start of a token.
      const unsigned char before = at > 0 ? input.ByteAt(at - 1) : 0;
      if (before != 0 && std::strchr("-truefalsn", before) != nullptr) return here();
      return lastRead(scanner.Token());
    }
    case rapidjson::kParseErrorDocumentEmpty:
    case rapidjson::kParseErrorObjectMissName:
    case rapidjson::kParseErrorObjectMissColon:
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
      return lastRead(scanner.Token());
    case rapidjson::kParseErrorNumberTooBig: {
      // The whole number is read; the reader stopped inside it.
      const size_t start = result.Offset();
      const bool inExponent = [&] {
        for (size_t k = start; k < at; ++k) {
          const unsigned char c = input.ByteAt(k);
          if (c == 'e' || c == 'E') return true;
        }
        return false;
      }();
      const size_t last = at > start ? at - 1 : at;
      if (inExponent) return lastRead(scanner.Digits(last));
      return lastRead(scanner.NumberRest(last, /*inInteger=*/true));
    }
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
      // A first half followed by an escape that is not the second: the
      // reader stands after its four digits; the last of them is blamed.
      if (at - result.Offset() == 12) return lastRead(at - 1);
      return here();
    default:
      return here();
  }
}

}  // namespace

std::string TypeMismatch(std::string_view kind, const char* record, const char* key,
                         const char* expected) {
  return fmt::format("json: cannot unmarshal {} into field {}.{} of type {}", kind, record, key,
                     expected);
}

std::string ScalarMismatch(std::string_view kind, const char* record, const char* key,
                           const char* expected) {
  if (record != nullptr && key != nullptr) return TypeMismatch(kind, record, key, expected);
  const bool vowel = std::string_view("aeiou").find(expected[0]) != std::string_view::npos;
  return fmt::format("json: cannot unmarshal {} into {} {}", kind, vowel ? "an" : "a", expected);
}

std::string RecordType::Mismatch(std::string_view kind, const char*, const char*) const {
  return fmt::format("json: cannot unmarshal {} into a record of type {}", kind, name_);
}

std::string ListType::Mismatch(std::string_view kind, const char*, const char*) const {
  return fmt::format("json: cannot unmarshal {} into a list", kind);
}

sdk::Status DecodeStream(ByteSource& source, Slot root, std::string* firstMismatch,
                         const FieldSet* only) {
  Input input(source);
  Input* const outer = std::exchange(activeInput, &input);
  struct Restore {
    Input* outer;
    ~Restore() { activeInput = outer; }
  } restore{outer};

  const auto failed = [&](std::string message) {
    return sdk::Error(std::move(message), sdk::ErrorKind::Decode);
  };
  if (auto mark = input.SkipByteOrderMark()) {
    if (input.SourceFailure()) return *input.SourceFailure();
    return failed(std::move(*mark));
  }
  Handler handler(input, root, firstMismatch, only);
  input.SetAheadReader(&handler);
  Events events(handler, input);
  rapidjson::GenericReader<CheckedUTF8, CheckedUTF8> reader;
  // Iterative: nesting depth costs heap, not stack. Stop when done: what
  // follows the first value is not looked at.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag;
  const rapidjson::ParseResult result = reader.Parse<kFlags>(input, events);
  if (!result.IsError()) return sdk::Ok();
  // A broken source is its own failure, whatever the reader made of it.
  if (input.SourceFailure()) return *input.SourceFailure();
  if (handler.refusedValue()) return failed(handler.error());
  // A lone surrogate comes before anything else wrong in its string.
  if (input.HasLoneSurrogate()) return failed(*input.TakeLoneSurrogate());
  const auto overlong = [&] {
    const std::string what =
        result.Code() == rapidjson::kParseErrorStringMissQuotationMark
            ? fmt::format("a string longer than {} MiB", kMaxStringBytes >> 20)
            : fmt::format("more than {} MiB of text without a value", kMaxStringBytes >> 20);
    return failed(failureAt(input.Where(input.Tell()), what));
  };
  if (input.Overlong()) return overlong();
  std::string message = malformed(input, result);
  // Reading the rest of an offending token may run into the bound too (a
  // number of endless digits).
  if (input.Overlong()) return overlong();
  return failed(std::move(message));
}

sdk::Status DecodeText(std::string_view text, Slot root, std::string* firstMismatch,
                       const FieldSet* only) {
  TextSource source(text);
  return DecodeStream(source, root, firstMismatch, only);
}

}  // namespace sdk::json
