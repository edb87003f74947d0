/*
 * Implements the FtDevice interface over a SimUnit, on a virtual clock kept in microseconds in
 * nowUs_. OpenEx loads the state file and drops any unit output left from before. Write moves the
 * clock one byte time per byte and hands each byte to the unit. Read takes answers that are ready
 * by the read time-out, or else jumps the clock to the deadline. The set-up calls only log
 * themselves in calls and can be made to fail by name through failCall. Close saves the memories,
 * and RegisterSimLinks adds the "sim" row whose open builds a SimDevice from parsed options.
 */
#include "sim/SimDevice.h"

#include <algorithm>
#include <iostream>

#include "link/Backends.h"
#include "link/LinkTable.h"
#include "ports/SystemText.h"
#include "sim/SimOptions.h"

namespace zu10 {

// onStateProblem starts out writing to standard error; a caller may replace it, or empty it to
// stay silent, since TellStateProblem skips an empty handler.
SimDevice::SimDevice(SimConfig config, std::string statePath)
    : onStateProblem(
          [](const std::string& problem) { std::cerr << "simulated unit: " << problem << '\n'; }),
      unit_(std::move(config)),
      statePath_(std::move(statePath)) {}

void SimDevice::TellStateProblem(const std::string& problem) {
  // The link opens and closes for every step: one word about the file is enough.
  if (stateProblemTold_ || !onStateProblem) return;
  // The flag is set before the handler runs and is never cleared, so only the first problem in the
  // device's life is told.
  stateProblemTold_ = true;
  onStateProblem(problem);
}

SimDevice::~SimDevice() {
  // Closing here saves the memories even when the owner never called Close; the status is dropped.
  if (open_) Close();
}

FT_STATUS SimDevice::Setup(const std::string& call) {
  // Logged before the open check, so calls made on a closed device still show in calls.
  calls.push_back(call);
  if (!open_) return FT_INVALID_HANDLE;
  // The name is the text before '(': with failCall "SetBaudRate", SetBaudRate(9600) answers
  // FT_IO_ERROR.
  const std::string name = call.substr(0, call.find('('));
  return name == failCall ? FT_IO_ERROR : FT_OK;
}

FT_STATUS SimDevice::OpenEx(const std::string& description, uint32_t flags) {
  calls.push_back("OpenEx(" + description + "," + std::to_string(flags) + ")");
  // An unplugged device, or a wrong description or open mode, looks like no device at all.
  if (!plugged || description != kUnitDescription || flags != FT_OPEN_BY_DESCRIPTION)
    return FT_DEVICE_NOT_FOUND;
  // A second open, or an injected OpenEx failure, is told apart from "not found".
  if (open_ || failCall == "OpenEx") return FT_DEVICE_NOT_OPENED;
  open_ = true;
  std::string problem;
  // LoadMemories answers false with an empty problem when the file is missing, so a first run with
  // a new state path is silent and the memories stay as they were.
  if (!statePath_.empty() && !unit_.LoadMemories(statePath_, &problem) && !problem.empty())
    TellStateProblem(problem);
  // The chip's input is emptied here, once at open, as every backend does:
  // whatever the unit sent before this open is not an answer. It is never
  // emptied before a command; an answer is whatever arrives next.
  unit_.DropOutput(nowUs_);
  return FT_OK;
}

FT_STATUS SimDevice::SetBaudRate(uint32_t baud) {
  return Setup("SetBaudRate(" + std::to_string(baud) + ")");
}

FT_STATUS SimDevice::SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) {
  return Setup("SetDataCharacteristics(" + std::to_string(w) + "," + std::to_string(s) + "," +
               std::to_string(p) + ")");
}

FT_STATUS SimDevice::SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff) {
  return Setup("SetFlowControl(" + std::to_string(flow) + "," + std::to_string(xon) + "," +
               std::to_string(xoff) + ")");
}

FT_STATUS SimDevice::SetTimeouts(uint32_t readMs, uint32_t writeMs) {
  FT_STATUS s =
      Setup("SetTimeouts(" + std::to_string(readMs) + "," + std::to_string(writeMs) + ")");
  // Only a successful call changes the read time-out; the write time-out is kept nowhere, because
  // writes never wait.
  if (s == FT_OK) readTimeoutMs_ = readMs;
  return s;
}

FT_STATUS SimDevice::SetChars(uint8_t ev, uint8_t evOn, uint8_t er, uint8_t erOn) {
  return Setup("SetChars(" + std::to_string(ev) + "," + std::to_string(evOn) + "," +
               std::to_string(er) + "," + std::to_string(erOn) + ")");
}

FT_STATUS SimDevice::Write(const void* buffer, uint32_t count, uint32_t* written) {
  if (written) *written = 0;
  if (!open_) return FT_INVALID_HANDLE;
  if (!plugged) return FT_IO_ERROR;
  const auto* p = static_cast<const uint8_t*>(buffer);
  for (uint32_t i = 0; i < count; ++i) {
    // At 115200 baud ByteUs is 87, so a 3-byte write moves the clock 261 us, and the unit sees
    // each byte at its own arrival time.
    nowUs_ += unit_.ByteUs();
    unit_.Receive(p[i], nowUs_);
  }
  if (written) *written = count;
  return FT_OK;
}

FT_STATUS SimDevice::Read(void* buffer, uint32_t count, uint32_t* read) {
  if (read) *read = 0;
  if (!open_) return FT_INVALID_HANDLE;
  if (!plugged) return FT_IO_ERROR;
  auto* p = static_cast<uint8_t*>(buffer);
  // With a time-out of 0 the deadline is now, so only bytes that are already ready are read.
  const uint64_t deadline = nowUs_ + uint64_t{readTimeoutMs_} * 1000;
  uint32_t done = 0;
  while (done < count) {
    auto next = unit_.Peek();
    // A byte that is not ready by the deadline stays queued for the next read; a short count with
    // FT_OK is how a time-out shows.
    if (!next || next->readyUs > deadline) {
      nowUs_ = deadline;  // the whole time-out passes, on the virtual clock only
      break;
    }
    // Even an unpaced unit's bytes take a moment, so the clock always moves.
    nowUs_ = std::max(nowUs_ + 1, next->readyUs);
    p[done++] = next->byte;
    unit_.Pop();
  }
  if (read) *read = done;
  // The flag is only set here; TakeOverrun reads it and clears it.
  if (chipOverrun && done < count) overrunTold_ = true;
  return FT_OK;
}

FT_STATUS SimDevice::Close() {
  calls.push_back("Close()");
  // Close is logged even when the device is not open.
  if (!open_) return FT_INVALID_HANDLE;
  open_ = false;
  std::string problem;
  // Without a state path there is nothing to save; a failed save still leaves the device closed.
  if (statePath_.empty() || unit_.SaveMemories(statePath_, &problem)) return FT_OK;
  TellStateProblem(problem);
  return FT_IO_ERROR;
}

namespace {
constexpr char kSimName[] = "sim";

std::string CheckSimOptions(const std::string& list) {
  // Parses into a scratch SimOptions only to get the message; the answer is empty when the list is
  // good.
  SimOptions options;
  std::string error;
  return ParseSimOptions(list, options, error) ? std::string() : error;
}

std::unique_ptr<FtDevice> OpenSim(const std::string& list) {
  SimOptions options;
  // Set before parsing, so a state= item in the list overrides the environment value.
  options.statePath = EnvironmentValue("ZU10_SIM_STATE");
  std::string error;
  // A list that does not parse opens the absent device; CheckSimOptions gives the message.
  if (!ParseSimOptions(list, options, error)) return MakeAbsentDevice();
  return std::make_unique<SimDevice>(options.config, options.statePath);
}
}  // namespace

void RegisterSimLinks() {
  AddLink({.name = kSimName,
           .forms = "sim, sim:OPTIONS",
           .help = "a simulated unit inside the program (options: model=LC5, ...)",
           .listOrder = 20,
           .argument = LinkKind::Argument::Optional,
           .available = [] { return true; },
           .open = OpenSim,
           .check = CheckSimOptions,
           .list = [](const std::string& setting, const std::string&) -> std::vector<UnitPort> {
             // The only port offered is the setting itself.
             return {{setting, "", "simulated unit"}};
           }});
}

std::string SimLinkSetting() {
  return kSimName;
}

}  // namespace zu10
