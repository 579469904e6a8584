#include "sdk/terminal/printable_table.h"

#include <algorithm>

#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace sdk::terminal {

PrintableTable::PrintableTable(std::ostream& writer, const std::vector<std::string>& headers)
    : writer_(&writer), maxSizes_(headers.size(), 0) {
  queueLine(std::vector<StyledText>(headers.begin(), headers.end()), true, header_);
}

template <typename Cells>
void PrintableTable::queueLine(const Cells& cells, bool isHeader, Queue& queue) {
  for (size_t k = 0; k < cells.size(); ++k) {
    const StyledText& cell = cells[k];
    const size_t before = queue.text.size();
    // Only the header and the first column are coloured here.
    if (isHeader) {
      AppendRenderedBold(queue.text, cell, kHeaderColor);
    } else if (k == 0) {
      AppendRenderedBold(queue.text, cell, kTableContentHeaderColor);
    } else {
      AppendRendered(queue.text, cell);
    }
    const size_t width = cell.Width();
    queue.cells.push_back({static_cast<std::uint32_t>(queue.text.size() - before),
                           static_cast<std::uint32_t>(width)});
    // Cells beyond the headers belong to no column and are not measured.
    if (k < maxSizes_.size()) maxSizes_[k] = std::max(maxSizes_[k], width);
  }
  queue.lineCells.push_back(static_cast<std::uint32_t>(cells.size()));
}

void PrintableTable::Add(const std::vector<StyledText>& cells) {
  if (cells.empty()) return;
  // Most rows are one line: queued as they are, without splitting.
  const bool multiLine = std::any_of(cells.begin(), cells.end(), [](const StyledText& cell) {
    return cell.Text().find('\n') != std::string::npos;
  });
  if (!multiLine) {
    queueLine(cells, false, rows_);
    return;
  }
  // A taller row becomes as many lines as its tallest cell has, the
  // shorter cells continued by empty ones.
  std::vector<std::vector<StyledText>> split;
  split.reserve(cells.size());
  size_t height = 0;
  for (const auto& cell : cells) {
    split.push_back(cell.Lines());
    height = std::max(height, split.back().size());
  }
  std::vector<StyledText> line(cells.size());
  for (size_t i = 0; i < height; ++i) {
    for (size_t k = 0; k < split.size(); ++k) {
      line[k] = i < split[k].size() ? std::move(split[k][i]) : StyledText();
    }
    queueLine(line, false, rows_);
  }
}

void PrintableTable::printLines(const Queue& queue, std::string& out) {
  constexpr size_t kBlock = 64 * 1024;
  size_t offset = 0;
  size_t cell = 0;
  for (const std::uint32_t count : queue.lineCells) {
    for (std::uint32_t k = 0; k < count; ++k, ++cell) {
      const Cell& shown = queue.cells[cell];
      out.append(queue.text, offset, shown.bytes);
      offset += shown.bytes;
      // The last column, and any cell past it, gets no fill.
      if (k + 1 < maxSizes_.size() && maxSizes_[k] > shown.width) {
        out.append(maxSizes_[k] - shown.width, ' ');
      }
      out += "   ";
    }
    out += '\n';
    if (out.size() >= kBlock) {
      writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
      out.clear();
    }
  }
}

void PrintableTable::Print() {
  // The lines are gathered and written in large blocks, not one by one.
  std::string out;
  out.reserve(64 * 1024 + 4096);
  if (!headerPrinted_) {
    printLines(header_, out);
    header_ = Queue();
    headerPrinted_ = true;
  }
  printLines(rows_, out);
  writer_->write(out.data(), static_cast<std::streamsize>(out.size()));
  rows_ = Queue();
  writer_->flush();
}

}  // namespace sdk::terminal
