// What a command or a unit service came to. The window's handlers show the
// messages as the command goes; the command line maps outcomes to exit
// statuses. Nobody reads a message's text to learn what happened.
#pragma once

#include <cstddef>
#include <string>

namespace zu10 {

enum class CommandResult { Done, Cancelled, Failed };

enum class FailureKind {
  None,
  NoDevice,           // the unit's chip could not be opened
  NoAnswer,           // the unit did not answer the presence probe
  Babbling,           // the unit sent other bytes but never the presence answer
  BadIdentification,  // the identification lines were missing or of no known model
  OtherModel,         // the unit is of the other model: the window switched and let it go
  UnknownLayout,      // the images hold a layout this program does not know
  TimeOut,            // the unit stopped sending during a transfer
  Overrun,            // the chip lost bytes of a transfer: the computer did not take them in time
  BadCheckValue,      // a block arrived with a wrong check value
  Refused,            // the unit refused or did not acknowledge a write packet
  PartlyWritten,      // as Refused after packets were taken: the unit's configuration is incomplete
  VerifyMismatch,     // the unit holds something other than the window's settings
  InvalidSettings,    // a setting stopped the packing (an invalid RIC, a failed pack)
  RepeatTimesCut,     // repeat times were stored as 0 (shorter than the duplicates)
  FileUnreadable,     // a configuration file could not be loaded
  FileUnwritable,     // a configuration or report file could not be written
  Error,              // an error was reported while the command ran
};

struct CommandOutcome {
  CommandResult result = CommandResult::Done;
  FailureKind kind = FailureKind::None;
  std::string text;  // what went wrong, for logs and the command line; empty when done

  static CommandOutcome Done() { return {}; }
  static CommandOutcome Cancelled() { return {CommandResult::Cancelled, FailureKind::None, {}}; }
  static CommandOutcome Failed(FailureKind kind, std::string text) {
    return {CommandResult::Failed, kind, std::move(text)};
  }
  bool done() const { return result == CommandResult::Done; }
  explicit operator bool() const { return done(); }
};

// Watches the error reporter while a command runs: a command that would end
// done but during which an error was reported ends failed instead.
class CommandScope {
 public:
  CommandScope();
  CommandOutcome Finish(CommandOutcome outcome) const;

 private:
  std::size_t reportsBefore_;
};

}  // namespace zu10
