/*
 * Turns link results into command outcomes and names the blocks of a transfer. OutcomeOf picks a
 * failure kind and a short text for each LinkResult, and uses NamesOf to name the block involved.
 * PartlyWritten decides whether a refused or unanswered write fails as Refused or as
 * PartlyWritten.
 */
#include "services/UnitOutcome.h"

#include <string>

#include "codec/StoredFields.h"

namespace zu10 {

namespace {
constexpr const char* kVersionOnCommand =
    "Incorrect or missing version information from the Lumacor ... is the correct unit type "
    "selected?";
}  // namespace

// The names are given in the order message, words, key, and the main and store blocks take their
// key from MemoryName. Each set is a function-local static, so the returned reference stays valid;
// None gets empty names.
const BlockNames& NamesOf(UnitBlock block) {
  // The keys are the configuration files' section names.
  static const BlockNames kMain{"EEprom", "EEprom", MemoryName(Memory::EEprom)};
  static const BlockNames kStore{"Serial EEprom", "message store", MemoryName(Memory::Store)};
  static const BlockNames kPersistent{"persistent EEprom", "persistent EEprom", "persistent"};
  static const BlockNames kNone{"", "", ""};
  switch (block) {
    case UnitBlock::Main:
      return kMain;
    case UnitBlock::Store:
      return kStore;
    case UnitBlock::Persistent:
      return kPersistent;
    case UnitBlock::None:
      break;
  }
  return kNone;
}

bool PartlyWritten(const LinkOutcome& link) {
  if (link.result != LinkResult::Refused && link.result != LinkResult::MissingAck) return false;
  // Only the unit's refusal of the write command itself proves that it took
  // nothing: a missing answer may be a late one, and a refused packet may
  // follow packets that the unit has already stored.
  return !(link.result == LinkResult::Refused && link.packet == 0);
}

CommandOutcome OutcomeOf(const LinkOutcome& link) {
  auto failed = [](FailureKind kind, std::string text) {
    return CommandOutcome::Failed(kind, std::move(text));
  };
  switch (link.result) {
    case LinkResult::Done:
      return CommandOutcome::Done();
    case LinkResult::TimeOut:
      return failed(FailureKind::TimeOut, std::string("the unit stopped sending in the ") +
                                              NamesOf(link.block).message + " block");
    case LinkResult::Overrun:
      return failed(FailureKind::Overrun,
                    std::string("the USB UART chip lost bytes of the ") +
                        NamesOf(link.block == UnitBlock::None && !link.badBlocks.empty()
                                    ? link.badBlocks.front()
                                    : link.block)
                            .message +
                        " block: the computer did not take them in time");
    case LinkResult::BadCheckValue:
      return failed(FailureKind::BadCheckValue, std::string("wrong check value of the ") +
                                                    NamesOf(link.badBlocks.front()).message +
                                                    " block");
    case LinkResult::Refused:
    case LinkResult::MissingAck:
      return failed(
          PartlyWritten(link) ? FailureKind::PartlyWritten : FailureKind::Refused,
          (link.result == LinkResult::Refused ? "refused packet " : "no answer to packet ") +
              std::to_string(link.packet));
    case LinkResult::VerifyMismatch:
      return failed(FailureKind::VerifyMismatch, "the unit holds other settings");
    case LinkResult::NoDevice:
      return failed(FailureKind::NoDevice, "Unable to find device");
    case LinkResult::NoAnswer:
      // A non-negative answer means the unit sent some bytes, so the failure is Babbling rather
      // than NoAnswer.
      if (link.answer >= 0)
        return failed(FailureKind::Babbling,
                      "the unit sent other bytes but never answered the presence probe");
      return failed(FailureKind::NoAnswer, "the unit did not answer the presence probe");
    case LinkResult::BadIdentification:
      return failed(FailureKind::BadIdentification, kVersionOnCommand);
  }
  // Reached only for a result outside the listed cases, since every listed case returns.
  return failed(FailureKind::Error, "unknown link outcome");
}

}  // namespace zu10
