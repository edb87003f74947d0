// The backend selector, the serial-port lookup and one end-to-end run of the
// window's commands through the serial-port backend against the simulated
// unit on a pseudo-terminal.
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "EditorFixture.h"
#include "TempDir.h"
#include "link/Backends.h"
#include "sim/SimDevice.h"
#ifndef _WIN32
#include "sim/PtyServer.h"
#endif

namespace zu10::test {
namespace {
namespace fs = std::filesystem;

TEST(LinkBackends, LinkSettingPicksTheBackend) {
  struct Case {
    const char* spec;
    bool found;
  };
  for (const Case& c :
       {Case{"sim", true}, Case{"sim:model=LC5,layout=old", true}, Case{"sim:model=LC6", false},
        Case{"none", false}, Case{"tty:/nonexistent/ttyUSB9", false}, Case{"tty:", false},
        Case{"serial", false}}) {
    auto device = MakeDevice(c.spec);
    EXPECT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION) == FT_OK, c.found) << c.spec;
    EXPECT_EQ(dynamic_cast<SimDevice*>(device.get()) != nullptr, c.found) << c.spec;
  }
}

TEST(LinkBackends, SimulatedUnitOptionsReachTheUnit) {
  auto device = MakeDevice("sim:model=LC5,layout=old,locked");
  auto* sim = dynamic_cast<SimDevice*>(device.get());
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->unit().Identity()[0], "Lumacor-5 Version 1.14");
  EXPECT_TRUE(sim->unit().config.writeLocked);
}

TEST(LinkBackends, SimulatedUnitKeepsItsMemoriesInTheStateFile) {
  TempDir dir;
  const std::string state = dir.Path("unit.bin");
  {
    SimDevice first({}, state);
    ASSERT_EQ(first.OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
    first.unit().store[4095] = 0x5A;
    first.unit().persistent[63] = 0xA5;
    first.Close();
  }
  SimDevice second({}, state);
  EXPECT_EQ(second.unit().store[4095], 0);
  ASSERT_EQ(second.OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
  EXPECT_EQ(second.unit().store[4095], 0x5A);
  EXPECT_EQ(second.unit().persistent[63], 0xA5);
}

// On Windows the unit's COM port is the lowest-numbered one whose USB device
// reports the unit's product string.
TEST(LinkBackends, ComPortPickedByProductString) {
  const std::string unit = "DE10/5 USB UART";
  const std::vector<ComPortEntry> ports = {{"COM10", unit, "B"},
                                           {"COM1", "", ""},
                                           {"COM4", "FT232R USB UART", "C"},
                                           {"COM3", unit, "A"},
                                           {"LPT1", unit, "D"}};
  EXPECT_EQ(PickComPort(ports, unit), "COM3");
  EXPECT_EQ(PickComPort(ports, unit, "B"), "COM10");
  EXPECT_EQ(PickComPort(ports, unit, "C"), "");
  EXPECT_EQ(PickComPort(ports, "FT232R USB UART"), "COM4");
  EXPECT_EQ(PickComPort(ports, "Other"), "");
  EXPECT_EQ(PickComPort({{"com12", unit, ""}, {"COM9x", unit, ""}}, unit), "com12");
  EXPECT_EQ(PickComPort({}, unit), "");
}

#ifndef _WIN32
// The serial port is found by the product string of the USB device above it.
TEST(LinkBackends, SerialPortFoundByProductString) {
  TempDir dir;
  const fs::path sys = dir.dir() / "sys";
  auto usbDevice = [&](const std::string& bus, const std::string& tty, const std::string& product) {
    const fs::path device = sys / "devices" / bus;
    const fs::path port = device / (bus + ":1.0") / tty;
    fs::create_directories(port);
    std::ofstream(device / "product") << product << "\n";
    fs::create_directories(sys / "class" / "tty" / tty);
    fs::create_directory_symlink(port, sys / "class" / "tty" / tty / "device");
  };
  usbDevice("1-1", "ttyUSB0", "FT232R USB UART");
  usbDevice("1-2", "ttyUSB1", "DE10/5 USB UART");
  fs::create_directories(sys / "class" / "tty" / "ttyS0");
  EXPECT_EQ(FindTtyByProduct("DE10/5 USB UART", sys.string(), "/dev"), "/dev/ttyUSB1");
  EXPECT_EQ(FindTtyByProduct("FT232R USB UART", sys.string(), "/dev"), "/dev/ttyUSB0");
  EXPECT_EQ(FindTtyByProduct("Other", sys.string(), "/dev"), "");
  EXPECT_EQ(FindTtyByProduct("DE10/5 USB UART", (dir.dir() / "none").string(), "/dev"), "");
}

// The serial port's input is emptied once at open: bytes that reached the
// port before it are gone, a byte that comes after it is read even though a
// command was sent in between.
TEST(LinkBackends, SerialPortInputIsEmptiedAtOpenOnly) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string path = ::ptsname(master);
  // Held open, raw, so that the terminal keeps what is written to it.
  const int held = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  termios t{};
  ::tcgetattr(held, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(held, TCSANOW, &t);
  ASSERT_EQ(::write(master, "stale", 5), 5);
  pollfd arrived{held, POLLIN, 0};
  ASSERT_EQ(::poll(&arrived, 1, 10000), 1);  // the stale bytes wait at the port

  auto device = MakeDevice("tty:" + path);
  ASSERT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
  uint8_t byte = 0;
  uint32_t count = 9;
  ASSERT_EQ(device->SetTimeouts(100, 0), FT_OK);
  EXPECT_EQ(device->Read(&byte, 1, &count), FT_OK);
  EXPECT_EQ(count, 0u);

  ASSERT_EQ(::write(master, "s", 1), 1);
  const uint8_t probe = 0x14;
  uint32_t written = 0;
  ASSERT_EQ(device->Write(&probe, 1, &written), FT_OK);
  ASSERT_EQ(device->SetTimeouts(10000, 0), FT_OK);
  EXPECT_EQ(device->Read(&byte, 1, &count), FT_OK);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(byte, 's');
  device->Close();
  ::close(held);
  ::close(master);
}

// A port that hangs up (a USB serial port unplugged; here the far end of a
// pseudo-terminal closed, which hangs up its terminal the same way: poll
// reports POLLHUP and read answers 0 from then on) ends a waiting read at
// once with an error, not at its time-out with nothing read.
TEST(LinkBackends, SerialPortHangUpEndsTheRead) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string path = ::ptsname(master);
  auto device = MakeDevice("tty:" + path);
  ASSERT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), FT_OK);
  ::close(master);
  // A read that waited for its time-out would end with no error.
  ASSERT_EQ(device->SetTimeouts(15000, 0), FT_OK);
  uint8_t bytes[4] = {};
  uint32_t count = 9;
  EXPECT_EQ(device->Read(bytes, sizeof bytes, &count), FT_IO_ERROR);
  EXPECT_EQ(count, 0u);
  device->Close();
}

// The advice for a serial port the user may not open: the group of its
// device node when that group may open it, the udev rule when no group may
// (the kernel's own crw------- root root). The look-up runs in a child
// process as a user who owns neither node (nobody, when the test runs as root).
TEST(LinkBackends, SerialPortPermissionAdviceNamesAGroupThatCanOpenIt) {
  TempDir dir;
  const bool root = ::geteuid() == 0;
  const struct group* dialout = ::getgrnam("dialout");
  const gid_t shared = root ? (dialout ? dialout->gr_gid : 20) : ::getegid();
  const std::string team = ::getgrgid(shared) ? ::getgrgid(shared)->gr_name : "";
  ASSERT_FALSE(team.empty());
  ASSERT_NE(shared, 0u);
  struct Case {
    const char* name;
    mode_t mode;  // the owner's bits refuse the user; the group's may not
    gid_t group;
    bool groupHelps;
  } cases[] = {
      {"ttyGroupRw", root ? 0660u : 0060u, shared, true},
      {"ttyPrivate", root ? 0600u : 0000u, root ? 0u : shared, false},
      {"ttyGroupReadOnly", root ? 0640u : 0040u, shared, false},
  };
  ::chmod(dir.dir().c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Path(c.name);
    std::ofstream(path).put('x');
    ASSERT_EQ(::chown(path.c_str(), ::geteuid(), c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(2);
      const auto failures = ExplainTty(path, kUnitDescription, "");
      std::string text;
      for (const auto& f : failures) text += f.reason + "\n" + f.fix + "\n";
      const bool ok = ::write(pipeFds[1], text.data(), text.size()) == ssize_t(text.size());
      ::_exit(ok ? 0 : 3);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(text.find("permission denied on " + path), std::string::npos) << text;
    EXPECT_NE(text.find(kUdevFix), std::string::npos) << text;
    EXPECT_EQ(text.find("add your user to the group " + team) != std::string::npos, c.groupHelps)
        << text;
    EXPECT_EQ(text.find("the group root"), std::string::npos) << text;
  }
}

// Connect, Write, Verify and Read through the serial-port backend, in real time.
class LinkTty : public EditorFixture {
 protected:
  void SetUp() override {
    SimConfig config;
    config.baud = 0;  // as fast as the terminal goes
    server = std::make_unique<PtyServer>(config);
    std::string error;
    ASSERT_TRUE(server->Open(error)) << error;
    server->Start();
    EditorFixture::SetUp();
  }
  void TearDown() override {
    EditorFixture::TearDown();
    server->Stop();
    server->Join();
  }
  std::unique_ptr<FtDevice> NewDevice() override { return MakeDevice("tty:" + server->path()); }

  std::unique_ptr<PtyServer> server;
};

TEST_F(LinkTty, WriteVerifyAndReadThroughASerialPort) {
  w().cmdConnect_Click();
  ASSERT_TRUE(w().UnitConnected) << (dialogs.boxes.empty() ? "" : dialogs.boxes[0].text);
  w().txtRstMsg.setText("Over the serial port");
  w().cmdPut.click();
  w().cmdVerify.click();
  EXPECT_EQ(dialogs.texts(),
            std::vector<std::string>{"EEprom and Store contents verified correctly"});
  {
    std::lock_guard<std::mutex> guard(server->lock());
    const SimUnit& unit = server->unit();
    EXPECT_TRUE(
        std::equal(unit.eeprom.begin(), unit.eeprom.begin() + 448, w().EEpromImage.begin()));
    EXPECT_TRUE(std::equal(unit.store.begin(), unit.store.begin() + 3840, w().StoreImage.begin()));
  }
  w().txtRstMsg.setText("Changed in the window");
  dialogs.answers = {Answer::Discard};  // Read asks before it replaces the change
  w().cmdGet.click();
  EXPECT_EQ(w().txtRstMsg.text(), "Over the serial port");
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_TRUE(w().UnitConnected);
}
#endif  // _WIN32

}  // namespace
}  // namespace zu10::test
