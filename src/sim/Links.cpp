#include "sim/Links.h"

#include <algorithm>
#include <cstdlib>

#include "link/Backends.h"
#include "sim/SimDevice.h"
#include "sim/SimOptions.h"

namespace zu10 {

namespace {
using Argument = LinkKind::Argument;

bool Always() {
  return true;
}

std::string CheckSimOptions(const std::string& list) {
  SimOptions options;
  std::string error;
  return ParseSimOptions(list, options, error) ? std::string() : error;
}

std::unique_ptr<FtDevice> OpenSim(const std::string& list) {
  SimOptions options;
  if (const char* state = std::getenv("ZU10_SIM_STATE")) options.statePath = state;
  std::string error;
  if (!ParseSimOptions(list, options, error)) return MakeAbsentDevice();
  return std::make_unique<SimDevice>(options.config, options.statePath);
}

// The rows that "auto" tries and this machine can use, in their auto order.
std::unique_ptr<FtDevice> OpenAuto(const std::string&) {
  std::vector<const LinkKind*> rows;
  for (const LinkKind& row : LinkTable())
    if (row.autoOrder > 0 && row.available()) rows.push_back(&row);
  std::stable_sort(rows.begin(), rows.end(), [](const LinkKind* a, const LinkKind* b) {
    return a->autoOrder < b->autoOrder;
  });
  std::vector<std::unique_ptr<FtDevice>> candidates;
  for (const LinkKind* row : rows) candidates.push_back(row->open(row->autoArgument));
  return MakeFirstFoundDevice(std::move(candidates));
}
}  // namespace

const std::vector<LinkKind>& LinkTable() {
  static const std::vector<LinkKind> table = {
      {.name = "auto",
       .forms = "auto",
       .help = "the vendor's D2XX library if installed, else libftdi1, else the serial port "
               "whose USB product is \"DE10/5 USB UART\"",
       .available = Always,
       .open = OpenAuto},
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
       .autoOrder = 3,
       .autoArgument = "auto"},
      {.name = "ftdi",
       .forms = "ftdi",
       .help = "libftdi1 over libusb",
       .available = FtdiBackendBuilt,
       .open = [](const std::string&) { return MakeFtdiDevice(); },
       .autoOrder = 2},
      {.name = "d2xx",
       .forms = "d2xx",
       .help = "the vendor's D2XX library, loaded at run time",
       .available = D2xxLibraryPresent,
       .open = [](const std::string&) { return MakeD2xxDevice(); },
       .autoOrder = 1},
      {.name = "none",
       .forms = "none",
       .help = "no unit: every open finds no device",
       .available = Always,
       .open = [](const std::string&) { return MakeAbsentDevice(); }},
  };
  return table;
}

std::optional<LinkSetting> ParseLinkSetting(const std::string& text, std::string& error) {
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const bool hasArgument = colon != std::string::npos;
  const std::string argument = hasArgument ? text.substr(colon + 1) : std::string();
  for (const LinkKind& row : LinkTable()) {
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
    }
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

std::unique_ptr<FtDevice> OpenLink(const LinkSetting& setting) {
  return setting.kind->open(setting.argument);
}

std::unique_ptr<FtDevice> MakeDevice(const std::string& spec) {
  std::string error;
  auto setting = ParseLinkSetting(spec.empty() ? "auto" : spec, error);
  return setting ? OpenLink(*setting) : MakeAbsentDevice();
}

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
  const char* v = std::getenv("ZU10_LINK");
  return v && *v ? v : "auto";
}

}  // namespace zu10
