// PrintableTable: left-aligned text columns under a header line.
//
// Column widths are the widest visible width seen so far (visible_width.h),
// taken on the cells' characters: colour travels apart from them
// (styled_text.h), so a coloured cell lines up exactly like the same text
// uncoloured, and there is nothing to strip before measuring. Each cell is
// followed by its fill (all but the last column) and three blanks. The
// header cells are written in the header colour, the first cell of every
// row in the table-content-header colour. Print writes the header once,
// then the rows queued since the last Print; widths only grow, so later
// rows continue the same columns.
//
// A listing of 50,000 records queues 350,000 cells: they are kept as text
// in blocks (each cell rendered straight into one, after its length and
// width), not as a string each, and measured once, when they are queued.
// A full block is left as it is and the next one started, so a long table
// grows without copying or faulting in again what it already holds.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/terminal/renderer.h"
#include "sdk/terminal/styled_text.h"
#include "sdk/terminal/visible_width.h"

namespace sdk::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // Queues one row per line of the tallest cell ("\n" splits a cell).
  virtual void Add(const std::vector<StyledText>& cells) = 0;
  // Queues the row Add would queue for StyledText(cell) of each cell: plain
  // characters from outside, controls escaped. A listing's rows come this
  // way, without a styled copy of every cell.
  virtual void AddPlain(const std::vector<std::string_view>& cells) = 0;
  // Writes the header if not yet written, then the queued rows.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, const std::vector<std::string>& headers);

  void Add(const std::vector<StyledText>& cells) override;
  void AddPlain(const std::vector<std::string_view>& cells) override;
  void Print() override;

 private:
  struct Cell {
    std::uint32_t bytes;  // of its rendered form (a cell is far below 4 GiB)
    std::uint32_t width;  // the columns its characters take
  };
  struct Queue {
    // The lines: each cell's Cell and then its rendered text, one after
    // another in the blocks (a cell never spans two), and each line's
    // number of cells.
    std::vector<std::string> blocks;
    std::vector<std::uint32_t> lineCells;
  };
  // The block of `queue` to render a cell of at most about `bytes` into.
  static std::string& roomFor(Queue& queue, std::size_t bytes);

  // Renders and measures one line's cells into `queue`.
  template <typename Cells>
  void queueLine(const Cells& cells, bool isHeader, Queue& queue);
  // The written lines, gathered and written in large blocks.
  class Lines;
  // Writes the queued lines of `queue` to `out`.
  void printLines(const Queue& queue, Lines& out);

  std::ostream* writer_;
  // The first cell's colour sequences for AddPlain, and the colour setting
  // they were found for (none yet).
  BoldEdges firstEdges_;
  std::optional<bool> firstEdgesColour_;
  Queue header_;
  bool headerPrinted_ = false;
  std::vector<size_t> maxSizes_;
  Queue rows_;
};

}  // namespace sdk::terminal
