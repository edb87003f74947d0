/*
 * Plays the unit's side of the wire. Receive takes each host byte with its arrival time and either
 * feeds it into a write transfer in progress or treats it as a one-byte command. Answers go into
 * out_ through SendByte, with ready times spaced one byte time apart. Peek and Pop hand those
 * answers out in order, with babble made on demand, and DropOutput throws them away. The three
 * memories start from factory contents and can be loaded from and saved to one raw file, and
 * config.faults changes the answers at the points where commands send them.
 */
#include "sim/SimUnit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "codec/Image.h"
#include "ports/SystemText.h"

namespace zu10 {

namespace {
constexpr uint8_t kMarker[4] = {202, 254, 186, 190};
// What a babbling unit repeats: no line end and no presence answer in it.
constexpr char kBabble[] = "Lumacor babble ";
}  // namespace

SimUnit::SimUnit(SimConfig c) : config(std::move(c)) {
  // config is set first in the initialiser list, and ResetMemories needs it because it reads
  // oldLayout.
  ResetMemories();
}

void SimUnit::ResetMemories() {
  eeprom.fill(0);
  persistent.fill(0);
  store.fill(0);
  // A unit fresh from the factory holds a blank call in every slot (alpha,
  // 512 baud, RIC 0000000, function A, no message) and the store marker, so
  // that reading it gives a configuration the window can show.
  constexpr int kSlots[] = {0,    128,  256,  384,  512,  640,  768,  896,  1024, 1152, 1280, 1408,
                            1536, 1664, 1792, 1920, 2048, 2176, 2304, 2432, 2560, 2688, 2816};
  // There are 23 slots, 128 bytes apart from 0 to 2816; each gets the 10-byte blank and the rest
  // of the slot stays zero.
  for (int slot : kSlots) {
    const std::string blank = "AN0000000A";
    std::copy(blank.begin(), blank.end(), store.begin() + slot);
  }
  // The marker goes at 2944, just past the last slot (2816 + 128).
  std::copy(std::begin(kMarker), std::end(kMarker), store.begin() + 2944);
  // The old layout stops here, so its main EEPROM and persistent region stay all zero.
  if (config.oldLayout) return;
  std::copy(std::begin(kMarker), std::end(kMarker), eeprom.begin() + 440);
  std::fill(eeprom.begin() + 444, eeprom.begin() + 448, 255);
  persistent[0] = 6;  // temperature check every 60 s
  // Stored low byte first: 20382 goes in as 158, then 79.
  persistent[1] = 20382 & 255;
  persistent[2] = 20382 >> 8;
}

bool SimUnit::LoadMemories(const std::string& path, std::string* error) {
  std::error_code ec;
  const std::filesystem::path file = NativePath(path);
  // A missing file, or a failed check on it, gives false with no error text, and the memories are
  // left untouched.
  if (!std::filesystem::exists(file, ec)) return false;
  auto fail = [&](const std::string& reason) {
    if (error) *error = "cannot load its memories from " + path + ": " + reason;
    return false;
  };
  if (!std::filesystem::is_regular_file(file, ec)) return fail("not an ordinary file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(std::strerror(errno));
  std::array<char, 512 + 64 + 4096> bytes{};
  // The buffer holds all three memories, 4672 bytes. A shorter file fails before any memory
  // changes, and bytes past that size are ignored.
  if (!in.read(bytes.data(), bytes.size())) return fail("the file is too short");
  auto at = reinterpret_cast<const uint8_t*>(bytes.data());
  // The order is main, persistent, then store, the same order SaveMemories writes.
  std::copy_n(at, eeprom.size(), eeprom.begin());
  std::copy_n(at + eeprom.size(), persistent.size(), persistent.begin());
  std::copy_n(at + eeprom.size() + persistent.size(), store.size(), store.begin());
  return true;
}

bool SimUnit::SaveMemories(const std::string& path, std::string* error) const {
  // Writing beside the file and then renaming means a failed save leaves the old file whole.
  const std::string temporary = path + ".new";
  std::string reason;
  {
    std::ofstream out(NativePath(temporary), std::ios::binary | std::ios::trunc);
    // When the open fails, errno gives the reason, and the writes below do nothing on the failed
    // stream.
    if (!out) reason = std::strerror(errno);
    auto write = [&](const auto& memory) {
      out.write(reinterpret_cast<const char*>(memory.data()),
                static_cast<std::streamsize>(memory.size()));
    };
    write(eeprom);
    write(persistent);
    write(store);
    out.flush();
    // The inner scope closes the stream before the rename.
    if (reason.empty() && !out) reason = "the file could not be written whole";
  }
  // std::filesystem::rename replaces the old file on every system.
  std::error_code ec;
  if (reason.empty()) std::filesystem::rename(NativePath(temporary), NativePath(path), ec);
  if (reason.empty() && ec) reason = ec.message();
  if (reason.empty()) return true;
  // The temporary file is removed after any failure, whether in the write or the rename.
  std::filesystem::remove(NativePath(temporary), ec);
  if (error) *error = "cannot save its memories to " + path + ": " + reason;
  return false;
}

std::array<std::string, 3> SimUnit::Identity() const {
  std::string firmware = config.oldLayout ? "1.14" : "1.25";
  std::string version = ModelOf(config.model).identityPrefix + firmware;
  // Only the model prefix changes; the firmware number stays.
  if (config.faults.foreignIdentity) version = "Lumacor-20 Version " + firmware;
  std::string layout = std::string("EEprom Layout Version ") + (config.oldLayout ? "1" : "2");
  if (config.writeLocked) layout += ", Write Protect Link Fitted";
  return {version,
          config.compiled.empty() ? "Compiled on Mar 14 2006 at 10:21:07" : config.compiled,
          layout};
}

uint64_t SimUnit::ByteUs() const {
  // Ceiling division of 10 bits per byte: 115200 baud gives 87 us and 9600 baud gives 1042 us.
  return config.baud == 0 ? 0 : (10ull * 1000000ull + config.baud - 1) / config.baud;
}

void SimUnit::Say(const std::string& bytes, uint64_t atUs) {
  Send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), atUs);
}

void SimUnit::Receive(uint8_t byte, uint64_t atUs) {
  received.push_back(byte);
  // Quiet time runs from the later of the last host byte and the last answer's ready time, so the
  // unit's own acknowledgement delay does not count against the host; the min keeps the result
  // from going below zero.
  const uint64_t quietUs = atUs - std::min(atUs, std::max(lastInUs_, lastReadyUs_));
  lastInUs_ = atUs;
  // After a gap longer than the limit, the transfer is dropped and this byte is taken as a
  // command.
  if (packetsDone_ < packetsExpected_ && quietUs > kTransferTimeoutUs) {
    packetsExpected_ = 0;
    packet_.clear();
  }
  if (packetsDone_ < packetsExpected_) {
    packet_.push_back(byte);
    // The transfer ends by itself once packetsDone_ reaches packetsExpected_, because the test
    // above then fails.
    if (packet_.size() == kPacket) PacketComplete(atUs);
    return;
  }
  Command(byte, atUs);
}

void SimUnit::Command(uint8_t c, uint64_t atUs) {
  const SimFaults& f = config.faults;
  if (f.babble) {
    // Any byte starts the babble, and the byte itself is otherwise ignored; the ready time moves
    // forward so the babble starts no earlier than the byte that set it off.
    babbling_ = true;
    lastReadyUs_ = std::max(lastReadyUs_, atUs);
    return;
  }
  const bool old = config.oldLayout;
  switch (c) {
    case kProbe:
      if (f.noProbeAnswer) break;
      Send(reinterpret_cast<const uint8_t*>(f.noise.data()), f.noise.size(), atUs);
      SendByte(kPresent, atUs);
      break;
    case 'v':
      if (f.noVersionAnswer) break;
      for (const std::string& line : Identity()) {
        Send(reinterpret_cast<const uint8_t*>(line.data()), line.size(), atUs);
        SendByte('\r', atUs);
      }
      break;
    case '#':
      // '#' answers with the main block and then the store, each sent with its own check value.
      SendBlock(eeprom.data(), MainBlockSize(old), SimBlock::Main, atUs);
      SendBlock(store.data(), StoreBlockSize(old), SimBlock::Store, atUs);
      break;
    case '$':
      if (!old) SendBlock(persistent.data(), persistent.size(), SimBlock::Persistent, atUs);
      break;
    case '!':
      // A locked unit gives no answer and starts no transfer.
      if (config.writeLocked) break;
      if (f.refuseWrite) {
        SendByte(kNak, atUs);
        break;
      }
      packetsExpected_ = WriteTotal(old) / kPacket;
      packetsDone_ = 0;
      packet_.clear();
      // In the old layout the write command itself gets no acknowledgement; only the packets do.
      if (!old) SendByte(kAck, atUs);
      break;
    case 'R':
      ++resets;
      tuning = '0';
      break;
    default:
      // Only '0' to '5' set the tuning; every other unknown byte is ignored without an answer.
      if (c >= '0' && c <= '5') tuning = static_cast<char>(c);
      break;
  }
}

void SimUnit::PacketComplete(uint64_t atUs) {
  const int n = ++packetsDone_;
  std::vector<uint8_t> data;
  data.swap(packet_);
  // The refused packet's data is not stored, and setting packetsExpected_ to 0 ends the transfer.
  if (n == config.faults.refusePacket) {
    packetsExpected_ = 0;  // the write is abandoned
    SendByte(kNak, atUs);
    return;
  }
  const int mainPackets = MainBlockSize(config.oldLayout) / kPacket;
  const int index = n - 1;
  // Packets fill the main EEPROM first and then the store: with 8 main packets (512 bytes), packet
  // 9 lands at store offset 0.
  uint8_t* target = index < mainPackets ? eeprom.data() + index * kPacket
                                        : store.data() + (index - mainPackets) * kPacket;
  std::copy(data.begin(), data.end(), target);
  // The acknowledgement waits packetWriteMs on top of this packet's arrival time.
  SendByte(kAck, atUs + static_cast<uint64_t>(config.packetWriteMs * 1000.0));
}

void SimUnit::SendBlock(const uint8_t* data, size_t count, SimBlock block, uint64_t atUs) {
  uint16_t crc = BlockCrc(data, count);
  // Flips the lowest bit of both check bytes.
  if (config.faults.badCheck == block) crc ^= 0x0101;
  // Marked as a read answer, so stopAfter counts both the data and the check bytes.
  Send(data, count, atUs, true);
  SendByte(crc & 255, atUs, true);
  SendByte(crc >> 8, atUs, true);
}

void SimUnit::Send(const uint8_t* data, size_t count, uint64_t earliestUs, bool readAnswer) {
  for (size_t i = 0; i < count; ++i) SendByte(data[i], earliestUs, readAnswer);
}

void SimUnit::SendByte(uint8_t b, uint64_t earliestUs, bool readAnswer) {
  if (dead_) return;
  // Only read answers count toward stopAfter; once it strikes, every later byte is dropped,
  // acknowledgements included.
  if (readAnswer && config.faults.stopAfter >= 0 && readBytesSent_++ >= config.faults.stopAfter) {
    dead_ = true;
    return;
  }
  // A byte is ready one byte time after the later of earliestUs and the byte queued before it, so
  // a burst leaves at wire pace.
  lastReadyUs_ = std::max(lastReadyUs_, earliestUs) + ByteUs();
  out_.push_back({b, lastReadyUs_});
}

std::optional<SimUnit::Out> SimUnit::Peek() {
  // Babble is made one byte at a time and only when the queue is empty, so it never ends but never
  // piles up.
  if (out_.empty() && babbling_ && !dead_) {
    SendByte(static_cast<uint8_t>(kBabble[babbleAt_]), lastReadyUs_);
    // Wraps over the text without its terminating NUL.
    babbleAt_ = (babbleAt_ + 1) % (sizeof kBabble - 1);
  }
  if (out_.empty()) return std::nullopt;
  return out_.front();
}

void SimUnit::Pop() {
  if (!out_.empty()) out_.pop_front();
}

void SimUnit::DropOutput(uint64_t nowUs) {
  out_.clear();
  // Pulled back only, never forward, so new answers are not held behind bytes that were dropped.
  lastReadyUs_ = std::min(lastReadyUs_, nowUs);
}

}  // namespace zu10
