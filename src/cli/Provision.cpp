// zu10 provision: every connected unit of the template's model is served on
// its own thread through its own unit services (identify, read and keep a
// backup, apply its values, write, verify, record), at most -j at once; with
// --watch, units plugged in later are served as they come, until Ctrl-C. A
// unit is served once while it stays plugged in: a failure is reported and
// recorded, never retried.
#include "cli/Provision.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "Version.h"
#include "cli/Compare.h"
#include "cli/Edits.h"
#include "cli/Interrupt.h"
#include "cli/Record.h"
#include "cli/Session.h"
#include "cli/TextOut.h"
#include "cli/UnitValues.h"
#include "codec/EEpromLayout.h"
#include "codec/KeepStored.h"
#include "files/Sha256.h"
#include "files/TextFile.h"
#include "link/LinkTable.h"
#include "ports/Clock.h"
#include "ports/HostName.h"
#include "ports/SystemText.h"

namespace zu10::cli {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// What a unit came to, as the record's "outcome" names it.
enum class Outcome {
  Done,
  Held,       // listed, but another program holds its chip
  Unplugged,  // gone before or while it was served
  NoAnswer,   // no answer to the presence probe
  BadIdentification,
  OtherModel,   // not the template's model
  OtherLayout,  // not the template's memory layout
  NotInValues,  // its serial number is not in the values table
  WriteLocked,
  ReadFailed,    // the read for the backup failed
  BackupFailed,  // the backup could not be saved
  Refused,       // the unit refused the write before taking anything
  PartlyWritten,
  VerifyMismatch,
  Failed,     // anything else (the link's own kind is in the log)
  NotServed,  // the run was interrupted before the unit's turn came
};

struct OutcomeName {
  Outcome outcome;
  const char* key;    // in the record
  const char* words;  // in the summary
};

constexpr OutcomeName kOutcomes[] = {
    {Outcome::Done, "done", "done"},
    {Outcome::Held, "held", "its chip is held by another program"},
    {Outcome::Unplugged, "unplugged", "unplugged before it was done"},
    {Outcome::NoAnswer, "no_answer", "did not answer the presence probe"},
    {Outcome::BadIdentification, "bad_identification", "sent no identification of a known model"},
    {Outcome::OtherModel, "other_model", "is of the other model"},
    {Outcome::OtherLayout, "other_layout", "has the other memory layout"},
    {Outcome::NotInValues, "not_in_values", "is not in the values table; not written"},
    {Outcome::WriteLocked, "write_locked", "is write-locked: it takes no write"},
    {Outcome::ReadFailed, "read_failed", "could not be read for its backup; not written"},
    {Outcome::BackupFailed, "backup_failed", "its backup could not be saved; not written"},
    {Outcome::Refused, "refused", "refused the write; nothing was written"},
    {Outcome::PartlyWritten, "partly_written",
     "now holds an incomplete configuration: provision it again"},
    {Outcome::VerifyMismatch, "verify_mismatch", "was written but does not hold the configuration"},
    {Outcome::Failed, "failed", "failed (see the log)"},
    {Outcome::NotServed, "not_served", "not served: the run was interrupted first"},
};

const OutcomeName& NameOf(Outcome o) {
  for (const OutcomeName& n : kOutcomes)
    if (n.outcome == o) return n;
  return kOutcomes[0];
}

// A unit is known by its chip's serial number, else by its link setting.
std::string KeyOf(const UnitPort& unit) {
  return unit.serial.empty() ? unit.link : unit.serial;
}

// The configuration written to a unit: its memories and the file bytes they
// were saved as (what written_sha256 fingerprints).
struct Configuration {
  ConfigContent content;
  std::string path;  // the file that holds it
  std::string sha256;
};

// What one run shares between its threads.
class ProvisionRun {
 public:
  ProvisionRun(Context& c, const ProvisionOptions& o) : c_(c), o_(o) {}

  int Go();

 private:
  struct Unit {
    UnitPort port;
    std::string state = "waiting";
    int percent = -1;
    Outcome outcome = Outcome::Done;
    bool finished = false;
    std::thread thread;
  };

  std::optional<Refusal> Prepare();
  std::optional<Refusal> PrepareValues(const std::string& path);
  void Serve(Unit& unit);
  Outcome ServeSteps(Unit& unit, Json& entry);
  std::string SaveBackup(const Unit& unit, const ConfigContent& read, std::string& sha);
  Json ChangesAgainst(const std::string& backup, const std::string& written);
  void Show(Unit& unit, const std::string& state, int percent = -1);
  void Draw();
  int Summary();

  Context& c_;
  const ProvisionOptions& o_;
  const UnitModel* model_ = nullptr;
  bool oldLayout_ = false;
  std::string templateSha_;
  std::string record_, backups_;
  Configuration template_;
  bool withValues_ = false;
  std::map<std::string, Configuration> perUnit_;  // by serial number, with --values

  std::mutex mutex_;        // the units, the screen and the record
  std::mutex windowMutex_;  // the file sessions: one at a time
  std::condition_variable changed_;
  std::list<Unit> units_;  // every unit served, in the order they came
  bool live_ = false;      // one line per unit, redrawn on the terminal
  size_t drawn_ = 0;       // lines of the live display on the screen
};

std::optional<Refusal> ProvisionRun::Prepare() {
  const std::string& file = o_.templateFile;
  if (file == "-") return Refusal{kUsage, "provision needs the template as a file: name it"};
  if (auto refusal = CheckInput(file, "template")) return refusal;
  if (auto refusal = ModelFor(c_, file, true, model_)) return refusal;
  const LoadResult loaded = LoadConfiguration(file);
  if (!loaded.outcome.done()) return Refusal{kFailure, file + ": " + loaded.fault.description};
  template_.content = loaded.content;
  template_.path = file;
  template_.sha256 = templateSha_ = Sha256Hex(ReadWholeFile(file));
  oldLayout_ = RecogniseLayout(template_.content.eeprom) == Layout::Old;

  record_ = o_.record.empty() ? DefaultRecordPath() : o_.record;
  if (record_.empty())
    return Refusal{kUsage, "no per-user data folder for the record: name one with --record"};
  backups_ = o_.backups;
  if (backups_.empty()) {
    const std::string data = UserDataFolder();
    if (data.empty())
      return Refusal{kUsage, "no per-user data folder for the backups: name one with --backups"};
    backups_ = Utf8Path(NativePath(data) / "backups");
  }
  std::error_code ec;
  fs::create_directories(NativePath(backups_), ec);
  if (!fs::is_directory(NativePath(backups_), ec))
    return Refusal{kFailure, backups_ + ": not a folder that backups can be saved in"};
  if (!o_.values.empty()) return PrepareValues(o_.values);
  return std::nullopt;
}

// Builds every unit's configuration from the template and its row of the
// table, with set's rules, before any unit is touched: one bad value and
// nothing is written.
std::optional<Refusal> ProvisionRun::PrepareValues(const std::string& path) {
  if (auto refusal = CheckInput(path, "values table")) return refusal;
  UnitValues values;
  if (auto refusal = ParseUnitValues(ReadWholeFile(path, kLargestInput), path, values))
    return refusal;
  withValues_ = true;
  for (auto& [serial, changes] : values.units) {
    auto s = c_.FileSession();
    if (!s->started() || !s->ChooseModel(model_->type))
      return Refusal{kFailure, "the template could not be opened"};
    if (const CommandOutcome opened = s->Open(template_.path); !opened.done())
      return Refusal{kFailure, template_.path + ": " + opened.text};
    TakeEditBase(s->form());
    if (auto refusal = ApplyChanges(s->form(), changes))
      return Refusal{kUsage, path + ": serial number " + serial + ": " + refusal->message};
    std::string name = serial;
    for (char& ch : name)
      if (ch == '/' || ch == '\\' || ch == ':') ch = '_';
    Configuration unit;
    unit.path = c_.Temporary("unit-" + name + model_->extension);
    if (const CommandOutcome saved = s->SaveAs(unit.path); !saved.done())
      return Refusal{kFailure,
                     "the configuration of " + serial + " could not be made: " + saved.text};
    const LoadResult loaded = LoadConfiguration(unit.path);
    if (!loaded.outcome.done()) return Refusal{kFailure, loaded.fault.description};
    unit.content = loaded.content;
    unit.sha256 = Sha256Hex(ReadWholeFile(unit.path));
    perUnit_[serial] = std::move(unit);
  }
  return std::nullopt;
}

void ProvisionRun::Show(Unit& unit, const std::string& state, int percent) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool newState = state != unit.state;
  unit.state = state;
  if (!live_) {
    if (newState) {
      c_.env.out << (unit.port.serial.empty() ? "-" : unit.port.serial) << ' ' << unit.port.port
                 << ": " << state << '\n'
                 << std::flush;
    }
    return;
  }
  if (!newState && percent == unit.percent) return;
  unit.percent = percent;
  Draw();
}

// The live display: one line per unit (serial number, port, state,
// percentage), redrawn in place on standard error.
void ProvisionRun::Draw() {
  std::string text;
  if (drawn_ > 0) text += "\x1b[" + std::to_string(drawn_) + "A";
  for (const Unit& u : units_) {
    std::string line =
        (u.port.serial.empty() ? "-" : u.port.serial) + "  " + u.port.port + "  " + u.state;
    if (u.percent >= 0) line += "  " + std::to_string(u.percent) + "%";
    text += "\r\x1b[K" + Printable(line) + '\n';
  }
  drawn_ = units_.size();
  c_.env.err << text << std::flush;
}

std::string ProvisionRun::SaveBackup(const Unit& unit, const ConfigContent& read,
                                     std::string& sha) {
  std::string name = unit.port.serial.empty() ? std::string("unit") : unit.port.serial;
  for (char& ch : name)
    if (ch == '/' || ch == '\\' || ch == ':' || ch == ' ') ch = '_';
  std::string time = UtcNow();
  std::erase(time, '-');
  std::erase(time, ':');
  const std::string base = Utf8Path(NativePath(backups_) / NativePath(name + "-" + time));
  std::string path = base + model_->extension;
  std::error_code ec;
  for (int n = 2; fs::exists(NativePath(path), ec); ++n)
    path = base + "-" + std::to_string(n) + model_->extension;
  std::lock_guard<std::mutex> lock(windowMutex_);
  if (!SaveConfiguration(path, ProgramLine(), read).outcome.done()) return {};
  sha = Sha256Hex(ReadWholeFile(path));
  return path;
}

// The settings in which the written configuration differs from the backup.
Json ProvisionRun::ChangesAgainst(const std::string& backup, const std::string& written) {
  std::lock_guard<std::mutex> lock(windowMutex_);
  Json changes = Json::array();
  auto a = c_.FileSession(), b = c_.FileSession();
  if (!a->started() || !b->started() || !a->ChooseModel(model_->type) ||
      !b->ChooseModel(model_->type) || !a->Open(backup).done() || !b->Open(written).done())
    return changes;
  // The identification lines are the unit's own: a write does not change them.
  for (const SettingDifference& d : Compare(a->form(), b->form()).settings)
    if (d.key.rfind("txtVer", 0) != 0) changes.push_back(d.key);
  return changes;
}

Outcome ProvisionRun::ServeSteps(Unit& unit, Json& entry) {
  auto u = std::make_unique<UnitLink>(Interruptible(c_.env.makeDevice(unit.port.link)));
  auto shown = [&](TransferKind kind, int count, int total) {
    Show(unit,
         kind == TransferKind::Read    ? "reading"
         : kind == TransferKind::Write ? "writing"
                                       : "verifying",
         total > 0 ? 100 * count / total : 0);
  };
  Show(unit, "identifying");
  const ConnectResult connected = u->service.Connect();
  if (!connected.outcome.done()) {
    switch (connected.outcome.kind) {
      case FailureKind::NoDevice:
        // Still listed but not opened: another program has it.
        return ListUnits(unit.port.link).empty() ? Outcome::Unplugged : Outcome::Held;
      case FailureKind::NoAnswer:
        return Outcome::NoAnswer;
      default:
        return Outcome::BadIdentification;
    }
  }
  u->identity = connected.identity();
  const UnitIdentity& id = u->identity;
  entry["model"] = id.model->name;
  entry["identification"] = Json(id.lines);
  entry["layout"] = id.oldLayout ? "old" : "current";
  if (id.model != model_) return Outcome::OtherModel;
  if (id.oldLayout != oldLayout_) return Outcome::OtherLayout;
  const Configuration* target = &template_;
  if (withValues_) {
    auto row = perUnit_.find(unit.port.serial);
    if (row == perUnit_.end()) return Outcome::NotInValues;
    target = &row->second;
  }

  const ReadResult read = u->service.ReadUnit(id, shown);
  if (!read.outcome.done()) {
    return read.link.result == LinkResult::NoDevice ? Outcome::Unplugged : Outcome::ReadFailed;
  }
  ConfigContent held;
  held.eeprom = read.eeprom;
  held.store = read.store;
  for (size_t i = 0; i < read.lines.size(); ++i) held.versionLines[i] = read.lines[i];
  std::string backupSha;
  const std::string backup = SaveBackup(unit, held, backupSha);
  if (backup.empty()) return Outcome::BackupFailed;
  entry["backup_sha256"] = backupSha;
  entry["changes"] = ChangesAgainst(backup, target->path);

  if (o_.ifDifferent) {
    Show(unit, "comparing");
    const TransferResult same =
        u->service.VerifyUnit(id, target->content.eeprom, target->content.store, shown);
    if (same.outcome.done()) return Outcome::Done;  // it holds the result: nothing written
  }
  if (id.writeLocked) return Outcome::WriteLocked;
  const TransferResult written =
      u->service.WriteUnit(id, target->content.eeprom, target->content.store, shown);
  if (!written.outcome.done()) {
    if (written.outcome.kind == FailureKind::Refused) return Outcome::Refused;
    // Gone before the write began: the unit holds what its backup holds.
    if (written.link.result == LinkResult::NoDevice && written.link.packet < 1)
      return Outcome::Unplugged;
    return Outcome::PartlyWritten;  // it took packets, or a stop or unplug cut the write
  }
  entry["written_sha256"] = target->sha256;
  const TransferResult verified =
      u->service.VerifyUnit(id, target->content.eeprom, target->content.store, shown);
  if (verified.outcome.done()) return Outcome::Done;
  if (verified.outcome.kind == FailureKind::VerifyMismatch) return Outcome::VerifyMismatch;
  return verified.link.result == LinkResult::NoDevice ? Outcome::Unplugged : Outcome::Failed;
}

void ProvisionRun::Serve(Unit& unit) {
  const auto start = std::chrono::steady_clock::now();
  Json entry;
  for (const std::string& field : RecordFields()) entry[field] = nullptr;
  entry["time"] = UtcNow();
  entry["version"] = kVersionText;
  entry["host"] = sys::HostName();
  entry["user"] = sys::UserName();
  entry["link"] = unit.port.link;
  entry["serial"] = unit.port.serial;
  entry["template_sha256"] = templateSha_;
  entry["changes"] = Json::array();
  Outcome outcome = Outcome::Failed;
  try {
    outcome = ServeSteps(unit, entry);
  } catch (const std::exception& e) {
    Reporter().log("+++ provision: " + unit.port.link + ": " + e.what());
  }
  entry["outcome"] = NameOf(outcome).key;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  entry["seconds"] = static_cast<double>(static_cast<long>(seconds * 1000)) / 1000;
  // On the disk before the unit is reported done.
  std::string error;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    error = AppendRecord(record_, entry);
  }
  if (!error.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    c_.env.err << "zu10: " << Printable(record_) << ": not recorded: " << error << '\n';
    if (outcome == Outcome::Done) outcome = Outcome::Failed;
  }
  Show(unit, NameOf(outcome).words);
  std::lock_guard<std::mutex> lock(mutex_);
  unit.outcome = outcome;
  unit.finished = true;
  changed_.notify_all();
}

int ProvisionRun::Summary() {
  int done = 0;
  bool partly = false;
  std::string notDone;
  for (const Unit& u : units_) {
    if (u.outcome == Outcome::Done) {
      ++done;
      continue;
    }
    partly = partly || u.outcome == Outcome::PartlyWritten;
    notDone += "  " + (u.port.serial.empty() ? u.port.link : u.port.serial) + " " + u.port.port +
               ": " + NameOf(u.outcome).words + '\n';
  }
  std::string text = "provisioned " + std::to_string(done) + " of " +
                     std::to_string(units_.size()) + (units_.size() == 1 ? " unit" : " units");
  if (!notDone.empty())
    text += "; not done:\n" + Printable(notDone, true);
  else
    text += '\n';
  c_.Emit(text);
  if (units_.empty()) {
    c_.Say("no unit of the " + std::string(model_->name) + " model came on the link " + c_.link());
    return kNoUnit;
  }
  if (partly) return kPartlyWritten;
  return done == static_cast<int>(units_.size()) ? kSuccess : kFailure;
}

int ProvisionRun::Go() {
  if (auto refusal = Prepare()) return c_.Refuse(*refusal);
  live_ = c_.options.progress == ProgressStyle::Bar;
  std::set<std::string> served;  // units served while they stay plugged in
  std::list<Unit*> waiting;
  size_t running = 0;
  const size_t most = o_.jobs > 0 ? static_cast<size_t>(o_.jobs) : SIZE_MAX;
  std::unique_lock<std::mutex> lock(mutex_);
  for (bool first = true;; first = false) {
    if (first || o_.watch) {
      lock.unlock();
      const std::vector<UnitPort> present = ListUnits(c_.link());
      lock.lock();
      std::set<std::string> keys;
      for (const UnitPort& port : present) {
        const std::string key = KeyOf(port);
        keys.insert(key);
        if (!served.insert(key).second) continue;
        Unit& unit = units_.emplace_back();
        unit.port = port;
        waiting.push_back(&unit);
        if (!live_) {
          c_.env.out << (port.serial.empty() ? "-" : port.serial) << ' ' << port.port << ": came\n"
                     << std::flush;
        }
      }
      // A unit unplugged is served again when it comes back.
      for (auto it = served.begin(); it != served.end();)
        it = keys.count(*it) ? std::next(it) : served.erase(it);
    }
    if (Interrupted()) {
      for (Unit* unit : waiting) {
        unit->outcome = Outcome::NotServed;
        unit->finished = true;
      }
      waiting.clear();
    }
    while (!waiting.empty() && running < most) {
      Unit* unit = waiting.front();
      waiting.pop_front();
      ++running;
      unit->thread = std::thread([this, unit] { Serve(*unit); });
    }
    if (live_) Draw();
    running = 0;
    for (const Unit& u : units_)
      if (u.thread.joinable() && !u.finished) ++running;
    const bool more = o_.watch && !Interrupted();
    if (!more && waiting.empty() && running == 0) break;
    changed_.wait_for(lock, std::chrono::milliseconds(o_.pollMs));
  }
  lock.unlock();
  for (Unit& u : units_)
    if (u.thread.joinable()) u.thread.join();
  if (live_) {
    std::lock_guard<std::mutex> guard(mutex_);
    Draw();
  }
  return Summary();
}

}  // namespace

int Provision(Context& c, const ProvisionOptions& options) {
  ProvisionRun run(c, options);
  return run.Go();
}

}  // namespace zu10::cli
