// The commands that talk to a unit: each connects and identifies the unit as
// the Connect button does. Info and tune then use the window's commands;
// read, write and verify move a file's memories exactly as they are, through
// the unit protocol, so that a backup holds what the unit holds byte for
// byte, fields that the window cannot show included. The link is closed
// after every step; the unit is not reset.
#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Compare.h"
#include "cli/Interrupt.h"
#include "cli/TextOut.h"
#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "files/ConfigFile.h"
#include "files/TextFile.h"
#include "link/FtDevice.h"
#include "link/LinkTable.h"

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

// A connected window, or null after the failure has been told.
std::unique_ptr<Session> Connected(Context& c, int& status) {
  auto s = c.UnitSession();
  status = kFailure;
  if (!s->started()) return nullptr;
  WarnOfSeveralUnits(c);
  const CommandOutcome connected = s->Connect();
  if (connected.done()) return s;
  status = c.UnitFailure(connected);
  // When the link could not open a unit, say what each way tried.
  if (connected.kind == FailureKind::NoDevice) {
    std::istringstream lines(LinkFailureText(ExplainNoUnit(c.link())));
    for (std::string line; std::getline(lines, line);) c.Say(line);
  }
  return nullptr;
}

// A file whose model is not the unit's does not fit it: writing it would put
// the other model's layout into the unit, and saving the unit's memories
// under its name would label them with the wrong model.
bool FileFitsUnit(Context& c, Session& s, const std::string& file, const UnitModel& model) {
  const UnitModel& unit = s.form().SelectedModel();
  if (&model == &unit) return true;
  c.Say((file == "-" ? std::string("standard input") : file) + " holds a " + model.name +
        " configuration but the unit is a " + unit.name + "; refused before any transfer");
  return false;
}

// The progress of a protocol transfer, on standard error.
ProgressReport ProgressOf(Context& c, const std::string& what) {
  return [&c, what](int count, int total) {
    c.progress.Show(what, total > 0 ? 100.0 * count / total : 0);
  };
}

// One transfer as the window's buttons run it: open the link, identify the
// unit again, run the transfer, close the link. The identification must
// still be the one the connection found.
CommandOutcome Transfer(Context& c, frmMain& f,
                        const std::function<LinkOutcome(const Identification&)>& transfer) {
  UnitProtocol& unit = f.Unit;
  if (!unit.Open().done()) return CommandOutcome::Failed(FailureKind::NoDevice, "no unit");
  const Identification id = unit.Identify();
  LinkOutcome link = id;
  if (id.done() && (!id.model || id.model != &f.SelectedModel() || id.oldLayout != f.OldEEpromLayout))
    link.result = LinkResult::BadIdentification;
  if (link.done()) link = transfer(id);
  unit.Close();
  c.progress.End();
  auto block = [](UnitBlock b) {
    return std::string(b == UnitBlock::Main    ? "EEprom"
                       : b == UnitBlock::Store ? "message store"
                                               : "persistent EEprom") +
           " block";
  };
  switch (link.result) {
    case LinkResult::Done:
      return CommandOutcome::Done();
    case LinkResult::NoDevice:
      return CommandOutcome::Failed(FailureKind::NoDevice, "no unit");
    case LinkResult::NoAnswer:
      return CommandOutcome::Failed(FailureKind::NoAnswer, "no answer");
    case LinkResult::BadIdentification:
      return CommandOutcome::Failed(FailureKind::BadIdentification, "identification");
    case LinkResult::TimeOut:
      return CommandOutcome::Failed(FailureKind::TimeOut,
                                    "stopped answering in the " + block(link.block));
    case LinkResult::BadCheckValue:
      return CommandOutcome::Failed(FailureKind::BadCheckValue,
                                    "sent the " + block(link.badBlocks.front()) +
                                        " with a wrong check value");
    case LinkResult::Refused:
      return CommandOutcome::Failed(FailureKind::Refused,
                                    "refused packet " + std::to_string(link.packet));
    case LinkResult::MissingAck:
      return CommandOutcome::Failed(FailureKind::Refused,
                                    "did not answer packet " + std::to_string(link.packet));
    case LinkResult::VerifyMismatch:
      return CommandOutcome::Failed(FailureKind::VerifyMismatch, "a difference");
  }
  return CommandOutcome::Failed(FailureKind::Error, "the transfer failed");
}

// What the window makes of the memories: a warning for every value it cannot
// show (the memories are kept exactly as they are all the same).
void WarnAboutValues(Context& c, Session& s, const std::string& subject, const EEprom& eeprom,
                     const Store& store) {
  frmMain& f = s.form();
  const std::size_t before = Reporter().reports().size();
  std::copy_n(eeprom.begin(), kEEpromSize, f.EEpromImage.begin());
  std::copy_n(store.begin(), kStoreSize, f.StoreImage.begin());
  if (InterpretEEprom(f)) InterpretStore(f);
  const std::size_t errors = Reporter().reports().size() - before;
  if (errors == 0) return;
  c.Say("warning: " + subject + ": " + UnshowableText(f, errors) +
        "; the memories are kept byte for byte");
}

// The memories of a configuration file, checked whole; null after telling why not.
std::optional<ConfigContent> Contents(Context& c, const std::string& file, const std::string& path) {
  try {
    return ReadConfiguration(IniFile::Load(path));
  } catch (const std::exception& e) {
    c.Say((file == "-" ? std::string("standard input") : file) + ": " + e.what());
    return std::nullopt;
  }
}

// Saves memories with their identification lines, byte for byte: to the
// file (an existing configuration file keeps its other sections) or to
// standard output.
int SaveContents(Context& c, frmMain& form, const ConfigContent& content, const std::string& out) {
  const std::string version = std::string(kTitle) + " " + form.lblVersion.caption();
  try {
    IniFile ini = out != "-" && PathExists(out) ? IniFile::Load(out) : IniFile();
    PutConfiguration(ini, version, content);
    if (out == "-") return c.Emit(ini.Serialise()) ? kSuccess : kFailure;
    ini.Save(out);
  } catch (const std::exception& e) {
    return c.Refuse({kFailure, out + ": not written: " + std::string(e.what())});
  }
  return kSuccess;
}

// Checks the file and its model, connects, checks the file against the unit
// and loads its memories.
std::unique_ptr<Session> ConnectedWithFile(Context& c, const std::string& file, int& status,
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
  auto s = Connected(c, status);
  if (!s) return nullptr;
  status = kFailure;
  if (!FileFitsUnit(c, *s, file, *model)) return nullptr;
  const bool oldFile = RecogniseLayout(content.eeprom) == Layout::Old;
  if (oldFile != s->form().OldEEpromLayout) {
    c.Say(file + " holds the " + (oldFile ? "old" : "current") + " memory layout but the unit has the " +
          (oldFile ? "current" : "old") + " one; refused before any transfer");
    return nullptr;
  }
  return s;
}

}  // namespace

const std::vector<std::string>& TuneModes() {
  static const std::vector<std::string> modes = {"normal", "512", "1200", "2400", "mark", "space"};
  return modes;
}

int Info(Context& c) {
  int status = kFailure;
  auto s = Connected(c, status);
  if (!s) return status;
  frmMain& f = s->form();
  const char* layout = f.OldEEpromLayout ? "old" : "current";
  std::string text;
  if (c.options.json) {
    Json lines = Json::array();
    for (const TextBox& line : f.txtVer) lines.push_back(line.text());
    text = Json{{"model", f.SelectedModel().name},
                {"lines", lines},
                {"layout", layout},
                {"writeLocked", f.WriteLocked}}
               .dump(2, ' ', false, Json::error_handler_t::replace) +
           '\n';
  } else {
    for (const TextBox& line : f.txtVer) text += Printable(line.text()) + '\n';
    text += std::string("model: ") + f.SelectedModel().name + "\nlayout: " + layout +
            "\nwrite-locked: " + (f.WriteLocked ? "yes" : "no") + '\n';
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
  auto s = Connected(c, status);
  if (!s) return status;
  frmMain& f = s->form();
  // Standard output takes the unit's own model.
  if (out == "-") model = &f.SelectedModel();
  if (!FileFitsUnit(c, *s, out, *model)) return kFailure;
  ConfigContent content;
  const CommandOutcome read = Transfer(c, f, [&](const Identification& id) {
    for (std::size_t i = 0; i < id.lines.size(); ++i) content.versionLines[i] = id.lines[i];
    return f.Unit.Read(content.eeprom, content.store, id.oldLayout, ProgressOf(c, "reading"));
  });
  if (Interrupted()) {
    c.Say("interrupted: nothing was written");
    return kFailure;
  }
  if (!read.done()) return c.UnitFailure(read);
  if (RecogniseLayout(content.eeprom) == Layout::Incompatible)
    c.Say("warning: the unit on the link " + c.link() +
          " holds a memory layout that this program does not know; saved as read");
  else
    WarnAboutValues(c, *s, "the unit on the link " + c.link(), content.eeprom, content.store);
  return SaveContents(c, f, content, out);
}

int WriteUnit(Context& c, const std::string& file) {
  int status = kFailure;
  ConfigContent content;
  auto s = ConnectedWithFile(c, file, status, content);
  if (!s) return status;
  frmMain& f = s->form();
  if (f.WriteLocked) {
    c.Say("the unit on the link " + c.link() + " is write-locked: it takes no write");
    return kFailure;
  }
  WarnAboutValues(c, *s, file, content.eeprom, content.store);
  LinkOutcome sent;
  const CommandOutcome written = Transfer(c, f, [&](const Identification& id) {
    sent = f.Unit.Write(content.eeprom, content.store, id.oldLayout, ProgressOf(c, "writing"));
    return sent;
  });
  if (Interrupted()) {
    c.Say("interrupted: the unit now holds an incomplete configuration; write it again");
    return kPartlyWritten;
  }
  // The write command or its first packet refused: the unit took nothing.
  if (written.kind == FailureKind::Refused && sent.packet <= 1) {
    c.Say("the unit on the link " + c.link() + " " + written.text + "; nothing was written");
    return kFailure;
  }
  if (!written.done()) return c.UnitFailure(written);
  // Success only when the unit then holds exactly what was written.
  const CommandOutcome verified = Transfer(c, f, [&](const Identification& id) {
    return f.Unit.Verify(content.eeprom, content.store, id.oldLayout, ProgressOf(c, "verifying"));
  });
  if (Interrupted()) {
    c.Say("interrupted during the verification: the unit was written but not verified");
    return kFailure;
  }
  if (verified.kind == FailureKind::VerifyMismatch) {
    c.Say("the unit on the link " + c.link() + " was written but does not hold " + file);
    return kDifferent;
  }
  return verified.done() ? kSuccess : c.UnitFailure(verified);
}

int VerifyUnit(Context& c, const std::string& file) {
  int status = kFailure;
  ConfigContent content;
  auto s = ConnectedWithFile(c, file, status, content);
  if (!s) return status;
  frmMain& f = s->form();
  LinkOutcome found;
  const CommandOutcome verified = Transfer(c, f, [&](const Identification& id) {
    found = f.Unit.Verify(content.eeprom, content.store, id.oldLayout, ProgressOf(c, "verifying"));
    return found;
  });
  if (Interrupted()) {
    c.Say("interrupted: nothing was verified");
    return kFailure;
  }
  const bool same = verified.done();
  if (!same && verified.kind != FailureKind::VerifyMismatch) return c.UnitFailure(verified);
  if (c.options.json) {
    Json blocks = Json::array();
    for (UnitBlock b : found.badBlocks)
      blocks.push_back(b == UnitBlock::Main ? "EEprom" : b == UnitBlock::Store ? "SerialEEprom" : "persistent");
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
  auto s = Connected(c, status);
  if (!s) return status;
  const CommandOutcome tuned = s->Tune(index);
  return tuned.done() ? kSuccess : c.UnitFailure(tuned);
}

}  // namespace zu10::cli
