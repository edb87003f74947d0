/*
 * Turns changes given to a script into edits of the window. ParseAssignment and ParseChanges each
 * build Change values that name a registry entry and a zone. ApplyChanges sorts them into registry
 * order and sets each list, check box or text field in turn, then checks the RICs whose calls are
 * on. Text goes through the window's own AcceptUserText, so a change is refused where typing the
 * same text into the field would be. The first bad change returns a usage Refusal at once, and the
 * changes before it stay made in the window.
 */
#include "cli/Edits.h"

#include <algorithm>
#include <charconv>

#include "cli/Zu10.h"
#include "codec/CallRules.h"
#include "codec/Cp1252.h"

namespace zu10::cli {

namespace {

using Json = nlohmann::json;

Refusal Usage(const std::string& text) {
  return Refusal{kUsage, text};
}

// The whole text must parse. "12a", "" and values out of range for long give false; "-3" parses as
// -3.
bool ToInt(const std::string& text, long& value) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

int Zones(const frmMain& form) {
  return form.SelectedModel().zones;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

// The rows a list offers, for a message.
std::string RowsText(const ListBox& list) {
  std::string text;
  for (const ListBox::Row& row : list.rows()) {
    if (!text.empty()) text += ", ";
    text += row.label + " (" + std::to_string(row.code) + ")";
  }
  return text;
}

// The row a value names: a label, a code, or show --json's object.
std::optional<int> RowOf(const ListBox& list, const Json& value) {
  const auto& rows = list.rows();
  auto find = [&](auto&& match) -> std::optional<int> {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (match(rows[i])) return static_cast<int>(i);
    return std::nullopt;
  };
  if (value.is_object()) {
    if (value.contains("label") && value["label"].is_string()) {
      const std::string label = value["label"];
      const bool withCode = value.contains("code") && value["code"].is_number_integer();
      const long code = withCode ? value["code"].get<long>() : 0;
      return find(
          [&](const ListBox::Row& r) { return r.label == label && (!withCode || r.code == code); });
    }
    if (value.contains("code") && value["code"].is_number_integer())
      return RowOf(list, value["code"]);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    const long code = value.get<long>();
    return find([&](const ListBox::Row& r) { return r.code == code; });
  }
  if (!value.is_string()) return std::nullopt;
  const std::string text = value;
  if (auto byLabel = find([&](const ListBox::Row& r) { return r.label == text; })) return byLabel;
  long code = 0;
  if (ToInt(text, code)) return find([&](const ListBox::Row& r) { return r.code == code; });
  return std::nullopt;
}

// Other JSON values are dumped as they stand, so true becomes "true".
std::string TextOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long>());
  return value.dump();
}

// The check box that switches the call of a RIC field on; null for the reset
// call, which is always on.
CheckBox* CallSwitch(frmMain& form, const TextBox& ric) {
  for (std::size_t k = 0; k < 10; ++k) {
    if (&ric == &form.txtNORIC[k]) return &form.chkNOPage[k];
    if (&ric == &form.txtNCRIC[k]) return &form.chkNCPage[k];
  }
  if (&ric == &form.txtBtyRIC) return &form.chkBtyEnable;
  if (&ric == &form.txtSrvRIC) return &form.chkInSrvEnable;
  return nullptr;
}

// Matches on the suffix; a name must be longer than three characters, so "RIC" alone is no RIC
// name.
bool IsRIC(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, "RIC") == 0;
}
bool IsMessage(const std::string& name) {
  return name.size() > 3 && name.compare(name.size() - 3, 3, "Msg") == 0;
}

// Sets one text setting as the window would take it typed in.
std::optional<Refusal> SetText(frmMain& form, const Change& c, TextBox& field) {
  if (!c.value.is_string() && !c.value.is_number_integer())
    return Usage(c.name + ": a text is needed");
  std::string text = TextOf(c.value);
  if (!DecodeUtf8(text)) return Usage(c.name + ": not UTF-8 text");
  const std::string accepted = form.AcceptUserText(field, text);
  if (IsMessage(c.entry->name)) {
    if (!Utf8ToCp1252(text))
      return Usage(c.name + ": " + Quoted(text) +
                   " holds a character that Windows-1252 cannot store");
    if (Utf8Length(text) > kMaxMessage)
      return Usage(c.name + ": " + Quoted(text) + " is longer than " + std::to_string(kMaxMessage) +
                   " characters");
    if (accepted != text)
      return Usage(c.name + ": " + Quoted(text) +
                   " holds characters a numeric pager cannot show (allowed: digits, A, U, blank, "
                   "-, [ and ])");
  } else if (accepted != text) {
    return Usage(c.name + ": " + Quoted(text) + " is not a number (digits only)");
  }
  if (IsRIC(c.entry->name)) {
    if (text.size() > kRICDigits)
      return Usage(c.name + ": " + Quoted(text) + " has more than seven digits");
    // The window shows a RIC with at least seven digits once the field is left.
    if (text.empty()) text = "0";
    if (text.size() < kRICDigits) text.insert(0, kRICDigits - text.size(), '0');
  }
  field.setText(text);
  return std::nullopt;
}

}  // namespace

// Splits at the first '=', so the value may itself contain '='. "x[3]=5" gives zone index 2. A
// name that ends in ']' without '[' is refused as a bad zone.
std::optional<Refusal> ParseAssignment(const std::string& text, Change& change) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    return Usage(Quoted(text) + ": a change is NAME=VALUE or NAME[ZONE]=VALUE");
  std::string name = text.substr(0, eq);
  change.name = name;
  change.value = text.substr(eq + 1);
  change.zone = -1;
  if (name.back() == ']') {
    const auto open = name.find('[');
    long zone = 0;
    if (open == std::string::npos || !ToInt(name.substr(open + 1, name.size() - open - 2), zone) ||
        zone < 1 || zone > 10)
      return Usage(change.name + ": a zone is a number from 1 to 10");
    change.zone = static_cast<int>(zone - 1);
    name.erase(open);
  }
  change.entry = Settings::Find(name);
  if (!change.entry) return Usage(name + ": no such setting");
  if (change.entry->zone && change.zone < 0)
    return Usage(name + ": a zone setting; name its zone as " + name + "[ZONE]");
  if (!change.entry->zone && change.zone >= 0) return Usage(name + ": not a zone setting");
  return std::nullopt;
}

// Zone array element k becomes "NAME[k+1]" with zone k, and null elements are skipped:
// ["a",null,"c"] changes zones 1 and 3 only.
std::optional<Refusal> ParseChanges(const Json& changes, std::vector<Change>& out) {
  if (!changes.is_object() || !changes.contains("settings") || !changes["settings"].is_object())
    return Usage("the changes are a JSON object with a \"settings\" object, as show --json prints");
  for (const auto& [name, value] : changes["settings"].items()) {
    const SettingEntry* entry = Settings::Find(name);
    if (!entry) return Usage(name + ": no such setting");
    if (!entry->zone) {
      out.push_back({name, entry, -1, value});
      continue;
    }
    if (!value.is_array() || value.size() > 10)
      return Usage(name + ": a zone setting takes an array of up to ten zone values");
    for (std::size_t k = 0; k < value.size(); ++k)
      if (!value[k].is_null())
        out.push_back(
            {name + "[" + std::to_string(k + 1) + "]", entry, static_cast<int>(k), value[k]});
  }
  return std::nullopt;
}

// Sorts a copy by registry position, then by descending zone. stable_sort keeps repeats of one
// setting and zone in the order given, so the last one given is made last and wins.
std::optional<Refusal> ApplyChanges(frmMain& form, std::vector<Change> changes) {
  const auto& registry = Settings::Registry();
  auto rank = [&](const Change& c) { return std::make_pair(c.entry - registry.data(), -c.zone); };
  std::stable_sort(changes.begin(), changes.end(),
                   [&](const Change& a, const Change& b) { return rank(a) < rank(b); });
  const int zones = Zones(form);
  std::vector<TextBox*> rics;  // RIC fields whose call may now be on with a new RIC
  for (const Change& c : changes) {
    // Unit-wide changes carry zone -1 and pass this check; a zone past the model's count is
    // refused.
    if (c.zone >= zones)
      return Usage(c.name + ": the " + std::string(form.SelectedModel().name) + " has zones 1 to " +
                   std::to_string(zones));
    // Unit-wide settings use index 0 of their control.
    Control& control = c.entry->get(form, std::max(c.zone, 0));
    switch (c.entry->kind) {
      case SettingKind::List:
      case SettingKind::ListByPosition: {
        auto& list = static_cast<ListBox&>(control);
        auto row = RowOf(list, c.value);
        if (!row)
          return Usage(c.name + ": no row " + Quoted(TextOf(c.value)) +
                       "; allowed: " + RowsText(list));
        list.setListIndex(*row);
        break;
      }
      case SettingKind::Check: {
        long v = -1;
        if (c.value.is_number_integer()) v = c.value.get<long>();
        if (c.value.is_boolean()) v = c.value.get<bool>() ? 1 : 0;
        // "1" and "0" are taken as text too, but "yes" is refused. Floats leave v at -1 and are
        // refused.
        if (c.value.is_string() && !ToInt(c.value.get<std::string>(), v)) v = -1;
        if (v != 0 && v != 1)
          return Usage(c.name + ": " + Quoted(TextOf(c.value)) + "; allowed: 0 or 1");
        static_cast<CheckBox&>(control).setValue(static_cast<int>(v));
        break;
      }
      case SettingKind::Text: {
        auto& field = static_cast<TextBox&>(control);
        if (auto refusal = SetText(form, c, field)) return refusal;
        if (IsRIC(c.entry->name)) rics.push_back(&field);
        break;
      }
    }
  }
  // A call switched on must have a RIC in the paging range, as for a Write.
  for (const Change& c : changes)
    if (c.entry->kind == SettingKind::Check)
      for (const SettingEntry& e : registry)
        if (IsRIC(e.name) && e.zone == c.entry->zone) {
          auto& ric = static_cast<TextBox&>(e.get(form, std::max(c.zone, 0)));
          if (CallSwitch(form, ric) == &c.entry->get(form, std::max(c.zone, 0)))
            rics.push_back(&ric);
        }
  // A RIC with no switch (the reset call) is always checked, and one whose call is off is skipped.
  // Text that is not a number leaves value at -1. An indexed field is named by its zone: index 2
  // gives "[3]".
  for (TextBox* ric : rics) {
    CheckBox* on = CallSwitch(form, *ric);
    if (on && on->value() == 0) continue;
    long value = -1;
    ToInt(ric->text(), value);
    if (!PagingRIC(value)) {
      std::string name = ric->name();
      if (ric->index() >= 0) name += "[" + std::to_string(ric->index() + 1) + "]";
      auto range = [](const RICRange& r) {
        return std::to_string(r.first) + " to " + std::to_string(r.last);
      };
      return Usage(name + ": " + ric->text() + " is not a valid RIC for a call that is on (0 to " +
                   std::to_string(kMaxRIC) + ", without " + range(kReservedRICs[0]) + " and " +
                   range(kReservedRICs[1]) + ")");
    }
  }
  return std::nullopt;
}

}  // namespace zu10::cli
