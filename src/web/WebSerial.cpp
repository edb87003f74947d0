// The unit's chip over Web Serial: the page's serial object (web/serial.js)
// holds the port the user chose, keeps it drained into a buffer and tells
// when it was unplugged. Opening, writing, waiting for bytes and closing are
// awaits of its promises; bytes already received are taken without one.
#include <emscripten.h>

#include <cstdlib>

#include "web/WebPorts.h"

namespace zu10::web {

namespace {

// clang-format off
EM_JS(int, js_serial_present, (), {
  return Module.zu10Ports && Module.zu10Ports.serial && Module.zu10Ports.serial.present() ? 1 : 0;
});
// A port to talk through: the one held, or the one the user chooses now.
EM_ASYNC_JS(int, js_serial_choose, (), {
  try { return (await Module.zu10Ports.serial.choose()) ? 1 : 0; } catch (e) { return 0; }
});
// 0 opened, 1 no port, 2 the port did not open (held already, or refused).
EM_ASYNC_JS(int, js_serial_open, (), {
  try { return await Module.zu10Ports.serial.open(); } catch (e) { return 2; }
});
EM_ASYNC_JS(void, js_serial_close, (), {
  try { await Module.zu10Ports.serial.close(); } catch (e) {}
});
// Bytes received so far, up to size, moved into the buffer: how many.
EM_JS(int, js_serial_take, (uint8_t* buffer, int size), {
  const got = Module.zu10Ports.serial.take(size);
  HEAPU8.set(got, buffer);
  return got.length;
});
// Waits until count bytes are there, the port is lost, or ms have passed.
EM_ASYNC_JS(void, js_serial_wait, (int count, int ms), {
  try { await Module.zu10Ports.serial.wait(count, ms); } catch (e) {}
});
// How many bytes were written; -1 when the port failed.
EM_ASYNC_JS(int, js_serial_write, (const uint8_t* bytes, int size), {
  const chunk = HEAPU8.slice(bytes, bytes + size);
  try { return await Module.zu10Ports.serial.write(chunk); } catch (e) { return -1; }
});
EM_JS(int, js_serial_lost, (), {
  return Module.zu10Ports.serial.lost() ? 1 : 0;
});
EM_JS(int, js_serial_held, (), {
  return Module.zu10Ports.serial.held() ? 1 : 0;
});
// The port's place as the unit chooser shows it.
EM_JS(char*, js_serial_name, (), {
  const name = String(Module.zu10Ports.serial.name());
  const n = lengthBytesUTF8(name) + 1, p = _malloc(n);
  stringToUTF8(name, p, n);
  return p;
});
// clang-format on

class WebSerialDevice : public FtDevice {
 public:
  ~WebSerialDevice() override {
    // The link is closed by the core before it goes; a page that unloads
    // mid-command closes the port itself.
  }
  FT_STATUS OpenEx(const std::string&, uint32_t) override {
    // One port at a time: an open of the open port fails and leaves it alone.
    if (open_) return FT_DEVICE_NOT_OPENED;
    if (!js_serial_present()) return FT_DEVICE_NOT_FOUND;
    BeforeWait();
    switch (js_serial_open()) {
      case 0:
        open_ = true;
        return FT_OK;
      case 1:
        return FT_DEVICE_NOT_FOUND;
      default:
        return FT_DEVICE_NOT_OPENED;
    }
  }
  // The port is opened at 115200 8N1 without flow control: the only line the unit speaks.
  FT_STATUS SetBaudRate(uint32_t baud) override { return Usable(baud == 115200); }
  FT_STATUS SetDataCharacteristics(uint8_t, uint8_t, uint8_t) override { return Usable(true); }
  FT_STATUS SetFlowControl(uint16_t, uint8_t, uint8_t) override { return Usable(true); }
  FT_STATUS SetTimeouts(uint32_t readMs, uint32_t) override {
    readMs_ = readMs;
    return Usable(true);
  }
  FT_STATUS SetChars(uint8_t, uint8_t, uint8_t, uint8_t) override { return Usable(true); }
  FT_STATUS Write(const void* buffer, uint32_t count, uint32_t* written) override {
    *written = 0;
    if (const FT_STATUS s = Usable(true); s != FT_OK) return s;
    const int n = js_serial_write(static_cast<const uint8_t*>(buffer), static_cast<int>(count));
    if (n < 0) return FT_IO_ERROR;
    *written = static_cast<uint32_t>(n);
    return FT_OK;
  }
  FT_STATUS Read(void* buffer, uint32_t count, uint32_t* read) override {
    *read = 0;
    if (const FT_STATUS s = Usable(true); s != FT_OK) return s;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int got = js_serial_take(bytes, static_cast<int>(count));
    if (got < static_cast<int>(count)) {
      // Not all there yet: wait (the page stays live) up to the time-out.
      BeforeWait();
      js_serial_wait(static_cast<int>(count) - got, static_cast<int>(readMs_));
      got += js_serial_take(bytes + got, static_cast<int>(count) - got);
    }
    *read = static_cast<uint32_t>(got);
    if (got < static_cast<int>(count) && js_serial_lost()) return FT_IO_ERROR;
    return FT_OK;
  }
  FT_STATUS Close() override {
    if (!open_) return FT_INVALID_HANDLE;
    open_ = false;
    js_serial_close();
    return FT_OK;
  }
  uint64_t NowMs() override { return static_cast<uint64_t>(emscripten_get_now()); }

 private:
  // OK when the port is open and still there and the setting is one it takes.
  FT_STATUS Usable(bool takes) {
    if (!open_) return FT_INVALID_HANDLE;
    if (js_serial_lost()) return FT_IO_ERROR;
    return takes ? FT_OK : FT_INVALID_BAUD_RATE;
  }

  bool open_ = false;
  uint32_t readMs_ = 0;
};

}  // namespace

std::unique_ptr<FtDevice> MakeWebSerialDevice() {
  return std::make_unique<WebSerialDevice>();
}

LinkKind WebSerialLink() {
  LinkKind row;
  row.name = kWebSerialLinkName;
  row.forms = "webserial";
  row.help = "the unit's serial port chosen in the browser (Web Serial)";
  row.listOrder = 5;
  row.argument = LinkKind::Argument::None;
  row.available = [] { return js_serial_present() != 0; };
  row.open = [](const std::string&) { return MakeWebSerialDevice(); };
  // Connect asks for the unit's port: the browser's chooser when no port is held.
  row.list = [](const std::string& setting, const std::string&) {
    std::vector<UnitPort> units;
    if (!js_serial_present()) return units;
    BeforeWait();
    if (js_serial_choose()) {
      char* name = js_serial_name();
      units.push_back({setting, "", name ? name : ""});
      std::free(name);
    }
    return units;
  };
  row.explain = [](const std::string&, const std::string&) {
    std::vector<LinkFailure> failures;
    if (!js_serial_present())
      failures.push_back({kWebSerialLinkName, "this browser has no Web Serial",
                          "open the page in a browser that has it (Chrome, Edge)", false});
    else if (!js_serial_held())
      failures.push_back({kWebSerialLinkName, "no serial port was chosen",
                          "plug the unit in and choose its port when the browser asks", false});
    else
      failures.push_back({kWebSerialLinkName, "the chosen serial port could not be opened",
                          "close any other program or browser tab that uses it", true});
    return failures;
  };
  return row;
}

}  // namespace zu10::web
