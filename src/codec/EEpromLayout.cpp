#include "codec/EEpromLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "codec/Tables.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

constexpr const char* kModule = "frmMain";

// Fixed contents of the image.
constexpr int kFirstFill = 0;
constexpr int kOldFillEnd = 511;      // old layout: 0 to 511 cleared to 0
constexpr int kCurrentFillEnd = 447;  // current layout: 0 to 447 set to 255
constexpr int kMarkerAt = 440;
constexpr uint8_t kConstants[4] = {9, 6, 21, 4};  // bytes 2 to 5
constexpr int kConstantsAt = 2;
constexpr int32_t kPocsInvBit = 4096;
constexpr int32_t kBtyEnableBit = 1024;
constexpr int32_t kInSrvEnableBit = 2048;
constexpr int32_t kOldTempCal = 20382;

// Unit-wide fields.
constexpr int kOptionsWord = 0;
constexpr int kBtyChkTimeByte = 6;
constexpr int kBtyFailCntByte = 7;
constexpr int kBtyLvlWord = 8;
constexpr int kBtyRepTimeLong = 90;
constexpr int kSrvRepTimeLong = 94;
constexpr int kDupCntByte = 118;
constexpr int kDupRepTimeLong = 119;
constexpr int kDlyTimeLong[2] = {133, 137};  // zone indices 7 and 8
constexpr int kDlyTimeZone[2] = {7, 8};
constexpr int kOldTempChkByte = 437;
constexpr int kOldTempCalWord = 438;
constexpr int kNewTempChkByte = 448;
constexpr int kNewTempCalWord = 449;

// The eight flag words, in the order they are written and read.
constexpr int kFlagWords[8] = {141, 143, 433, 435, 429, 431, 425, 427};
constexpr int kPagingWord = 141;  // also carries the battery-low and in-service enables

enum class Width { Byte, Word, Long, Bit };

// How a list's code maps to its field.
enum class Scale {
  Code,           // the code itself; read back to the first row not below
  ExactCode,      // the code itself; read back to the row with exactly that code
  Tens,           // code / 10, rounded half to even; read back times 10
  LessAllowance,  // code less DuplicateAllowance; read back plus it
};

// One zone field: zone z's element lives at offset + stride * z. A Bit field
// is zone z's bit (2 to the power z) of the flag word at offset.
struct ZoneField {
  int offset;
  int stride;
  Width width;
  ZoneArray<ListBox> Settings::*list;
  ZoneArray<CheckBox> Settings::*check;
  Scale scale;
  const char* name;   // how a cut repeat time is named
  const char* label;  // how the setting is named after "zone n "
};

// The zone fields in the order they are packed and interpreted within a zone:
// the mode, the eight flags, then the NO page and the NC page.
constexpr ZoneField kZoneFields[] = {
    {123, 1, Width::Byte, &Settings::lstMode, nullptr, Scale::ExactCode, nullptr, "mode"},
    {429, 0, Width::Bit, nullptr, &Settings::chkNOFirstOnly, Scale::Code, nullptr, nullptr},
    {431, 0, Width::Bit, nullptr, &Settings::chkNCFirstOnly, Scale::Code, nullptr, nullptr},
    {433, 0, Width::Bit, nullptr, &Settings::chkNOComplete, Scale::Code, nullptr, nullptr},
    {435, 0, Width::Bit, nullptr, &Settings::chkNCComplete, Scale::Code, nullptr, nullptr},
    {141, 0, Width::Bit, nullptr, &Settings::chkNOPage, Scale::Code, nullptr, nullptr},
    {143, 0, Width::Bit, nullptr, &Settings::chkNCPage, Scale::Code, nullptr, nullptr},
    {425, 0, Width::Bit, nullptr, &Settings::chkNOSndr, Scale::Code, nullptr, nullptr},
    {427, 0, Width::Bit, nullptr, &Settings::chkNCSndr, Scale::Code, nullptr, nullptr},
    {385, 2, Width::Word, &Settings::lstNOFilter, nullptr, Scale::Tens, nullptr, "NO filter"},
    {10, 4, Width::Long, &Settings::lstNORepTime, nullptr, Scale::LessAllowance,
     "Normally Open repeat time", "NO repeat time"},
    {98, 1, Width::Byte, &Settings::lstNORepCnt, nullptr, Scale::Code, nullptr, "NO repeat count"},
    {225, 4, Width::Long, &Settings::lstNODly, nullptr, Scale::Code, nullptr, "NO paging delay"},
    {305, 4, Width::Long, &Settings::lstNOSndrDly, nullptr, Scale::Code, nullptr,
     "NO sounder delay"},
    {145, 4, Width::Long, &Settings::lstNOSndr, nullptr, Scale::Code, nullptr, "NO sounder time"},
    {405, 2, Width::Word, &Settings::lstNCFilter, nullptr, Scale::Tens, nullptr, "NC filter"},
    {50, 4, Width::Long, &Settings::lstNCRepTime, nullptr, Scale::LessAllowance,
     "Normally Closed repeat time", "NC repeat time"},
    {108, 1, Width::Byte, &Settings::lstNCRepCnt, nullptr, Scale::Code, nullptr, "NC repeat count"},
    {265, 4, Width::Long, &Settings::lstNCDly, nullptr, Scale::Code, nullptr, "NC paging delay"},
    {345, 4, Width::Long, &Settings::lstNCSndrDly, nullptr, Scale::Code, nullptr,
     "NC sounder delay"},
    {185, 4, Width::Long, &Settings::lstNCSndr, nullptr, Scale::Code, nullptr, "NC sounder time"},
};

// Rounds to the nearest integer, a half to the even neighbour.
double RoundHalfEven(double x) {
  double f = std::floor(x);
  double d = x - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

[[noreturn]] void DoesNotFit(double value, int offset) {
  std::ostringstream text;
  text << "Overflow: " << value << " does not fit the field at offset " << offset;
  throw ZuError(kErrOverflow, text.str());
}

// Writes a value into a field; a value the field cannot hold is a failure.
void PutField(EEprom& image, int offset, Width width, double value) {
  const double limit = width == Width::Byte ? 255 : width == Width::Word ? 65535 : 2147483647;
  if (value < 0 || value > limit || value != std::floor(value)) DoesNotFit(value, offset);
  const auto v = static_cast<int32_t>(value);
  switch (width) {
    case Width::Byte:
      image.at(static_cast<size_t>(offset)) = static_cast<uint8_t>(v);
      break;
    case Width::Word:
      PutEEpromWord(image, offset, v);
      break;
    case Width::Long:
      PutEEpromLong(image, offset, v);
      break;
    case Width::Bit:
      throw ZuError(kErrInvalid, "A flag bit is packed through its flag word");
  }
}

int32_t GetField(const EEprom& image, int offset, Width width) {
  switch (width) {
    case Width::Byte:
      return image.at(static_cast<size_t>(offset));
    case Width::Word:
      return GetEEpromWord(image, offset);
    default:
      return GetEEpromLong(image, offset);
  }
}

// The flag-word accumulators, by word offset.
class FlagWords {
 public:
  int32_t& operator[](int offset) {
    for (size_t i = 0; i < 8; ++i)
      if (kFlagWords[i] == offset) return value_[i];
    throw ZuError(kErrRange, "No flag word at offset " + std::to_string(offset));
  }

 private:
  std::array<int32_t, 8> value_{};
};

class Packer {
 public:
  Packer(Model& m, int32_t allowance) : m_(m), image_(m.EEpromImage), allowance_(allowance) {}

  // Packs a list's code into its field. A repeat time shorter than the
  // allowance is stored as 0 and named in CutRepeatTimes.
  void List(int offset, Width width, const ListBox& box, Scale scale, const std::string& name) {
    double value = box.itemData();
    if (scale == Scale::Tens) value = RoundHalfEven(value / 10);
    if (scale == Scale::LessAllowance) {
      value -= allowance_;
      if (value < 0) {
        m_.CutRepeatTimes.push_back(name);
        value = 0;
      }
    }
    PutField(image_, offset, width, value);
  }

  void Zone(int z) {
    for (const ZoneField& f : kZoneFields) {
      const auto k = static_cast<size_t>(z);
      if (f.width == Width::Bit) {
        if ((m_.*f.check)[k].value() == 1) flags[f.offset] += 1 << z;
        continue;
      }
      const std::string name = f.name ? "Zone " + std::to_string(z + 1) + " " + f.name : "";
      List(f.offset + f.stride * z, f.width, (m_.*f.list)[k], f.scale, name);
    }
  }

  FlagWords flags;

 private:
  Model& m_;
  EEprom& image_;
  int32_t allowance_;
};

class Interpreter {
 public:
  explicit Interpreter(Model& m) : m_(m), image_(m.EEpromImage) {}

  // Selects the row for a field's value; a value above every row, or a code
  // the list lacks, leaves the selection as it was, and the setting is named
  // among those that kept their previous value.
  void List(int offset, Width width, ListBox& box, Scale scale, const std::string& name) {
    double value = GetField(image_, offset, width);
    if (scale == Scale::Tens) value *= 10;
    if (scale == Scale::LessAllowance) value += allowance;
    if (!PositionComboBox(box, value, scale == Scale::ExactCode))
      m_.Unread.settings.push_back(name);
  }

  void Zone(int z) {
    for (const ZoneField& f : kZoneFields) {
      const auto k = static_cast<size_t>(z);
      if (f.width == Width::Bit)
        (m_.*f.check)[k].setValue((flags[f.offset] & (1 << z)) != 0 ? 1 : 0);
      else
        List(f.offset + f.stride * z, f.width, (m_.*f.list)[k], f.scale,
             "zone " + std::to_string(z + 1) + " " + f.label);
    }
  }

  FlagWords flags;
  int32_t allowance = 0;

 private:
  Model& m_;
  const EEprom& image_;
};

// The low-battery threshold as a fraction of 44 V in units of 1/65536; the
// operations run in this order so that the word matches the unit's own.
double BatteryWord(int32_t tenths) {
  double v = tenths;
  return RoundHalfEven(v / 10 * 10 / 400 / 1.1 * 65536);
}
// Read back to the nearest tenth of a volt: the word carries the level to
// within 0.004 of a tenth, and rounding up instead would move about half of
// the levels one row higher on every Write or Save, which interpret the packed
// image again.
double BatteryTenths(int32_t word) {
  double w = word;
  return RoundHalfEven(w / 65536 * 1.1 * 40 * 10);
}

void TraceImage(const EEprom& image) {
  if (!Reporter().traceEnabled) return;
  std::istringstream dump(DisplayEEprom(image));
  for (std::string row; std::getline(dump, row);) Reporter().log(row);
}

}  // namespace

Layout RecogniseLayout(const EEprom& image) {
  auto all = [&](auto pred) {
    return std::all_of(image.begin() + kMarkerAt, image.begin() + kMarkerAt + 4, pred);
  };
  if (all([](uint8_t b) { return b == 0; }) || all([](uint8_t b) { return b == 255; }))
    return Layout::Old;
  if (std::equal(std::begin(LayoutMarker), std::end(LayoutMarker), image.begin() + kMarkerAt))
    return Layout::Current;
  return Layout::Incompatible;
}

int32_t DuplicateAllowance(const Settings& s) {
  return s.lstDupCnt.itemData() * s.lstDupRepTime.itemData() + 750;
}

bool PackEEprom(Model& m) {
  m.CutRepeatTimes.clear();
  return Guard(kModule, "PackEEprom", [&] {
    EEprom& image = m.EEpromImage;
    const bool old = m.OldEEpromLayout;
    // 1. The fill; the current layout keeps 448 onwards (the unit's persistent
    // region) as it was read.
    std::fill(image.begin() + kFirstFill, image.begin() + (old ? kOldFillEnd : kCurrentFillEnd) + 1,
              old ? 0 : 255);
    if (!old)
      std::copy(std::begin(LayoutMarker), std::end(LayoutMarker), image.begin() + kMarkerAt);
    // 2, 3. Options and constants.
    PutField(image, kOptionsWord, Width::Word, m.chkPocsInv.value() == 1 ? kPocsInvBit : 0);
    std::copy(std::begin(kConstants), std::end(kConstants), image.begin() + kConstantsAt);
    // 4. Duplicates.
    PutField(image, kDupCntByte, Width::Byte, m.lstDupCnt.itemData());
    PutField(image, kDupRepTimeLong, Width::Long, m.lstDupRepTime.itemData());
    // 5 to 10. Unit-wide calls and the battery check.
    Packer p(m, DuplicateAllowance(m));
    if (m.chkInSrvEnable.value() == 1) p.flags[kPagingWord] += kInSrvEnableBit;
    p.List(kSrvRepTimeLong, Width::Long, m.lstSrvRepTime, Scale::LessAllowance,
           "In-service repeat time");
    if (m.chkBtyEnable.value() == 1) p.flags[kPagingWord] += kBtyEnableBit;
    p.List(kBtyChkTimeByte, Width::Byte, m.lstBtyChkTime, Scale::Tens, "");
    p.List(kBtyFailCntByte, Width::Byte, m.lstBtyFailCnt, Scale::Code, "");
    PutField(image, kBtyLvlWord, Width::Word, BatteryWord(m.lstBtyLvl.itemData()));
    p.List(kBtyRepTimeLong, Width::Long, m.lstBtyRepTime, Scale::LessAllowance,
           "Battery low repeat time");
    // 11. The zones, lowest first.
    for (int z = 0; z < 10; ++z) p.Zone(z);
    // 12. The flag words.
    for (int word : kFlagWords) PutField(image, word, Width::Word, p.flags[word]);
    // 13. Entry/exit delays of zones 8 and 9.
    for (int i = 0; i < 2; ++i)
      p.List(kDlyTimeLong[i], Width::Long, m.lstDlyTime[static_cast<size_t>(kDlyTimeZone[i])],
             Scale::Code, "");
    // 14. Temperature: the old layout carries the check interval and a fixed
    // calibration; the current one leaves them to the unit.
    if (old) {
      p.List(kOldTempChkByte, Width::Byte, m.lstTempChkTime, Scale::Tens, "");
      PutField(image, kOldTempCalWord, Width::Word, kOldTempCal);
    } else {
      PutField(image, kOldTempChkByte, Width::Byte, 0);
      PutField(image, kOldTempCalWord, Width::Word, 0);
    }
  });
}

bool InterpretEEprom(Model& m) {
  bool interpreted = false;
  Guard(kModule, "InterpretEEprom", [&] {
    const EEprom& image = m.EEpromImage;
    // 1, 2. Trace the image and recognise its layout. A layout of neither
    // kind changes no setting.
    TraceImage(image);
    m.Unread.settings.clear();
    const Layout layout = RecogniseLayout(image);
    if (layout == Layout::Incompatible) {
      if (m.IncompatibleLayout) m.IncompatibleLayout();
      return;
    }
    m.OldEEpromLayout = layout == Layout::Old;
    // 3. Show the temperature controls of this layout.
    if (m.SetVersion) m.SetVersion();
    // 4. Options.
    m.chkPocsInv.setValue((GetEEpromWord(image, kOptionsWord) & kPocsInvBit) != 0 ? 1 : 0);
    // 5. Duplicates, then the allowance from the rows now selected.
    Interpreter in(m);
    in.List(kDupCntByte, Width::Byte, m.lstDupCnt, Scale::Code, "Duplicate count");
    in.List(kDupRepTimeLong, Width::Long, m.lstDupRepTime, Scale::Code,
            "Duplicate separation time");
    in.allowance = DuplicateAllowance(m);
    // 6. The flag words.
    for (int word : kFlagWords) in.flags[word] = GetEEpromWord(image, word);
    // 7 to 11. Unit-wide calls and the battery check.
    m.chkInSrvEnable.setValue((in.flags[kPagingWord] & kInSrvEnableBit) != 0 ? 1 : 0);
    in.List(kSrvRepTimeLong, Width::Long, m.lstSrvRepTime, Scale::LessAllowance,
            "In-service repeat time");
    m.chkBtyEnable.setValue((in.flags[kPagingWord] & kBtyEnableBit) != 0 ? 1 : 0);
    in.List(kBtyChkTimeByte, Width::Byte, m.lstBtyChkTime, Scale::Tens, "Battery sample interval");
    in.List(kBtyFailCntByte, Width::Byte, m.lstBtyFailCnt, Scale::Code,
            "Battery consecutive failures");
    if (!PositionComboBox(m.lstBtyLvl, BatteryTenths(GetEEpromWord(image, kBtyLvlWord)), false))
      m.Unread.settings.push_back("Low battery voltage");
    in.List(kBtyRepTimeLong, Width::Long, m.lstBtyRepTime, Scale::LessAllowance,
            "Battery repeat time");
    // 12. The zones from zone 10 down, so that the burglar-alarm rows that a
    // higher zone's mode adds exist before a lower zone's mode is selected.
    for (int z = 9; z >= 0; --z) in.Zone(z);
    // 13. Entry/exit delays of zones 8 and 9.
    for (int i = 0; i < 2; ++i)
      in.List(kDlyTimeLong[i], Width::Long, m.lstDlyTime[static_cast<size_t>(kDlyTimeZone[i])],
              Scale::Code, "zone " + std::to_string(kDlyTimeZone[i] + 1) + " entry/exit delay");
    // 14. Temperature, from the place this layout keeps it.
    const bool old = m.OldEEpromLayout;
    in.List(old ? kOldTempChkByte : kNewTempChkByte, Width::Byte,
            old ? m.lstTempChkTime : m.lstTempChkTimeNew, Scale::Tens,
            "Temperature check interval");
    m.txtTempCal.setText(
        std::to_string(GetEEpromWord(image, old ? kOldTempCalWord : kNewTempCalWord)));
    interpreted = true;
  });
  return interpreted;
}

}  // namespace zu10
