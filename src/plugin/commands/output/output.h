// Listings and detail blocks described as data, and the one printer of each.
//
// A listing is a list of columns: a header and the function that fills the
// cell of a record, as plain characters (most cells) or styled text. PrintTable prints just the
// table; PrintListing prints "OK" and the table, or for the quiet form (`-s`) no "OK" and as many
// blank headers as there are columns. ShowListing adds what every listing command does with the
// service's answer: a failure ends the command, `--json` writes the records as JSON.
//
// A detail block is a list of lines, each a label, the number of tabs after
// it and a value; the label is coloured as an entity name and the value
// shown through GetDisplayParameter ("-" when empty).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/commands/output/display_parameter.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/write_json.h"
#include "sdk/base/result.h"
#include "sdk/terminal/styled_text.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

template <typename Record>
struct Column {
  // The cell as styled text.
  using StyledCell = std::function<sdk::terminal::StyledText(const Record&)>;
  // The cell as plain characters from outside (controls are escaped when
  // it is shown), kept in the record or written into `scratch`; nullopt
  // when this record's cell has colour, which `cell` then gives.
  using PlainCell =
      std::function<std::optional<std::string_view>(const Record&, std::string& scratch)>;

  Column(std::string header, StyledCell cell) : header(std::move(header)), cell(std::move(cell)) {}
  Column(std::string header, PlainCell plain, StyledCell cell = nullptr)
      : header(std::move(header)), plain(std::move(plain)), cell(std::move(cell)) {}

  // The cell of `record`, styled.
  sdk::terminal::StyledText Styled(const Record& record, std::string& scratch) const {
    if (plain) {
      if (auto text = plain(record, scratch)) return sdk::terminal::StyledText(*text);
    }
    return cell(record);
  }

  std::string header;
  PlainCell plain;
  StyledCell cell;
};

template <typename Record>
using Columns = std::vector<Column<Record>>;

// A cell that shows a text member of the record as the service sent it.
template <typename Record>
typename Column<Record>::PlainCell Field(std::string Record::*member) {
  return [member](const Record& record, std::string&) -> std::optional<std::string_view> {
    return record.*member;
  };
}

// A cell that shows a text member through GetDisplayParameter.
template <typename Record>
typename Column<Record>::PlainCell Shown(std::string Record::*member) {
  return [member](const Record& record, std::string&) -> std::optional<std::string_view> {
    return DisplayText(record.*member);
  };
}

enum class Headers { Shown, Blank };

// The table of `columns` filled record by record, for a listing handed
// over as it is decoded: only the rows are kept, and nothing is written
// before Print.
template <typename Record>
class TableRows {
 public:
  TableRows(const Columns<Record>& columns, sdk::terminal::UI& ui,
            Headers headerCells = Headers::Shown)
      : columns_(columns), scratch_(columns.size()), plain_(columns.size()) {
    std::vector<std::string> headers;
    headers.reserve(columns.size());
    for (const auto& column : columns) {
      headers.push_back(headerCells == Headers::Blank ? std::string() : column.header);
    }
    table_ = ui.Table(headers);
  }

  // Queues the row of `record`: as plain characters while every cell is
  // plain, which is nearly always.
  void Add(const Record& record) {
    for (size_t k = 0; k < columns_.size(); ++k) {
      const auto& column = columns_[k];
      std::optional<std::string_view> text;
      if (column.plain) text = column.plain(record, scratch_[k]);
      if (!text) {
        addStyled(record);
        return;
      }
      plain_[k] = *text;
    }
    table_->AddPlain(plain_);
  }
  // The header line, then the rows queued.
  void Print() { table_->Print(); }

 private:
  void addStyled(const Record& record) {
    std::vector<sdk::terminal::StyledText> row;
    row.reserve(columns_.size());
    for (size_t k = 0; k < columns_.size(); ++k)
      row.push_back(columns_[k].Styled(record, scratch_[k]));
    table_->Add(row);
  }

  const Columns<Record>& columns_;
  // Reused for every record: each column's written text, and the cells.
  std::vector<std::string> scratch_;
  std::vector<std::string_view> plain_;
  std::unique_ptr<sdk::terminal::Table> table_;
};

// Prints the table of `columns` over `records`, nothing before it: the
// header line (blank cells for Headers::Blank), then one row per record.
template <typename Record>
void PrintTable(const std::vector<Record>& records, const Columns<Record>& columns,
                sdk::terminal::UI& ui, Headers headerCells = Headers::Shown) {
  TableRows<Record> rows(columns, ui, headerCells);
  for (const auto& record : records) rows.Add(record);
  rows.Print();
}

// Prints `records` as the listing of `columns`.
template <typename Record>
void PrintListing(const std::vector<Record>& records, const Columns<Record>& columns, bool quiet,
                  sdk::terminal::UI& ui) {
  if (!quiet) ui.Ok();
  PrintTable(records, columns, ui, quiet ? Headers::Blank : Headers::Shown);
}

enum class Listed { AsJson, AsTable };

// The service's answer to a listing command: a failure ends the command;
// otherwise the records as JSON (`json`) or as the listing of `columns`.
template <typename Record>
Listed ShowListing(const sdk::Result<std::vector<Record>>& records, const Columns<Record>& columns,
                   bool json, bool quiet, sdk::terminal::UI& ui) {
  if (!records) FailWithError(records.error(), ui);
  if (json) {
    WriteJSON(*records, ui);
    return Listed::AsJson;
  }
  PrintListing(*records, columns, quiet, ui);
  return Listed::AsTable;
}

struct Detail {
  std::string_view label;
  int tabs;
  sdk::terminal::StyledText value;
};

// One line per detail.
void PrintDetails(const std::vector<Detail>& details, sdk::terminal::UI& ui);

}  // namespace cs::commands
