// PrintableTable: left-aligned text columns under a header line.
//
// Column widths are the widest visible width seen so far, measured without
// colour sequences and counting every character of the three-byte UTF-8 range
// (U+0800 to U+FFFF: CJK, kana, Hangul, full-width forms) as two columns and
// everything else as one, so tables line up in every language with colour on
// or off. Each cell is followed by its fill (all but the last column) and
// three blanks. Print writes the header once, then the rows queued since the
// last Print; widths only grow, so later rows continue the same columns.
#pragma once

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
  void measure(const std::vector<std::string>& row);
  // Appends the line of `row` to `out`.
  void printRow(const std::vector<std::string>& row, bool isHeader, std::string& out);

  std::ostream* writer_;
  std::vector<std::string> headers_;
  bool headerPrinted_ = false;
  std::vector<size_t> maxSizes_;
  std::vector<std::vector<std::string>> rows_;
};

// The columns `text` takes on a terminal (see the header comment).
size_t VisibleWidth(std::string_view text);

}  // namespace sdk::terminal
