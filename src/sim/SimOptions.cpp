/*
 * Turns the simulated unit's option items into a SimOptions through one table of keys.
 * ParseSimOptions splits a list at commas and passes each non-empty item to ApplySimOption.
 * ApplySimOption matches the text before '=' against the table and runs that key's apply function
 * on the text after it. SimOptionHelp reads the same table to build the help lines. Items apply in
 * order onto the options they are given, so a later item wins over an earlier one, and values the
 * caller set beforehand stay unless an item changes them.
 */
#include "sim/SimOptions.h"

#include <charconv>
#include <functional>

namespace zu10 {

namespace {
bool ToLong(const std::string& text, long& out) {
  // The whole text must be a decimal number: "12x" and "" both fail, while "-3" parses and is left
  // to the caller's range check.
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool FromHex(const std::string& text, std::string& out) {
  // Two hexadecimal digits make each byte, in either case, so an odd length fails; "" gives an
  // empty string and true.
  if (text.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    auto r = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return false;
    out += static_cast<char>(value);
  }
  return true;
}

struct Key {
  const char* name;
  const char* help;
  // Decides whether the item must carry '=': a key that takes a value refuses a bare name, and a
  // flag refuses "name=...".
  bool takesValue;
  // Sets the option from its value; false when the value is not understood.
  std::function<bool(SimOptions&, const std::string&)> apply;
};

const std::vector<Key>& Keys() {
  // Built once, on first use, as a function-local static; the order here is the order of the help
  // lines.
  static const std::vector<Key> keys = {
      {"model", "LC5 or VI10 (default VI10)", true,
       [](SimOptions& o, const std::string& v) {
         const UnitModel* model = ModelNamed(v);
         // An unknown model name makes the item bad rather than unknown.
         if (!model) return false;
         o.config.model = model->type;
         return true;
       }},
      {"layout", "old (firmware 1.14) or current (default)", true,
       [](SimOptions& o, const std::string& v) {
         if (v != "old" && v != "current") return false;
         o.config.oldLayout = v == "old";
         return true;
       }},
      {"locked", "write lock fitted: the unit ignores writes", false,
       [](SimOptions& o, const std::string&) { return o.config.writeLocked = true; }},
      {"baud", "wire pacing in baud, 10 bits a byte (default 115200, 0 unpaced)", true,
       [](SimOptions& o, const std::string& v) {
         long n;
         // Negative numbers are refused; 0 is accepted and means unpaced.
         if (!ToLong(v, n) || n < 0) return false;
         o.config.baud = static_cast<uint32_t>(n);
         return true;
       }},
      {"packet-ms", "time to store one 64-byte packet before acknowledging it", true,
       [](SimOptions& o, const std::string& v) {
         long n;
         if (!ToLong(v, n) || n < 0) return false;
         o.config.packetWriteMs = static_cast<double>(n);
         return true;
       }},
      {"bad-check", "main, store or persistent: that block's check value is wrong", true,
       [](SimOptions& o, const std::string& v) {
         // Maps each accepted name to its block; any other value is refused.
         static const std::pair<const char*, SimBlock> blocks[] = {
             {"main", SimBlock::Main},
             {"store", SimBlock::Store},
             {"persistent", SimBlock::Persistent}};
         for (const auto& [name, block] : blocks) {
           if (v == name) {
             o.config.faults.badCheck = block;
             return true;
           }
         }
         return false;
       }},
      {"stop-after", "fall silent after sending N bytes of read answers", true,
       [](SimOptions& o, const std::string& v) {
         // stop-after=0 means even the first byte of a read answer never leaves, since SendByte
         // compares the count before adding one.
         return ToLong(v, o.config.faults.stopAfter) && o.config.faults.stopAfter >= 0;
       }},
      {"refuse-packet", "answer write packet N (counted from 1) with 0x15", true,
       [](SimOptions& o, const std::string& v) {
         long n;
         // Counting starts at 1, so 0, which the fault keeps to mean no packet is refused, cannot
         // be given here.
         if (!ToLong(v, n) || n < 1) return false;
         o.config.faults.refusePacket = static_cast<int>(n);
         return true;
       }},
      {"refuse-write", "answer the write command with 0x15: nothing is written", false,
       [](SimOptions& o, const std::string&) { return o.config.faults.refuseWrite = true; }},
      {"no-probe-answer", "never answer the presence probe", false,
       [](SimOptions& o, const std::string&) { return o.config.faults.noProbeAnswer = true; }},
      {"no-version", "never answer the identification command", false,
       [](SimOptions& o, const std::string&) { return o.config.faults.noVersionAnswer = true; }},
      {"foreign-id", "identify as a model that is neither LC5 nor VI10", false,
       [](SimOptions& o, const std::string&) { return o.config.faults.foreignIdentity = true; }},
      {"noise", "bytes (hexadecimal) sent before the presence answer", true,
       [](SimOptions& o, const std::string& v) { return FromHex(v, o.config.faults.noise); }},
      {"babble", "answer any command with endless text", false,
       [](SimOptions& o, const std::string&) { return o.config.faults.babble = true; }},
      {"state", "file that keeps the unit's memories between runs", true,
       [](SimOptions& o, const std::string& v) {
         o.statePath = v;
         // An empty path is refused, so state= cannot switch off a path from the environment.
         return !v.empty();
       }},
  };
  return keys;
}
}  // namespace

bool ApplySimOption(SimOptions& options, const std::string& item, std::string& error) {
  const size_t eq = item.find('=');
  const std::string name = item.substr(0, eq);
  // "model=" gives an empty value, which differs from a bare "model" that has no '='.
  const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
  for (const Key& key : Keys()) {
    // The first key with a matching name decides; the name is compared whole, with no trimming.
    if (name != key.name) continue;
    // The wrong form or a value apply refuses makes the item bad, with the whole item quoted in
    // the message.
    if (key.takesValue != (eq != std::string::npos) || !key.apply(options, value)) {
      error = "bad simulated unit option: " + item;
      return false;
    }
    return true;
  }
  error = "unknown simulated unit option: " + item;
  return false;
}

bool ParseSimOptions(const std::string& list, SimOptions& options, std::string& error) {
  size_t start = 0;
  // The <= lets the empty list and a trailing comma end cleanly: "a,,b," gives a, "", b and "",
  // and the empty items are skipped.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string item = list.substr(start, comma - start);
    // The parse stops at the first bad item, and the items before it stay applied to options.
    if (!item.empty() && !ApplySimOption(options, item, error)) return false;
    start = comma + 1;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> SimOptionHelp() {
  std::vector<std::pair<std::string, std::string>> help;
  for (const Key& key : Keys())
    help.emplace_back(std::string(key.name) + (key.takesValue ? "=VALUE" : ""), key.help);
  return help;
}

}  // namespace zu10
