/*
 * Keeps the provision record as one JSON object per line. RecordFields fixes the keys and their
 * order, AppendRecord adds a line, ReadRecord parses the text back into entries and skipped line
 * numbers, and UtcNow gives the time stamps.
 */
#include "cli/Record.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ports/Clock.h"
#include "ports/DurableAppend.h"
#include "ports/SystemFile.h"
#include "ports/SystemText.h"

namespace zu10::cli {

// Provision sets each of these keys to null before filling them in, so every line it records
// carries every key in this order.
const std::vector<std::string>& RecordFields() {
  static const std::vector<std::string> fields = {
      "time",          "version",        "host",           "user",    "link",
      "serial",        "model",          "identification", "layout",  "template_sha256",
      "backup_sha256", "written_sha256", "changes",        "outcome", "seconds"};
  return fields;
}

std::string DefaultRecordPath() {
  const std::string folder = UserDataFolder();
  // An empty result means there is no per-user data folder; Provision then asks for --record.
  if (folder.empty()) return {};
  return Utf8Path(NativePath(folder) / "provision.jsonl");
}

std::string AppendRecord(const std::string& path, const nlohmann::ordered_json& entry) {
  std::error_code ec;
  const auto folder = NativePath(path).parent_path();
  // A bare file name has no parent, so nothing is created; a failure here is not reported, and the
  // append fails in its turn.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const std::string line =
      entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
  const int error = sys::AppendDurably(path, line);
  return error ? sys::ErrorText(error) : std::string();
}

RecordLines ReadRecord(const std::string& text) {
  RecordLines r;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // With exceptions off, a bad line comes back discarded and is counted in skipped by its line
    // number, starting at 1.
    auto entry = nlohmann::ordered_json::parse(line, nullptr, false);
    if (entry.is_discarded() || !entry.is_object()) {
      r.skipped.push_back(number);
      continue;
    }
    r.entries.push_back(std::move(entry));
  }
  // A last line without its line end was cut short, even when what came of
  // it happens to parse.
  if (!text.empty() && text.back() != '\n' && !r.entries.empty() &&
      (r.skipped.empty() || r.skipped.back() != number)) {
    r.entries.pop_back();
    r.skipped.push_back(number);
  }
  return r;
}

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto days = floor<std::chrono::days>(now);
  const year_month_day date{days};
  // The time of day is what is left of now after its whole days.
  const hh_mm_ss<seconds> time{now - days};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace zu10::cli
