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

std::vector<std::string> splitLines(const std::string& cell) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = cell.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(cell.substr(start));
      return lines;
    }
    lines.push_back(cell.substr(start, end - start));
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
  for (auto& header : headers_) header = EscapeControls(header);
}

void PrintableTable::Add(const std::vector<std::string>& cells) {
  if (cells.empty()) return;
  std::vector<std::vector<std::string>> split;
  split.reserve(cells.size());
  size_t height = 0;
  std::vector<std::string> row;
  row.reserve(cells.size());
  bool multiLine = false;
  for (const auto& cell : cells) {
    // Cells hold service data; escaped before measuring so columns line up.
    // The colours in them stay marked until the line is written.
    row.push_back(EscapeControls(cell, OwnColors::kMarked));
    if (row.back().find('\n') != std::string::npos) multiLine = true;
  }
  // Most rows are one line: queued as they are, without splitting.
  if (!multiLine) {
    rows_.push_back(std::move(row));
    return;
  }
  for (auto& cell : row) {
    split.push_back(splitLines(cell));
    height = std::max(height, split.back().size());
  }
  for (size_t line = 0; line < height; ++line) {
    std::vector<std::string> row;
    row.reserve(cells.size());
    std::vector<std::string> lineCells;
    lineCells.reserve(cells.size());
    for (const auto& lines : split) lineCells.push_back(line < lines.size() ? lines[line] : "");
    rows_.push_back(std::move(lineCells));
  }
}

void PrintableTable::measure(const std::vector<std::string>& row) {
  // Cells beyond the headers belong to no column and are not measured.
  size_t columns = std::min(row.size(), maxSizes_.size());
  for (size_t k = 0; k < columns; ++k) {
    maxSizes_[k] = std::max(maxSizes_[k], VisibleWidth(row[k]));
  }
}

void PrintableTable::printRow(const std::vector<std::string>& row, bool isHeader,
                              std::string& line) {
  for (size_t k = 0; k < row.size(); ++k) {
    // Only the header and the first column are coloured; other cells are
    // written from the row without a copy.
    std::string coloured;
    if (isHeader) {
      coloured = HeaderColor(row[k]);
    } else if (k == 0) {
      coloured = TableContentHeaderColor(row[k]);
    }
    std::string_view text = isHeader || k == 0 ? std::string_view(coloured) : row[k];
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
      size_t width = VisibleWidth(row[k]);
      if (maxSizes_[k] > width) line.append(maxSizes_[k] - width, ' ');
    }
    line += "   ";
  }
  line += '\n';
}

void PrintableTable::Print() {
  measure(headers_);
  for (const auto& row : rows_) measure(row);
  // The lines are gathered and written in large blocks, not one by one.
  constexpr size_t kBlock = 64 * 1024;
  std::string out;
  out.reserve(kBlock + 4096);
  if (!headerPrinted_) {
    printRow(headers_, true, out);
    headerPrinted_ = true;
  }
  for (const auto& row : rows_) {
    printRow(row, false, out);
    if (out.size() >= kBlock) {
      writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
  writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
  rows_.clear();
  rows_.shrink_to_fit();
  writer_->flush();
}

}  // namespace sdk::terminal
