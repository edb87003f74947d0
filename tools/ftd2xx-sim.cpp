// ftd2xx.dll for Windows test runs: a stand-in for the chip vendor's D2XX
// library whose one device is the simulated unit, so that the d2xx link runs
// under Wine with no hardware. It exports the calls the d2xx link makes, with
// the vendor's names and its calling convention on 64-bit Windows.
// ZU10_D2XX_SIM holds the simulated unit's options ("model=LC5,layout=old",
// as after "sim:" in a link setting); ZU10_SIM_STATE keeps its memories
// between runs, as for the sim link.
#include <cstdlib>
#include <memory>
#include <string>

#include "link/FtDevice.h"

namespace {

using FT_HANDLE = void*;
using FT_STATUS = unsigned long;
using DWORD = unsigned long;

zu10::FtDevice* Device(FT_HANDLE h) { return static_cast<zu10::FtDevice*>(h); }

}  // namespace

#define ZU10_EXPORT extern "C" __declspec(dllexport)

ZU10_EXPORT FT_STATUS FT_OpenEx(void* arg, DWORD flags, FT_HANDLE* handle) {
  if (!arg || !handle) return zu10::FT_INVALID_PARAMETER;
  const char* options = std::getenv("ZU10_D2XX_SIM");
  auto device = zu10::MakeDevice(options && *options ? std::string("sim:") + options : "sim");
  const FT_STATUS s = device->OpenEx(static_cast<const char*>(arg), flags);
  if (s == zu10::FT_OK) *handle = device.release();
  return s;
}

ZU10_EXPORT FT_STATUS FT_Close(FT_HANDLE h) {
  if (!h) return zu10::FT_INVALID_HANDLE;
  std::unique_ptr<zu10::FtDevice> device(Device(h));
  return device->Close();
}

ZU10_EXPORT FT_STATUS FT_SetBaudRate(FT_HANDLE h, DWORD baud) {
  return h ? Device(h)->SetBaudRate(baud) : zu10::FT_INVALID_HANDLE;
}

ZU10_EXPORT FT_STATUS FT_SetDataCharacteristics(FT_HANDLE h, unsigned char wordLength,
                                                 unsigned char stopBits, unsigned char parity) {
  return h ? Device(h)->SetDataCharacteristics(wordLength, stopBits, parity)
           : zu10::FT_INVALID_HANDLE;
}

ZU10_EXPORT FT_STATUS FT_SetFlowControl(FT_HANDLE h, unsigned short flow, unsigned char xon,
                                         unsigned char xoff) {
  return h ? Device(h)->SetFlowControl(flow, xon, xoff) : zu10::FT_INVALID_HANDLE;
}

ZU10_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE h, DWORD readMs, DWORD writeMs) {
  return h ? Device(h)->SetTimeouts(readMs, writeMs) : zu10::FT_INVALID_HANDLE;
}

ZU10_EXPORT FT_STATUS FT_SetChars(FT_HANDLE h, unsigned char eventChar, unsigned char eventEnable,
                                   unsigned char errorChar, unsigned char errorEnable) {
  return h ? Device(h)->SetChars(eventChar, eventEnable, errorChar, errorEnable)
           : zu10::FT_INVALID_HANDLE;
}

ZU10_EXPORT FT_STATUS FT_Write(FT_HANDLE h, void* buffer, DWORD count, DWORD* written) {
  uint32_t done = 0;
  const FT_STATUS s = h ? Device(h)->Write(buffer, count, &done) : zu10::FT_INVALID_HANDLE;
  if (written) *written = done;
  return s;
}

ZU10_EXPORT FT_STATUS FT_Read(FT_HANDLE h, void* buffer, DWORD count, DWORD* read) {
  uint32_t done = 0;
  const FT_STATUS s = h ? Device(h)->Read(buffer, count, &done) : zu10::FT_INVALID_HANDLE;
  if (read) *read = done;
  return s;
}

// The simulated unit keeps no bytes from before an open: nothing to empty.
ZU10_EXPORT FT_STATUS FT_Purge(FT_HANDLE h, DWORD) {
  return h ? zu10::FT_OK : zu10::FT_INVALID_HANDLE;
}
