// The zu10 program, unchanged, through each hardware link against emulated
// FT232R chips: ftdi (libftdi1 over the stand-in libusb under LD_PRELOAD),
// d2xx (the stand-in D2XX library), auto (either of them) and tty:auto (a
// serial port found by its product string in a small sysfs tree, served by
// the simulated unit on a pseudo-terminal).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "files/ConfigFile.h"
#include "files/Ini.h"
#include "files/TextFile.h"
#include "sim/PtyServer.h"

namespace zu10::test {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// How zu10 begins to tell that the link found no unit (the link follows).
const std::string kNotFound = "zu10: no unit found on the link ";

class UsbEmuProgram : public ::testing::Test {
 protected:
  // Runs the program with the environment settings given; the test's own
  // settings of the links are cleared first.
  Result Program(const std::string& environment, const std::string& args) {
    const std::string out = temp.Path("stdout"), err = temp.Path("stderr");
    const std::string command =
        "env -u ZU10_LINK -u ZU10_SIM_STATE -u ZU10_USB_EMU -u ZU10_USB_EMU_UNPLUG_AFTER "
        "-u ZU10_USB_EMU_LOCKS -u ZU10_D2XX_LIBRARY -u ZU10_TTY_ROOT -u LD_PRELOAD HOME='" +
        temp.Path("home") + "' " + environment + " '" ZU10_PROGRAM "' " + args + " >'" + out +
        "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWholeFile(out), ReadWholeFile(err)};
  }

  // The environment that reaches the chips through a link: "ftdi", "d2xx",
  // "auto" (the stand-in libusb, no D2XX library) or "auto-d2xx" (the
  // stand-in D2XX library). No link may find a serial port of this machine.
  std::string Through(const std::string& link, const std::string& chips) {
    fs::create_directories(temp.Path("empty"));
    std::string env = "ZU10_USB_EMU='" + chips + "' ZU10_TTY_ROOT='" + temp.Path("empty") + "' ";
    const std::string preload = "LD_PRELOAD='" ZU10_USB_EMU_LIBRARY "' ";
    const std::string d2xx = "ZU10_D2XX_LIBRARY='" ZU10_D2XX_STANDIN "' ";
    const std::string noD2xx = "ZU10_D2XX_LIBRARY='" + temp.Path("absent.so") + "' ";
    if (link == "ftdi") return env + preload + noD2xx + "ZU10_LINK=ftdi";
    if (link == "d2xx") return env + d2xx + "ZU10_LINK=d2xx";
    if (link == "auto") return env + preload + noD2xx + "ZU10_LINK=auto";
    return env + d2xx + "ZU10_LINK=auto";
  }

  std::string NewFile(const std::string& name) {
    const std::string path = temp.Path(name);
    EXPECT_EQ(Program("", "new -o '" + path + "'").status, 0);
    return path;
  }

  static ConfigContent Content(const std::string& path) {
    return ReadConfiguration(IniFile::Load(path));
  }

  // Write, verify, read back, tune and identify, each a run of its own; the
  // unit keeps its memories between runs where unitEnv says how.
  void RoundTrip(const std::string& env) {
    const std::string a = NewFile("a.VI10"), b = temp.Path("b.VI10");
    Result write = Program(env, "write '" + a + "'");
    ASSERT_EQ(write.status, 0) << write.err;
    Result verify = Program(env, "verify '" + a + "'");
    EXPECT_EQ(verify.status, 0) << verify.err;
    Result read = Program(env, "read -o '" + b + "'");
    ASSERT_EQ(read.status, 0) << read.err;
    ConfigContent written = Content(a), back = Content(b);
    // What a write sends: the main block before the persistent region, and the store.
    EXPECT_TRUE(std::equal(back.eeprom.begin(), back.eeprom.begin() + 448, written.eeprom.begin()));
    EXPECT_TRUE(std::equal(back.store.begin(), back.store.begin() + 3840, written.store.begin()));
    EXPECT_EQ(back.versionLines[0], "Lumacor-10 Version 1.25");
    for (const char* mode : {"512", "normal"}) {
      Result tune = Program(env, std::string("tune ") + mode);
      EXPECT_EQ(tune.status, 0) << mode << ": " << tune.err;
    }
    Result info = Program(env, "info");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("Lumacor-10 Version 1.25\n", 0), 0u) << info.out;
  }

  TempDir temp;
};

class UsbEmuLink : public UsbEmuProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(UsbEmuLink, WriteVerifyReadTuneAndIdentify) {
  RoundTrip(Through(GetParam(), "serial=A1,state=" + temp.Path("unit.state")));
}

// What goes wrong on a real bench: each case through the link under test.
TEST_P(UsbEmuLink, FaultsOfTheBench) {
  const std::string a = NewFile("a.VI10"), out = temp.Path("out.VI10");
  const std::string other = "product=FT232R USB UART,serial=X1";
  const bool d2xx = std::string(GetParam()).find("d2xx") != std::string::npos;
  const std::string noChip = "d2xx: no chip with the description \"DE10/5 USB UART\"";
  const std::string held = "d2xx: the unit's chip is held by another program";
  const struct {
    const char* what;
    std::string chips;
    std::string extra;
    std::string args;
    int status;
    std::string err;     // standard error begins with this
    std::string reason;  // and then tells why no unit was found (ftdi, d2xx)
    std::string d2xxReason;
  } cases[] = {
      {"no chip", "", "", "info", 4, kNotFound, "zu10: hint: ftdi: no FTDI chip is plugged in\n",
       noChip},
      {"only a chip of another product", other, "", "info", 4, kNotFound,
       "zu10: hint: ftdi: no FTDI chip with the description \"DE10/5 USB UART\"\n", noChip},
      {"two chips, the second the unit", other + ";serial=A1", "", "info", 0, "", "", ""},
      {"the chip held by another program", "serial=A1,held", "", "info", 4, kNotFound,
       "zu10: hint: ftdi: the unit's chip at usb 1:2 is held by another program or driver\n"
       "zu10: hint: close the program that uses it\n",
       held},
      {"a chip the user may not open", "serial=A1,no-access", "", "info", 4, kNotFound,
       "zu10: hint: ftdi: permission denied on the FTDI chip at usb 1:2\nzu10: hint: install the "
       "package's "
       "udev rule",
       held},
      {"unplugged mid-read", "serial=A1", "ZU10_USB_EMU_UNPLUG_AFTER=1500", "read -o '" + out + "'",
       1, "", "", ""},
      {"bad check value", "serial=A1,bad-check=main", "", "read -o '" + out + "'", 1,
       "zu10: the unit on the link ", "sent the EEprom block with a wrong check value\n",
       "sent the EEprom block with a wrong check value\n"},
      {"refused packet", "serial=A1,refuse-packet=3", "", "write '" + a + "'", 5,
       "zu10: the unit on the link ",
       " refused packet 3; it now holds an incomplete configuration: write it again\n",
       " refused packet 3; it now holds an incomplete configuration: write it again\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = Program(Through(GetParam(), c.chips) + " " + c.extra, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // A unit that was reached is named first.
    std::string err = r.err;
    if (err.rfind("zu10: unit: serial A1 on ", 0) == 0) err.erase(0, err.find('\n') + 1);
    EXPECT_EQ(err.rfind(c.err, 0), 0u) << r.err;
    const std::string& reason = d2xx ? c.d2xxReason : c.reason;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    if (c.status == 0) {
      EXPECT_EQ(r.out.rfind("Lumacor-10 Version ", 0), 0u) << r.out;
    }
    EXPECT_FALSE(fs::exists(out)) << "a failed read leaves no file";
  }
}

// The kernel's serial driver is bound to the chip (its port exists) before
// a run through the link and again after it, whether the run found the unit
// or failed: a program that holds the port keeps it, and tty:auto finds it.
TEST_P(UsbEmuLink, KernelDriverComesBackAfterTheRun) {
  if (std::string(GetParam()).find("d2xx") != std::string::npos) GTEST_SKIP() << "no libusb";
  const std::string driver = temp.Path("ttyUSB0-bound");
  const std::string out = temp.Path("out.VI10");
  const struct {
    const char* what;
    std::string extra;
    std::string args;
    int status;
  } cases[] = {
      {"info", "", "info", 0},
      {"read", "", "read -o '" + out + "'", 0},
      {"list", "", "list", 0},
      {"unit sends a wrong check value", ",bad-check=main", "read -o '" + out + "'", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(driver).put('\n');
    Result r = Program(Through(GetParam(), "serial=A1,kernel-driver=" + driver + c.extra), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(fs::exists(driver)) << "the kernel's driver was left detached";
  }
}

INSTANTIATE_TEST_SUITE_P(Links, UsbEmuLink, ::testing::Values("ftdi", "d2xx", "auto", "auto-d2xx"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

// Two units on the bench: the link opens the first unless it names one, and
// zu10 warns when it names none.
TEST_F(UsbEmuProgram, LinkNamesOneOfTwoUnits) {
  const std::string chips = "serial=A1;serial=B2,model=LC5";
  const struct {
    const char* link;
    const char* args;
    const char* model;  // what info's first line begins with; "" when nothing is found
  } cases[] = {{"ftdi", "info", "Lumacor-10 "},
               {"ftdi", "--link ftdi:serial=B2 info", "Lumacor-5 "},
               {"ftdi", "--link ftdi:serial=C3 info", ""},
               {"d2xx", "--link d2xx:serial=B2 info", "Lumacor-5 "},
               {"auto", "--link auto:serial=B2 info", "Lumacor-5 "}};
  for (const auto& c : cases) {
    Result r = Program(Through(c.link, chips), c.args);
    if (*c.model) {
      EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
      EXPECT_EQ(r.out.rfind(c.model, 0), 0u) << c.args << ": " << r.out;
      // Only a link that names no unit warns that it may open another.
      const std::string warning = std::string("zu10: warning: 2 units are connected (") + c.link +
                                  ":serial=A1, " + c.link + ":serial=B2); the link " + c.link +
                                  " opens the first it finds; name one with --link\n";
      // Each names the unit it used: its serial number and port.
      const std::string named = std::string("zu10: unit: serial ") +
                                (std::string(c.args) == "info" ? "A1" : "B2") + " on ";
      const std::string err = std::string(c.args) == "info" ? warning : "";
      EXPECT_EQ(r.err.rfind(err + named, 0), 0u) << c.args << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), std::string(c.args) == "info" ? 2 : 1)
          << r.err;
    } else {
      EXPECT_EQ(r.status, 4) << c.args;
      EXPECT_EQ(r.err,
                kNotFound + "ftdi:serial=C3\n" +
                    "zu10: hint: ftdi: no FTDI chip with the description \"DE10/5 USB UART\" "
                    "and serial number C3\n")
          << c.args;
    }
  }
}

// With several units on the bench and a link that names none, a write or a
// tuning command is refused before anything is sent, with the links that
// name each unit; a reading command goes on with the first unit that opens
// and names it, also when the first chip is held by another program.
TEST_F(UsbEmuProgram, SeveralUnitsAndALinkThatNamesNone) {
  const std::string a = NewFile("a.VI10");
  const std::string refused =
      "zu10: 2 units are connected and the link ftdi names none of them; refused before any "
      "transfer\nzu10: hint: --link ftdi:serial=A1 (serial A1 on usb 1:2)\nzu10: hint: --link "
      "ftdi:serial=B2 (serial B2 on usb 1:3)\n";
  const std::string held = "serial=A1,held;serial=B2";
  const struct {
    std::string chips, args;
    int status;
    std::string err;  // standard error ends with this
  } cases[] = {
      {"serial=A1;serial=B2", "write '" + a + "'", 2, refused},
      {"serial=A1;serial=B2", "tune 512", 2, refused},
      {held, "write '" + a + "'", 2, refused},
      {held, "info", 0, "zu10: unit: serial B2 on usb 1:3\n"},
      {held, "--link ftdi:serial=B2 write '" + a + "'", 0,
       "zu10: unit: serial B2 on usb 1:3\nzu10: the unit on the link ftdi:serial=B2 was written "
       "with " +
           a + " and verified\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args + " over " + c.chips);
    Result r = Program(Through("ftdi", c.chips), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    ASSERT_GE(r.err.size(), c.err.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err) << r.err;
  }
}

TEST_F(UsbEmuProgram, ListsEveryUnitOnTheBench) {
  const std::string chips =
      "serial=A1;product=FT232R USB UART,serial=X1;serial=B2,model=LC5,locked";
  Result list = Program(Through("ftdi", chips), "list");
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, "ftdi:serial=A1\tA1\tusb 1:2\nftdi:serial=B2\tB2\tusb 1:4\n");
  Result json = Program(Through("d2xx", chips), "list --json --identify");
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"link\": \"d2xx:serial=B2\",\n    \"serial\": \"B2\",\n    "
                          "\"port\": \"location 0x1004\",\n    \"model\": \"LC5\""),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\"EEprom Layout Version 2, Write Protect Link Fitted\"\n    ],\n    "
                          "\"layout\": \"current\",\n    \"writeLocked\": true"),
            std::string::npos)
      << json.out;
  Result none = Program(Through("ftdi", ""), "list");
  EXPECT_EQ(none.status, 4);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "zu10: no unit found\nzu10: hint: ftdi: no FTDI chip is plugged in\n");
}

// One run that talks to several units logs all of them to the log file that
// the window's setting "LogFile" names, not the first unit alone.
TEST_F(UsbEmuProgram, LogFileHoldsForEveryUnitOfOneRun) {
  const std::string chosen = temp.Path("chosen.dbg");
  const std::string dflt = temp.Path("home/.local/share/ZU10-Zez/Ovix.dbg");
  fs::create_directories(temp.Path("home/.config/ZU10-Zez"));
  std::ofstream(temp.Path("home/.config/ZU10-Zez/ZU10-Zez.conf"))
      << "[Settings]\nLogFile=" << chosen << "\n";
  Result list = Program(Through("d2xx", "serial=A1;serial=B2,model=LC5") + " ZU10_WIRE_TRACE=1",
                        "list --identify");
  ASSERT_EQ(list.status, 0) << list.err;
  ASSERT_NE(list.out.find("\tLC5\tlayout current"), std::string::npos) << list.out;
  EXPECT_FALSE(fs::exists(dflt));
  // Each unit was asked for its identification ("v", 0x76) once.
  const std::string log = ReadWholeFile(chosen);
  std::size_t asked = 0;
  for (std::size_t at = log.find("TX 76"); at != std::string::npos; at = log.find("TX 76", at + 1))
    ++asked;
  EXPECT_EQ(asked, 2u) << log;
}

// A real chip holds 256 bytes for the host (22 ms of the unit's answer);
// the program is held for a while, as a program on a busy computer is:
// right after it asks for the memories ("#"), or in the middle of their
// answer. The requests that the ftdi link keeps waiting at the host take the
// answer meanwhile; a pause longer than they cover loses bytes, and the
// failure says that the chip lost them.
TEST_F(UsbEmuProgram, PausedProgramLosesNoByteOnTheFtdiLink) {
  const std::string reference = temp.Path("reference.VI10"), out = temp.Path("out.VI10");
  ASSERT_EQ(Program(Through("ftdi", "serial=A1"), "read -o '" + reference + "'").status, 0);
  const std::string lost = "lost bytes that this computer did not take in time";
  const struct {
    const char* what;
    const char* pause;
    std::string args;
    int status;
    std::string err;  // standard error holds this; "" for only the unit's name
  } cases[] = {
      {"read, paused 200 ms", "pause-after=35:200", "read -o '" + out + "'", 0, ""},
      {"verify, paused 200 ms", "pause-after=35:200", "verify '" + reference + "'", 0, ""},
      // While no answer is awaited the chip's latency timer is long, so that
      // the waiting requests each take a whole packet: they hold a whole
      // answer, however long the pause.
      {"read, paused 1500 ms", "pause-after=35:1500", "read -o '" + out + "'", 0, ""},
      {"verify, paused 1500 ms", "pause-after=35:1500", "verify '" + reference + "'", 0, ""},
      // Held in the middle of the answer, while the chip's timer is short.
      {"read, paused 100 ms in the answer", "pause-in=600:100", "read -o '" + out + "'", 0, ""},
      {"read, paused 1500 ms in the answer", "pause-in=600:1500", "read -o '" + out + "'", 1, lost},
      {"verify, paused 1500 ms in the answer", "pause-in=600:1500", "verify '" + reference + "'", 1,
       lost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(out);
    Result r = Program(Through("ftdi", std::string("serial=A1,rx-buffer=256,") + c.pause), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty())
      EXPECT_EQ(r.err, "zu10: unit: serial A1 on usb 1:2\n");
    else
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    const bool read = c.args.rfind("read", 0) == 0;
    EXPECT_EQ(fs::exists(out), read && c.status == 0) << "a failed read leaves no file";
    if (read && c.status == 0 && fs::exists(out)) {
      EXPECT_EQ(Content(out).eeprom, Content(reference).eeprom);
      EXPECT_EQ(Content(out).store, Content(reference).store);
    }
  }
}

// Another program holding the chip, seen through the lock folder that
// programs on one computer share.
TEST_F(UsbEmuProgram, ChipHeldByAnotherRunningProgram) {
  fs::create_directories(temp.Path("locks"));
  const std::string locks = " ZU10_USB_EMU_LOCKS='" + temp.Path("locks") + "'";
  int fd = ::open(temp.Path("locks/A1.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  for (const char* link : {"ftdi", "d2xx"}) {
    Result held = Program(Through(link, "serial=A1") + locks, "info");
    EXPECT_EQ(held.status, 4) << link;
    EXPECT_EQ(held.err.rfind(kNotFound, 0), 0u) << link;
    EXPECT_NE(held.err.find("held by another program"), std::string::npos) << held.err;
  }
  ::close(fd);
  EXPECT_EQ(Program(Through("ftdi", "serial=A1") + locks, "info").status, 0);
}

// The chip's UART passed to a pseudo-terminal on which the simulated unit is served.
TEST_F(UsbEmuProgram, ChipPassesItsUartToASerialDevice) {
  PtyServer server(SimConfig{});
  std::string error;
  ASSERT_TRUE(server.Open(error)) << error;
  server.Start();
  RoundTrip(Through("ftdi", "serial=A1,uart=" + server.path()));
  server.Stop();
  server.Join();
  std::lock_guard<std::mutex> guard(server.lock());
  EXPECT_EQ(server.unit().tuning, '0');
}

// tty:auto in a small sysfs tree: two USB serial adapters, of which the
// second is the unit's; the first's device node is no serial port at all,
// so opening it would fail the test.
class UsbEmuTtyAuto : public UsbEmuProgram {
 protected:
  void Adapter(const std::string& tty, const std::string& product, const std::string& node) {
    const fs::path root = temp.Path("root");
    const fs::path usb = root / "sys/devices/pci0000:00/0000:00:14.0/usb1" / ("1-" + tty.substr(6));
    const fs::path port = usb / (usb.filename().string() + ":1.0") / tty;
    fs::create_directories(port / "tty" / tty);
    std::ofstream(usb / "product") << product << "\n";
    fs::create_directories(root / "sys/class/tty" / tty);
    fs::create_symlink(port, root / "sys/class/tty" / tty / "device");
    fs::create_directories(root / "dev");
    if (node.empty())
      std::ofstream(root / "dev" / tty) << "not a serial port\n";
    else
      fs::create_symlink(node, root / "dev" / tty);
  }
  std::string Env() { return "ZU10_LINK=tty:auto ZU10_TTY_ROOT='" + temp.Path("root") + "'"; }
};

TEST_F(UsbEmuTtyAuto, FindsTheUnitsPortAmongTwoAdapters) {
  PtyServer server(SimConfig{});
  std::string error;
  ASSERT_TRUE(server.Open(error)) << error;
  server.Start();
  Adapter("ttyUSB0", "FT232R USB UART", "");
  Adapter("ttyUSB1", "DE10/5 USB UART", server.path());
  RoundTrip(Env());
  server.Stop();
  server.Join();
}

TEST_F(UsbEmuTtyAuto, NoAdapterOfTheUnit) {
  const std::string why =
      kNotFound + "tty:auto\n" +
      "zu10: hint: tty:auto: no serial port whose USB product is \"DE10/5 USB UART\"\n";
  Adapter("ttyUSB0", "FT232R USB UART", "");
  Result none = Program(Env(), "info");
  EXPECT_EQ(none.status, 4);
  EXPECT_EQ(none.err, why);
  fs::remove_all(temp.Path("root"));
  fs::create_directories(temp.Path("root"));
  none = Program(Env(), "info");
  EXPECT_EQ(none.status, 4);
  EXPECT_EQ(none.err, why);
}

}  // namespace
}  // namespace zu10::test
