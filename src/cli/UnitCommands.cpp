// The commands that talk to a unit: each connects and identifies the unit as
// the Connect button does, then presses the window's buttons in the order an
// engineer would. The link is closed after every step; the unit is not reset.
#include <algorithm>
#include <sstream>

#include "cli/Commands.h"
#include "files/ConfigFile.h"
#include "link/FtDevice.h"
#include "sim/Links.h"

namespace zu10::cli {

namespace {

// A connected window, or null after the failure has been told.
std::unique_ptr<Session> Connected(Context& c) {
  auto s = c.UnitSession();
  if (!s->started()) return nullptr;
  const CommandOutcome connected = s->Connect();
  if (connected.done()) return s;
  // The window has told why, a unit that does not answer the probe too.
  // When the link could not open a unit, say what each way tried.
  if (connected.kind == FailureKind::NoDevice) {
    std::istringstream lines(LinkFailureText(ExplainNoUnit(c.link())));
    for (std::string line; std::getline(lines, line);) c.Say(line);
  }
  return nullptr;
}

// A file whose name tells the other model does not fit the unit: opening it
// would clear the window and drop the connection, and saving under its name
// would label the unit's configuration with the wrong model.
bool FileFitsUnit(Context& c, Session& s, const std::string& file) {
  const UnitModel& unit = s.form().SelectedModel();
  const UnitModel* named = ModelOfPath(file);
  if (!named || named == &unit) return true;
  c.Say(file + " names the " + named->name + " model but the unit is a " + unit.name +
        "; refused before any transfer");
  return false;
}

// Connects, checks the file against the unit and opens it.
std::unique_ptr<Session> ConnectedWithFile(Context& c, const std::string& file) {
  if (!c.Exists(file)) return nullptr;
  auto s = Connected(c);
  if (!s || !FileFitsUnit(c, *s, file) || !s->Open(file).done()) return nullptr;
  return s;
}

}  // namespace

const std::vector<std::string>& TuneModes() {
  static const std::vector<std::string> modes = {"normal", "512", "1200", "2400", "mark", "space"};
  return modes;
}

int Info(Context& c) {
  auto s = Connected(c);
  if (!s) return kFailure;
  for (const TextBox& line : s->form().txtVer) c.env.out << line.text() << '\n';
  return kSuccess;
}

int ReadUnit(Context& c, const std::string& out) {
  auto s = Connected(c);
  if (!s || !FileFitsUnit(c, *s, out)) return kFailure;
  return s->Read().done() && s->SaveAs(out).done() ? kSuccess : kFailure;
}

int WriteUnit(Context& c, const std::string& file) {
  auto s = ConnectedWithFile(c, file);
  if (!s) return kFailure;
  if (s->form().WriteLocked) {
    c.Say("the unit is write-locked: writing is not offered");
    return kFailure;
  }
  // Success only when the unit then holds exactly what was written.
  return s->Write().done() && s->Verify().done() ? kSuccess : kFailure;
}

int VerifyUnit(Context& c, const std::string& file) {
  auto s = ConnectedWithFile(c, file);
  return s && s->Verify().done() ? kSuccess : kFailure;
}

int Tune(Context& c, const std::string& mode) {
  const auto& modes = TuneModes();
  auto index = static_cast<int>(std::find(modes.begin(), modes.end(), mode) - modes.begin());
  auto s = Connected(c);
  return s && s->Tune(index).done() ? kSuccess : kFailure;
}

}  // namespace zu10::cli
