/*
 * Splits CSV text into rows of cells, then turns a table whose header starts with serial into
 * per-serial lists of Change. Each cell is parsed as a NAME=VALUE assignment under its column's
 * header. CsvRows tracks quoting and whether the current row has seen any content. ParseUnitValues
 * stops at the first bad row with a usage Refusal naming it, and values keeps the rows read before
 * it.
 */
#include "cli/UnitValues.h"

#include "cli/Zu10.h"

namespace zu10::cli {

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  // A row that had a comma or a quote is kept even when its last cell is empty, so a line holding
  // just "" is one empty cell, while a blank line adds nothing.
  auto endRow = [&] {
    if (any || !cell.empty() || !row.empty()) {
      row.push_back(cell);
      rows.push_back(row);
    }
    row.clear();
    cell.clear();
    any = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        cell += ch;
      }
    } else if (ch == '"') {
      quoted = any = true;
    } else if (ch == ',') {
      row.push_back(cell);
      cell.clear();
      any = true;
    } else if (ch == '\n') {
      endRow();
    } else if (ch != '\r') {
      cell += ch;
    }
  }
  endRow();
  return rows;
}

std::optional<Refusal> ParseUnitValues(const std::string& text, const std::string& name,
                                       UnitValues& values) {
  const auto rows = CsvRows(text);
  if (rows.empty() || rows[0].empty() || rows[0][0] != "serial")
    return Refusal{kUsage, name + ": the first column must be \"serial\""};
  const std::vector<std::string>& header = rows[0];
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const std::string line = name + " line " + std::to_string(r + 1);
    if (row.size() != header.size())
      return Refusal{kUsage, line + ": " + std::to_string(row.size()) + " cells, the header has " +
                                 std::to_string(header.size())};
    if (row[0].empty()) return Refusal{kUsage, line + ": no serial number"};
    if (values.units.count(row[0]))
      return Refusal{kUsage, line + ": serial number " + row[0] + " is already in the table"};
    // operator[] creates the entry here; the duplicate check above guarantees that it is new.
    std::vector<Change>& changes = values.units[row[0]];
    for (size_t col = 1; col < row.size(); ++col) {
      if (row[col].empty()) continue;
      Change change;
      if (auto refusal = ParseAssignment(header[col] + "=" + row[col], change))
        return Refusal{kUsage, line + ": " + refusal->message};
      changes.push_back(std::move(change));
    }
  }
  return std::nullopt;
}

}  // namespace zu10::cli
