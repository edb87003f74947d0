/*
 * Supplies a device that never finds the unit, and the "none" link whose every open hands one out.
 * Its OpenEx always answers FT_DEVICE_NOT_FOUND and every other call FT_INVALID_HANDLE, so the USB
 * UART module's open fails at its first step.
 */
#include "link/Backends.h"
#include "link/FtDevice.h"

namespace zu10 {

namespace {
class AbsentDevice : public FtDevice {
 public:
  FT_STATUS OpenEx(const std::string&, uint32_t) override { return FT_DEVICE_NOT_FOUND; }
  FT_STATUS SetBaudRate(uint32_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetDataCharacteristics(uint8_t, uint8_t, uint8_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetFlowControl(uint16_t, uint8_t, uint8_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetTimeouts(uint32_t, uint32_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS SetChars(uint8_t, uint8_t, uint8_t, uint8_t) override { return FT_INVALID_HANDLE; }
  FT_STATUS Write(const void*, uint32_t, uint32_t*) override { return FT_INVALID_HANDLE; }
  // The count is zeroed so a caller that checks only the count still sees that nothing came.
  FT_STATUS Read(void*, uint32_t, uint32_t* read) override {
    if (read) *read = 0;
    return FT_INVALID_HANDLE;
  }
  FT_STATUS Close() override { return FT_INVALID_HANDLE; }
  uint64_t NowMs() override { return SteadyNowMs(); }
};

constexpr char kNoUnitName[] = "none";
}  // namespace

std::unique_ptr<FtDevice> MakeAbsentDevice() {
  return std::make_unique<AbsentDevice>();
}

// Having no autoOrder, this row is not among those the auto link walks.
LinkKind NoUnitLink() {
  return {.name = kNoUnitName,
          .forms = "none",
          .help = "no unit: every open finds no device",
          .listOrder = 60,
          .available = [] { return true; },
          .open = [](const std::string&) { return MakeAbsentDevice(); }};
}

// The setting text that chooses this row.
std::string NoUnitLinkSetting() {
  return kNoUnitName;
}

}  // namespace zu10
