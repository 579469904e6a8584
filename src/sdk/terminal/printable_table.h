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
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sdk/terminal/styled_text.h"
#include "sdk/terminal/visible_width.h"

namespace sdk::terminal {

class Table {
 public:
  virtual ~Table() = default;
  // Queues one row per line of the tallest cell ("\n" splits a cell).
  virtual void Add(std::vector<StyledText> cells) = 0;
  // Writes the header if not yet written, then the queued rows.
  virtual void Print() = 0;
};

class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, const std::vector<std::string>& headers);

  void Add(std::vector<StyledText> cells) override;
  void Print() override;

 private:
  void measure(const std::vector<StyledText>& row);
  // Appends the line of `row` to `out`.
  void printRow(const std::vector<StyledText>& row, bool isHeader, std::string& out);

  std::ostream* writer_;
  std::vector<StyledText> headers_;
  bool headerPrinted_ = false;
  std::vector<size_t> maxSizes_;
  std::vector<std::vector<StyledText>> rows_;
};

}  // namespace sdk::terminal
