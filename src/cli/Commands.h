// The commands of `zu10`, each returning its exit status.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/Checks.h"
#include "cli/CliDialogs.h"
#include "cli/Progress.h"
#include "cli/Zu10.h"
#include "codec/UnitModels.h"
#include "services/ConfigFiles.h"
#include "services/UnitService.h"

namespace zu10::cli {

class Session;  // cli/Session.h: a window for the file commands

// The options that several commands share.
struct Options {
  bool force = false;                // replace an existing output file
  std::optional<std::string> model;  // --model: "LC5" or "VI10"
  bool json = false;                 // print one JSON object
  std::string layout = "current";    // new: the EEPROM layout
  ProgressStyle progress = ProgressStyle::None;
};

// A unit reached through the unit services: its link, and what identifying
// it found when it was connected. The log marks where the unit's session
// begins and ends with the lines that a window's start and end write.
class UnitLink {
 public:
  explicit UnitLink(std::unique_ptr<FtDevice> device);
  ~UnitLink();
  UnitLink(const UnitLink&) = delete;
  UnitLink& operator=(const UnitLink&) = delete;

  FTDI usb;
  UnitService service{usb};
  UnitIdentity identity;  // set by a connection that succeeded
};

// What every command of one run shares.
class Context {
 public:
  Context(Environment& env, std::string link, Options options)
      : env(env),
        dialogs(env.err),
        options(std::move(options)),
        progress(env.err, this->options.progress),
        link_(std::move(link)) {}
  ~Context();

  // A window over no unit at all, for the file commands.
  std::unique_ptr<Session> FileSession();
  const std::string& link() const { return link_; }
  // The unit services over the run's link or over a link that names one of
  // its units (stopped by Ctrl-C as a transfer allows), or over another link
  // without stopping: one unit of several that a list found.
  std::unique_ptr<UnitLink> Unit() { return Unit(link_); }
  std::unique_ptr<UnitLink> Unit(const std::string& link);
  std::unique_ptr<UnitLink> UnitOn(const std::string& link);
  // The progress of the unit services' transfers, on standard error.
  TransferProgress TransferShown();

  // Writes the tool's own message to standard error: "zu10: text".
  void Say(const std::string& text);
  // Writes a hint that follows a failure's line: "zu10: hint: text".
  void Hint(const std::string& text);
  // Hints with what each way of the link tried, for a link that found no unit.
  void NoUnitHints(const std::string& link);
  // Tells a refusal and answers its exit status.
  int Refuse(const Refusal& r) {
    Say(r.message);
    return r.status;
  }

  // Tells a failed unit command in the tool's own words, naming the link,
  // and answers its exit status: 4 no unit or no answer, 3 a difference, 5 a
  // write that stopped part way, else 1. link: what the link found, for the
  // block or packet it names.
  int UnitFailure(const CommandOutcome& outcome, const LinkOutcome& link = {});
  // The same words and status without telling them.
  std::pair<int, std::string> UnitFailureWords(const CommandOutcome& outcome,
                                               const LinkOutcome& link = {}) const;
  // Tells a failed file command, naming the file, and answers 1.
  int FileFailure(const CommandOutcome& outcome, const std::string& path);
  // Tells what opening a configuration file warned about, in the tool's own
  // words, naming the subject (the file).
  void Warnings(const std::vector<FileWarning>& warnings, const std::string& subject);

  // Writes text to standard output and makes sure it got there; false after
  // telling why not.
  bool Emit(const std::string& text);

  // Standard input whole, up to the largest input; nothing after telling
  // that it is closed or too large for what (a "configuration file").
  std::optional<std::string> StandardInput(const std::string& what);

  // A temporary file (removed at the end of the run) named name.
  std::string Temporary(const std::string& name);

  Environment& env;
  CliDialogs dialogs;
  Options options;
  Progress progress;
  // The unit that a unit command uses, once known: its link setting, serial
  // number and port.
  UnitPort unit;

 private:
  std::string link_;
  std::string tempFolder_;
};

// The model a file is taken as: its extension's (".LC5", ".VI10"), else
// --model's. A --model that contradicts the extension is a usage error; a
// name that tells no model is refused when strict (the command writes the
// file or the unit), else warned about and taken as VI10, as the window does.
std::optional<Refusal> ModelFor(Context& c, const std::string& path, bool strict,
                                const UnitModel*& model);
// A refused or unanswered write packet in the tool's words: "refused packet 3".
std::string PacketWords(const LinkOutcome& link);

// The model --model names, or null.
const UnitModel* ModelOption(const Context& c);

// Tuning modes in button order: normal, 512, 1200, 2400, mark, space.
const std::vector<std::string>& TuneModes();

int Info(Context& c);
int ReadUnit(Context& c, const std::string& out);
int WriteUnit(Context& c, const std::string& file);
int VerifyUnit(Context& c, const std::string& file);
int Tune(Context& c, const std::string& mode);
int ListUnitsCommand(Context& c, bool json, bool identify);

int ReportFile(Context& c, const std::string& file, const std::optional<std::string>& out);
int ShowFile(Context& c, const std::string& file);
int DiffFiles(Context& c, const std::string& a, const std::string& b);
int NewFile(Context& c, const std::string& out);
int SetSettings(Context& c, const std::string& file, const std::vector<std::string>& changes);
int ApplySettings(Context& c, const std::string& file, const std::string& changes);

}  // namespace zu10::cli
