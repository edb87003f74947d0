// zu10-usbip-chip on a socket of the test's own, as the kernel's vhci-hcd
// would drive it: USB/IP submit requests for the descriptors, the chip's
// vendor requests and its bulk endpoints, and an unlink of a waiting read.
#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zu10::test {
namespace {

struct Reply {
  uint32_t command = 0, seq = 0;
  int32_t status = 0;
  std::vector<uint8_t> data;
};

class UsbipChip : public ::testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::close(pair[0]);
      const std::string fd = std::to_string(pair[1]);
      ::execl(ZU10_USBIP_CHIP, ZU10_USBIP_CHIP, "--socket", fd.c_str(), "serial=T7,model=LC5",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pair[1]);
    socket_ = pair[0];
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);  // the kernel letting go ends the program
    int status = 0;
    if (child_ > 0) {
      ::waitpid(child_, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  // Big-endian, a byte at a time (GCC 12 at -O3 misreads an insert of the
  // word's four bytes as an overflow).
  static void Put(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  }
  // A submit request: ep 0 with its setup packet, or a bulk endpoint.
  void Submit(uint32_t seq, uint32_t in, uint32_t ep, uint32_t length,
              const std::vector<uint8_t>& setup, const std::vector<uint8_t>& data = {}) {
    std::vector<uint8_t> out;
    for (uint32_t v : {1u, seq, 0x10002u, in, ep, 0u, length, 0u, 0u, 0u}) Put(out, v);
    std::vector<uint8_t> s = setup;
    s.resize(8, 0);
    out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), data.begin(), data.end());
    ASSERT_EQ(::send(socket_, out.data(), out.size(), 0), ssize_t(out.size()));
  }
  void Unlink(uint32_t seq, uint32_t victim) {
    std::vector<uint8_t> out;
    for (uint32_t v : {2u, seq, 0x10002u, 0u, 0u, victim}) Put(out, v);
    out.resize(48, 0);
    ASSERT_EQ(::send(socket_, out.data(), out.size(), 0), ssize_t(out.size()));
  }
  bool Take(uint8_t* p, size_t n) {
    while (n) {
      pollfd pfd{socket_, POLLIN, 0};
      if (::poll(&pfd, 1, 5000) != 1) return false;
      const ssize_t got = ::recv(socket_, p, n, 0);
      if (got <= 0) return false;
      p += got;
      n -= size_t(got);
    }
    return true;
  }
  Reply Next() {
    Reply r;
    uint8_t h[48];
    if (!Take(h, sizeof h)) return r;
    auto at = [&](size_t i) {
      uint32_t v;
      std::memcpy(&v, h + i, 4);
      return ntohl(v);
    };
    r.command = at(0);
    r.seq = at(4);
    r.status = static_cast<int32_t>(at(20));
    if (r.command == 3) {
      r.data.resize(at(24));
      // A bulk-out answer tells the length taken and carries no bytes.
      if (r.seq % 2 == 1 && !r.data.empty() && !Take(r.data.data(), r.data.size())) r.data.clear();
    }
    return r;
  }

  pid_t child_ = -1;
  int socket_ = -1;
};

std::string Utf16(const std::vector<uint8_t>& d) {
  std::string s;
  for (size_t i = 2; i + 1 < d.size(); i += 2) s += char(d[i]);
  return s;
}

TEST_F(UsbipChip, AnswersAsTheUnitsFt232r) {
  // Odd sequence numbers carry data back to the host (see Next).
  Submit(1, 1, 0, 18, {0x80, 6, 0, 1, 0, 0, 18, 0});  // device descriptor
  Reply device = Next();
  ASSERT_EQ(device.command, 3u);
  ASSERT_EQ(device.data.size(), 18u);
  EXPECT_EQ(device.data[8] | device.data[9] << 8, 0x0403);
  EXPECT_EQ(device.data[10] | device.data[11] << 8, 0x6001);
  EXPECT_EQ(device.data[12] | device.data[13] << 8, 0x0600);
  Submit(3, 1, 0, 255, {0x80, 6, 2, 3, 0x09, 0x04, 255, 0});  // product string
  EXPECT_EQ(Utf16(Next().data), "DE10/5 USB UART");
  Submit(5, 1, 0, 255, {0x80, 6, 3, 3, 0x09, 0x04, 255, 0});  // serial number
  EXPECT_EQ(Utf16(Next().data), "T7");
  Submit(7, 1, 0, 255, {0x80, 6, 0, 6, 0, 0, 10, 0});  // no device qualifier: full speed
  EXPECT_EQ(Next().status, -EPIPE);

  // 115200 baud 8N1, latency 2 ms, then the version request 'v' goes out
  // and the unit's answer comes back behind the status bytes.
  Submit(2, 0, 0, 0, {0x40, 3, 26, 0, 0, 0, 0, 0});
  EXPECT_EQ(Next().status, 0);
  Submit(4, 0, 0, 0, {0x40, 9, 2, 0, 0, 0, 0, 0});
  EXPECT_EQ(Next().status, 0);
  Submit(9, 1, 0, 1, {0xC0, 0x0A, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(Next().data, std::vector<uint8_t>{2});
  Submit(6, 0, 2, 1, {}, {'v'});
  Reply out = Next();
  EXPECT_EQ(out.status, 0);
  EXPECT_EQ(out.data.size(), 1u);
  std::string text;
  for (uint32_t seq = 11; seq < 400 && text.find("Lumacor-5") == std::string::npos; seq += 2) {
    Submit(seq, 1, 1, 512, {});
    Reply in = Next();
    ASSERT_EQ(in.seq, seq);
    ASSERT_GE(in.data.size(), 2u);
    EXPECT_EQ(in.data[0], 0x31);
    for (size_t at = 0; at < in.data.size(); at += 64)
      for (size_t i = at + 2; i < std::min(in.data.size(), at + 64); ++i) text += char(in.data[i]);
  }
  EXPECT_NE(text.find("Lumacor-5"), std::string::npos) << text;

  // A waiting read that the host takes back is answered by the unlink.
  Submit(501, 1, 1, 512, {});
  Unlink(8, 501);
  Reply unlinked = Next();
  EXPECT_EQ(unlinked.command, 4u);
  EXPECT_EQ(unlinked.seq, 8u);
  EXPECT_EQ(unlinked.status, -ECONNRESET);
}

}  // namespace
}  // namespace zu10::test
