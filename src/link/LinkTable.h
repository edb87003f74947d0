// The table of links: every way this program can reach a unit, as a link
// setting names it (ZU10_LINK, zu10's --link). A link setting is a row's name,
// optionally followed by ":" and an argument.
//
// Each backend writes its own row (its name, forms, help, availability, how
// to open, list and explain), and nothing else spells out a link's name. The
// backends of this layer are in the table from its first use; a higher layer
// adds its rows with AddLink at program start (the simulated unit's layer:
// RegisterSimLinks in sim/SimDevice.h). The order in which "auto" tries the
// rows is each row's autoOrder; opening, listing and explaining all walk the
// table in that order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/FtDevice.h"

namespace zu10 {

struct LinkKind {
  // Serial: none, or "serial=S" naming one unit by its chip's serial number;
  // without one the row searches, and takes the first unit it finds.
  enum class Argument { None, Optional, Required, Serial };

  const char* name;                    // the word before any ":"
  const char* forms;                   // how a setting of this row is written, for help texts
  const char* help;                    // what the row reaches, one line
  int listOrder = 0;                   // where help texts list the row, ascending
  Argument argument = Argument::None;  // whether ":argument" may or must follow the name
  // Whether this build on this machine can use the row.
  bool (*available)() = nullptr;
  // The device of a setting whose argument passed the check.
  std::unique_ptr<FtDevice> (*open)(const std::string& argument) = nullptr;
  // Why the argument cannot be taken; "" when it can. Null: any argument
  // (for Argument::Serial, any "serial=S").
  std::string (*check)(const std::string& argument) = nullptr;
  // "auto" tries the rows that have an autoOrder, in ascending order, each
  // with its autoArgument; 0: "auto" never tries the row.
  int autoOrder = 0;
  const char* autoArgument = "";
  // How "auto" opens the row for one unit named by its serial number ("" for
  // the first unit found); null: like open, whatever the serial number.
  std::unique_ptr<FtDevice> (*openUnit)(const std::string& argument,
                                        const std::string& serial) = nullptr;
  // The units a setting of this row reaches (setting: the whole setting
  // without a serial number; argument: what follows ":"); null: none.
  std::vector<UnitPort> (*list)(const std::string& setting, const std::string& argument) = nullptr;
  // Why a setting of this row finds no unit (with the serial number, when not
  // empty); nothing when it would open one now. Null: nothing to explain.
  std::vector<LinkFailure> (*explain)(const std::string& argument,
                                      const std::string& serial) = nullptr;
  // Whether a setting with this argument takes the first of the units it
  // finds (besides a Serial row without a serial number); null: never.
  bool (*searches)(const std::string& argument) = nullptr;
  // The row that tries every row with an autoOrder, in that order.
  bool triesAutoRows = false;
};

using LinkRows = std::vector<LinkKind>;

// The rows, in the order that help texts list them.
const LinkRows& LinkTable();

// Puts a row into the table, in its listOrder; a row of the same name is
// replaced. Call at program start, before any link setting is read.
void AddLink(const LinkKind& row);
// The same for any table (tests build their own).
void AddLink(LinkRows& table, const LinkKind& row);
// Takes the row of that name out of the table again (a row added for a
// while, such as a test's stand-in backend).
void RemoveLink(const std::string& name);

// A link setting taken apart: its row and the argument after ":". table is
// the table the row belongs to ("auto" walks it).
struct LinkSetting {
  const LinkKind* kind = nullptr;
  std::string argument;
  const LinkRows* table = nullptr;
};

// Takes a link setting apart; nullopt with the reason in error when it names
// no row or its argument is refused ("unknown link X", or the row's reason).
std::optional<LinkSetting> ParseLinkSetting(const std::string& text, std::string& error);
std::optional<LinkSetting> ParseLinkSetting(const LinkRows& table, const std::string& text,
                                            std::string& error);

// The device of a parsed setting.
std::unique_ptr<FtDevice> OpenLink(const LinkSetting& setting);

// The device that a link setting names; "" means the row that tries every
// way. Never returns null: a setting that is not understood gives a device
// that is never found.
std::unique_ptr<FtDevice> MakeDevice(const std::string& spec);
std::unique_ptr<FtDevice> MakeDevice(const LinkRows& table, const std::string& spec);

// The ways of writing a link setting, for an option's help:
// "auto, sim, sim:OPTIONS, ... or none".
std::string LinkSettingForms();

// The setting that tries every way of reaching a unit: the default.
std::string AutoLinkSetting();
// The setting that reaches no unit, for work on files alone.
std::string NoUnitLinkSetting();

// The link setting of ZU10_LINK, AutoLinkSetting() when unset.
std::string LinkSpecFromEnvironment();

// Splits "ftdi:serial=S" into "ftdi" and "S"; a setting without a serial
// number is its own base. False when what follows the base is not understood.
bool SplitLinkSerial(const std::string& spec, std::string& base, std::string& serial);
bool SplitLinkSerial(const LinkRows& table, const std::string& spec, std::string& base,
                     std::string& serial);

// Whether the setting takes the first of the units it finds, so that with
// several units connected it may not open the one meant.
bool LinkTakesFirstUnit(const std::string& spec);

// Every unit that the link setting can reach, each once: "auto" asks every
// available link in its order and keeps a chip seen twice under the first.
std::vector<UnitPort> ListUnits(const std::string& spec);
std::vector<UnitPort> ListUnits(const LinkRows& table, const std::string& spec);

// What each link of the setting tried, for a setting that finds no unit;
// nothing when it would open a unit now. "auto" explains every row in its
// order, available or not (an absent library is a reason too).
std::vector<LinkFailure> ExplainNoUnit(const std::string& spec);
std::vector<LinkFailure> ExplainNoUnit(const LinkRows& table, const std::string& spec);

// The serial number of a Serial row's argument "serial=S"; "" for none.
std::string LinkSerialOf(const std::string& argument);

}  // namespace zu10
