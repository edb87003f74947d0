#include <utility>
#include <vector>

#include "link/Backends.h"
#include "link/FtDevice.h"

namespace zu10 {

namespace {
// Each open tries the candidates in their order and keeps the first that
// finds the unit, so a chip that one way cannot reach (another driver holds
// it) is still found the next way. When none finds it, the first one's
// status is the answer.
class FirstFoundDevice : public FtDevice {
 public:
  explicit FirstFoundDevice(std::vector<std::unique_ptr<FtDevice>> candidates)
      : candidates_(std::move(candidates)) {}

  FT_STATUS OpenEx(const std::string& description, uint32_t flags) override {
    if (current_) return current_->OpenEx(description, flags);
    FT_STATUS first = FT_DEVICE_NOT_FOUND;
    for (auto& candidate : candidates_) {
      FT_STATUS s = candidate->OpenEx(description, flags);
      if (s == FT_OK) {
        current_ = candidate.get();
        return s;
      }
      if (&candidate == &candidates_.front()) first = s;
    }
    return first;
  }
  FT_STATUS SetBaudRate(uint32_t b) override {
    return On([&](FtDevice& d) { return d.SetBaudRate(b); });
  }
  FT_STATUS SetDataCharacteristics(uint8_t w, uint8_t s, uint8_t p) override {
    return On([&](FtDevice& d) { return d.SetDataCharacteristics(w, s, p); });
  }
  FT_STATUS SetFlowControl(uint16_t f, uint8_t on, uint8_t off) override {
    return On([&](FtDevice& d) { return d.SetFlowControl(f, on, off); });
  }
  FT_STATUS SetTimeouts(uint32_t r, uint32_t w) override {
    return On([&](FtDevice& d) { return d.SetTimeouts(r, w); });
  }
  FT_STATUS SetChars(uint8_t a, uint8_t b, uint8_t c, uint8_t e) override {
    return On([&](FtDevice& d) { return d.SetChars(a, b, c, e); });
  }
  FT_STATUS Write(const void* buf, uint32_t n, uint32_t* done) override {
    if (done) *done = 0;
    return On([&](FtDevice& d) { return d.Write(buf, n, done); });
  }
  FT_STATUS Read(void* buf, uint32_t n, uint32_t* done) override {
    if (done) *done = 0;
    return On([&](FtDevice& d) { return d.Read(buf, n, done); });
  }
  FT_STATUS Close() override {
    if (!current_) return FT_INVALID_HANDLE;
    FT_STATUS s = current_->Close();
    current_ = nullptr;
    return s;
  }
  uint64_t NowMs() override { return SteadyNowMs(); }
  bool TakeOverrun() override { return current_ && current_->TakeOverrun(); }

 private:
  template <class F>
  FT_STATUS On(F&& call) {
    return current_ ? call(*current_) : FT_INVALID_HANDLE;
  }

  std::vector<std::unique_ptr<FtDevice>> candidates_;
  FtDevice* current_ = nullptr;
};

constexpr char kFirstFoundName[] = "auto";
}  // namespace

std::unique_ptr<FtDevice> MakeFirstFoundDevice(std::vector<std::unique_ptr<FtDevice>> candidates) {
  return std::make_unique<FirstFoundDevice>(std::move(candidates));
}

// The table opens, lists and explains this row by walking the rows with an
// autoOrder (OpenLink, ListUnits, ExplainNoUnit), opening them through
// MakeFirstFoundDevice.
LinkKind FirstFoundLink() {
  return {.name = kFirstFoundName,
          .forms = "auto, auto:serial=S",
#ifdef _WIN32
          .help =
              "the vendor's D2XX library if installed, else the COM port whose USB "
              "product is \"DE10/5 USB UART\"",
#else
          .help =
              "the serial port whose USB product is \"DE10/5 USB UART\" when the kernel's "
              "FTDI driver has it, else the vendor's D2XX library if installed, else "
              "libftdi1",
#endif
          .listOrder = 10,
          .argument = LinkKind::Argument::Serial,
          .available = [] { return true; },
          .triesAutoRows = true};
}

std::string AutoLinkSetting() {
  return kFirstFoundName;
}

std::string LinkFailureText(const std::vector<LinkFailure>& failures) {
  std::string text;
  for (const LinkFailure& f : failures) {
    text += f.link + ": " + f.reason + "\n";
    if (!f.fix.empty()) text += "  " + f.fix + "\n";
  }
  return text;
}

}  // namespace zu10
