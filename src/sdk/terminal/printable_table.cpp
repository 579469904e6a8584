#include "sdk/terminal/printable_table.h"

#include <algorithm>

#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace sdk::terminal {

PrintableTable::PrintableTable(std::ostream& writer, const std::vector<std::string>& headers)
    : writer_(&writer), headers_(headers.begin(), headers.end()), maxSizes_(headers.size(), 0) {}

void PrintableTable::Add(std::vector<StyledText> cells) {
  if (cells.empty()) return;
  // Most rows are one line: queued as they are, without splitting.
  const bool multiLine = std::any_of(cells.begin(), cells.end(), [](const StyledText& cell) {
    return cell.Text().find('\n') != std::string::npos;
  });
  if (!multiLine) {
    rows_.push_back(std::move(cells));
    return;
  }
  std::vector<std::vector<StyledText>> split;
  split.reserve(cells.size());
  size_t height = 0;
  for (const auto& cell : cells) {
    split.push_back(cell.Lines());
    height = std::max(height, split.back().size());
  }
  for (size_t line = 0; line < height; ++line) {
    std::vector<StyledText> lineCells;
    lineCells.reserve(cells.size());
    for (auto& lines : split) {
      lineCells.push_back(line < lines.size() ? std::move(lines[line]) : StyledText());
    }
    rows_.push_back(std::move(lineCells));
  }
}

void PrintableTable::measure(const std::vector<StyledText>& row) {
  // Cells beyond the headers belong to no column and are not measured.
  size_t columns = std::min(row.size(), maxSizes_.size());
  for (size_t k = 0; k < columns; ++k) {
    maxSizes_[k] = std::max(maxSizes_[k], row[k].Width());
  }
}

void PrintableTable::printRow(const std::vector<StyledText>& row, bool isHeader,
                              std::string& line) {
  for (size_t k = 0; k < row.size(); ++k) {
    // Only the header and the first column are coloured here.
    if (isHeader) {
      AppendRenderedBold(line, row[k], kHeaderColor);
    } else if (k == 0) {
      AppendRenderedBold(line, row[k], kTableContentHeaderColor);
    } else {
      AppendRendered(line, row[k]);
    }
    // The last column, and any cell past it, gets no fill.
    if (k + 1 < maxSizes_.size()) {
      const size_t width = row[k].Width();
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
