// Guarding the free-text fields: key filters for the message, RIC and
// calibration fields, the RIC check when the user leaves a RIC field, the
// rules for pasted or dropped text, and the checks every packing command runs
// first.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>

#include "codec/CallRules.h"
#include "codec/Cp1252.h"
#include "codec/EEpromLayout.h"
#include "codec/StoreLayout.h"
#include "editor/frmMain.h"
#include "errors/ErrorReporter.h"

namespace zu10 {

namespace {

constexpr const char* kModule = "frmMain";
constexpr int kBackspace = 8;

bool IsDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

// A whole number in a signed 32-bit range, blanks around it allowed.
bool ToLong(const std::string& text, long& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  value = static_cast<long>(v);
  return true;
}

// "Valid RICs are in the range 0-2097151, and exclude the ranges ...".
std::string ValidRICsText() {
  auto range = [](const RICRange& r) {
    return std::to_string(r.first) + "-" + std::to_string(r.last);
  };
  return "Valid RICs are in the range 0-" + std::to_string(kMaxRIC) + ", and exclude the ranges " +
         range(kReservedRICs[0]) + " and " + range(kReservedRICs[1]) + ".";
}

}  // namespace

// One guarded text box: how it filters keys and what leaving it checks.
struct frmMain::GuardedField {
  TextBox* field;
  const ListBox* type;  // message fields: the pager type the field follows
  std::function<void(int&)> keyPress;
  std::function<void(bool&)> validate;  // RIC fields and txtTempCal
};

std::vector<frmMain::GuardedField> frmMain::GuardedFields() {
  std::vector<GuardedField> g;
  for (int k = 0; k < 10; ++k) {
    const auto i = static_cast<size_t>(k);
    g.push_back({&txtNOMsg[i], &lstNOType[i], [this, k](int& a) { txtNOMsg_KeyPress(k, a); }, {}});
    g.push_back({&txtNCMsg[i], &lstNCType[i], [this, k](int& a) { txtNCMsg_KeyPress(k, a); }, {}});
    g.push_back({&txtNORIC[i], nullptr, [this, k](int& a) { txtNORIC_KeyPress(k, a); },
                 [this, k](bool& c) { txtNORIC_Validate(k, c); }});
    g.push_back({&txtNCRIC[i], nullptr, [this, k](int& a) { txtNCRIC_KeyPress(k, a); },
                 [this, k](bool& c) { txtNCRIC_Validate(k, c); }});
  }
  g.push_back({&txtBtyMsg, &lstBtyType, [this](int& a) { txtBtyMsg_KeyPress(a); }, {}});
  g.push_back({&txtRstMsg, &lstRstType, [this](int& a) { txtRstMsg_KeyPress(a); }, {}});
  g.push_back({&txtSrvMsg, &lstSrvType, [this](int& a) { txtSrvMsg_KeyPress(a); }, {}});
  g.push_back({&txtBtyRIC, nullptr, [this](int& a) { txtBtyRIC_KeyPress(a); },
               [this](bool& c) { txtBtyRIC_Validate(c); }});
  g.push_back({&txtRstRIC, nullptr, [this](int& a) { txtRstRIC_KeyPress(a); },
               [this](bool& c) { txtRstRIC_Validate(c); }});
  g.push_back({&txtSrvRIC, nullptr, [this](int& a) { txtSrvRIC_KeyPress(a); },
               [this](bool& c) { txtSrvRIC_Validate(c); }});
  g.push_back({&txtTempCal, nullptr, [this](int& a) { txtTempCal_KeyPress(a); },
               [this](bool& c) { txtTempCal_Validate(c); }});
  return g;
}

// ---- Key filters

void frmMain::MessageKeyPress(const char* procedure, TextBox& msg, const ListBox& type,
                              int& keyAscii) {
  Handler(kModule, procedure).Step([&] {
    if (keyAscii == kBackspace) return;
    const bool numeric = type.itemData() == 'N';
    // A character without a Windows-1252 byte cannot be stored in the unit.
    if (!Cp1252Byte(static_cast<char32_t>(keyAscii)) || (numeric && !ValidNumeric(keyAscii)))
      keyAscii = 0;
    if (Utf8Length(msg.text()) >= kMaxMessage) keyAscii = 0;
  });
}

void frmMain::DigitKeyPress(const char* procedure, int& keyAscii) {
  Handler(kModule, procedure).Step([&] {
    if (keyAscii != kBackspace && !IsDigit(static_cast<char32_t>(keyAscii))) keyAscii = 0;
  });
}

void frmMain::txtNOMsg_KeyPress(int k, int& keyAscii) {
  const auto i = static_cast<size_t>(k);
  MessageKeyPress("txtNOMsg_Keypress", txtNOMsg.at(i), lstNOType.at(i), keyAscii);
}
void frmMain::txtNCMsg_KeyPress(int k, int& keyAscii) {
  const auto i = static_cast<size_t>(k);
  MessageKeyPress("txtNCMsg_Keypress", txtNCMsg.at(i), lstNCType.at(i), keyAscii);
}
void frmMain::txtBtyMsg_KeyPress(int& keyAscii) {
  MessageKeyPress("txtBtyMsg_KeyPress", txtBtyMsg, lstBtyType, keyAscii);
}
void frmMain::txtRstMsg_KeyPress(int& keyAscii) {
  MessageKeyPress("txtRstMsg_KeyPress", txtRstMsg, lstRstType, keyAscii);
}
void frmMain::txtSrvMsg_KeyPress(int& keyAscii) {
  MessageKeyPress("txtSrvMsg_KeyPress", txtSrvMsg, lstSrvType, keyAscii);
}
void frmMain::txtNORIC_KeyPress(int, int& keyAscii) {
  DigitKeyPress("txtNORIC_KeyPress", keyAscii);
}
void frmMain::txtNCRIC_KeyPress(int, int& keyAscii) {
  DigitKeyPress("txtNCRIC_KeyPress", keyAscii);
}
void frmMain::txtBtyRIC_KeyPress(int& keyAscii) {
  DigitKeyPress("txtBtyRIC_KeyPress", keyAscii);
}
void frmMain::txtRstRIC_KeyPress(int& keyAscii) {
  DigitKeyPress("txtRstRIC_KeyPress", keyAscii);
}
void frmMain::txtSrvRIC_KeyPress(int& keyAscii) {
  DigitKeyPress("txtSrvRIC_KeyPress", keyAscii);
}
void frmMain::txtTempCal_KeyPress(int& keyAscii) {
  DigitKeyPress("txtTempCal_KeyPress", keyAscii);
}

// ---- Leaving a field

// An empty RIC counts as 0; the field always ends showing its number with at
// least seven digits (text that is no number stays as typed).
void frmMain::RICValidate(const char* procedure, TextBox& ric, bool& cancel) {
  Handler(kModule, procedure).Step([&] {
    if (ric.text().empty()) ric.setText("0");
    cancel = RICinvalid(ric.text());
    long value = 0;
    if (ToLong(ric.text(), value) && value >= 0) {
      std::string digits = std::to_string(value);
      if (digits.size() < kRICDigits) digits.insert(0, kRICDigits - digits.size(), '0');
      ric.setText(digits);
    }
  });
}

void frmMain::txtNORIC_Validate(int k, bool& cancel) {
  RICValidate("txtNORIC_Validate", txtNORIC.at(static_cast<size_t>(k)), cancel);
}
void frmMain::txtNCRIC_Validate(int k, bool& cancel) {
  RICValidate("txtNCRIC_Validate", txtNCRIC.at(static_cast<size_t>(k)), cancel);
}
void frmMain::txtBtyRIC_Validate(bool& cancel) {
  RICValidate("txtBtyRIC_Validate", txtBtyRIC, cancel);
}
void frmMain::txtRstRIC_Validate(bool& cancel) {
  RICValidate("txtRstRIC_Validate", txtRstRIC, cancel);
}
void frmMain::txtSrvRIC_Validate(bool& cancel) {
  RICValidate("txtSrvRIC_Validate", txtSrvRIC, cancel);
}

void frmMain::txtTempCal_Validate(bool& cancel) {
  Handler(kModule, "txtTempCal_Validate").Step([&] {
    if (txtTempCal.text().empty()) txtTempCal.setText("0");
    cancel = false;
  });
}

// ---- Shared tests

bool frmMain::ValidNumeric(int keyAscii) {
  bool valid = false;
  Guard(kModule, "ValidNumeric",
        [&] { valid = NumericPagerCharacter(static_cast<char32_t>(keyAscii)); });
  return valid;
}

std::string frmMain::NumericOnly(const std::string& text) {
  std::string kept;
  for (char c : text)
    if (ValidNumeric(static_cast<unsigned char>(c))) kept += c;
  return kept;
}

bool frmMain::RICinvalid(const std::string& text) {
  bool invalid = false;
  Guard(kModule, "RICinvalid", [&] {
    long ric = 0;
    invalid = !ToLong(text, ric) || !PagingRIC(ric);
    if (invalid)
      dialogs.MsgBox(text + " is not a valid RIC. " + ValidRICsText(), Buttons::OK, Icon::None,
                     kTitle);
  });
  return invalid;
}

// ---- Views: dispatch by field, and pasted text

void frmMain::KeyPress(TextBox& field, int& keyAscii) {
  for (const GuardedField& g : GuardedFields())
    if (g.field == &field) return g.keyPress(keyAscii);
}

void frmMain::Validate(TextBox& field, bool& cancel) {
  cancel = false;
  for (const GuardedField& g : GuardedFields())
    if (g.field == &field && g.validate) return g.validate(cancel);
}

std::string frmMain::AcceptUserText(TextBox& field, const std::string& proposed) {
  std::string accepted = field.text();
  Guard(kModule, "AcceptUserText", [&] {
    if (auto kept = KeptOfInsert(field, proposed, 0)) accepted = *kept;
  });
  return accepted;
}

std::string frmMain::AcceptInsertedText(TextBox& field, const std::string& inserted,
                                        size_t around) {
  std::string accepted;
  Guard(kModule, "AcceptInsertedText", [&] {
    if (auto kept = KeptOfInsert(field, inserted, around)) accepted = *kept;
  });
  return accepted;
}

std::optional<std::string> frmMain::KeptOfInsert(TextBox& field, const std::string& inserted,
                                                 size_t around) {
  auto chars = DecodeUtf8(inserted);
  if (!chars) return std::nullopt;  // not text at all
  const GuardedField* rule = nullptr;
  const auto fields = GuardedFields();
  for (const GuardedField& g : fields)
    if (g.field == &field) rule = &g;
  const bool message = rule && rule->type;
  const bool digits = rule && !rule->type;
  const bool numeric = message && rule->type->itemData() == 'N';
  std::u32string kept;
  for (char32_t c : *chars) {
    if (!Cp1252Byte(c)) continue;
    if (digits && !IsDigit(c)) continue;
    if (numeric && !ValidNumeric(static_cast<int>(c))) continue;
    if (message && around + kept.size() >= kMaxMessage) break;
    kept += c;
  }
  return EncodeUtf8(kept);
}

// ---- Before packing

namespace {

// What a pack must know of one RIC field.
struct RICField {
  TextBox& field;
  std::string name;  // "zone 5 NC RIC", "Battery RIC", ...
  bool on;           // the call is sent by the unit
  int tab;           // outer page that holds it
  int zoneTab;       // zone page, -1 for the unit-wide calls
};

// The seven bytes a RIC field packs to: its digits, zero-filled on the left
// (an empty field is 0); nothing when they do not fit (more than seven
// characters, a sign, anything but a digit).
std::optional<std::string> PackedRIC(const std::string& text) {
  if (text.size() > kRICDigits) return std::nullopt;
  for (char c : text)
    if (!IsDigit(static_cast<unsigned char>(c))) return std::nullopt;
  return std::string(kRICDigits - text.size(), '0') + text;
}

bool ValidRIC(const std::string& digits) {
  return PagingRIC(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace

void frmMain::ShowField(Control& field, int tab, int zoneTab) {
  SSTab1.setTab(tab);
  if (zoneTab >= 0) SSTab2.setTab(zoneTab);
  if (FocusField) FocusField(field);
}

bool frmMain::RICsPack(PackFor purpose) {
  std::vector<RICField> fields;
  for (int k = 0; k < 10; ++k)
    for (int nc = 0; nc < 2; ++nc) {
      TriggerRef t = Trigger(nc, k);
      fields.push_back({t.RIC, "zone " + std::to_string(k + 1) + (nc ? " NC RIC" : " NO RIC"),
                        t.Page.value() == 1, kTabInputs, k});
    }
  fields.push_back({txtBtyRIC, "Battery RIC", chkBtyEnable.value() == 1, kTabBattery, -1});
  fields.push_back({txtSrvRIC, "In-service RIC", chkInSrvEnable.value() == 1, kTabEng, -1});
  fields.push_back({txtRstRIC, "Reset RIC", true, kTabEng, -1});
  const char* nothing = purpose == PackFor::Save    ? "Nothing was saved."
                        : purpose == PackFor::Write ? "Nothing was sent to the unit."
                                                    : "Nothing was compared with the unit.";
  for (const RICField& f : fields) {
    const std::optional<std::string> packed = PackedRIC(f.field.text());
    std::string fault;
    if (!packed)
      fault = f.name + " holds \"" + f.field.text() +
              "\", which does not fit the seven digits that a RIC is stored in.";
    else if (purpose == PackFor::Write && f.on && !ValidRIC(*packed))
      fault = f.name + ": " + *packed + " is not a valid RIC. " + ValidRICsText() +
              " The unit sends this call.";
    if (!fault.empty()) {
      ShowField(f.field, f.tab, f.zoneTab);
      dialogs.MsgBox(fault + "\n\n" + nothing, Buttons::OK, Icon::Exclamation, kTitle);
      return false;
    }
  }
  // Every RIC is shown as it is packed, with its seven digits.
  for (const RICField& f : fields) f.field.setText(*PackedRIC(f.field.text()));
  return true;
}

bool frmMain::PackForCommand(PackFor purpose) {
  if (!RICsPack(purpose)) return false;
  // A pack that failed has been reported; the half-built images must not be
  // written, verified or saved.
  if (!PackEEprom(*this) || !PackStore(*this)) {
    dialogs.MsgBox("The configuration could not be packed; nothing was sent or saved.", Buttons::OK,
                   Icon::Critical, kTitle);
    return false;
  }
  if (!CutRepeatTimes.empty()) {
    std::string names;
    for (const std::string& n : CutRepeatTimes) names += "\n" + n;
    dialogs.MsgBox(
        "These repeat times are shorter than the duplicate transmissions of one call and were "
        "stored as 0:" +
            names,
        Buttons::OK, Icon::Exclamation, kTitle);
  }
  return true;
}

}  // namespace zu10
