// zu10 history: the lines of the provisioning record, as a table, as JSON or
// as CSV, for one unit or from a time on. A line that a crash cut short is
// skipped with a warning; every whole line is shown.
#include <filesystem>
#include <functional>
#include <regex>

#include <nlohmann/json.hpp>

#include "cli/Provision.h"
#include "cli/Record.h"
#include "cli/TextOut.h"
#include "files/TextFile.h"
#include "ports/SystemText.h"

namespace zu10::cli {

namespace {

using Json = nlohmann::ordered_json;

// A field's value as one text: arrays joined by "; ", null empty.
std::string FieldText(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_array()) {
    std::string text;
    for (const Json& v : value) text += (text.empty() ? "" : "; ") + FieldText(v);
    return text;
  }
  return value.dump();
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char ch : text) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return quoted + '"';
}

}  // namespace

std::string SinceError(const std::string& since) {
  static const std::regex form(R"(\d{4}-\d{2}-\d{2}(T\d{2}(:\d{2}(:\d{2})?)?Z?)?)");
  if (std::regex_match(since, form)) return {};
  return "--since: " + since + " is not a UTC time such as 2026-12-14 or 2026-12-14T04:30:00Z";
}

int History(Context& c, const HistoryOptions& o) {
  const std::string path = o.record.empty() ? DefaultRecordPath() : o.record;
  if (path.empty())
    return c.Refuse({kUsage, "no per-user data folder: name the record with --record"});
  // A record grows without bound: no size limit, unlike a configuration file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(NativePath(path), ec))
    return c.Refuse({kFailure, path + ": no record there"});
  std::string text;
  try {
    text = ReadWholeFile(path);
  } catch (const std::exception& e) {
    return c.Refuse({kFailure, path + ": " + e.what()});
  }
  const RecordLines record = ReadRecord(text);
  for (int line : record.skipped)
    c.Say("warning: " + path + " line " + std::to_string(line) + " is not a whole record; skipped");
  // Times are written in one form, so that comparing the texts compares the times.
  std::string since = o.since;
  if (!since.empty() && since.back() == 'Z') since.pop_back();
  std::vector<const Json*> shown;
  for (const Json& entry : record.entries) {
    if (!o.serial.empty() && FieldText(entry.value("serial", Json())) != o.serial) continue;
    if (!since.empty() && FieldText(entry.value("time", Json())) < since) continue;
    shown.push_back(&entry);
  }
  std::string out;
  if (o.json) {
    Json all = Json::array();
    for (const Json* entry : shown) all.push_back(*entry);
    out = all.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
  } else if (o.csv) {
    auto row = [&](const std::function<std::string(const std::string&)>& cell) {
      std::string line;
      for (size_t i = 0; i < RecordFields().size(); ++i) {
        if (i) line += ',';
        line += CsvCell(cell(RecordFields()[i]));
      }
      out += line + '\n';
    };
    row([](const std::string& field) { return field; });
    for (const Json* entry : shown)
      row([&](const std::string& field) { return FieldText(entry->value(field, Json())); });
  } else {
    for (const Json* entry : shown) {
      std::string line;
      for (const char* field : {"time", "serial", "model", "outcome", "seconds", "link"}) {
        std::string value = FieldText(entry->value(field, Json()));
        if (!line.empty()) line += '\t';
        line += value.empty() ? std::string("-") : Printable(value);
      }
      out += line + '\n';
    }
  }
  return c.Emit(out) ? kSuccess : kFailure;
}

}  // namespace zu10::cli
