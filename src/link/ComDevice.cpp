// The unit's chip as a Windows COM port (the chip vendor's virtual COM port
// driver), through the Win32 serial API: the Windows twin of TtyDevice.cpp,
// with the same set-up and the same time-out rules. "tty:COM3" opens a port
// by name; "tty:auto" finds the port whose USB device reports the unit's
// description as its product string.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "link/Backends.h"

#ifdef _WIN32
// clang-format off
#include <windows.h>
// initguid.h before the device headers, so that the keys used here are defined.
#include <initguid.h>
#include <devguid.h>
#include <devpkey.h>
#include <setupapi.h>
#include <cfgmgr32.h>
// clang-format on

#include "ports/SystemText.h"
#endif

namespace zu10 {

namespace {
// The number of "COM12"; 0 for a name of another form.
unsigned ComNumber(const std::string& name) {
  if (name.size() < 4 || name.size() > 7) return 0;
  std::string prefix = name.substr(0, 3);
  std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (prefix != "COM") return 0;
  unsigned n = 0;
  for (char c : name.substr(3)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return n;
}
}  // namespace

std::string PickComPort(const std::vector<ComPortEntry>& ports, const std::string& product,
                        const std::string& serial) {
  const ComPortEntry* best = nullptr;
  for (const ComPortEntry& p : ports) {
    if (p.product != product || ComNumber(p.port) == 0) continue;
    if (!serial.empty() && p.serial != serial) continue;
    if (!best || ComNumber(p.port) < ComNumber(best->port)) best = &p;
  }
  return best ? best->port : "";
}

#ifdef _WIN32

namespace {

// A device property of text as UTF-8; empty when the device has none.
std::string DeviceText(HDEVINFO set, SP_DEVINFO_DATA& device, const DEVPROPKEY& key) {
  DEVPROPTYPE type = 0;
  DWORD size = 0;
  ::SetupDiGetDevicePropertyW(set, &device, &key, &type, nullptr, 0, &size, 0);
  if (size < sizeof(wchar_t)) return "";
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!::SetupDiGetDevicePropertyW(set, &device, &key, &type, reinterpret_cast<BYTE*>(text.data()),
                                   size, nullptr, 0) ||
      type != DEVPROP_TYPE_STRING)
    return "";
  text.resize(::wcsnlen(text.c_str(), text.size()));
  return Utf8FromWide(text);
}

// The same property of a device's parent (the USB device above a port that a
// bus driver of its own enumerates).
std::string ParentText(DEVINST child, const DEVPROPKEY& key) {
  DEVINST parent = 0;
  if (::CM_Get_Parent(&parent, child, 0) != CR_SUCCESS) return "";
  DEVPROPTYPE type = 0;
  ULONG size = 0;
  ::CM_Get_DevNode_PropertyW(parent, &key, &type, nullptr, &size, 0);
  if (size < sizeof(wchar_t)) return "";
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (::CM_Get_DevNode_PropertyW(parent, &key, &type, reinterpret_cast<BYTE*>(text.data()), &size,
                                 0) != CR_SUCCESS ||
      type != DEVPROP_TYPE_STRING)
    return "";
  text.resize(::wcsnlen(text.c_str(), text.size()));
  return Utf8FromWide(text);
}

// The serial number of the USB device above a port: the last part of its
// instance ID (USB\VID_0403&PID_6001\A12345), which Windows makes up
// (with '&' in it) for a chip that has none.
std::string ParentSerial(DEVINST child) {
  DEVINST parent = 0;
  wchar_t id[MAX_DEVICE_ID_LEN + 1] = {0};
  if (::CM_Get_Parent(&parent, child, 0) != CR_SUCCESS ||
      ::CM_Get_Device_IDW(parent, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS)
    return "";
  std::wstring text(id);
  if (text.rfind(L"USB\\", 0) != 0) return "";
  std::wstring last = text.substr(text.find_last_of(L'\\') + 1);
  if (last.find(L'&') != std::wstring::npos) return "";
  return Utf8FromWide(last);
}

// The "PortName" under the device's hardware key ("COM3").
std::string PortNameOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
  HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
  if (key == INVALID_HANDLE_VALUE) return "";
  wchar_t name[64] = {0};
  DWORD size = sizeof name - sizeof(wchar_t), type = 0;
  LONG r =
      ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  ::RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return "";
  return Utf8FromWide(name);
}

}  // namespace

std::vector<ComPortEntry> PresentComPorts() {
  std::vector<ComPortEntry> ports;
  HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return ports;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    std::string port = PortNameOf(set, device);
    if (port.empty()) continue;
    std::string product = DeviceText(set, device, DEVPKEY_Device_BusReportedDeviceDesc);
    if (product.empty()) product = ParentText(device.DevInst, DEVPKEY_Device_BusReportedDeviceDesc);
    ports.push_back({port, product, ParentSerial(device.DevInst)});
  }
  ::SetupDiDestroyDeviceInfoList(set);
  return ports;
}

namespace {

// The port's name for CreateFileW: the device namespace reaches every port,
// COM10 and above too.
std::wstring DeviceName(const std::string& port) {
  return WideFromUtf8(port.rfind("\\\\.\\", 0) == 0 ? port : "\\\\.\\" + port);
}

bool BaudSupported(uint32_t baud) {
  static const uint32_t kRates[] = {9600, 19200, 38400, 57600, 115200, 230400};
  return std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
}

class ComDevice : public FtDevice {
 public:
  ComDevice(std::string port, std::string serial)
      : port_(std::move(port)), serial_(std::move(serial)) {}
  ~ComDevice() override { Close(); }

  FT_STATUS OpenEx(const std::string& description, uint32_t) override {
    if (handle_ != INVALID_HANDLE_VALUE) return FT_DEVICE_NOT_OPENED;
    std::string port =
        port_ == "auto" ? PickComPort(PresentComPorts(), description, serial_) : port_;
    if (port.empty()) return FT_DEVICE_NOT_FOUND;
    HANDLE h = ::CreateFileW(DeviceName(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FT_DEVICE_NOT_FOUND;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(h, &dcb)) {
      ::CloseHandle(h);
      return FT_DEVICE_NOT_FOUND;
    }
    // Raw bytes both ways: no flow control, no character replaced or dropped.
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    // A port that cannot be put in raw mode would alter or hold back bytes.
    if (!::SetCommState(h, &dcb)) {
      ::CloseHandle(h);
      return FT_IO_ERROR;
    }
    handle_ = h;
    SetTimeouts(0, 0);
    // Whatever the port held from before this open is not an answer.
    ::PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    return FT_OK;
  }

  FT_STATUS SetBaudRate(uint32_t baud) override {
    if (!BaudSupported(baud)) return FT_INVALID_BAUD_RATE;
    return Modify([&](DCB& d) { d.BaudRate = baud; });
  }

  FT_STATUS SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity) override {
    if (wordLength < 5 || wordLength > 8 || (stopBits != 0 && stopBits != 2) || parity > 2)
      return FT_INVALID_PARAMETER;
    return Modify([&](DCB& d) {
      d.ByteSize = wordLength;
      d.StopBits = stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
      d.Parity = parity == 1 ? ODDPARITY : parity == 2 ? EVENPARITY : NOPARITY;
      d.fParity = parity != 0;
    });
  }

  FT_STATUS SetFlowControl(uint16_t flow, uint8_t xon, uint8_t xoff) override {
    return Modify([&](DCB& d) {
      d.fOutxCtsFlow = flow == 0x0100;
      d.fRtsControl = flow == 0x0100 ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
      d.fOutX = d.fInX = flow == 0x0400;
      if (flow == 0x0400) {
        d.XonChar = static_cast<char>(xon);
        d.XoffChar = static_cast<char>(xoff);
      }
    });
  }

  // A read waits up to readMs for all its bytes, as FT_Read does; a read
  // time-out of 0 takes what has come and does not wait. Writes wait until
  // the driver has taken every byte.
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t) override {
    if (handle_ == INVALID_HANDLE_VALUE) return FT_INVALID_HANDLE;
    COMMTIMEOUTS t{};
    if (readMs == 0) {
      t.ReadIntervalTimeout = MAXDWORD;
    } else {
      t.ReadTotalTimeoutConstant = readMs;
    }
    return ::SetCommTimeouts(handle_, &t) ? FT_OK : FT_IO_ERROR;
  }

  // The event character only shortens the chip's latency; a serial port
  // delivers every byte as it comes.
  FT_STATUS SetChars(uint8_t, uint8_t, uint8_t, uint8_t) override {
    return handle_ == INVALID_HANDLE_VALUE ? FT_INVALID_HANDLE : FT_OK;
  }

  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override {
    if (written) *written = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return FT_INVALID_HANDLE;
    const auto* p = static_cast<const uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      DWORD n = 0;
      if (!::WriteFile(handle_, p + done, count - done, &n, nullptr) || n == 0) {
        if (written) *written = done;
        return FT_IO_ERROR;
      }
      done += n;
    }
    if (written) *written = done;
    return FT_OK;
  }

  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    if (read) *read = 0;
    if (handle_ == INVALID_HANDLE_VALUE) return FT_INVALID_HANDLE;
    DWORD n = 0;
    if (!::ReadFile(handle_, buffer, count, &n, nullptr)) {
      if (read) *read = n;
      return n ? FT_OK : FT_IO_ERROR;
    }
    if (read) *read = n;
    return FT_OK;
  }

  FT_STATUS Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return FT_INVALID_HANDLE;
    ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return FT_OK;
  }

  uint64_t NowMs() override { return SteadyNowMs(); }

 private:
  template <class F>
  FT_STATUS Modify(F&& change) {
    if (handle_ == INVALID_HANDLE_VALUE) return FT_INVALID_HANDLE;
    DCB d{};
    d.DCBlength = sizeof d;
    if (!::GetCommState(handle_, &d)) return FT_IO_ERROR;
    change(d);
    return ::SetCommState(handle_, &d) ? FT_OK : FT_IO_ERROR;
  }

  std::string port_;
  std::string serial_;  // with "auto": only the port of this chip
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::vector<UnitPort> ListTtyUnits(const std::string& description) {
  std::vector<ComPortEntry> ports = PresentComPorts();
  std::sort(ports.begin(), ports.end(), [](const ComPortEntry& a, const ComPortEntry& b) {
    return ComNumber(a.port) < ComNumber(b.port);
  });
  std::vector<UnitPort> units;
  for (const ComPortEntry& p : ports)
    if (p.product == description && ComNumber(p.port) != 0)
      units.push_back({std::string(kTtyLinkName) + ":" + p.port, p.serial, p.port});
  return units;
}

std::vector<LinkFailure> ExplainTty(const std::string& path, const std::string& description,
                                    const std::string& serial) {
  const std::string link = std::string(kTtyLinkName) + ":" + path;
  std::string port = path;
  if (path == "auto") {
    port = PickComPort(PresentComPorts(), description, serial);
    if (port.empty())
      return {{link, "no COM port whose USB product is \"" + description + "\"" +
                         (serial.empty() ? "" : " and serial number " + serial),
               ""}};
  }
  HANDLE h = ::CreateFileW(DeviceName(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    ::CloseHandle(h);
    return {};
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
    return {{link, port + " is held by another program", "close the program that uses it"}};
  return {{link, port + " cannot be opened (no such port)", ""}};
}

std::unique_ptr<FtDevice> MakeTtyDevice(const std::string& path, const std::string& serial) {
  return std::make_unique<ComDevice>(path, serial);
}

#endif  // _WIN32

}  // namespace zu10
