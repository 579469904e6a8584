#include "sdk/terminal/printable_table.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "sdk/base/ascii_run.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/renderer.h"

namespace sdk::terminal {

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
    const StyledText& cell = cells[k];
    // Room for the cell's Cell, its characters and its colours' sequences;
    // a cell rendered longer only makes its block grow.
    constexpr size_t kPerColour = 16;
    std::string& block =
        roomFor(queue, sizeof(Cell) + cell.Text().size() + kPerColour * (cell.Marks().size() + 2));
    const size_t at = block.size();
    block.append(sizeof(Cell), '\0');
    const size_t before = block.size();
    // Only the header and the first column are coloured here.
    if (isHeader) {
      AppendRenderedBold(block, cell, kHeaderColor);
    } else if (k == 0) {
      AppendRenderedBold(block, cell, kTableContentHeaderColor);
    } else {
      AppendRendered(block, cell);
    }
    const size_t columns = cell.Width();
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
  size_t bytes = 0;
  for (const std::string_view cell : cells) {
    if (PrintableAsciiRun(cell) != cell.size()) {
      Add(std::vector<StyledText>(cells.begin(), cells.end()));
      return;
    }
    bytes += sizeof(Cell) + cell.size();
  }
  // The first cell is coloured as Add colours it.
  if (const bool colour = ColorOutputOn(); firstEdgesColour_ != colour) {
    firstEdges_ = BoldEdgesOf(kTableContentHeaderColor);
    firstEdgesColour_ = colour;
  }
  const size_t edges = firstEdges_.start.size() + firstEdges_.end.size();
  bytes += edges;
  // The row is written into its block in one piece.
  std::string& block = roomFor(rows_, bytes);
  const size_t at = block.size();
  block.resize(at + bytes);
  char* out = block.data() + at;
  const auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  for (size_t k = 0; k < cells.size(); ++k) {
    const std::string_view cell = cells[k];
    const Cell shown{static_cast<std::uint32_t>(cell.size() + (k == 0 ? edges : 0)),
                     static_cast<std::uint32_t>(cell.size())};
    std::memcpy(out, &shown, sizeof shown);
    out += sizeof shown;
    if (k == 0) put(firstEdges_.start);
    put(cell);
    if (k == 0) put(firstEdges_.end);
    if (k < maxSizes_.size()) maxSizes_[k] = std::max(maxSizes_[k], cell.size());
  }
  rows_.lineCells.push_back(static_cast<std::uint32_t>(cells.size()));
}

class PrintableTable::Lines {
 public:
  explicit Lines(std::ostream& writer) : writer_(writer), buffer_(new char[kSize]) {}

  void Put(const char* data, size_t bytes) {
    if (used_ + bytes > kSize) {
      Flush();
      if (bytes > kSize) {
        writer_.write(data, static_cast<std::streamsize>(bytes));
        return;
      }
    }
    std::memcpy(buffer_.get() + used_, data, bytes);
    used_ += bytes;
  }
  void Blanks(size_t count) {
    while (count > 0) {
      if (used_ == kSize) Flush();
      const size_t now = std::min(count, kSize - used_);
      std::memset(buffer_.get() + used_, ' ', now);
      used_ += now;
      count -= now;
    }
  }
  // Ends a line; the lines go out once a block has gathered.
  void EndLine() {
    Put("\n", 1);
    if (used_ >= kBlock) Flush();
  }
  void Flush() {
    if (used_ > 0) writer_.write(buffer_.get(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static constexpr size_t kSize = kBlock + 4 * 1024;
  std::ostream& writer_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

void PrintableTable::printLines(const Queue& queue, Lines& out) {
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
      out.Put(text.data() + offset, shown.bytes);
      offset += shown.bytes;
      // The last column, and any cell past it, gets no fill.
      const size_t fill =
          k + 1 < maxSizes_.size() && maxSizes_[k] > shown.width ? maxSizes_[k] - shown.width : 0;
      out.Blanks(fill + 3);
    }
    out.EndLine();
  }
}

void PrintableTable::Print() {
  Lines out(*writer_);
  if (!headerPrinted_) {
    printLines(header_, out);
    header_ = Queue();
    headerPrinted_ = true;
  }
  printLines(rows_, out);
  out.Flush();
  rows_ = Queue();
  writer_->flush();
}

}  // namespace sdk::terminal
