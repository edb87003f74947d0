/*
 * Builds the warning lines for values that cannot be shown. One is a count followed by the
 * unshowable settings' names; the other lists the unread values grouped by kind, each group
 * comma-joined and left out when empty.
 */
#include "cli/WarningText.h"

namespace zu10::cli {

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // The separator goes in only after the first name, so {a, b} becomes "a, b" and an empty list
  // gives an empty string.
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

}  // namespace

std::string UnshowableText(const std::vector<UnshowableValue>& values, std::size_t errors) {
  std::vector<std::string> names;
  for (const UnshowableValue& v : values) names.push_back(v.setting);
  return std::to_string(errors) + " values cannot be shown as stored" +
         (names.empty() ? std::string() : ": " + Joined(names));
}

std::string UnreadText(const Model::UnreadValues& unread) {
  std::string text = "Some values could not be shown as they were read:";
  if (!unread.calls.empty())
    text += " Function kept, the stored one is not A to D: " + Joined(unread.calls);
  if (!unread.settings.empty())
    text += " Previous value kept, no row for the stored one: " + Joined(unread.settings);
  if (!unread.rics.empty()) text += " Shown as read, not a seven-digit RIC: " + Joined(unread.rics);
  return text + " Check these settings before the next Write or Save.";
}

}  // namespace zu10::cli
