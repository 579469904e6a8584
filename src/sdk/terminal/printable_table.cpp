#include "sdk/terminal/printable_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "sdk/base/utf8.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/control_text.h"

namespace sdk::terminal {

namespace {

// The length of the well-formed UTF-8 sequence starting at `at`, or 0 when
// the byte there does not start one.
size_t sequenceLength(std::string_view text, size_t at) { return DecodeUTF8(text, at).length; }

std::vector<std::string> splitLines(std::string_view cell) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = cell.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(cell.substr(start));
      return lines;
    }
    lines.emplace_back(cell.substr(start, end - start));
    start = end + 1;
  }
}

// Whether every byte of `text` is printable ASCII (0x20 to 0x7E), the form
// of nearly every cell: such text passes escaping unchanged and takes one
// column a byte. Tested eight bytes at a time; the word tests are the
// usual ones for "a byte below n" and "a zero byte", exact for "any".
bool printableAscii(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const std::uint64_t control = (word - kOnes * 0x20) & ~word;
    const std::uint64_t del = word ^ (kOnes * 0x7f);
    if ((word | control | ((del - kOnes) & ~del)) & kHigh) return false;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace

size_t VisibleWidth(std::string_view text) {
  if (printableAscii(text)) return text.size();
  // Other ASCII without escapes is one column a byte too: no copy, no
  // decoding.
  bool plainAscii = true;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || c == 0x1b) {
      plainAscii = false;
      break;
    }
  }
  if (plainAscii) return text.size();
  std::string plain = Decolorize(text);
  size_t width = 0;
  for (size_t i = 0; i < plain.size();) {
    size_t length = sequenceLength(plain, i);
    if (length == 0) {
      // Each byte of an invalid sequence takes one column.
      width += 1;
      i += 1;
      continue;
    }
    width += length == 3 ? 2 : 1;
    i += length;
  }
  return width;
}

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(&writer), headers_(std::move(headers)), maxSizes_(headers_.size(), 0) {
  // Measured as printed: HeaderColor shows controls escaped, and an escaped
  // control is wider than the raw byte.
  for (size_t k = 0; k < headers_.size(); ++k) {
    headers_[k] = EscapeControls(headers_[k]);
    maxSizes_[k] = VisibleWidth(headers_[k]);
  }
}

void PrintableTable::Add(const std::vector<std::string>& cells) {
  if (cells.empty()) return;
  // Cells hold service data; escaped before measuring so columns line up.
  // The colours in them stay marked until the line is written.
  const size_t start = text_.size();
  bool multiLine = false;
  for (const auto& cell : cells) {
    const size_t before = text_.size();
    if (printableAscii(cell)) {
      text_ += cell;
      cells_.push_back(
          Cell{static_cast<std::uint32_t>(cell.size()), static_cast<std::uint32_t>(cell.size())});
      continue;
    }
    AppendEscapedControls(text_, cell, OwnColors::kMarked);
    const std::string_view escaped = std::string_view(text_).substr(before);
    multiLine = multiLine || escaped.find('\n') != std::string_view::npos;
    cells_.push_back(Cell{static_cast<std::uint32_t>(escaped.size()),
                          static_cast<std::uint32_t>(VisibleWidth(escaped))});
  }
  // Most rows are one line: queued as they are, without splitting.
  if (!multiLine) {
    queueLine(cells.size());
    return;
  }
  // A taller row becomes as many lines as its tallest cell has, the
  // shorter cells continued by empty ones.
  std::vector<std::vector<std::string>> split;
  split.reserve(cells.size());
  size_t height = 0;
  size_t at = start;
  for (size_t k = cells_.size() - cells.size(); k < cells_.size(); ++k) {
    split.push_back(splitLines(std::string_view(text_).substr(at, cells_[k].length)));
    at += cells_[k].length;
    height = std::max(height, split.back().size());
  }
  text_.resize(start);
  cells_.resize(cells_.size() - cells.size());
  for (size_t line = 0; line < height; ++line) {
    for (const auto& lines : split) {
      const std::string& piece = line < lines.size() ? lines[line] : std::string();
      text_ += piece;
      cells_.push_back(Cell{static_cast<std::uint32_t>(piece.size()),
                            static_cast<std::uint32_t>(VisibleWidth(piece))});
    }
    queueLine(cells.size());
  }
}

void PrintableTable::queueLine(size_t count) {
  lineCells_.push_back(static_cast<std::uint32_t>(count));
  // The line's cells are the last `count` queued. Cells beyond the headers
  // belong to no column and are not measured.
  const Cell* first = cells_.data() + (cells_.size() - count);
  for (size_t k = 0; k < count && k < maxSizes_.size(); ++k) {
    maxSizes_[k] = std::max<size_t>(maxSizes_[k], first[k].width);
  }
}

void PrintableTable::printLine(const std::string_view* cells, const std::uint32_t* widths,
                               size_t count, bool isHeader, std::string& line) {
  // With colour off the first column's colour adds nothing: its cell, escaped
  // already, is written as it is.
  const bool colours = ColorOutputOn();
  for (size_t k = 0; k < count; ++k) {
    const std::string_view cell = cells[k];
    // Only the header and the first column are coloured; other cells are
    // written from the queue without a copy.
    std::string coloured;
    if (isHeader) {
      coloured = HeaderColor(cell);
    } else if (k == 0 && colours) {
      coloured = TableContentHeaderColor(cell);
    }
    const std::string_view text = isHeader || (k == 0 && colours) ? coloured : cell;
    // The output boundary: the marked colours become the terminal's. Cells
    // are escaped already, so one without an escape byte has nothing left
    // to change.
    if (text.find('\x1b') == std::string_view::npos) {
      line += text;
    } else {
      AppendEscapedControls(line, text, OwnColors::kKeep);
    }
    // The last column, and any cell past it, gets no fill. Colour takes no
    // column, and the cell is escaped already, so its own width is the one.
    if (k + 1 < maxSizes_.size() && maxSizes_[k] > widths[k]) {
      line.append(maxSizes_[k] - widths[k], ' ');
    }
    line += "   ";
  }
  line += '\n';
}

void PrintableTable::Print() {
  // The lines are gathered and written in large blocks, not one by one.
  constexpr size_t kBlock = 64 * 1024;
  std::string out;
  out.reserve(kBlock + 4096);
  std::vector<std::string_view> texts;
  std::vector<std::uint32_t> widths;
  if (!headerPrinted_) {
    for (const auto& header : headers_) {
      texts.emplace_back(header);
      widths.push_back(static_cast<std::uint32_t>(VisibleWidth(header)));
    }
    printLine(texts.data(), widths.data(), texts.size(), true, out);
    headerPrinted_ = true;
  }
  size_t offset = 0;
  size_t next = 0;
  for (const std::uint32_t count : lineCells_) {
    texts.clear();
    widths.clear();
    for (std::uint32_t k = 0; k < count; ++k, ++next) {
      texts.emplace_back(text_.data() + offset, cells_[next].length);
      widths.push_back(cells_[next].width);
      offset += cells_[next].length;
    }
    printLine(texts.data(), widths.data(), count, false, out);
    if (out.size() >= kBlock) {
      writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
  text_.clear();
  text_.shrink_to_fit();
  cells_.clear();
  cells_.shrink_to_fit();
  lineCells_.clear();
  lineCells_.shrink_to_fit();
  writer_->flush();
}

}  // namespace sdk::terminal
