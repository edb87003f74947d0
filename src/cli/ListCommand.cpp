// zu10 list: every unit that the link setting can reach, each with the link
// setting that names it alone, its chip's serial number and its port; with
// --identify each is also connected and identified through the unit services,
// as the Connect button does.
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Commands.h"
#include "cli/TextOut.h"
#include "link/FtDevice.h"
#include "link/LinkTable.h"

namespace zu10::cli {

namespace {
struct Identity {
  bool found = false;
  std::string model, layout;
  std::vector<std::string> lines;
  bool writeLocked = false;
};

Identity Identify(Context& c, const std::string& link) {
  Identity id;
  auto u = c.UnitOn(link);
  const ConnectResult connected = u->service.Connect();
  if (!connected.outcome.done()) return id;
  const UnitIdentity unit = connected.identity();
  id.found = true;
  id.model = unit.model->name;
  id.layout = unit.oldLayout ? "old" : "current";
  id.writeLocked = unit.writeLocked;
  id.lines.assign(unit.lines.begin(), unit.lines.end());
  return id;
}
}  // namespace

int ListUnitsCommand(Context& c, bool json, bool identify) {
  const std::vector<UnitPort> units = ListUnits(c.link());
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  std::string text;
  for (const UnitPort& unit : units) {
    nlohmann::ordered_json entry = {
        {"link", unit.link}, {"serial", unit.serial}, {"port", unit.port}};
    std::string line =
        unit.link + "\t" + (unit.serial.empty() ? "-" : unit.serial) + "\t" + unit.port;
    if (identify) {
      const Identity id = Identify(c, unit.link);
      if (id.found) {
        entry["model"] = id.model;
        entry["identification"] = id.lines;
        entry["layout"] = id.layout;
        entry["writeLocked"] = id.writeLocked;
        line += "\t" + id.model + "\tlayout " + id.layout +
                (id.writeLocked ? "\twrite-locked" : "\twritable");
        for (const std::string& l : id.lines) line += "\n\t" + Printable(l);
      } else {
        entry["model"] = nullptr;
        line += "\tno answer";
      }
    }
    list.push_back(entry);
    if (!json) text += line + '\n';
  }
  if (json)
    text = list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
  if (!c.Emit(text)) return kFailure;
  if (!units.empty()) return kSuccess;
  c.Say("no unit found");
  c.NoUnitHints(c.link());
  return kNoUnit;
}

}  // namespace zu10::cli
