// The per-unit values of a provisioning run: a CSV table whose first column,
// "serial", is the chip's serial number and whose other columns are setting
// names as `zu10 set` takes them ("txtSrvRIC", "txtNORIC[3]"). Each cell is
// parsed by set's own rules; an empty cell leaves the setting as the template
// has it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/Checks.h"
#include "cli/Edits.h"

namespace zu10::cli {

struct UnitValues {
  // The changes of each serial number, in the table's column order.
  std::map<std::string, std::vector<Change>> units;
};

// Splits CSV text into rows of cells (quotes as RFC 4180; CR LF or LF).
std::vector<std::vector<std::string>> CsvRows(const std::string& text);

// Reads the table; a refusal (a usage error) names the line and the column.
std::optional<Refusal> ParseUnitValues(const std::string& text, const std::string& name,
                                       UnitValues& values);

}  // namespace zu10::cli
