#include "sdk/terminal/printable_table.h"

#include <algorithm>

#include "sdk/terminal/color.h"
#include "sdk/terminal/control_text.h"

namespace sdk::terminal {

namespace {

bool continuation(std::string_view text, size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence starting at `at`, or 0 when
// the byte there does not start one.
size_t sequenceLength(std::string_view text, size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  auto inRange = [&](size_t offset, unsigned char low, unsigned char high) {
    if (at + offset >= text.size()) return false;
    auto byte = static_cast<unsigned char>(text[at + offset]);
    return byte >= low && byte <= high;
  };
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(text, at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms (E0 80..9F) and no surrogates (ED A0..BF).
    unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return inRange(1, low, high) && continuation(text, at + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return inRange(1, low, high) && continuation(text, at + 2) && continuation(text, at + 3) ? 4
                                                                                             : 0;
  }
  return 0;
}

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
  for (const auto& cell : cells) {
    // Cells hold service data; escaped before measuring so columns line up.
    split.push_back(splitLines(EscapeControls(cell, OwnColors::kKeep)));
    height = std::max(height, split.back().size());
  }
  for (size_t line = 0; line < height; ++line) {
    std::vector<std::string> row;
    row.reserve(cells.size());
    for (const auto& lines : split) row.push_back(line < lines.size() ? lines[line] : "");
    rows_.push_back(std::move(row));
  }
}

void PrintableTable::measure(const std::vector<std::string>& row) {
  // Cells beyond the headers belong to no column and are not measured.
  size_t columns = std::min(row.size(), maxSizes_.size());
  for (size_t k = 0; k < columns; ++k) {
    maxSizes_[k] = std::max(maxSizes_[k], VisibleWidth(row[k]));
  }
}

void PrintableTable::printRow(const std::vector<std::string>& row, bool isHeader) {
  std::string line;
  for (size_t k = 0; k < row.size(); ++k) {
    std::string text = isHeader ? HeaderColor(row[k])
                       : k == 0 ? TableContentHeaderColor(row[k])
                                : row[k];
    line += text;
    // The last column, and any cell past it, gets no fill.
    if (k + 1 < maxSizes_.size()) {
      size_t width = VisibleWidth(text);
      if (maxSizes_[k] > width) line.append(maxSizes_[k] - width, ' ');
    }
    line += "   ";
  }
  line += '\n';
  *writer_ << line;
}

void PrintableTable::Print() {
  measure(headers_);
  for (const auto& row : rows_) measure(row);
  if (!headerPrinted_) {
    printRow(headers_, true);
    headerPrinted_ = true;
  }
  for (const auto& row : rows_) printRow(row, false);
  rows_.clear();
  writer_->flush();
}

}  // namespace sdk::terminal
