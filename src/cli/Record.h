// The provisioning record: an append-only JSON Lines file, one object per
// unit and attempt, that other tools read as a stable interface. Each line
// is written whole, with one write, and is on the disk before the unit is
// reported done; a reader skips a line that a crash cut short and says so.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zu10::cli {

// The fields of a line, in the order in which they are written.
const std::vector<std::string>& RecordFields();

// The record kept when none is named: provision.jsonl in the per-user data
// folder; "" when the user has none.
std::string DefaultRecordPath();

// Appends one object as one line (its folder made when missing). Answers ""
// or why the line may not be on the disk.
std::string AppendRecord(const std::string& path, const nlohmann::ordered_json& entry);

struct RecordLines {
  std::vector<nlohmann::ordered_json> entries;  // the whole lines, in file order
  std::vector<int> skipped;                     // numbers (from 1) of lines that are not whole
};
// Reads every line of the record; a line that is not a whole JSON object is
// skipped and its number listed. The file must exist.
RecordLines ReadRecord(const std::string& text);

// "2026-12-14T04:30:12Z": the present time in UTC.
std::string UtcNow();

}  // namespace zu10::cli
