// The table of links: every way this program can reach a unit, as a link
// setting names it (ZU10_LINK, zu10's --link). It lives with the simulated
// unit because one of its rows opens one; the others open the hardware
// backends of link/. A link setting is a row's name, optionally followed by
// ":" and an argument: "auto", "sim", "sim:model=LC5", "tty:/dev/ttyUSB0",
// "tty:auto", "ftdi", "d2xx", "none".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/FtDevice.h"

namespace zu10 {

struct LinkKind {
  // Serial: none, or "serial=S" naming one unit by its chip's serial number.
  enum class Argument { None, Optional, Required, Serial };

  const char* name;                    // the word before any ":"
  const char* forms;                   // how a setting of this row is written, for help texts
  const char* help;                    // what the row reaches, one line
  Argument argument = Argument::None;  // whether ":argument" may or must follow the name
  // Whether this build on this machine can use the row.
  bool (*available)() = nullptr;
  // The device of a setting whose argument passed the check.
  std::unique_ptr<FtDevice> (*open)(const std::string& argument) = nullptr;
  // Why the argument cannot be taken; "" when it can. Null: any argument.
  std::string (*check)(const std::string& argument) = nullptr;
  // "auto" tries the rows that have an autoOrder, in ascending order, each
  // opened with its autoArgument; 0: "auto" never tries the row.
  int autoOrder = 0;
  const char* autoArgument = "";
  // How "auto" opens the row for one unit named by its serial number ("" for
  // the first unit found); null: like open, whatever the serial number.
  std::unique_ptr<FtDevice> (*openUnit)(const std::string& argument,
                                        const std::string& serial) = nullptr;
};

// The rows, in the order that help texts list them.
const std::vector<LinkKind>& LinkTable();

// A link setting taken apart: its row and the argument after ":".
struct LinkSetting {
  const LinkKind* kind = nullptr;
  std::string argument;
};

// Takes a link setting apart; nullopt with the reason in error when it names
// no row or its argument is refused ("unknown link X", or the row's reason).
std::optional<LinkSetting> ParseLinkSetting(const std::string& text, std::string& error);

// The device of a parsed setting.
std::unique_ptr<FtDevice> OpenLink(const LinkSetting& setting);

// The device that a link setting names; "" means "auto". Never returns null:
// a setting that is not understood gives a device that is never found.
std::unique_ptr<FtDevice> MakeDevice(const std::string& spec);

// The ways of writing a link setting, for an option's help:
// "auto, sim, sim:OPTIONS, ... or none".
std::string LinkSettingForms();

// The link setting of ZU10_LINK, "auto" when unset.
std::string LinkSpecFromEnvironment();

// Splits "ftdi:serial=S" into "ftdi" and "S"; a setting without a serial
// number is its own base. False when what follows the base is not understood.
bool SplitLinkSerial(const std::string& spec, std::string& base, std::string& serial);

// Every unit that the link setting can reach, each once: "auto" asks every
// available link in its order and keeps a chip seen twice under the first.
std::vector<UnitPort> ListUnits(const std::string& spec);

// What each link of the setting tried, for a setting that finds no unit;
// nothing when it would open a unit now.
std::vector<LinkFailure> ExplainNoUnit(const std::string& spec);

}  // namespace zu10
