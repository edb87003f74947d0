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

// A link that names no unit opens the first chip it finds. With several units
// on the bench that may not be the one meant, so say which ones there are.
void WarnOfSeveralUnits(Context& c) {
  if (!LinkTakesFirstUnit(c.link())) return;
  const std::vector<UnitPort> units = ListUnits(c.link());
  if (units.size() < 2) return;
  std::string links;
  for (const UnitPort& unit : units) links += (links.empty() ? "" : ", ") + unit.link;
  c.Say("warning: " + std::to_string(units.size()) + " units are connected (" + links +
        "); the link " + c.link() + " opens the first it finds; name one with --link");
}

// A connected unit, or null after the failure has been told.
std::unique_ptr<UnitLink> Connected(Context& c, int& status) {
  auto u = c.Unit();
  status = kFailure;
  WarnOfSeveralUnits(c);
  const ConnectResult connected = u->service.Connect();
  if (connected.outcome.done()) {
    u->identity = connected.identity();
    return u;
  }
  status = c.UnitFailure(connected.outcome);
  // When the link could not open a unit, say what each way tried.
  if (connected.outcome.kind == FailureKind::NoDevice) {
    std::istringstream lines(LinkFailureText(ExplainNoUnit(c.link())));
    for (std::string line; std::getline(lines, line);) c.Say(line);
  }
  return nullptr;
}

// A file whose model is not the unit's does not fit it: writing it would put
// the other model's layout into the unit, and saving the unit's memories
// under its name would label them with the wrong model.
bool FileFitsUnit(Context& c, const UnitLink& u, const std::string& file, const UnitModel& model) {
  const UnitModel& unit = *u.identity.model;
  if (&model == &unit) return true;
  c.Say((file == "-" ? std::string("standard input") : file) + " holds a " + model.name +
        " configuration but the unit is a " + unit.name + "; refused before any transfer");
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

// The memories of a configuration file, checked whole; null after telling why not.
std::optional<ConfigContent> Contents(Context& c, const std::string& file,
                                      const std::string& path) {
  const LoadResult loaded = LoadConfiguration(path);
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
                                            ConfigContent& content) {
  const UnitModel* model = nullptr;
  if (auto refusal = CheckInput(file)) {
    status = c.Refuse(*refusal);
    return nullptr;
  }
  if (auto refusal = ModelFor(c, file, true, model)) {
    status = c.Refuse(*refusal);
    return nullptr;
  }
  auto path = c.InputPath(file, *model);
  status = kFailure;
  if (!path) return nullptr;
  auto loaded = Contents(c, file, *path);
  if (!loaded) return nullptr;
  content = *loaded;
  auto u = Connected(c, status);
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
    text = Json{{"model", id.model->name},
                {"lines", lines},
                {"layout", layout},
                {"writeLocked", id.writeLocked}}
               .dump(2, ' ', false, Json::error_handler_t::replace) +
           '\n';
  } else {
    for (const std::string& line : id.lines) text += Printable(line) + '\n';
    text += std::string("model: ") + id.model->name + "\nlayout: " + layout +
            "\nwrite-locked: " + (id.writeLocked ? "yes" : "no") + '\n';
  }
  return c.Emit(text) ? kSuccess : kFailure;
}

int ReadUnit(Context& c, const std::string& out) {
  const UnitModel* model = nullptr;
  if (auto refusal = CheckOutput(out, OutputKind::Configuration, c.options.force, {}))
    return c.Refuse(*refusal);
  if (out != "-") {
    if (auto refusal = ModelFor(c, out, true, model)) return c.Refuse(*refusal);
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
  return SaveContents(c, content, out);
}

int WriteUnit(Context& c, const std::string& file) {
  int status = kFailure;
  ConfigContent content;
  auto u = ConnectedWithFile(c, file, status, content);
  if (!u) return status;
  if (u->identity.writeLocked) {
    c.Say("the unit on the link " + c.link() + " is write-locked: it takes no write");
    return kFailure;
  }
  WarnAboutValues(c, *u, file, content.eeprom);
  const TransferResult written =
      u->service.WriteUnit(u->identity, content.eeprom, content.store, c.TransferShown());
  c.progress.End();
  if (Interrupted()) {
    c.Say("interrupted: the unit now holds an incomplete configuration; write it again");
    return kPartlyWritten;
  }
  // The write command or its first packet refused: the unit took nothing.
  if (written.outcome.kind == FailureKind::Refused) {
    c.Say("the unit on the link " + c.link() + " " + PacketWords(written.link) +
          "; nothing was written");
    return kFailure;
  }
  if (!written.outcome.done()) return c.UnitFailure(written.outcome, written.link);
  // Success only when the unit then holds exactly what was written.
  const TransferResult verified =
      u->service.VerifyUnit(u->identity, content.eeprom, content.store, c.TransferShown());
  c.progress.End();
  if (Interrupted()) {
    c.Say("interrupted during the verification: the unit was written but not verified");
    return kFailure;
  }
  if (verified.outcome.kind == FailureKind::VerifyMismatch) {
    c.Say("the unit on the link " + c.link() + " was written but does not hold " + file);
    return kDifferent;
  }
  return verified.outcome.done() ? kSuccess : c.UnitFailure(verified.outcome, verified.link);
}

int VerifyUnit(Context& c, const std::string& file) {
  int status = kFailure;
  ConfigContent content;
  auto u = ConnectedWithFile(c, file, status, content);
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
    if (!c.Emit(Json{{"file", file}, {"same", same}, {"differing", blocks}}.dump(2) + '\n'))
      return kFailure;
  }
  if (same) return kSuccess;
  c.Say("the unit on the link " + c.link() + " does not hold " + file);
  return kDifferent;
}

int Tune(Context& c, const std::string& mode) {
  const auto& modes = TuneModes();
  auto index = static_cast<int>(std::find(modes.begin(), modes.end(), mode) - modes.begin());
  int status = kFailure;
  auto u = Connected(c, status);
  if (!u) return status;
  // The modulation is for measuring: it stays on after zu10 exits.
  const CommandOutcome tuned = u->service.TuneUnit(index);
  return tuned.done() ? kSuccess : c.UnitFailure(tuned);
}

}  // namespace zu10::cli
