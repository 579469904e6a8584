/*
 * Keeps the characters and their colour marks in step: an edit that moves characters moves the
 * marks too, and marks stay in ascending position, which Lines and the renderer depend on. Plain
 * strings are escaped on entry, while the characters of another StyledText are joined as they are.
 * StyledSlot and FillSlots carry styled values through a plain-text formatter, as an index between
 * two control bytes.
 */
#include "sdk/terminal/styled_text.h"

#include <fmt/format.h>

#include "sdk/terminal/control_text.h"
#include "sdk/terminal/visible_width.h"

namespace sdk::terminal {

namespace {

// Slots are the one control byte escaped text never holds raw, then the
// value's index and the byte again.
constexpr char kSlot = '\x01';

}  // namespace

StyledText::StyledText(std::string plain) : text_(std::move(plain)) {
  EscapeControlsInPlace(text_);
}

StyledText::StyledText(std::string_view plain) : text_(EscapeControls(plain)) {}

// The inner marks go between the new start and end, so colours nest, and their positions hold
// because no characters are put in front. Bold(31, "ab") has the marks {0, 31} and {2, kEnd}.
StyledText StyledText::Bold(Color color, StyledText inner) {
  StyledText out;
  out.text_ = std::move(inner.text_);
  out.marks_.reserve(inner.marks_.size() + 2);
  out.marks_.push_back({0, color});
  out.marks_.insert(out.marks_.end(), inner.marks_.begin(), inner.marks_.end());
  out.marks_.push_back({out.text_.size(), Mark::kEnd});
  return out;
}

StyledText& StyledText::operator+=(const StyledText& more) {
  // Taken before the append, since the added marks count from their own text's start: a mark at 1
  // joined to five characters lands at 6.
  const size_t shift = text_.size();
  text_ += more.text_;
  marks_.reserve(marks_.size() + more.marks_.size());
  for (const Mark& mark : more.marks_) marks_.push_back({mark.at + shift, mark.color});
  return *this;
}

StyledText& StyledText::operator+=(std::string_view plain) {
  AppendEscapedControls(text_, plain);
  return *this;
}

size_t StyledText::Width() const { return VisibleWidth(text_); }

void StyledText::TrimFront(char c) {
  // The limit also keeps the subtraction below from wrapping: no more characters go than stand
  // before the first mark.
  const size_t limit = marks_.empty() ? text_.size() : marks_.front().at;
  size_t n = 0;
  while (n < limit && text_[n] == c) ++n;
  if (n == 0) return;
  text_.erase(0, n);
  for (Mark& mark : marks_) mark.at -= n;
}

void StyledText::TrimBack(char c) {
  // Stopping at the last mark means no mark can end up past the new end, so none needs moving.
  const size_t limit = marks_.empty() ? 0 : marks_.back().at;
  size_t end = text_.size();
  while (end > limit && text_[end - 1] == c) --end;
  text_.resize(end);
}

std::vector<StyledText> StyledText::Lines() const {
  std::vector<StyledText> lines;
  size_t start = 0;
  size_t next = 0;  // the first mark not yet given to a line
  while (true) {
    const size_t end = text_.find('\n', start);
    const size_t stop = end == std::string::npos ? text_.size() : end;
    StyledText line;
    line.text_ = text_.substr(start, stop - start);
    // A mark right before the line break belongs to this line, one right
    // after it to the next.
    while (next < marks_.size() && marks_[next].at <= stop) {
      // Positions are rebased to the line. In "ab\ncd" a mark at 2 stays at 2 on the first line,
      // and one at 3 becomes 0 on the second.
      line.marks_.push_back({marks_[next].at - start, marks_[next].color});
      ++next;
    }
    lines.push_back(std::move(line));
    // The return comes after the push, so an empty text gives one empty line and a text ending in
    // "\n" gives an empty last line.
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

bool operator==(const StyledText::Mark& a, const StyledText::Mark& b) {
  return a.at == b.at && a.color == b.color;
}

bool operator==(const StyledText& a, const StyledText& b) {
  return a.text_ == b.text_ && a.marks_ == b.marks_;
}

std::string StyledSlot(size_t index) {
  std::string slot(1, kSlot);
  slot += fmt::format_int(index).c_str();
  slot += kSlot;
  return slot;
}

StyledText FillSlots(std::string_view text, const std::vector<StyledText>& values) {
  StyledText out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t open = text.find(kSlot, from);
    if (open == std::string_view::npos) break;
    const size_t close = text.find(kSlot, open + 1);
    if (close == std::string_view::npos) break;
    size_t index = 0;
    // Two control bytes side by side enclose no index, so they don't count as a slot.
    bool digits = close > open + 1;
    for (size_t i = open + 1; i < close && digits; ++i) {
      digits = text[i] >= '0' && text[i] <= '9';
      index = index * 10 + static_cast<size_t>(text[i] - '0');
    }
    out += text.substr(from, open - from);
    // Anything that is not a slot of ours is shown like any control.
    if (digits && index < values.size()) {
      out += values[index];
      from = close + 1;
    } else {
      // Only the opening byte is used up, and the string append escapes it. The closing byte may
      // still open a real slot, so the search resumes right after the opening one.
      out += text.substr(open, 1);
      from = open + 1;
    }
  }
  out += text.substr(from);
  return out;
}

}  // namespace sdk::terminal
