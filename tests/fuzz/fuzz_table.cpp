// Table rendering with arbitrary UTF-8. The input describes a header row
// and data rows: rows are separated by "\x1e", cells by "\x1f", and "\n"
// inside a cell makes it span lines. The first byte switches colour on or
// off. C0 controls other than "\n" are left out of the cells; the rest is
// expected in the form the terminal escaping shows it (stray bytes and C1
// controls as "\xHH" or "\u00HH", see control_text.h).
//
// Invariant: columns line up. With the colour sequences removed, every line
// holds its cells in order, each starting at the column where the widest
// cell of each earlier column ends plus three blanks; widths are counted
// independently here (U+0800 to U+FFFF two columns, every other character
// and every byte of an ill-formed sequence one).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/control_text.h"
#include "sdk/terminal/printable_table.h"

namespace {

using Row = std::vector<std::string>;

std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Columns of `text` on a terminal, decoded byte by byte.
std::size_t columns(std::string_view text) {
  std::size_t width = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t at) -> unsigned {
      return at < text.size() ? static_cast<unsigned char>(text[at]) : 0x100;
    };
    const unsigned lead = byte(i);
    const auto tail = [&](std::size_t at) { return (byte(at) & 0xC0) == 0x80 && byte(at) < 0x100; };
    std::size_t length = 0;
    unsigned codePoint = 0;
    if (lead < 0x80) {
      length = 1;
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0 && tail(i + 1)) {
      length = 2;
      codePoint = (lead & 0x1F) << 6 | (byte(i + 1) & 0x3F);
      if (codePoint < 0x80) length = 0;
    } else if ((lead & 0xF0) == 0xE0 && tail(i + 1) && tail(i + 2)) {
      length = 3;
      codePoint = (lead & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
      if (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) length = 0;
    } else if ((lead & 0xF8) == 0xF0 && tail(i + 1) && tail(i + 2) && tail(i + 3)) {
      length = 4;
      codePoint = (lead & 0x07) << 18 | (byte(i + 1) & 0x3F) << 12 | (byte(i + 2) & 0x3F) << 6 |
                  (byte(i + 3) & 0x3F);
      if (codePoint < 0x10000 || codePoint > 0x10FFFF) length = 0;
    }
    if (length == 0) {
      width += 1;
      i += 1;
    } else {
      width += length == 3 ? 2 : 1;
      i += length;
    }
  }
  return width;
}

std::string withoutControls(std::string_view text) {
  std::string kept;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '\n' || (byte >= 0x20 && byte != 0x7f)) kept.push_back(c);
  }
  return kept;
}

// The lines a row of cells prints as: one per line of its tallest cell.
std::vector<Row> lines(const Row& cells) {
  std::vector<Row> split_cells;
  std::size_t height = 0;
  for (const auto& cell : cells) {
    split_cells.push_back(split(cell, '\n'));
    height = std::max(height, split_cells.back().size());
  }
  std::vector<Row> out(height);
  for (std::size_t line = 0; line < height; ++line) {
    for (const auto& pieces : split_cells)
      out[line].push_back(line < pieces.size() ? pieces[line] : "");
  }
  return out;
}

void checkLine(std::string_view plain, const Row& pieces, const std::vector<std::size_t>& widths) {
  std::size_t pos = 0;
  std::size_t start = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::string& piece = pieces[k];
    FUZZ_CHECK(plain.substr(pos, piece.size()) == piece, "cells appear in order");
    FUZZ_CHECK(columns(plain.substr(0, pos)) == start, "a cell starts at its column");
    pos += piece.size();
    const std::size_t own = columns(piece);
    const std::size_t fill = k + 1 < widths.size() && widths[k] > own ? widths[k] - own : 0;
    FUZZ_CHECK(plain.substr(pos, fill + 3) == std::string(fill + 3, ' '),
               "fill and gap are blanks");
    pos += fill + 3;
    start += own + fill + 3;
  }
  FUZZ_CHECK(pos == plain.size(), "nothing follows the last cell");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  sdk::terminal::ForceColorMode((data[0] & 1) ? sdk::terminal::ColorMode::kOn
                                              : sdk::terminal::ColorMode::kOff);
  // The separators are control characters too: split first, then clean.
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<Row> rows;
  for (const auto& rawRow : split(input, '\x1e')) {
    Row row;
    for (const auto& rawCell : split(rawRow, '\x1f')) row.push_back(withoutControls(rawCell));
    rows.push_back(std::move(row));
  }
  Row headers = rows.front();
  for (auto& header : headers) std::replace(header.begin(), header.end(), '\n', ' ');
  // What the table shows of each text: controls in their escaped form.
  Row shownHeaders;
  for (const auto& header : headers) shownHeaders.push_back(sdk::terminal::EscapeControls(header));

  std::ostringstream out;
  sdk::terminal::PrintableTable table(out, headers);
  std::vector<Row> expected{shownHeaders};
  for (std::size_t r = 1; r < rows.size(); ++r) {
    table.Add({rows[r].begin(), rows[r].end()});
    if (rows[r].empty()) continue;
    Row shown;
    for (const auto& cell : rows[r]) {
      shown.push_back(sdk::terminal::EscapeControls(cell));
    }
    for (auto& line : lines(shown)) expected.push_back(std::move(line));
  }
  table.Print();

  std::vector<std::size_t> widths(headers.size(), 0);
  for (const auto& line : expected) {
    for (std::size_t k = 0; k < std::min(line.size(), widths.size()); ++k) {
      widths[k] = std::max(widths[k], columns(line[k]));
    }
  }
  const auto printed = split(out.str(), '\n');
  FUZZ_CHECK(printed.size() == expected.size() + 1 && printed.back().empty(), "one line per row");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    checkLine(sdk::terminal::Decolorize(printed[i]), expected[i], widths);
  }
  return 0;
}
