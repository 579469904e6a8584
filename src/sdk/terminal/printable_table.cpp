#include "sdk/terminal/printable_table.h"

#include <algorithm>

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

}  // namespace

size_t VisibleWidth(std::string_view text) {
  // Plain ASCII without escapes, by far the most common cell, is one column
  // a byte: no copy, no decoding.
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
  for (const auto& cell : cells) {
    const size_t before = text_.size();
    AppendEscapedControls(text_, cell, OwnColors::kMarked);
    cellLengths_.push_back(static_cast<std::uint32_t>(text_.size() - before));
  }
  // Most rows are one line: queued as they are, without splitting.
  if (text_.find('\n', start) == std::string::npos) {
    queueLine(cells.size());
    return;
  }
  // A taller row becomes as many lines as its tallest cell has, the
  // shorter cells continued by empty ones.
  std::vector<std::vector<std::string>> split;
  split.reserve(cells.size());
  size_t height = 0;
  size_t at = start;
  for (size_t k = cellLengths_.size() - cells.size(); k < cellLengths_.size(); ++k) {
    split.push_back(splitLines(text_.substr(at, cellLengths_[k])));
    at += cellLengths_[k];
    height = std::max(height, split.back().size());
  }
  text_.resize(start);
  cellLengths_.resize(cellLengths_.size() - cells.size());
  for (size_t line = 0; line < height; ++line) {
    for (const auto& lines : split) {
      const std::string& piece = line < lines.size() ? lines[line] : std::string();
      text_ += piece;
      cellLengths_.push_back(static_cast<std::uint32_t>(piece.size()));
    }
    queueLine(cells.size());
  }
}

void PrintableTable::queueLine(size_t count) {
  lineCells_.push_back(static_cast<std::uint32_t>(count));
  // The line's cells are the last `count` queued.
  const size_t first = cellLengths_.size() - count;
  size_t offset = text_.size();
  for (size_t k = first; k < cellLengths_.size(); ++k) offset -= cellLengths_[k];
  // Cells beyond the headers belong to no column and are not measured.
  for (size_t k = 0; k < count && k < maxSizes_.size(); ++k) {
    const std::string_view cell(text_.data() + offset, cellLengths_[first + k]);
    maxSizes_[k] = std::max(maxSizes_[k], VisibleWidth(cell));
    offset += cell.size();
  }
}

template <typename Cells>
void PrintableTable::printLine(const Cells& cells, size_t count, bool isHeader, std::string& line) {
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
    if (k + 1 < maxSizes_.size()) {
      const size_t width = VisibleWidth(cell);
      if (maxSizes_[k] > width) line.append(maxSizes_[k] - width, ' ');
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
  if (!headerPrinted_) {
    printLine(headers_, headers_.size(), true, out);
    headerPrinted_ = true;
  }
  std::vector<std::string_view> cells;
  size_t offset = 0;
  size_t cell = 0;
  for (const std::uint32_t count : lineCells_) {
    cells.clear();
    for (std::uint32_t k = 0; k < count; ++k, ++cell) {
      cells.emplace_back(text_.data() + offset, cellLengths_[cell]);
      offset += cellLengths_[cell];
    }
    printLine(cells, count, false, out);
    if (out.size() >= kBlock) {
      writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
  text_.clear();
  text_.shrink_to_fit();
  cellLengths_.clear();
  cellLengths_.shrink_to_fit();
  lineCells_.clear();
  lineCells_.shrink_to_fit();
  writer_->flush();
}

}  // namespace sdk::terminal
