/*
 * Runs the unit's commands over the link. The single steps go straight to protocol_. Connect,
 * ReadUnit, WriteUnit, VerifyUnit and TuneUnit each open the link, do their work, close it, and
 * map the link result through OutcomeOf. Each transfer first identifies the unit again through
 * Transfer. Connect and TuneUnit also run inside Guard and a CommandScope, so an error reported
 * during the command turns a done outcome into a failure.
 */
#include "services/UnitService.h"

#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {
constexpr const char* kModule = "UnitService";

ProgressReport ProgressOf(const TransferProgress& progress, TransferKind kind) {
  if (!progress) return {};
  // The lambda holds progress by reference, so it is valid only while the caller's
  // TransferProgress lives; each one here is used within the transfer call that made it.
  return [&progress, kind](int count, int total) { progress(kind, count, total); };
}
}  // namespace

const char* BusyCaption(TransferKind kind) {
  switch (kind) {
    case TransferKind::Read:
      return "READING";
    case TransferKind::Write:
      return "WRITING";
    case TransferKind::Verify:
      return "VERIFYING";
  }
  return "";
}

UnitIdentity ConnectResult::identity() const {
  return {id.model, id.oldLayout, id.writeLocked, id.lines};
}

LinkOutcome UnitService::Open() {
  // The wire trace is set again on every open, and it is on when either the environment or
  // wireTraceSetting asks for it.
  usb_.WireTrace = WireTraceFromEnvironment() || wireTraceSetting;
  return protocol_.Open();
}

void UnitService::Close() {
  protocol_.Close();
}

LinkOutcome UnitService::Probe() {
  return protocol_.Probe();
}

Identification UnitService::Identify() {
  return protocol_.Identify();
}

LinkOutcome UnitService::Read(EEprom& eeprom, Store& store, bool oldLayout,
                              const ProgressReport& progress) {
  return protocol_.Read(eeprom, store, oldLayout, progress);
}

LinkOutcome UnitService::Write(const EEprom& eeprom, const Store& store, bool oldLayout,
                               const ProgressReport& progress) {
  return protocol_.Write(eeprom, store, oldLayout, progress);
}

LinkOutcome UnitService::Verify(const EEprom& eeprom, const Store& store, bool oldLayout,
                                const ProgressReport& progress) {
  return protocol_.Verify(eeprom, store, oldLayout, progress);
}

LinkOutcome UnitService::Tune(int index) {
  LinkOutcome outcome;
  outcome.result = LinkResult::NoDevice;
  if (usb_.LinkHandle == 0) return outcome;
  protocol_.Tune(index);
  // A byte the chip does not take closes the link.
  if (usb_.LinkHandle != 0) outcome.result = LinkResult::Done;
  return outcome;
}

void UnitService::Reset() {
  protocol_.Reset();
}

void UnitService::Release(bool testModulationOn) {
  // Release opens the link itself, so it also works after a Close; Tune(0) is sent before the
  // reset only when testModulationOn is true.
  Open();
  if (testModulationOn) protocol_.Tune(0);
  protocol_.Reset();
  protocol_.Close();
}

ConnectResult UnitService::Connect(int quietMs) {
  CommandScope scope;
  ConnectResult r;
  // Starts as a failure, so the command still ends failed if the guarded block stops before
  // setting r.outcome.
  r.outcome = CommandOutcome::Failed(FailureKind::Error, "the connection failed");
  if (!Open().done()) {
    LinkOutcome none;
    none.result = LinkResult::NoDevice;
    // Any failed open is reported as NoDevice, whatever Open returned.
    r.outcome = OutcomeOf(none);
    return r;
  }
  Guard(kModule, "Connect", [&] {
    if (quietMs > 0) protocol_.AwaitQuiet(quietMs);
    LinkOutcome found = Probe();
    if (found.done()) {
      r.id = Identify();
      // found takes on the identification's result, so a failed identification decides the
      // outcome.
      found = r.id;
    }
    if (!found.done()) Release(false);
    r.outcome = OutcomeOf(found);
  });
  Close();
  r.outcome = scope.Finish(r.outcome);
  return r;
}

TransferResult UnitService::Transfer(
    const UnitIdentity& connected,
    const std::function<LinkOutcome(const Identification&)>& transfer) {
  TransferResult r;
  if (!Open().done()) {
    r.link.result = LinkResult::NoDevice;
    r.outcome = OutcomeOf(r.link);
    return r;
  }
  const Identification id = Identify();
  r.link = id;
  // An identification that is done but has no model, another model or another layout flag becomes
  // BadIdentification, and the transfer does not run.
  if (id.done() &&
      (!id.model || id.model != connected.model || id.oldLayout != connected.oldLayout))
    r.link.result = LinkResult::BadIdentification;
  if (r.link.done()) r.link = transfer(id);
  Close();
  r.outcome = OutcomeOf(r.link);
  return r;
}

ReadResult UnitService::ReadUnit(const UnitIdentity& connected, const TransferProgress& progress) {
  ReadResult r;
  // The assignment fills the TransferResult part, while the lambda fills lines, eeprom and store
  // directly.
  static_cast<TransferResult&>(r) = Transfer(connected, [&](const Identification& id) {
    r.lines = id.lines;
    return protocol_.Read(r.eeprom, r.store, id.oldLayout,
                          ProgressOf(progress, TransferKind::Read));
  });
  return r;
}

TransferResult UnitService::WriteUnit(const UnitIdentity& connected, const EEprom& eeprom,
                                      const Store& store, const TransferProgress& progress) {
  return Transfer(connected, [&](const Identification& id) {
    return protocol_.Write(eeprom, store, id.oldLayout, ProgressOf(progress, TransferKind::Write));
  });
}

TransferResult UnitService::VerifyUnit(const UnitIdentity& connected, const EEprom& eeprom,
                                       const Store& store, const TransferProgress& progress) {
  return Transfer(connected, [&](const Identification& id) {
    return protocol_.Verify(eeprom, store, id.oldLayout,
                            ProgressOf(progress, TransferKind::Verify));
  });
}

CommandOutcome UnitService::TuneUnit(int index) {
  CommandScope scope;
  LinkOutcome sent;
  sent.result = LinkResult::NoDevice;
  Guard(kModule, "TuneUnit", [&] {
    Open();
    sent = Tune(index);
    Close();
    // Only index 0 is followed by Release, which reopens the link and resets the unit.
    if (index == 0) Release(false);
  });
  return scope.Finish(sent.done() ? CommandOutcome::Done() : OutcomeOf(sent));
}

}  // namespace zu10
