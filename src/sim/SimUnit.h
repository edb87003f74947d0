// A simulated Lumacor unit: the unit's side of the wire protocol, its three
// memories (main EEPROM, persistent region, message store) and injectable
// faults. Bytes go in with the time they arrive; answers come out with the
// time they are ready, paced like a serial line, so one unit serves both a
// virtual clock (SimDevice) and real time (the pseudo-terminal server).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "codec/UnitModels.h"
#include "link/UnitProtocol.h"

namespace zu10 {

// The simulated unit is of one of the models of the model table.
using SimModel = UnitType;
enum class SimBlock { None = -1, Main = 0, Store = 1, Persistent = 2 };

struct SimFaults {
  SimBlock badCheck = SimBlock::None;  // this block goes out with a wrong check value
  long stopAfter = -1;                 // silent for good after this many bytes of read answers
  int refusePacket = 0;                // write packet number n (from 1) is answered with 0x15
  bool refuseWrite = false;            // the write command is answered with 0x15; nothing is taken
  bool noProbeAnswer = false;          // the presence probe gets no answer
  bool noVersionAnswer = false;        // "v" gets no answer
  bool foreignIdentity = false;        // the version line names neither model
  std::string noise;                   // bytes sent before the probe's 0x11
  bool babble = false;                 // any command starts an endless stream of text
};

struct SimConfig {
  SimModel model = SimModel::VI10;
  bool oldLayout = false;    // firmware "1.14": one 512-byte main block, 4096 store bytes
  bool writeLocked = false;  // the layout line says "Fitted"; writes are ignored
  uint32_t baud = 115200;    // pacing of the wire, 10 bits a byte; 0: no pacing
  double packetWriteMs = 0;  // time to store one 64-byte packet before acknowledging it
  std::string compiled;      // the compile line (Windows-1252 bytes); empty: the usual one
  SimFaults faults;
};

class SimUnit {
 public:
  static constexpr uint8_t kProbe = 0x14, kPresent = 0x11, kAck = 0x06, kNak = 0x15;
  static constexpr int kPacket = 64;
  // A write whose next byte does not come within this time is abandoned, and
  // the unit waits for a command again, as a real unit does when the host
  // goes away in the middle of a transfer.
  static constexpr uint64_t kTransferTimeoutUs = kUnfinishedWriteGiveUpMs * 1000ull;

  explicit SimUnit(SimConfig config = {});

  SimConfig config;
  std::array<uint8_t, 512> eeprom{};     // main EEPROM
  std::array<uint8_t, 64> persistent{};  // persistent EEPROM (current layout)
  std::array<uint8_t, 4096> store{};     // serial EEPROM: the message store
  std::vector<uint8_t> received;         // every byte the unit was sent
  char tuning = '0';                     // last tuning command ('0' normal operation)
  int resets = 0;                        // "R" commands received

  // The three identification lines the unit sends for "v".
  std::array<std::string, 3> Identity() const;
  // The three memories as one file: main EEPROM, persistent region, store,
  // raw bytes in this order. Load answers false (memories unchanged) when the
  // file is missing or short; a file that is there but cannot be used is
  // told in error. Save replaces the file whole (written beside it, then
  // renamed) and answers false, with the reason in error, when it cannot.
  bool LoadMemories(const std::string& path, std::string* error = nullptr);
  bool SaveMemories(const std::string& path, std::string* error = nullptr) const;
  // Factory contents: a blank call in every store slot, the rest zeros, with
  // the layout marker and fill of the current layout.
  void ResetMemories();

  // Bytes the unit sends of its own accord, from atUs on.
  void Say(const std::string& bytes, uint64_t atUs = 0);

  // One byte from the host, arriving at atUs (microseconds on the caller's clock).
  void Receive(uint8_t byte, uint64_t atUs);

  struct Out {
    uint8_t byte;
    uint64_t readyUs;  // when its last bit has left the unit
  };
  // The next byte the unit sends, if any; Pop takes it off the line.
  std::optional<Out> Peek();
  void Pop();
  // Forgets every byte sent so far and not yet taken, as if it had reached a
  // chip whose input was then emptied; bytes sent later start from nowUs.
  void DropOutput(uint64_t nowUs);
  // Time one byte takes on the wire (10 bits), 0 when unpaced.
  uint64_t ByteUs() const;

 private:
  void Command(uint8_t c, uint64_t atUs);
  void Send(const uint8_t* data, size_t count, uint64_t earliestUs, bool readAnswer = false);
  void SendByte(uint8_t b, uint64_t earliestUs, bool readAnswer = false);
  void SendBlock(const uint8_t* data, size_t count, SimBlock block, uint64_t atUs);
  void PacketComplete(uint64_t atUs);

  std::deque<Out> out_;
  uint64_t lastReadyUs_ = 0;
  long readBytesSent_ = 0;
  bool dead_ = false;  // a stopAfter fault has struck
  bool babbling_ = false;
  size_t babbleAt_ = 0;
  // Write in progress: packets expected and received, bytes of the current packet.
  int packetsExpected_ = 0;
  int packetsDone_ = 0;
  std::vector<uint8_t> packet_;
  uint64_t lastInUs_ = 0;  // when the last byte from the host arrived
};

}  // namespace zu10
