// A headless window on a simulated unit whose configuration a test chooses,
// with what the unit received kept for inspection.
#pragma once

#include <memory>
#include <string>

#include "EditorFixture.h"
#include "sim/SimDevice.h"

namespace zu10::test {

class SimUnitFixture : public EditorFixture {
 protected:
  std::unique_ptr<FtDevice> NewDevice() override {
    auto device = std::make_unique<SimDevice>(config);
    sim = device.get();
    return device;
  }
  // A fresh window on a unit with this configuration.
  void Reopen(const SimConfig& c) {
    config = c;
    Open(NewDevice());
  }
  SimUnit& unit() { return sim->unit(); }
  std::string Received() const {
    return std::string(sim->unit().received.begin(), sim->unit().received.end());
  }

  SimConfig config;
  SimDevice* sim = nullptr;
};

}  // namespace zu10::test
