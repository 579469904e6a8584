// PrintableTable: left-aligned text columns under a header line.
//
// Column widths are the widest visible width seen so far, measured without
// colour sequences and counting every character of the three-byte UTF-8 range
// (U+0800 to U+FFFF: CJK, kana, Hangul, full-width forms) as two columns and
// everything else as one, so tables line up in every language with colour on
// or off. Each cell is followed by its fill (all but the last column) and
// three blanks. Print writes the header once, then the rows queued since the
// last Print; widths only grow, so later rows continue the same columns.
//
// A listing of 50,000 records queues 350,000 cells: they are kept as one
// text (each cell escaped straight into it) with a length per cell, not as
// a string each, and measured once, when they are queued.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // Queues one row per line of the tallest cell ("\n" splits a cell).
  virtual void Add(const std::vector<std::string>& cells) = 0;
  // Writes the header if not yet written, then the queued rows.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(const std::vector<std::string>& cells) override;
  void Print() override;

 private:
  // Queues (and measures) the line whose `count` cells are the last ones
  // escaped into text_.
  void queueLine(size_t count);
  // Appends the line of the `count` cells, each of the width given, to `out`.
  void printLine(const std::string_view* cells, const std::uint32_t* widths, size_t count,
                 bool isHeader, std::string& out);

  std::ostream* writer_;
  std::vector<std::string> headers_;
  bool headerPrinted_ = false;
  std::vector<size_t> maxSizes_;
  // The queued lines: the cells' text one after another, each cell's
  // length and width (a cell is far below 4 GiB), each line's number of
  // cells.
  struct Cell {
    std::uint32_t length;
    std::uint32_t width;
  };
  std::string text_;
  std::vector<Cell> cells_;
  std::vector<std::uint32_t> lineCells_;
};

// The columns `text` takes on a terminal (see the header comment).
size_t VisibleWidth(std::string_view text);

}  // namespace sdk::terminal
