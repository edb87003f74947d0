/*
 * Keeps one table of link rows for the program, built from this layer's backends on first use. It
 * turns a link setting into a device, a list of units or an explanation of why no unit was found,
 * each by finding the row named before ":". Parsing checks the argument's shape against the row's
 * Argument kind, then the row's own check. The row that tries auto rows fans out to every row with
 * an autoOrder. AddLink must run before any setting is read, because a LinkSetting holds pointers
 * to a row and its table, and inserting or erasing can move the rows.
 */
#include "link/LinkTable.h"

#include <algorithm>

#include "link/Backends.h"
#include "ports/SystemText.h"

namespace zu10 {

namespace {
using Argument = LinkKind::Argument;

// The rows of this layer's backends. Called here by name, so that a static
// link keeps every one of them.
LinkRows LinkLayerRows() {
  LinkRows table;
  for (const LinkKind& row : {FirstFoundLink(), TtyLink(), FtdiLink(), D2xxLink(), NoUnitLink()})
    AddLink(table, row);
  return table;
}

LinkRows& Table() {
  // A function-local static, so the backends' rows are built once at the first call. AddLink and
  // RemoveLink change this same vector.
  static LinkRows table = LinkLayerRows();
  return table;
}

// "serial=S" names one unit by its chip's serial number; no argument takes
// the first unit found.
std::string CheckSerial(const std::string& argument) {
  // "serial=" is seven characters, so at least one more is needed: "serial=A1" passes, while
  // "serial=" alone and "A1" are refused.
  if (argument.empty() || (argument.rfind("serial=", 0) == 0 && argument.size() > 7)) return {};
  return "a unit is named by serial=S, not " + argument;
}

// The row that a setting's name (the text before any ":") names; "" names
// the row that tries every way. Null when no row has the name.
const LinkKind* RowOf(const LinkRows& table, const std::string& setting) {
  // With no ":", find gives npos and substr keeps the whole text: "tty:/dev/ttyUSB0" gives "tty",
  // and "auto" stays "auto".
  const std::string name = setting.substr(0, setting.find(':'));
  for (const LinkKind& row : table)
    if (name.empty() ? row.triesAutoRows : name == row.name) return &row;
  return nullptr;
}

std::string ArgumentOf(const std::string& setting) {
  const size_t colon = setting.find(':');
  // Both "tty" and "tty:" give "", so a missing and an empty argument look the same here.
  return colon == std::string::npos ? std::string() : setting.substr(colon + 1);
}

// The rows that "auto" tries, in their auto order; with availableOnly, only
// those that this machine can use.
std::vector<const LinkKind*> AutoRows(const LinkRows& table, bool availableOnly) {
  std::vector<const LinkKind*> rows;
  for (const LinkKind& row : table)
    if (row.autoOrder > 0 && (!availableOnly || row.available())) rows.push_back(&row);
  // A stable sort, so rows with equal autoOrder keep their table order, which is their listOrder.
  std::stable_sort(rows.begin(), rows.end(), [](const LinkKind* a, const LinkKind* b) {
    return a->autoOrder < b->autoOrder;
  });
  return rows;
}

// The setting by which "auto" reaches a row.
std::string AutoSettingOf(const LinkKind& row) {
  const std::string argument = row.autoArgument;
  // A row named "tty" with autoArgument "auto" gives "tty:auto"; an empty autoArgument gives just
  // "tty".
  return row.name + (argument.empty() ? std::string() : ":" + argument);
}

// The rows that "auto" tries and this machine can use, in their auto order,
// each asked for the unit with the serial number, if any.
std::unique_ptr<FtDevice> OpenAuto(const LinkRows& table, const std::string& serial) {
  std::vector<std::unique_ptr<FtDevice>> candidates;
  // A row without openUnit is opened with open, and the serial number is ignored for it.
  for (const LinkKind* row : AutoRows(table, true))
    candidates.push_back(row->openUnit ? row->openUnit(row->autoArgument, serial)
                                       : row->open(row->autoArgument));
  // Every candidate device is made before any is handed over.
  return MakeFirstFoundDevice(std::move(candidates));
}
}  // namespace

const LinkRows& LinkTable() {
  return Table();
}

void AddLink(const LinkKind& row) {
  AddLink(Table(), row);
}

void AddLink(LinkRows& table, const LinkKind& row) {
  // Any row of the same name is erased first, so adding twice replaces rather than duplicates.
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const LinkKind& r) { return std::string(r.name) == row.name; }),
              table.end());
  // upper_bound puts the row after those with an equal listOrder, so rows of one order stay in the
  // order they were added.
  auto after = std::upper_bound(table.begin(), table.end(), row.listOrder,
                                [](int order, const LinkKind& r) { return order < r.listOrder; });
  table.insert(after, row);
}

void RemoveLink(const std::string& name) {
  LinkRows& table = Table();
  table.erase(std::remove_if(table.begin(), table.end(),
                             [&](const LinkKind& r) { return std::string(r.name) == name; }),
              table.end());
}

std::string LinkSerialOf(const std::string& argument) {
  // Takes everything after the seven characters of "serial=". The argument must be empty or have
  // passed CheckSerial; a shorter non-empty text would make substr throw.
  return argument.empty() ? std::string() : argument.substr(7);
}

std::optional<LinkSetting> ParseLinkSetting(const std::string& text, std::string& error) {
  return ParseLinkSetting(LinkTable(), text, error);
}

std::optional<LinkSetting> ParseLinkSetting(const LinkRows& table, const std::string& text,
                                            std::string& error) {
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const bool hasArgument = colon != std::string::npos;
  const std::string argument = hasArgument ? text.substr(colon + 1) : std::string();
  for (const LinkKind& row : table) {
    // Names are unique after AddLink, so the first match is the only one.
    if (name != row.name) continue;
    bool shapeOk = false;
    switch (row.argument) {
      case Argument::None:
        shapeOk = !hasArgument;
        break;
      case Argument::Optional:
        shapeOk = true;
        break;
      case Argument::Required:
        shapeOk = !argument.empty();
        break;
      case Argument::Serial:
        // For a Serial row, "name" and "name:serial=5" pass the shape test, while "name:" does
        // not.
        shapeOk = !hasArgument || !argument.empty();
        break;
    }
    // A wrong shape is reported as an unknown link, not with a row's reason.
    if (!shapeOk) break;
    // A Serial row's own check runs only once the "serial=S" form has passed.
    std::string why = row.argument == Argument::Serial ? CheckSerial(argument) : std::string();
    if (why.empty() && row.check) why = row.check(argument);
    if (!why.empty()) {
      error = why;
      return std::nullopt;
    }
    return LinkSetting{&row, argument, &table};
  }
  error = "unknown link " + text;
  return std::nullopt;
}

std::unique_ptr<FtDevice> OpenLink(const LinkSetting& setting) {
  if (setting.kind->triesAutoRows)
    return OpenAuto(setting.table ? *setting.table : LinkTable(), LinkSerialOf(setting.argument));
  return setting.kind->open(setting.argument);
}

std::unique_ptr<FtDevice> MakeDevice(const std::string& spec) {
  return MakeDevice(LinkTable(), spec);
}

std::unique_ptr<FtDevice> MakeDevice(const LinkRows& table, const std::string& spec) {
  std::string error;
  std::optional<LinkSetting> setting;
  // An empty spec is not parsed. It goes straight to the auto row, and if there is none, to the
  // absent device.
  if (!spec.empty()) {
    setting = ParseLinkSetting(table, spec, error);
  } else if (const LinkKind* row = RowOf(table, spec)) {
    setting = LinkSetting{row, "", &table};
  }
  return setting ? OpenLink(*setting) : MakeAbsentDevice();
}

std::string LinkSettingForms() {
  const LinkRows& table = LinkTable();
  std::string text;
  for (size_t i = 0; i < table.size(); ++i) {
    // For three rows this gives "a, b or c"; a single row gets no separator.
    if (i > 0) text += i + 1 == table.size() ? " or " : ", ";
    text += table[i].forms;
  }
  return text;
}

std::string LinkSpecFromEnvironment() {
  const std::string v = EnvironmentValue("ZU10_LINK");
  // An unset variable and an empty one both give the auto setting.
  return v.empty() ? AutoLinkSetting() : v;
}

bool SplitLinkSerial(const std::string& spec, std::string& base, std::string& serial) {
  return SplitLinkSerial(LinkTable(), spec, base, serial);
}

bool SplitLinkSerial(const LinkRows& table, const std::string& spec, std::string& base,
                     std::string& serial) {
  // By default base is the whole spec with no serial. Only rows with Argument::Serial are split.
  base = spec;
  serial.clear();
  for (const LinkKind& row : table) {
    if (row.argument != Argument::Serial) continue;
    const std::string prefix = std::string(row.name) + ":";
    if (spec.rfind(prefix, 0) != 0) continue;
    base = row.name;
    const std::string rest = spec.substr(prefix.size());
    // CheckSerial accepts "", so an empty rest ("ftdi:") is refused separately.
    if (!CheckSerial(rest).empty() || rest.empty()) return false;
    serial = LinkSerialOf(rest);
    return true;
  }
  // No Serial row's prefix matched, so the spec is left whole and counts as understood.
  return true;
}

bool LinkTakesFirstUnit(const std::string& spec) {
  std::string base, serial;
  // A setting that names a serial number reaches one chip, so it never takes the first unit.
  if (!SplitLinkSerial(spec, base, serial) || !serial.empty()) return false;
  const LinkKind* row = RowOf(LinkTable(), base);
  if (!row) return false;
  if (row->triesAutoRows || row->argument == Argument::Serial) return true;
  // Other rows decide through searches; a row without it never takes the first unit.
  return row->searches && row->searches(ArgumentOf(base));
}

std::vector<UnitPort> ListUnits(const std::string& spec) {
  return ListUnits(LinkTable(), spec);
}

std::vector<UnitPort> ListUnits(const LinkRows& table, const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(table, spec, base, serial)) return {};
  const LinkKind* row = RowOf(table, base);
  if (!row) return {};
  std::vector<UnitPort> seen;
  auto add = [&](const std::vector<UnitPort>& units) {
    for (const UnitPort& unit : units) {
      if (!serial.empty() && unit.serial != serial) continue;
      // Units without a serial number are never treated as repeats. Of two with the same serial,
      // the one from the earlier auto row is kept.
      const bool again = !unit.serial.empty() &&
                         std::any_of(seen.begin(), seen.end(),
                                     [&](const UnitPort& u) { return u.serial == unit.serial; });
      if (!again) seen.push_back(unit);
    }
  };
  // Only available rows are listed, each asked under its own auto setting and autoArgument.
  if (row->triesAutoRows) {
    for (const LinkKind* way : AutoRows(table, true))
      if (way->list) add(way->list(AutoSettingOf(*way), way->autoArgument));
  } else if (row->list) {
    add(row->list(base, ArgumentOf(base)));
  }
  return seen;
}

std::vector<LinkFailure> ExplainNoUnit(const std::string& spec) {
  return ExplainNoUnit(LinkTable(), spec);
}

std::vector<LinkFailure> ExplainNoUnit(const LinkRows& table, const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(table, spec, base, serial)) return {};
  const LinkKind* row = RowOf(table, base);
  if (!row) return {};
  std::vector<LinkFailure> failures;
  if (row->triesAutoRows) {
    // Nothing to explain when any of the ways would open a unit now.
    for (const LinkKind* way : AutoRows(table, false)) {
      std::vector<LinkFailure> why;
      if (way->explain) why = way->explain(way->autoArgument, serial);
      // One row with nothing to say, including a row with no explain, empties the whole answer.
      if (why.empty()) return {};
      failures.insert(failures.end(), why.begin(), why.end());
    }
  } else if (row->explain) {
    // The argument comes from the base, and the serial number split off earlier is passed
    // separately.
    failures = row->explain(ArgumentOf(base), serial);
  }
  return failures;
}

}  // namespace zu10
