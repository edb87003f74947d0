#include "cli/Interrupt.h"

#include <atomic>

#include "ports/StopRequests.h"

namespace zu10::cli {

namespace {

// Set from a signal handler or, on Windows, the console's own thread.
std::atomic<int> g_interrupted{0};
static_assert(std::atomic<int>::is_always_lock_free);

class InterruptibleDevice : public FtDevice {
 public:
  explicit InterruptibleDevice(std::unique_ptr<FtDevice> d) : d_(std::move(d)) {}
  FT_STATUS OpenEx(const std::string& s, uint32_t f) override { return d_->OpenEx(s, f); }
  FT_STATUS SetBaudRate(uint32_t b) override { return d_->SetBaudRate(b); }
  FT_STATUS SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override {
    return d_->SetDataCharacteristics(w, s, p);
  }
  FT_STATUS SetFlowControl(uint16_t f, uint8_t a, uint8_t b) override {
    return d_->SetFlowControl(f, a, b);
  }
  FT_STATUS SetTimeouts(uint32_t r, uint32_t w) override { return d_->SetTimeouts(r, w); }
  FT_STATUS SetChars(uint8_t a, uint8_t b, uint8_t c, uint8_t e) override {
    return d_->SetChars(a, b, c, e);
  }
  // Once interrupted, bytes still go out until the unit has answered: the
  // rest of a packet is sent, the packet after its acknowledgement is not.
  FT_STATUS Write(const void* b, uint32_t n, uint32_t* w) override {
    if (Interrupted() && answeredSince_) {
      if (w) *w = 0;
      return FT_IO_ERROR;
    }
    wroteSinceRead_ = true;
    return d_->Write(b, n, w);
  }
  // Once interrupted, a read that follows no write of ours (a read or verify
  // transfer) ends at once; the answer to what was just sent still comes in.
  FT_STATUS Read(void* b, uint32_t n, uint32_t* r) override {
    if (Interrupted() && !wroteSinceRead_) {
      if (r) *r = 0;
      return FT_IO_ERROR;
    }
    FT_STATUS s = d_->Read(b, n, r);
    if (r && *r > 0) {
      wroteSinceRead_ = false;
      if (Interrupted()) answeredSince_ = true;
    }
    return s;
  }
  FT_STATUS Close() override { return d_->Close(); }
  uint64_t NowMs() override { return d_->NowMs(); }
  bool TakeOverrun() override { return d_->TakeOverrun(); }

 private:
  std::unique_ptr<FtDevice> d_;
  bool wroteSinceRead_ = false;
  bool answeredSince_ = false;
};

}  // namespace

InterruptScope::InterruptScope() {
  ClearInterrupt();
  CatchStopRequests(Interrupt);
}

InterruptScope::~InterruptScope() {
  ReleaseStopRequests();
}

bool Interrupted() {
  return g_interrupted != 0;
}
void Interrupt() {
  g_interrupted = 1;
}
void ClearInterrupt() {
  g_interrupted = 0;
}

std::unique_ptr<FtDevice> Interruptible(std::unique_ptr<FtDevice> device) {
  return std::make_unique<InterruptibleDevice>(std::move(device));
}

}  // namespace zu10::cli
