// What the commands of one run share: sessions, messages, standard output,
// standard input and temporary files.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "cli/Commands.h"
#include "cli/Interrupt.h"
#include "cli/Session.h"
#include "cli/TextOut.h"
#include "cli/WarningText.h"
#include "errors/ErrorReporter.h"
#include "files/ConfigFile.h"
#include "link/LinkTable.h"
#include "ports/SystemFile.h"
#include "ports/SystemText.h"

namespace zu10::cli {

// Removes the temporary folder only if Temporary created one. The error_code overload of
// remove_all does not throw, so a failed removal cannot escape this destructor.
Context::~Context() {
  if (tempFolder_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(NativePath(tempFolder_), ec);
}

// Each call makes a new Session with its own device, built from NoUnitLinkSetting() rather than
// from a link the user named.
std::unique_ptr<Session> Context::FileSession() {
  return std::make_unique<Session>(dialogs, env.clock, env.makeDevice(NoUnitLinkSetting()),
                                   env.err);
}

// The "started" and "finished" log lines mark out the lifetime of each UnitLink, so the log of a
// unit command falls between them.
UnitLink::UnitLink(std::unique_ptr<FtDevice> device) : usb(std::move(device)) {
  Reporter().log("+++ Program started");
}

UnitLink::~UnitLink() {
  Reporter().log("+++ Program finished");
}

// Unlike UnitOn below, wraps the device in Interruptible; UnitOn hands the device over as it is.
std::unique_ptr<UnitLink> Context::Unit(const std::string& link) {
  return std::make_unique<UnitLink>(Interruptible(env.makeDevice(link)));
}

std::unique_ptr<UnitLink> Context::UnitOn(const std::string& link) {
  return std::make_unique<UnitLink>(env.makeDevice(link));
}

// Returns a callback that turns counts into a percentage: 30 of 120 shows 25.0. A total of 0 or
// less shows 0 instead of dividing by zero.
TransferProgress Context::TransferShown() {
  return [this](TransferKind kind, int count, int total) {
    const char* what = kind == TransferKind::Read    ? "reading"
                       : kind == TransferKind::Write ? "writing"
                                                     : "verifying";
    progress.Show(what, total > 0 ? 100.0 * count / total : 0);
  };
}

// Ends the progress display first so the message is not written into it, and flushes so that each
// message shows at once.
void Context::Say(const std::string& text) {
  progress.End();
  env.err << "zu10: " << Printable(text) << '\n' << std::flush;
}

void Context::Hint(const std::string& text) {
  Say("hint: " + text);
}

// Splits the explanation into lines, strips their leading blanks and sends each non-empty line as
// its own hint, so each one gets the "zu10: hint: " prefix.
void Context::NoUnitHints(const std::string& link) {
  std::istringstream lines(LinkFailureText(ExplainNoUnit(link)));
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (!line.empty()) Hint(line);
  }
}

// Maps a failure kind to an exit status and a message. NoDevice, NoAnswer and Babbling give
// kNoUnit, VerifyMismatch gives kDifferent, Refused and PartlyWritten give kPartlyWritten, and the
// rest give kFailure. BadCheckValue reads link.badBlocks.front(), so that case expects at least
// one bad block.
std::pair<int, std::string> Context::UnitFailureWords(const CommandOutcome& o,
                                                      const LinkOutcome& link) const {
  const std::string on = "the unit on the link " + link_;
  switch (o.kind) {
    case FailureKind::NoDevice:
      return {kNoUnit, "no unit found on the link " + link_};
    case FailureKind::NoAnswer:
      return {kNoUnit, on + " did not answer the presence probe"};
    case FailureKind::Babbling:
      return {kNoUnit, on + " sent other bytes but never the answer to the presence probe"};
    case FailureKind::BadIdentification:
      return {kFailure, on + " sent no identification of a known model"};
    case FailureKind::OtherModel:
      return {kFailure, on + " is of the other model"};
    case FailureKind::UnknownLayout:
      return {kFailure, on + " holds a memory layout that this program does not know"};
    case FailureKind::VerifyMismatch:
      return {kDifferent, on + " holds something else"};
    case FailureKind::Refused:
    case FailureKind::PartlyWritten:
      return {kPartlyWritten, on + " " + PacketWords(link) +
                                  "; it now holds an incomplete configuration: write it again"};
    case FailureKind::TimeOut:
      return {kFailure, on + " stopped answering in the " + NamesOf(link.block).words + " block"};
    case FailureKind::Overrun:
      return {kFailure, "the chip of " + on +
                            " lost bytes that this computer did not take in time (its receive "
                            "buffer overran; the cables are not at fault): try again on a less "
                            "busy computer"};
    case FailureKind::BadCheckValue:
      return {kFailure, on + " sent the " + NamesOf(link.badBlocks.front()).words +
                            " block with a wrong check value"};
    default:
      return {kFailure, on + ": " + o.text};
  }
}

int Context::UnitFailure(const CommandOutcome& o, const LinkOutcome& link) {
  const auto [status, words] = UnitFailureWords(o, link);
  Say(words);
  return status;
}

// Packet 0 stands for the write command itself; otherwise the number is named, so a refused packet
// 5 reads "refused packet 5".
std::string PacketWords(const LinkOutcome& link) {
  if (link.packet == 0)
    return link.result == LinkResult::Refused ? "refused the write command"
                                              : "did not answer the write command";
  return (link.result == LinkResult::Refused ? "refused packet " : "did not answer packet ") +
         std::to_string(link.packet);
}

// "-" is named as standard input in the message. Always returns kFailure, so a caller can return
// this call's result directly.
int Context::FileFailure(const CommandOutcome& o, const std::string& path) {
  Say((path == "-" ? std::string("standard input") : path) + ": " + o.text);
  return kFailure;
}

void Context::Warnings(const std::vector<FileWarning>& warnings, const std::string& subject) {
  for (const FileWarning& w : warnings) {
    switch (w.kind) {
      case FileWarningKind::UnreadValues:
        Say("warning: " + subject + ": " + UnreadText(w.unread));
        break;
      case FileWarningKind::UnshowableValues:
        Say("warning: " + subject + ": " + UnshowableText(w.values, w.errors));
        break;
    }
  }
}

// errno is cleared before writing, so a nonzero errno afterwards belongs to this write. If errno
// stays zero, a generic phrase is used.
bool Context::Emit(const std::string& text) {
  if (!env.out) {
    Say("standard output: cannot be written (closed)");
    return false;
  }
  errno = 0;
  env.out << text;
  env.out.flush();
  if (env.out) return true;
  const int error = errno;
  Say(std::string("standard output: ") + (error ? std::strerror(error) : "cannot be written"));
  return false;
}

// The folder is created on the first call and reused by later calls; the destructor removes it
// with everything in it.
std::string Context::Temporary(const std::string& name) {
  if (tempFolder_.empty()) {
    tempFolder_ = sys::CreateTemporaryFolder("zu10-");
  }
  return Utf8Path(NativePath(tempFolder_) / NativePath(name));
}

// Reads in 4096-byte chunks. The loop also takes the last short chunk: read fails at end of input,
// but gcount is still above 0. The size is checked after each append, so input longer than
// kLargestInput is refused, not cut short.
std::optional<std::string> Context::StandardInput(const std::string& what) {
  if (!env.in) {
    Say("standard input: closed");
    return std::nullopt;
  }
  std::string bytes;
  char buffer[4096];
  while (env.in->read(buffer, sizeof buffer) || env.in->gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(env.in->gcount()));
    if (bytes.size() > kLargestInput) {
      Say("standard input: too large for " + what);
      return std::nullopt;
    }
  }
  return bytes;
}

// Null when --model was not given.
const UnitModel* ModelOption(const Context& c) {
  return c.options.model ? ModelNamed(*c.options.model) : nullptr;
}

// The model named by the file name wins, and --model must agree with it: "X.LC5" with --model VI10
// is a usage refusal. Without a named model, --model is used. With neither, strict refuses;
// otherwise VI10 is taken, with a warning.
std::optional<Refusal> ModelFor(Context& c, const std::string& path, bool strict,
                                const UnitModel*& model) {
  const UnitModel* named = path == "-" ? nullptr : ModelOfPath(path);
  const UnitModel* option = ModelOption(c);
  if (named) {
    if (option && option != named)
      return Refusal{kUsage,
                     path + ": the name tells the " + named->name + " model, not " + option->name};
    model = named;
    return std::nullopt;
  }
  if (option) {
    model = option;
    return std::nullopt;
  }
  const std::string what = path == "-" ? "standard input" : path;
  if (strict)
    return Refusal{kUsage, what +
                               ": the name does not end in .LC5 or .VI10; say which model it "
                               "holds with --model LC5 or --model VI10"};
  // The window's Open leaves the model as it is, which at start is its default.
  model = &ModelOf(UnitType::VI10);
  c.Say("warning: " + what + ": the name does not end in .LC5 or .VI10; taken as a " + model->name +
        " file");
  return std::nullopt;
}

}  // namespace zu10::cli
