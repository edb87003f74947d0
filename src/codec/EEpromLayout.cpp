#include "codec/EEpromLayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "codec/KeepStored.h"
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
constexpr int32_t kOldTempCal = 20382;
constexpr int kOldTempChkByte = 437;
constexpr int kOldTempCalWord = 438;

// The eight flag words, in the order they are written and read. The options
// word (0) carries one flag of its own and is written with it.
constexpr int kFlagWords[8] = {141, 143, 433, 435, 429, 431, 425, 427};

enum class Width { Byte = 1, Word = 2, Long = 4 };

// How a setting is stored in its field.
enum class Encoding {
  Flag,           // a check box: one bit of a word
  Code,           // a list's code itself; read back to the first row not below
  ExactCode,      // a list's code itself; read back to the row with exactly that code
  Tens,           // a list's code / 10, rounded half to even; read back times 10
  LessAllowance,  // a list's code less DuplicateAllowance; read back plus it
  BatteryLevel,   // lstBtyLvl: the threshold as a fraction of 44 V (BatteryWord)
  Number,         // a text box's number
};

// The layouts a field belongs to.
enum Layouts : uint8_t { kOld = 1, kCurrent = 2, kBoth = 3 };

// One unit-wide field (or one zone's element of a zone setting that only
// some zones have).
struct UnitField {
  const char* setting;  // the control's name
  int zone;             // the element of a zone setting; -1 for a unit-wide one
  int offset;
  Width width;
  int32_t bit;  // Flag: the setting's bit of the word at offset
  Encoding encoding;
  uint8_t layouts;
  bool packed;         // false: read only (the unit's persistent region)
  const char* cut;     // how a repeat time cut to 0 is named
  const char* unread;  // how a value that has no row is named
};

// The unit-wide fields before the zones, in the order they are packed and
// interpreted: options, duplicates (the allowance of every repeat time),
// the in-service call, the battery check.
constexpr UnitField kUnitFieldsFirst[] = {
    {"chkPocsInv", -1, 0, Width::Word, 4096, Encoding::Flag, kBoth, true, nullptr, nullptr},
    {"lstDupCnt", -1, 118, Width::Byte, 0, Encoding::Code, kBoth, true, nullptr, "Duplicate count"},
    {"lstDupRepTime", -1, 119, Width::Long, 0, Encoding::Code, kBoth, true, nullptr,
     "Duplicate separation time"},
    {"chkInSrvEnable", -1, 141, Width::Word, 2048, Encoding::Flag, kBoth, true, nullptr, nullptr},
    {"lstSrvRepTime", -1, 94, Width::Long, 0, Encoding::LessAllowance, kBoth, true,
     "In-service repeat time", "In-service repeat time"},
    {"chkBtyEnable", -1, 141, Width::Word, 1024, Encoding::Flag, kBoth, true, nullptr, nullptr},
    {"lstBtyChkTime", -1, 6, Width::Byte, 0, Encoding::Tens, kBoth, true, nullptr,
     "Battery sample interval"},
    {"lstBtyFailCnt", -1, 7, Width::Byte, 0, Encoding::Code, kBoth, true, nullptr,
     "Battery consecutive failures"},
    {"lstBtyLvl", -1, 8, Width::Word, 0, Encoding::BatteryLevel, kBoth, true, nullptr,
     "Low battery voltage"},
    {"lstBtyRepTime", -1, 90, Width::Long, 0, Encoding::LessAllowance, kBoth, true,
     "Battery low repeat time", "Battery repeat time"},
};

// The fields after the zones: the entry/exit delays of zones 8 and 9, and the
// temperature check, which the current layout keeps in the unit's persistent
// region (read, never packed), and the temperature calibration.
constexpr UnitField kUnitFieldsLast[] = {
    {"lstDlyTime", 7, 133, Width::Long, 0, Encoding::Code, kBoth, true, nullptr,
     "zone 8 entry/exit delay"},
    {"lstDlyTime", 8, 137, Width::Long, 0, Encoding::Code, kBoth, true, nullptr,
     "zone 9 entry/exit delay"},
    {"lstTempChkTime", -1, kOldTempChkByte, Width::Byte, 0, Encoding::Tens, kOld, true, nullptr,
     "Temperature check interval"},
    {"lstTempChkTimeNew", -1, 448, Width::Byte, 0, Encoding::Tens, kCurrent, false, nullptr,
     "Temperature check interval"},
    {"txtTempCal", -1, 449, Width::Word, 0, Encoding::Number, kCurrent, false, nullptr, nullptr},
    // The old layout's calibration is packed as a constant (kOldTempCal).
    {"txtTempCal", -1, kOldTempCalWord, Width::Word, 0, Encoding::Number, kOld, false, nullptr,
     nullptr},
};

// One zone field: zone z's element lives at offset + stride * z. A Flag is
// zone z's bit (2 to the power z) of the flag word at offset.
struct ZoneField {
  const char* setting;
  int offset;
  int stride;
  Width width;
  Encoding encoding;
  const char* cut;    // how a cut repeat time is named after "Zone n "
  const char* label;  // how the setting is named after "zone n "
};

// The zone fields in the order they are packed and interpreted within a zone:
// the mode, the eight flags, then the NO page and the NC page.
constexpr ZoneField kZoneFields[] = {
    {"lstMode", 123, 1, Width::Byte, Encoding::ExactCode, nullptr, "mode"},
    {"chkNOFirstOnly", 429, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNCFirstOnly", 431, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNOComplete", 433, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNCComplete", 435, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNOPage", 141, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNCPage", 143, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNOSndr", 425, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"chkNCSndr", 427, 0, Width::Word, Encoding::Flag, nullptr, nullptr},
    {"lstNOFilter", 385, 2, Width::Word, Encoding::Tens, nullptr, "NO filter"},
    {"lstNORepTime", 10, 4, Width::Long, Encoding::LessAllowance, "Normally Open repeat time",
     "NO repeat time"},
    {"lstNORepCnt", 98, 1, Width::Byte, Encoding::Code, nullptr, "NO repeat count"},
    {"lstNODly", 225, 4, Width::Long, Encoding::Code, nullptr, "NO paging delay"},
    {"lstNOSndrDly", 305, 4, Width::Long, Encoding::Code, nullptr, "NO sounder delay"},
    {"lstNOSndr", 145, 4, Width::Long, Encoding::Code, nullptr, "NO sounder time"},
    {"lstNCFilter", 405, 2, Width::Word, Encoding::Tens, nullptr, "NC filter"},
    {"lstNCRepTime", 50, 4, Width::Long, Encoding::LessAllowance, "Normally Closed repeat time",
     "NC repeat time"},
    {"lstNCRepCnt", 108, 1, Width::Byte, Encoding::Code, nullptr, "NC repeat count"},
    {"lstNCDly", 265, 4, Width::Long, Encoding::Code, nullptr, "NC paging delay"},
    {"lstNCSndrDly", 345, 4, Width::Long, Encoding::Code, nullptr, "NC sounder delay"},
    {"lstNCSndr", 185, 4, Width::Long, Encoding::Code, nullptr, "NC sounder time"},
};

// Content that no setting owns.
struct FixedField {
  int offset;
  int width;
  uint8_t layouts;
  const char* content;
};
constexpr FixedField kFixedFields[] = {
    {0, 1, kBoth, "unused"},  // the options word's low byte: no option lives there
    {kConstantsAt, 4, kBoth, "constants"},
    {kOldTempChkByte, 1, kCurrent, "unused"},
    {kOldTempCalWord, 2, kCurrent, "unused"},
    {kMarkerAt, 4, kBoth, "layout marker"},
    {444, 4, kBoth, "unused"},
    {448, 64, kOld, "unused"},
    {451, 61, kCurrent, "persistent"},
};

bool InLayout(uint8_t layouts, bool old) {
  return (layouts & (old ? kOld : kCurrent)) != 0;
}

// The unit-wide field that a zone field's element is, for zone z.
UnitField ZoneElement(const ZoneField& f, int z) {
  const bool flag = f.encoding == Encoding::Flag;
  return {f.setting,
          z,
          f.offset + f.stride * z,
          f.width,
          flag ? 1 << z : 0,
          f.encoding,
          kBoth,
          true,
          f.cut,
          f.label};
}

// The control of a field.
Control& ControlOf(Settings& s, const UnitField& f) {
  const SettingEntry* entry = Settings::Find(f.setting);
  if (!entry) throw ZuError(kErrInvalid, std::string("No setting ") + f.setting);
  return entry->get(s, std::max(f.zone, 0));
}
ListBox& ListOf(Settings& s, const UnitField& f) {
  return static_cast<ListBox&>(ControlOf(s, f));
}
CheckBox& CheckOf(Settings& s, const UnitField& f) {
  return static_cast<CheckBox&>(ControlOf(s, f));
}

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

// The flag-word accumulators, by word offset.
class FlagWords {
 public:
  static bool IsFlagWord(int offset) {
    return std::find(std::begin(kFlagWords), std::end(kFlagWords), offset) != std::end(kFlagWords);
  }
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
  explicit Packer(Model& m) : m_(m), image_(m.EEpromImage), allowance_(DuplicateAllowance(m)) {}

  // Packs one field. A flag of a flag word is gathered and written with its
  // word; a repeat time shorter than the allowance is stored as 0 and named
  // in CutRepeatTimes.
  void Field(const UnitField& f, const std::string& cutName) {
    if (!f.packed || !InLayout(f.layouts, m_.OldEEpromLayout)) return;
    if (f.encoding == Encoding::Flag) {
      const int32_t bit = CheckOf(m_, f).value() == 1 ? f.bit : 0;
      if (FlagWords::IsFlagWord(f.offset))
        flags[f.offset] += bit;
      else
        PutField(image_, f.offset, f.width, bit);
      return;
    }
    if (f.encoding == Encoding::Number)
      throw ZuError(kErrInvalid, std::string(f.setting) + " is not packed");
    double value = ListOf(m_, f).itemData();
    if (f.encoding == Encoding::Tens) value = RoundHalfEven(value / 10);
    if (f.encoding == Encoding::BatteryLevel) value = BatteryWord(static_cast<int32_t>(value));
    if (f.encoding == Encoding::LessAllowance) {
      value -= allowance_;
      if (value < 0) {
        m_.CutRepeatTimes.push_back(cutName);
        value = 0;
      }
    }
    PutField(image_, f.offset, f.width, value);
  }
  void Field(const UnitField& f) { Field(f, f.cut ? f.cut : ""); }

  void Zone(int z) {
    for (const ZoneField& f : kZoneFields)
      Field(ZoneElement(f, z), f.cut ? "Zone " + std::to_string(z + 1) + " " + f.cut : "");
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

  // Sets one setting from its field. A list whose value is above every row,
  // or a code the list lacks, keeps its selection, and the setting is named
  // among those that kept their previous value.
  void Field(const UnitField& f, const std::string& unreadName) {
    if (!InLayout(f.layouts, m_.OldEEpromLayout)) return;
    switch (f.encoding) {
      case Encoding::Flag:
        CheckOf(m_, f).setValue((GetEEpromWord(image_, f.offset) & f.bit) != 0 ? 1 : 0);
        return;
      case Encoding::Number:
        static_cast<TextBox&>(ControlOf(m_, f))
            .setText(std::to_string(GetEEpromWord(image_, f.offset)));
        return;
      default:
        break;
    }
    double value = GetField(image_, f.offset, f.width);
    if (f.encoding == Encoding::Tens) value *= 10;
    if (f.encoding == Encoding::BatteryLevel) value = BatteryTenths(static_cast<int32_t>(value));
    // The allowance of the duplicate rows selected by now.
    if (f.encoding == Encoding::LessAllowance) value += DuplicateAllowance(m_);
    if (!PositionComboBox(ListOf(m_, f), value, f.encoding == Encoding::ExactCode))
      m_.Unread.settings.push_back(unreadName);
  }
  void Field(const UnitField& f) { Field(f, f.unread ? f.unread : ""); }

  void Zone(int z) {
    for (const ZoneField& f : kZoneFields)
      Field(ZoneElement(f, z), f.label ? "zone " + std::to_string(z + 1) + " " + f.label : "");
  }

 private:
  Model& m_;
  const EEprom& image_;
};

void TraceImage(const Model& m) {
  if (m.TraceImages) TraceEEprom(m.EEpromImage);
}

StoredField FieldOf(const UnitField& f) {
  StoredField s;
  s.memory = Memory::EEprom;
  s.offset = f.offset;
  s.width = static_cast<int>(f.width);
  s.mask = f.encoding == Encoding::Flag ? static_cast<uint32_t>(f.bit) : 0;
  s.setting = f.setting;
  s.zone = f.zone;
  return s;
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

void TraceEEprom(const EEprom& image) {
  if (!Reporter().traceEnabled) return;
  std::istringstream dump(DisplayEEprom(image));
  for (std::string row; std::getline(dump, row);) Reporter().log(row);
}

int32_t DuplicateAllowance(const Settings& s) {
  return s.lstDupCnt.itemData() * s.lstDupRepTime.itemData() + 750;
}

std::vector<StoredField> EEpromFields(bool oldLayout) {
  std::vector<StoredField> fields;
  for (const UnitField& f : kUnitFieldsFirst)
    if (InLayout(f.layouts, oldLayout)) fields.push_back(FieldOf(f));
  for (int z = 0; z < 10; ++z)
    for (const ZoneField& f : kZoneFields) fields.push_back(FieldOf(ZoneElement(f, z)));
  for (const UnitField& f : kUnitFieldsLast)
    if (InLayout(f.layouts, oldLayout)) fields.push_back(FieldOf(f));
  for (const FixedField& f : kFixedFields)
    if (InLayout(f.layouts, oldLayout)) {
      StoredField s;
      s.offset = f.offset;
      s.width = f.width;
      s.content = f.content;
      fields.push_back(s);
    }
  return fields;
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
    Packer p(m);
    // 2. Options.
    p.Field(kUnitFieldsFirst[0]);
    // 3. Constants.
    std::copy(std::begin(kConstants), std::end(kConstants), image.begin() + kConstantsAt);
    // 4 to 10. Duplicates, unit-wide calls and the battery check.
    for (size_t i = 1; i < std::size(kUnitFieldsFirst); ++i) p.Field(kUnitFieldsFirst[i]);
    // 11. The zones, lowest first.
    for (int z = 0; z < 10; ++z) p.Zone(z);
    // 12. The flag words.
    for (int word : kFlagWords) PutField(image, word, Width::Word, p.flags[word]);
    // 13, 14. Entry/exit delays of zones 8 and 9; temperature: the old layout
    // carries the check interval and a fixed calibration; the current one
    // leaves them to the unit.
    for (const UnitField& f : kUnitFieldsLast) p.Field(f);
    PutField(image, kOldTempCalWord, Width::Word, old ? kOldTempCal : 0);
    if (!old) PutField(image, kOldTempChkByte, Width::Byte, 0);
    KeepStoredValues(m, image);
  });
}

EEpromInterpretation InterpretEEprom(Model& m) {
  EEpromInterpretation found;
  Guard(kModule, "InterpretEEprom", [&] {
    // 1, 2. Trace the image and recognise its layout. A layout of neither
    // kind changes no setting.
    TraceImage(m);
    m.Unread.settings.clear();
    found.layout = RecogniseLayout(m.EEpromImage);
    if (found.layout == Layout::Incompatible) return;
    m.OldEEpromLayout = found.layout == Layout::Old;
    // 3 to 11. Options, duplicates, unit-wide calls and the battery check.
    Interpreter in(m);
    for (const UnitField& f : kUnitFieldsFirst) in.Field(f);
    // 12. The zones from zone 10 down, so that the burglar-alarm rows that a
    // higher zone's mode adds exist before a lower zone's mode is selected.
    for (int z = 9; z >= 0; --z) in.Zone(z);
    // 13, 14. Entry/exit delays of zones 8 and 9; temperature, from the place
    // this layout keeps it.
    for (const UnitField& f : kUnitFieldsLast) in.Field(f);
    found.interpreted = true;
  });
  return found;
}

}  // namespace zu10
