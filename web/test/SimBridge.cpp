// The simulated unit as a small WebAssembly module of its own, the far end of
// the stand-in serial port of the browser tests (fake-serial.js). JS owns the
// clock: every byte from the page goes in with the time it reaches the unit,
// and the unit's answers come out once their time has come, so the wire is
// paced as the options say (115200 baud, 10 bits a byte, unless told).
//
// Several units may live at once (one per plugged stand-in port); each has a
// number. Memories and the bytes a unit received are read through pointers
// into the module's memory, valid until the next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sim/SimOptions.h"
#include "sim/SimUnit.h"

using zu10::SimOptions;
using zu10::SimUnit;

namespace {
std::map<int, std::unique_ptr<SimUnit>> g_units;
int g_next = 1;
std::string g_error;

SimUnit* Unit(int id) {
  auto it = g_units.find(id);
  return it == g_units.end() ? nullptr : it->second.get();
}
}  // namespace

extern "C" {

// A new unit from the option string of a "sim:" link; 0 (reason in
// sim_error) when the options are not understood. A unit's memories live in
// this module only: a state file has no place in a page.
EMSCRIPTEN_KEEPALIVE int sim_create(const char* options) {
  SimOptions parsed;
  g_error.clear();
  if (!zu10::ParseSimOptions(options ? options : "", parsed, g_error)) return 0;
  if (!parsed.statePath.empty()) {
    g_error = "the simulated unit of a page keeps no state file";
    return 0;
  }
  const int id = g_next++;
  g_units[id] = std::make_unique<SimUnit>(parsed.config);
  return id;
}

EMSCRIPTEN_KEEPALIVE const char* sim_error() {
  return g_error.c_str();
}

EMSCRIPTEN_KEEPALIVE void sim_destroy(int id) {
  g_units.erase(id);
}

// One byte from the page, reaching the unit at atUs.
EMSCRIPTEN_KEEPALIVE void sim_receive(int id, int byte, double atUs) {
  if (SimUnit* unit = Unit(id)) unit->Receive(static_cast<uint8_t>(byte), static_cast<uint64_t>(atUs));
}

// Time one byte takes on the wire, 0 when unpaced.
EMSCRIPTEN_KEEPALIVE double sim_byte_us(int id) {
  SimUnit* unit = Unit(id);
  return unit ? static_cast<double>(unit->ByteUs()) : 0;
}

// When the unit's next byte is ready, or -1 when it has nothing to send.
EMSCRIPTEN_KEEPALIVE double sim_next_ready(int id) {
  SimUnit* unit = Unit(id);
  if (!unit) return -1;
  auto next = unit->Peek();
  return next ? static_cast<double>(next->readyUs) : -1;
}

// Takes up to max bytes that are ready by nowUs into buffer; answers how many.
EMSCRIPTEN_KEEPALIVE int sim_take(int id, double nowUs, uint8_t* buffer, int max) {
  SimUnit* unit = Unit(id);
  if (!unit) return 0;
  int count = 0;
  while (count < max) {
    auto next = unit->Peek();
    if (!next || static_cast<double>(next->readyUs) > nowUs) break;
    buffer[count++] = next->byte;
    unit->Pop();
  }
  return count;
}

// The unit's memories: 0 main EEPROM, 1 persistent region, 2 message store.
EMSCRIPTEN_KEEPALIVE uint8_t* sim_memory(int id, int which) {
  SimUnit* unit = Unit(id);
  if (!unit) return nullptr;
  switch (which) {
    case 0: return unit->eeprom.data();
    case 1: return unit->persistent.data();
    case 2: return unit->store.data();
    default: return nullptr;
  }
}

EMSCRIPTEN_KEEPALIVE int sim_memory_size(int which) {
  switch (which) {
    case 0: return static_cast<int>(std::tuple_size_v<decltype(SimUnit::eeprom)>);
    case 1: return static_cast<int>(std::tuple_size_v<decltype(SimUnit::persistent)>);
    case 2: return static_cast<int>(std::tuple_size_v<decltype(SimUnit::store)>);
    default: return 0;
  }
}

// Every byte the unit was sent so far.
EMSCRIPTEN_KEEPALIVE const uint8_t* sim_received(int id) {
  SimUnit* unit = Unit(id);
  return unit ? unit->received.data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int sim_received_count(int id) {
  SimUnit* unit = Unit(id);
  return unit ? static_cast<int>(unit->received.size()) : 0;
}

// The last tuning command ('0' normal operation) and the resets received.
EMSCRIPTEN_KEEPALIVE int sim_tuning(int id) {
  SimUnit* unit = Unit(id);
  return unit ? unit->tuning : 0;
}

EMSCRIPTEN_KEEPALIVE int sim_resets(int id) {
  SimUnit* unit = Unit(id);
  return unit ? unit->resets : 0;
}

}  // extern "C"
