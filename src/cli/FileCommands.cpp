// The commands that work on configuration files only, through the window's
// File menu with no unit behind it.
#include <algorithm>
#include <fstream>

#include "cli/Commands.h"
#include "cli/Compare.h"
#include "cli/Edits.h"
#include "cli/Session.h"
#include "cli/SettingsView.h"
#include "cli/TextOut.h"
#include "codec/KeepStored.h"
#include "editor/ConfigurationBytes.h"
#include "files/TextFile.h"

namespace zu10::cli {

namespace {

// A window holding the file, as File > Open leaves it, or null after the
// failure has been told. model: the model the file is taken as. Values that
// the window cannot show are warned about; the rest of the file still shows.
// Standard input is read into memory, so that nothing of it is left on disk
// when the run is killed.
std::unique_ptr<Session> Opened(Context& c, const std::string& file, const UnitModel& model) {
  const std::string name = file == "-" ? "standard input" : file;
  std::optional<std::string> input;
  if (file == "-") {
    input = c.StandardInput("a configuration file");
    if (!input) return nullptr;
  }
  auto s = c.FileSession();
  if (!s->started() || !s->ChooseModel(model.type)) return nullptr;
  const CommandOutcome opened = input ? s->OpenBytes(*input, name, model) : s->Open(file);
  if (!opened.done() && opened.kind != FailureKind::Error) {
    c.FileFailure(opened, file);
    return nullptr;
  }
  // Errors while the loaded file was interpreted (opened, failed with an
  // error) are among the warnings: the values concerned show as the window
  // could make them out; the rest is the file's.
  c.Warnings(s->form().FileWarnings, name);
  return s;
}

// Checks an input and the model it is taken as; then opens it.
std::unique_ptr<Session> OpenInput(Context& c, const std::string& file, bool strict, int& status) {
  const UnitModel* model = nullptr;
  if (auto refusal = CheckInput(file)) {
    status = c.Refuse(*refusal);
    return nullptr;
  }
  if (auto refusal = ModelFor(c, file, strict, model)) {
    status = c.Refuse(*refusal);
    return nullptr;
  }
  auto s = Opened(c, file, *model);
  if (!s) status = kFailure;
  return s;
}

// Saves the window's configuration as the window's Save does, to path or,
// for "-", to standard output.
int SaveTo(Context& c, Session& s, const std::string& out) {
  if (out != "-") {
    const CommandOutcome saved = s.SaveAs(out);
    return saved.done() ? kSuccess : c.FileFailure(saved, out);
  }
  // Made in memory: nothing is left on disk when the run is killed.
  std::string bytes;
  if (const CommandOutcome made = ConfigurationFileBytes(s.form(), bytes); !made.done())
    return c.FileFailure(made, "standard output");
  return c.Emit(bytes) ? kSuccess : kFailure;
}

std::string ShowText(frmMain& form) {
  std::string text;
  for (const Item& item : Describe(form)) text += item.key + " = " + Printable(item.value) + '\n';
  return text;
}

std::string JsonText(const nlohmann::ordered_json& j) {
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace

int ReportFile(Context& c, const std::string& file, const std::optional<std::string>& out) {
  if (out) {
    if (auto refusal = CheckOutput(*out, OutputKind::Report, c.options.force, {file}))
      return c.Refuse(*refusal);
  }
  int status = kSuccess;
  auto s = OpenInput(c, file, false, status);
  if (!s) return status;
  if (out && *out != "-") {
    const CommandOutcome made = s->Report(*out);
    return made.done() ? kSuccess : c.FileFailure(made, *out);
  }
  // Standard output gets the report as text for this system: UTF-8 with LF.
  // It is made in memory: nothing is left on disk when the run is killed.
  std::string bytes;
  if (const CommandOutcome made = s->ReportBytes(bytes); !made.done())
    return c.FileFailure(made, "standard output");
  return c.Emit(ReportForStandardOutput(bytes)) ? kSuccess : kFailure;
}

int ShowFile(Context& c, const std::string& file) {
  int status = kSuccess;
  auto s = OpenInput(c, file, false, status);
  if (!s) return status;
  const std::string text = c.options.json ? JsonText(DescribeJson(s->form())) : ShowText(s->form());
  return c.Emit(text) ? kSuccess : kFailure;
}

int DiffFiles(Context& c, const std::string& a, const std::string& b) {
  // Trouble (a file that cannot be compared) is 2, as for diff(1): 1 says "different".
  constexpr int kTrouble = 2;
  if (a == "-" && b == "-") return c.Refuse({kUsage, "only one of the files can be -"});
  int status = kSuccess;
  auto first = OpenInput(c, a, false, status);
  if (!first) return kTrouble;
  auto second = OpenInput(c, b, false, status);
  if (!second) return kTrouble;
  const Comparison d = Compare(first->form(), second->form());
  std::string text;
  if (c.options.json) {
    text = JsonText(ComparisonJson(d));
  } else if (!d.same()) {
    text = "--- " + a + "\n+++ " + b + '\n';
    for (const SettingDifference& s : d.settings)
      text += '-' + s.key + " = " + Printable(s.a) + "\n+" + s.key + " = " + Printable(s.b) + '\n';
    auto hex = [](int v) {
      const char* digits = "0123456789ABCDEF";
      return std::string{digits[v >> 4], digits[v & 15]};
    };
    for (const ByteDifference& x : d.bytes) {
      const std::string key = x.memory + " byte " + std::to_string(x.offset) +
                              (x.setting.empty() ? "" : " (" + x.setting + ")");
      text += '-' + key + " = " + hex(x.a) + "\n+" + key + " = " + hex(x.b) + '\n';
    }
  }
  if (!c.Emit(text)) return kTrouble;
  return d.same() ? 0 : 1;
}

int NewFile(Context& c, const std::string& out) {
  const UnitModel* model = nullptr;
  if (auto refusal = CheckOutput(out, OutputKind::Configuration, c.options.force, {}))
    return c.Refuse(*refusal);
  if (out == "-") {
    model = ModelOption(c) ? ModelOption(c) : &ModelOf(UnitType::VI10);
  } else if (auto refusal = ModelFor(c, out, true, model)) {
    return c.Refuse(*refusal);
  }
  auto s = c.FileSession();
  if (!s->started() || !s->ChooseModel(model->type) || !s->ChooseLayout(c.options.layout == "old"))
    return kFailure;
  return SaveTo(c, *s, out);
}

namespace {

// Opens file, makes the changes and saves the file as the window's Save does;
// nothing is written unless every change is valid. A changes object may name
// the model, the layout and the identification lines, which must be the file's.
int ChangeFile(Context& c, const std::string& file, const std::vector<cli::Change>& changes,
               const nlohmann::json& whole = nullptr) {
  if (file == "-") return c.Refuse({kUsage, "set and apply change a file in place: name it"});
  int status = kSuccess;
  auto s = OpenInput(c, file, true, status);
  if (!s) return status;
  if (whole.is_object()) {
    const nlohmann::ordered_json now = DescribeJson(s->form());
    for (const char* key : {"model", "OldEEpromLayout", "txtVer"})
      if (whole.contains(key) && now[key].dump() != whole[key].dump())
        return c.Refuse({kUsage, std::string(key) +
                                     ": cannot be changed by apply (the file holds " +
                                     now[key].dump() + ")"});
  }
  // Only the settings changed here, and those the window's reactions change
  // with them, get new bytes; every other stored value stays as the file has it.
  TakeEditBase(s->form());
  if (auto refusal = ApplyChanges(s->form(), changes)) return c.Refuse(*refusal);
  const CommandOutcome saved = s->SaveAs(file);
  return saved.done() ? kSuccess : c.FileFailure(saved, file);
}

}  // namespace

int SetSettings(Context& c, const std::string& file, const std::vector<std::string>& texts) {
  std::vector<cli::Change> changes;
  for (const std::string& text : texts) {
    cli::Change change;
    if (auto refusal = ParseAssignment(text, change)) return c.Refuse(*refusal);
    changes.push_back(std::move(change));
  }
  return ChangeFile(c, file, changes);
}

int ApplySettings(Context& c, const std::string& file, const std::string& changesFile) {
  if (auto refusal = CheckInput(changesFile, "changes file")) return c.Refuse(*refusal);
  std::string text;
  if (changesFile == "-") {
    std::optional<std::string> given = c.StandardInput("a changes file");
    if (!given) return kFailure;
    text = std::move(*given);
  } else {
    text = ReadWholeFile(changesFile, kLargestInput);
  }
  const std::string name = changesFile == "-" ? "standard input" : changesFile;
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return c.Refuse({kUsage, name + ": not JSON"});
  std::vector<cli::Change> changes;
  if (auto refusal = ParseChanges(json, changes))
    return c.Refuse({kUsage, name + ": " + refusal->message});
  return ChangeFile(c, file, changes, json);
}

}  // namespace zu10::cli
