// The commands that talk to a unit, through the unit services: each connects
// and identifies the unit as the Connect button does; read, write and verify
// move a file's memories exactly as they are, so that a backup holds what the
// unit holds byte for byte, fields that the window cannot show included. The
// link is closed after every step; the unit is not reset.
#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Interrupt.h"
#include "cli/TextOut.h"
#include "cli/WarningText.h"
#include "codec/EEpromLayout.h"
#include "codec/UnshowableValues.h"
#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "files/TextFile.h"
#include "link/FtDevice.h"
#include "link/LinkTable.h"
#include "services/ConfigFiles.h"

namespace zu10::cli {

namespace {

using Json = nlohmann::ordered_json;

// How a unit is named on standard error and in JSON: its chip's serial
// number and its port, as far as the link knows them.
std::string UnitName(const UnitPort& unit) {
  if (unit.serial.empty()) return unit.port;
  return "serial " + unit.serial + (unit.port.empty() ? "" : " on " + unit.port);
}

// The link setting that reaches the unit this command uses, with the unit
// recorded in c.unit when the link can tell it. A link that names no unit
// takes the first it finds: with several on the bench, a command that
// changes a unit is refused (status 2) and one that reads goes on with a
// warning; either way the unit it opens is the first of the list that
// opens, so that it can be named. Empty after a refusal.
std::string ChooseUnit(Context& c, bool changesUnit, int& status) {
  const std::vector<UnitPort> units = ListUnits(c.link());
  if (!LinkTakesFirstUnit(c.link())) {
    if (units.size() == 1) c.unit = units.front();
    return c.link();
  }
  if (units.size() > 1) {
    const std::string count = std::to_string(units.size());
    if (changesUnit) {
      status = c.Refuse({kUsage, count + " units are connected and the link " + c.link() +
                                     " names none of them; refused before any transfer"});
      for (const UnitPort& unit : units)
        c.Hint("--link " + unit.link + " (" + UnitName(unit) + ")");
      return {};
    }
    std::string links;
    for (const UnitPort& unit : units) links += (links.empty() ? "" : ", ") + unit.link;
    c.Say("warning: " + count + " units are connected (" + links + "); the link " + c.link() +
          " opens the first it finds; name one with --link");
  }
  for (const UnitPort& unit : units) {
    std::unique_ptr<FtDevice> device = c.env.makeDevice(unit.link);
    if (device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION) != FT_OK) continue;
    device->Close();
    c.unit = unit;
    return unit.link;
  }
  return c.link();
}

// A unit that did not answer the presence probe may still be waiting for the
// rest of a write that was cut off, taking the probe for data: it gives the
// write up once nothing has come for a while, so the probe is asked again
// after that long.
constexpr int kGiveUpWaitMs = kUnfinishedWriteGiveUpMs + 500;

// A connected unit, or null after the failure has been told. changesUnit:
// the command writes to the unit or changes what it does.
std::unique_ptr<UnitLink> Connected(Context& c, int& status, bool changesUnit = false) {
  status = kFailure;
  const std::string link = ChooseUnit(c, changesUnit, status);
  if (link.empty()) return nullptr;
  auto u = c.Unit(link);
  ConnectResult connected = u->service.Connect();
  if (connected.outcome.kind != FailureKind::NoDevice && !c.unit.port.empty())
    c.Say("unit: " + UnitName(c.unit));
  if (connected.outcome.kind == FailureKind::NoAnswer && !Interrupted()) {
    c.Say("the unit on the link " + c.link() + " did not answer the presence probe; waiting " +
          std::to_string(kGiveUpWaitMs / 1000) + "." + std::to_string(kGiveUpWaitMs % 1000 / 100) +
          " s for it to give up an unfinished write, then asking again");
    connected = u->service.Connect(kGiveUpWaitMs);
  }
  if (connected.outcome.done()) {
    u->identity = connected.identity();
    return u;
  }
  status = c.UnitFailure(connected.outcome);
  // When the link could not open a unit, say what each way tried.
  if (connected.outcome.kind == FailureKind::NoDevice) c.NoUnitHints(c.link());
  return nullptr;
}

// A model's name with its article, as it is read aloud: "an LC5", "a VI10".
std::string Article(const std::string& name) {
  const bool vowelSound =
      !name.empty() && std::string("AEFHILMNORSX").find(name[0]) != std::string::npos;
  return (vowelSound ? "an " : "a ") + name;
}

// The unit in JSON: its link setting, serial number and port.
void PutUnit(Json& json, const Context& c) {
  json["link"] = c.unit.link.empty() ? c.link() : c.unit.link;
  json["serial"] = c.unit.serial;
  json["port"] = c.unit.port;
}

// A file whose model is not the unit's does not fit it: writing it would put
// the other model's layout into the unit, and saving the unit's memories
// under its name would label them with the wrong model.
bool FileFitsUnit(Context& c, const UnitLink& u, const std::string& file, const UnitModel& model) {
  const UnitModel& unit = *u.identity.model;
  if (&model == &unit) return true;
  c.Say((file == "-" ? std::string("standard input") : file) + " holds " + Article(model.name) +
        " configuration but the unit is " + Article(unit.name) + "; refused before any transfer");
  return false;
}

// A warning for every stored value that interpreting the memories reports
// as an error (the memories are kept exactly as they are all the same). The
// values are found from the main image by its layout table; under the wire
// trace the image is logged as interpreting it logs it.
void WarnAboutValues(Context& c, const UnitLink& u, const std::string& subject,
                     const EEprom& eeprom) {
  if (u.usb.WireTrace) TraceEEprom(eeprom);
  const std::vector<UnshowableValue> values = UnshowableValues(eeprom);
  if (values.empty()) return;
  c.Say("warning: " + subject + ": " + UnshowableText(values, values.size()) +
        "; the memories are kept byte for byte");
}

// The memories of a configuration file, checked whole; null after telling
// why not. Standard input is read into memory, so that nothing of it is left
// on disk when the run is killed.
std::optional<ConfigContent> Contents(Context& c, const std::string& file) {
  LoadResult loaded;
  if (file == "-") {
    const std::optional<std::string> bytes = c.StandardInput("a configuration file");
    if (!bytes) return std::nullopt;
    loaded = ParseConfiguration(*bytes);
  } else {
    loaded = LoadConfiguration(file);
  }
  if (loaded.outcome.done()) return loaded.content;
  c.Say((file == "-" ? std::string("standard input") : file) + ": " + loaded.fault.description);
  return std::nullopt;
}

// Saves memories with their identification lines, byte for byte: to the
// file (an existing configuration file keeps its other sections) or to
// standard output.
int SaveContents(Context& c, const ConfigContent& content, const std::string& out) {
  if (out != "-") {
    const SaveResult saved = SaveConfiguration(out, ProgramLine(), content);
    if (saved.outcome.done()) return kSuccess;
    return c.Refuse({kFailure, out + ": not written: " + saved.fault.description});
  }
  try {
    IniFile ini;
    PutConfiguration(ini, ProgramLine(), content);
    return c.Emit(ini.Serialise()) ? kSuccess : kFailure;
  } catch (const std::exception& e) {
    return c.Refuse({kFailure, out + ": not written: " + std::string(e.what())});
  }
}

// Checks the file and its model, connects, checks the file against the unit
// and loads its memories.
std::unique_ptr<UnitLink> ConnectedWithFile(Context& c, const std::string& file, int& status,
                                            ConfigContent& content, bool changesUnit) {
  const UnitModel* model = nullptr;
  if (auto refusal = CheckInput(file)) {
    status = c.Refuse(*refusal);
    return nullptr;
  }
  if (auto refusal = ModelFor(c, file, true, model)) {
    status = c.Refuse(*refusal);
    return nullptr;
  }
  status = kFailure;
  auto loaded = Contents(c, file);
  if (!loaded) return nullptr;
  content = *loaded;
  // The file's own identification lines must not name the other model: a
  // configuration renamed to the other extension does not fit the unit.
  if (const UnitModel* named = ModelOfVersionLine(content.versionLines[0]);
      named && named != model) {
    c.Say((file == "-" ? std::string("standard input") : file) +
          ": its identification lines name " + Article(named->name) + " but the name tells " +
          Article(model->name) + "; refused before any transfer");
    return nullptr;
  }
  auto u = Connected(c, status, changesUnit);
  if (!u) return nullptr;
  status = kFailure;
  if (!FileFitsUnit(c, *u, file, *model)) return nullptr;
  const bool oldFile = RecogniseLayout(content.eeprom) == Layout::Old;
  if (oldFile != u->identity.oldLayout) {
    c.Say(file + " holds the " + (oldFile ? "old" : "current") +
          " memory layout but the unit has the " + (oldFile ? "current" : "old") +
          " one; refused before any transfer");
    return nullptr;
  }
  return u;
}

}  // namespace

const std::vector<std::string>& TuneModes() {
  static const std::vector<std::string> modes = {"normal", "512", "1200", "2400", "mark", "space"};
  return modes;
}

int Info(Context& c) {
  int status = kFailure;
  auto u = Connected(c, status);
  if (!u) return status;
  const UnitIdentity& id = u->identity;
  const char* layout = id.oldLayout ? "old" : "current";
  std::string text;
  if (c.options.json) {
    Json lines = Json::array();
    for (const std::string& line : id.lines) lines.push_back(line);
    Json json{{"model", id.model->name},
              {"lines", lines},
              {"layout", layout},
              {"writeLocked", id.writeLocked}};
    PutUnit(json, c);
    text = json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
  } else {
    for (const std::string& line : id.lines) text += Printable(line) + '\n';
    text += std::string("model: ") + id.model->name + "\nlayout: " + layout +
            "\nwrite-locked: " + (id.writeLocked ? "yes" : "no") + '\n';
    text += "serial: " + (c.unit.serial.empty() ? std::string("-") : Printable(c.unit.serial)) +
            "\nport: " + (c.unit.port.empty() ? std::string("-") : Printable(c.unit.port)) + '\n';
  }
  return c.Emit(text) ? kSuccess : kFailure;
}

int ReadUnit(Context& c, const std::string& out) {
  const UnitModel* model = nullptr;
  if (auto refusal = CheckOutput(out, OutputKind::Configuration, c.options.force, {}))
    return c.Refuse(*refusal);
  if (out != "-") {
    if (auto refusal = ModelFor(c, out, true, model)) return c.Refuse(*refusal);
  } else if (c.options.json) {
    return c.Refuse({kUsage, "--json: standard output holds the configuration (-o -)"});
  }
  int status = kFailure;
  auto u = Connected(c, status);
  if (!u) return status;
  // Standard output takes the unit's own model.
  if (out == "-") model = u->identity.model;
  if (!FileFitsUnit(c, *u, out, *model)) return kFailure;
  const ReadResult read = u->service.ReadUnit(u->identity, c.TransferShown());
  c.progress.End();
  if (Interrupted()) {
    c.Say("interrupted: nothing was written");
    return kFailure;
  }
  if (!read.outcome.done()) return c.UnitFailure(read.outcome, read.link);
  ConfigContent content;
  content.eeprom = read.eeprom;
  content.store = read.store;
  for (std::size_t i = 0; i < read.lines.size(); ++i) content.versionLines[i] = read.lines[i];
  if (RecogniseLayout(content.eeprom) == Layout::Incompatible) {
    c.Say("warning: the unit on the link " + c.link() +
          " holds a memory layout that this program does not know; saved as read");
  } else {
    WarnAboutValues(c, *u, "the unit on the link " + c.link(), content.eeprom);
  }
  const int saved = SaveContents(c, content, out);
  if (saved != kSuccess || !c.options.json) return saved;
  Json json{{"file", out}, {"model", u->identity.model->name}};
  PutUnit(json, c);
  json["layout"] = u->identity.oldLayout ? "old" : "current";
  return c.Emit(json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n') ? kSuccess
                                                                                 : kFailure;
}

int WriteUnit(Context& c, const std::string& file) {
  int status = kFailure;
  ConfigContent content;
  auto u = ConnectedWithFile(c, file, status, content, true);
  if (!u) return status;
  if (u->identity.writeLocked) {
    c.Say("the unit on the link " + c.link() + " is write-locked: it takes no write");
    return kFailure;
  }
  WarnAboutValues(c, *u, file, content.eeprom);
  const TransferResult written =
      u->service.WriteUnit(u->identity, content.eeprom, content.store, c.TransferShown());
  if (Interrupted()) {
    c.Say("interrupted: the unit now holds an incomplete configuration; write it again");
    return kPartlyWritten;
  }
  // The unit refused the write command itself: it took nothing.
  if (written.outcome.kind == FailureKind::Refused) {
    c.Say("the unit on the link " + c.link() + " " + PacketWords(written.link) +
          "; nothing was written");
    return kFailure;
  }
  if (!written.outcome.done()) return c.UnitFailure(written.outcome, written.link);
  // The last byte of a write counts one short of the whole: the write is
  // whole once its last packet was acknowledged.
  c.TransferShown()(TransferKind::Write, 1, 1);
  // Success only when the unit then holds exactly what was written.
  const TransferResult verified =
      u->service.VerifyUnit(u->identity, content.eeprom, content.store, c.TransferShown());
  c.progress.End();
  const bool same = verified.outcome.done();
  if (c.options.json && !Interrupted()) {
    Json json{{"file", file}};
    PutUnit(json, c);
    json["written"] = true;
    json["verified"] = same;
    if (!c.Emit(json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n')) return kFailure;
  }
  if (Interrupted()) {
    c.Say("interrupted during the verification: the unit was written but not verified");
    return kFailure;
  }
  if (verified.outcome.kind == FailureKind::VerifyMismatch) {
    c.Say("the unit on the link " + c.link() + " was written but does not hold " + file);
    return kDifferent;
  }
  if (!same) {
    // The write was taken whole; only its check failed.
    auto [failed, words] = c.UnitFailureWords(verified.outcome, verified.link);
    c.Say(words + " during the verification: the unit was written but not verified");
    return failed;
  }
  c.Say("the unit on the link " + c.link() + " was written with " + file + " and verified");
  return kSuccess;
}

int VerifyUnit(Context& c, const std::string& file) {
  int status = kFailure;
  ConfigContent content;
  auto u = ConnectedWithFile(c, file, status, content, false);
  if (!u) return status;
  const TransferResult verified =
      u->service.VerifyUnit(u->identity, content.eeprom, content.store, c.TransferShown());
  c.progress.End();
  if (Interrupted()) {
    c.Say("interrupted: nothing was verified");
    return kFailure;
  }
  const bool same = verified.outcome.done();
  if (!same && verified.outcome.kind != FailureKind::VerifyMismatch)
    return c.UnitFailure(verified.outcome, verified.link);
  if (c.options.json) {
    Json blocks = Json::array();
    for (UnitBlock b : verified.link.badBlocks) blocks.push_back(NamesOf(b).key);
    Json json{{"file", file}, {"same", same}, {"differing", blocks}};
    PutUnit(json, c);
    if (!c.Emit(json.dump(2, ' ', false, Json::error_handler_t::replace) + '\n')) return kFailure;
  }
  if (same) return kSuccess;
  c.Say("the unit on the link " + c.link() + " does not hold " + file);
  return kDifferent;
}

int Tune(Context& c, const std::string& mode) {
  const auto& modes = TuneModes();
  auto index = static_cast<int>(std::find(modes.begin(), modes.end(), mode) - modes.begin());
  int status = kFailure;
  auto u = Connected(c, status, true);
  if (!u) return status;
  // The modulation is for measuring: it stays on after zu10 exits.
  const CommandOutcome tuned = u->service.TuneUnit(index);
  return tuned.done() ? kSuccess : c.UnitFailure(tuned);
}

}  // namespace zu10::cli
