/*
 * Keeps one row per way of reaching a unit and routes every link setting through it.
 * ParseLinkSetting splits a setting at its first colon, finds the row by name and checks the
 * argument's shape and content; OpenLink then calls that row's open. The auto row opens every
 * available row that has an autoOrder, in that order, and hands the candidates on as one device.
 * ListUnits and ExplainNoUnit work from the base and serial number that SplitLinkSerial takes
 * apart.
 */
#include "sim/Links.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "link/Backends.h"
#include "ports/SystemText.h"
#include "sim/SimDevice.h"
#include "sim/SimOptions.h"

namespace zu10 {

namespace {
using Argument = LinkKind::Argument;

// The availability test of rows that every build can use.
bool Always() {
  return true;
}

// Parses into throwaway options only to learn whether the list is taken; the parser's error text,
// or "" when it parses.
std::string CheckSimOptions(const std::string& list) {
  SimOptions options;
  std::string error;
  return ParseSimOptions(list, options, error) ? std::string() : error;
}

std::unique_ptr<FtDevice> OpenSim(const std::string& list) {
  SimOptions options;
  options.statePath = EnvironmentValue("ZU10_SIM_STATE");
  std::string error;
  if (!ParseSimOptions(list, options, error)) return MakeAbsentDevice();
  return std::make_unique<SimDevice>(options.config, options.statePath);
}

// "serial=S" names one unit by its chip's serial number; no argument takes
// the first unit found.
std::string CheckSerial(const std::string& argument) {
  // Accepts "" or "serial=" with at least one character after it: "serial=AB12" passes, while
  // "serial=" and "id=AB12" get the reason.
  if (argument.empty() || (argument.rfind("serial=", 0) == 0 && argument.size() > 7)) return {};
  return "a unit is named by serial=S, not " + argument;
}
// Assumes an argument that CheckSerial accepted: it drops the seven characters of "serial="
// without looking at them.
std::string SerialOf(const std::string& argument) {
  return argument.empty() ? std::string() : argument.substr(7);
}

// The rows that "auto" tries and this machine can use, in their auto order,
// each asked for the unit with the serial number of the argument, if any.
std::unique_ptr<FtDevice> OpenAuto(const std::string& argument) {
  // With this table the order is tty (1), d2xx (2), ftdi (3), the last two only when available.
  // Rows with openUnit also get the serial number, so the tty candidate opens "auto" narrowed to
  // that chip; stable_sort keeps table order among equal autoOrders.
  const std::string serial = SerialOf(argument);
  std::vector<const LinkKind*> rows;
  for (const LinkKind& row : LinkTable())
    if (row.autoOrder > 0 && row.available()) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const LinkKind* a, const LinkKind* b) {
    return a->autoOrder < b->autoOrder;
  });
  std::vector<std::unique_ptr<FtDevice>> candidates;
  for (const LinkKind* row : rows) candidates.push_back(row->openUnit ? row->openUnit(row->autoArgument, serial)
                                         : row->open(row->autoArgument));
  return MakeFirstFoundDevice(std::move(candidates));
}
}  // namespace

// Built once, on the first call, and returned by reference, so the row pointers held by a
// LinkSetting stay valid. The auto, sim and none rows keep autoOrder 0, so auto never tries
// itself, the simulated unit or the absent device.
const std::vector<LinkKind>& LinkTable() {
  static const std::vector<LinkKind> table = {
      {.name = "auto",
       .forms = "auto, auto:serial=S",
       .help = "the serial port whose USB product is \"DE10/5 USB UART\" when the kernel's "
               "FTDI driver has it, else the vendor's D2XX library if installed, else libftdi1",
       .argument = Argument::Serial,
       .available = Always,
       .open = OpenAuto,
       .check = CheckSerial},
      {.name = "sim",
       .forms = "sim, sim:OPTIONS",
       .help = "a simulated unit inside the program (options: model=LC5, ...)",
       .argument = Argument::Optional,
       .available = Always,
       .open = OpenSim,
       .check = CheckSimOptions},
      {.name = "tty",
       .forms = "tty:PATH, tty:auto",
       .help = "a serial port through the kernel's FTDI driver; auto: the one whose USB "
               "product is \"DE10/5 USB UART\"",
       .argument = Argument::Required,
       .available = Always,
       .open = [](const std::string& path) { return MakeTtyDevice(path); },
       .autoOrder = 1,
       .autoArgument = "auto",
       .openUnit = [](const std::string& path, const std::string& serial) {
         return MakeTtyDevice(path, serial);
       }},
      {.name = "ftdi",
       .forms = "ftdi, ftdi:serial=S",
       .help = "libftdi1 over libusb",
       .argument = Argument::Serial,
       .available = FtdiBackendBuilt,
       .open = [](const std::string& argument) { return MakeFtdiDevice(SerialOf(argument)); },
       .check = CheckSerial,
       .autoOrder = 3,
       .openUnit = [](const std::string&, const std::string& serial) {
         // The argument is ignored: only the serial number picks the unit.
         return MakeFtdiDevice(serial);
       }},
      {.name = "d2xx",
       .forms = "d2xx, d2xx:serial=S",
       .help = "the vendor's D2XX library, loaded at run time",
       .argument = Argument::Serial,
       .available = D2xxLibraryPresent,
       .open = [](const std::string& argument) { return MakeD2xxDevice(SerialOf(argument)); },
       .check = CheckSerial,
       .autoOrder = 2,
       .openUnit = [](const std::string&, const std::string& serial) {
         return MakeD2xxDevice(serial);
       }},
      {.name = "none",
       .forms = "none",
       .help = "no unit: every open finds no device",
       .available = Always,
       .open = [](const std::string&) { return MakeAbsentDevice(); }},
  };
  return table;
}

// "tty:/dev/ttyUSB0" gives the name "tty" and the argument "/dev/ttyUSB0"; text with no colon is
// all name. Only the first row with that name is considered.
std::optional<LinkSetting> ParseLinkSetting(const std::string& text, std::string& error) {
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const bool hasArgument = colon != std::string::npos;
  const std::string argument = hasArgument ? text.substr(colon + 1) : std::string();
  for (const LinkKind& row : LinkTable()) {
    if (name != row.name) continue;
    bool shapeOk = false;
    // A colon with nothing after it still counts as an argument: None refuses "none:", Serial
    // refuses "ftdi:", Optional takes "sim:".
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
        shapeOk = !hasArgument || !argument.empty();
        break;
    }
    // A wrong shape leaves the loop, so "tty" alone is reported as "unknown link tty", not with a
    // reason of the row.
    if (!shapeOk) break;
    if (row.check) {
      if (std::string why = row.check(argument); !why.empty()) {
        error = why;
        return std::nullopt;
      }
    }
    return LinkSetting{&row, argument};
  }
  error = "unknown link " + text;
  return std::nullopt;
}

// Expects a setting from ParseLinkSetting, whose kind is never null.
std::unique_ptr<FtDevice> OpenLink(const LinkSetting& setting) {
  return setting.kind->open(setting.argument);
}

// The parse error is dropped: a setting that does not parse yields a device that is never found.
std::unique_ptr<FtDevice> MakeDevice(const std::string& spec) {
  std::string error;
  auto setting = ParseLinkSetting(spec.empty() ? "auto" : spec, error);
  return setting ? OpenLink(*setting) : MakeAbsentDevice();
}

// Joins the rows' forms with ", " and puts " or " before the last one, so three rows a, b, c give
// "a, b or c".
std::string LinkSettingForms() {
  const auto& table = LinkTable();
  std::string text;
  for (size_t i = 0; i < table.size(); ++i) {
    if (i > 0) text += i + 1 == table.size() ? " or " : ", ";
    text += table[i].forms;
  }
  return text;
}

std::string LinkSpecFromEnvironment() {
  const std::string v = EnvironmentValue("ZU10_LINK");
  return v.empty() ? "auto" : v;
}

// CheckSerial alone accepts "", so the empty test is what refuses "ftdi:". "ftdi:serial=A1" gives
// base "ftdi" and serial "A1"; other specs, tty: and sim: ones included, are their own base.
bool SplitLinkSerial(const std::string& spec, std::string& base, std::string& serial) {
  base = spec;
  serial.clear();
  for (const char* named : {"auto", "ftdi", "d2xx"}) {
    const std::string prefix = std::string(named) + ":";
    if (spec.rfind(prefix, 0) != 0) continue;
    base = named;
    const std::string rest = spec.substr(prefix.size());
    if (!CheckSerial(rest).empty() || rest.empty()) return false;
    serial = SerialOf(rest);
    return true;
  }
  return true;
}

// A unit is dropped when a serial number was asked for and differs, or when its nonempty serial is
// already listed, so the first listing that sees a chip keeps it.
std::vector<UnitPort> ListUnits(const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(spec, base, serial)) return {};
  std::vector<UnitPort> seen;
  auto add = [&](const std::vector<UnitPort>& units) {
    for (const UnitPort& unit : units) {
      if (!serial.empty() && unit.serial != serial) continue;
      const bool again = !unit.serial.empty() &&
                         std::any_of(seen.begin(), seen.end(),
                                     [&](const UnitPort& u) { return u.serial == unit.serial; });
      if (!again) seen.push_back(unit);
    }
  };
  if (base == "auto" || base.empty()) {
    if (D2xxLibraryPresent()) add(ListD2xxUnits(kUnitDescription));
    if (FtdiBackendBuilt()) add(ListFtdiUnits(kUnitDescription));
    add(ListTtyUnits(kUnitDescription));
  } else if (base == "ftdi") {
    add(ListFtdiUnits(kUnitDescription));
  } else if (base == "d2xx") {
    add(ListD2xxUnits(kUnitDescription));
  } else if (base == "tty:auto") {
    add(ListTtyUnits(kUnitDescription));
  } else if (base.rfind("tty:", 0) == 0 && base.size() > 4) {
    std::error_code ec;
    // The existence check uses the NativePath form, but the entry keeps the path as the setting
    // spells it.
    if (std::filesystem::exists(NativePath(base.substr(4)), ec)) add({{base, "", base.substr(4)}});
  } else if (base == "sim" || base.rfind("sim:", 0) == 0) {
    add({{base, "", "simulated unit"}});
  }
  return seen;
}

// Under auto, all three explanations are gathered before the loop, and the first empty one ends it
// with nothing to explain; sim and none explain nothing.
std::vector<LinkFailure> ExplainNoUnit(const std::string& spec) {
  std::string base, serial;
  if (!SplitLinkSerial(spec, base, serial)) return {};
  std::vector<LinkFailure> failures;
  auto add = [&](const std::vector<LinkFailure>& more) {
    failures.insert(failures.end(), more.begin(), more.end());
  };
  if (base == "auto" || base.empty()) {
    // Nothing to explain when any of the ways would open a unit now.
    for (auto& way : {ExplainD2xx(kUnitDescription, serial), ExplainFtdi(kUnitDescription, serial),
                      ExplainTty("auto", kUnitDescription, serial)}) {
      if (way.empty()) return {};
      add(way);
    }
  } else if (base == "ftdi") {
    add(ExplainFtdi(kUnitDescription, serial));
  } else if (base == "d2xx") {
    add(ExplainD2xx(kUnitDescription, serial));
  } else if (base.rfind("tty:", 0) == 0 && base.size() > 4) {
    add(ExplainTty(base.substr(4), kUnitDescription, serial));
  }
  return failures;
}

}  // namespace zu10
