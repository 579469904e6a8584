#include "sdk/terminal/printable_table.h"

#include <algorithm>
#include <cstring>

#include "sdk/base/ascii_run.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace sdk::terminal {

namespace {

// A cell as queueLine takes it: styled text, or plain characters that need
// no escaping (printable ASCII, one column each).
size_t markCount(const StyledText& cell) { return cell.Marks().size(); }
size_t markCount(std::string_view) { return 0; }
std::string_view characters(const StyledText& cell) { return cell.Text(); }
std::string_view characters(std::string_view cell) { return cell; }
size_t width(const StyledText& cell) { return cell.Width(); }
size_t width(std::string_view cell) { return cell.size(); }
void appendPlain(std::string& out, const StyledText& cell) { AppendRendered(out, cell); }
void appendPlain(std::string& out, std::string_view cell) { out += cell; }

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, const std::vector<std::string>& headers)
    : writer_(&writer), maxSizes_(headers.size(), 0) {
  queueLine(std::vector<StyledText>(headers.begin(), headers.end()), true, header_);
}

std::string& PrintableTable::roomFor(Queue& queue, std::size_t bytes) {
  // Blocks start small and double up to kLargest, so a short table takes
  // little and a long one few blocks.
  constexpr size_t kFirst = 4 * 1024;
  constexpr size_t kLargest = 1024 * 1024;
  if (!queue.blocks.empty()) {
    std::string& last = queue.blocks.back();
    if (last.capacity() - last.size() >= bytes) return last;
  }
  const size_t size =
      queue.blocks.empty() ? kFirst : std::min(2 * queue.blocks.back().capacity(), kLargest);
  std::string& block = queue.blocks.emplace_back();
  block.reserve(std::max(size, bytes));
  return block;
}

template <typename Cells>
void PrintableTable::queueLine(const Cells& cells, bool isHeader, Queue& queue) {
  for (size_t k = 0; k < cells.size(); ++k) {
    const auto& cell = cells[k];
    // Room for the cell's Cell, its characters and its colours' sequences;
    // a cell rendered longer only makes its block grow.
    constexpr size_t kPerColour = 16;
    std::string& block =
        roomFor(queue, sizeof(Cell) + characters(cell).size() + kPerColour * (markCount(cell) + 2));
    const size_t at = block.size();
    block.append(sizeof(Cell), '\0');
    const size_t before = block.size();
    // Only the header and the first column are coloured here.
    if (isHeader) {
      AppendRenderedBold(block, cell, kHeaderColor);
    } else if (k == 0) {
      AppendRenderedBold(block, cell, kTableContentHeaderColor);
    } else {
      appendPlain(block, cell);
    }
    const size_t columns = width(cell);
    const Cell shown{static_cast<std::uint32_t>(block.size() - before),
                     static_cast<std::uint32_t>(columns)};
    std::memcpy(block.data() + at, &shown, sizeof shown);
    // Cells beyond the headers belong to no column and are not measured.
    if (k < maxSizes_.size()) maxSizes_[k] = std::max(maxSizes_[k], columns);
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

void PrintableTable::AddPlain(const std::vector<std::string_view>& cells) {
  if (cells.empty()) return;
  // Printable ASCII is its own escaped form and one column a byte; anything
  // else (a control to escape, a line break, UTF-8) takes the styled way.
  const bool plain = std::all_of(cells.begin(), cells.end(), [](std::string_view cell) {
    return PrintableAsciiRun(cell) == cell.size();
  });
  if (!plain) {
    Add(std::vector<StyledText>(cells.begin(), cells.end()));
    return;
  }
  queueLine(cells, false, rows_);
}

void PrintableTable::printLines(const Queue& queue, std::string& out) {
  constexpr size_t kBlock = 64 * 1024;
  size_t block = 0;
  size_t offset = 0;
  for (const std::uint32_t count : queue.lineCells) {
    for (std::uint32_t k = 0; k < count; ++k) {
      // A cell that is not in this block starts the next.
      if (offset + sizeof(Cell) > queue.blocks[block].size()) {
        ++block;
        offset = 0;
      }
      const std::string& text = queue.blocks[block];
      Cell shown;
      std::memcpy(&shown, text.data() + offset, sizeof shown);
      offset += sizeof shown;
      out.append(text, offset, shown.bytes);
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
