// Several units on one bench: every link lists the units it can see, and a
// link setting can name one of them by its chip's serial number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "link/Backends.h"
#include "link/FtDevice.h"
#include "link/LinkTable.h"

namespace zu10::test {
namespace {

namespace fs = std::filesystem;

// The stand-in D2XX library over three chips: two units and a chip of
// another product; a sysfs tree with the serial port of unit A1 (the same
// chip, seen by the kernel's driver) and of a third unit T9.
class UsbEmuUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("ZU10_D2XX_LIBRARY", ZU10_D2XX_STANDIN, 1);
    ::setenv("ZU10_USB_EMU", "serial=A1;serial=B2,model=LC5;product=Other,serial=C3", 1);
    ::setenv("ZU10_TTY_ROOT", temp.Path("root").c_str(), 1);
    Port("ttyUSB1", "DE10/5 USB UART", "A1");
    Port("ttyUSB2", "DE10/5 USB UART", "T9");
    Port("ttyUSB3", "FT232R USB UART", "X1");
  }
  void TearDown() override {
    ::unsetenv("ZU10_USB_EMU");
    ::unsetenv("ZU10_TTY_ROOT");
  }
  void Port(const std::string& tty, const std::string& product, const std::string& serial) {
    const fs::path usb = temp.dir() / "root/sys/devices/usb1" / tty;
    const fs::path port = usb / "1.0" / tty;
    fs::create_directories(port);
    std::ofstream(usb / "product") << product << "\n";
    std::ofstream(usb / "serial") << serial << "\n";
    fs::create_directories(temp.dir() / "root/sys/class/tty" / tty);
    fs::create_symlink(port, temp.dir() / "root/sys/class/tty" / tty / "device");
  }
  static std::vector<std::string> Links(const std::vector<UnitPort>& units) {
    std::vector<std::string> links;
    for (const UnitPort& u : units) links.push_back(u.link + " " + u.serial + " " + u.port);
    return links;
  }
  TempDir temp;
};

TEST_F(UsbEmuUnits, EachLinkListsTheUnitsItSees) {
  ASSERT_TRUE(D2xxLibraryPresent());
  const std::string dev = temp.Path("root/dev/");
  EXPECT_EQ(Links(ListUnits("d2xx")),
            (std::vector<std::string>{"d2xx:serial=A1 A1 location 0x1002",
                                      "d2xx:serial=B2 B2 location 0x1003"}));
  EXPECT_EQ(Links(ListUnits("tty:auto")),
            (std::vector<std::string>{"tty:" + dev + "ttyUSB1 A1 " + dev + "ttyUSB1",
                                      "tty:" + dev + "ttyUSB2 T9 " + dev + "ttyUSB2"}));
  // auto: the kernel's serial ports first; A1 through the vendor library is
  // the same chip as the first port, and is not listed again.
  std::vector<std::string> all = Links(ListUnits("auto"));
  EXPECT_EQ(all, (std::vector<std::string>{"tty:" + dev + "ttyUSB1 A1 " + dev + "ttyUSB1",
                                           "tty:" + dev + "ttyUSB2 T9 " + dev + "ttyUSB2",
                                           "d2xx:serial=B2 B2 location 0x1003"}));
  EXPECT_EQ(Links(ListUnits("auto:serial=B2")),
            (std::vector<std::string>{"d2xx:serial=B2 B2 location 0x1003"}));
}

TEST_F(UsbEmuUnits, LinkSettingNamesOneUnit) {
  const struct {
    const char* link;
    FT_STATUS open;
  } cases[] = {{"d2xx:serial=B2", FT_OK},          {"d2xx:serial=C3", FT_DEVICE_NOT_FOUND},
               {"d2xx:serial=Z9", FT_DEVICE_NOT_FOUND}, {"auto:serial=A1", FT_OK},
               {"d2xx:serial=", FT_DEVICE_NOT_FOUND},   {"d2xx:B2", FT_DEVICE_NOT_FOUND}};
  for (const auto& c : cases) {
    auto device = MakeDevice(c.link);
    EXPECT_EQ(device->OpenEx(kUnitDescription, FT_OPEN_BY_DESCRIPTION), c.open) << c.link;
    device->Close();
  }
  std::string base, serial;
  EXPECT_TRUE(SplitLinkSerial("ftdi:serial=B2", base, serial));
  EXPECT_EQ(base + " " + serial, "ftdi B2");
  EXPECT_TRUE(SplitLinkSerial("tty:/dev/ttyUSB1", base, serial));
  EXPECT_EQ(base + " " + serial, "tty:/dev/ttyUSB1 ");
  EXPECT_FALSE(SplitLinkSerial("auto:B2", base, serial));
}

}  // namespace
}  // namespace zu10::test
