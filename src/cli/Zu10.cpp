#include "cli/Zu10.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/Commands.h"
#include "codec/UnitModels.h"
#include "errors/ErrorReporter.h"
#include "files/TextFile.h"
#include "sim/SimOptions.h"

namespace zu10::cli {

std::string LinkSpecError(const std::string& spec) {
  static const std::vector<std::string> named = {"auto", "sim", "ftdi", "d2xx", "none"};
  if (std::find(named.begin(), named.end(), spec) != named.end()) return {};
  if (spec.rfind("tty:", 0) == 0 && spec.size() > 4) return {};
  if (std::string base, serial; SplitLinkSerial(spec, base, serial) && !serial.empty()) return {};
  if (spec.rfind("sim:", 0) == 0) {
    SimOptions options;
    std::string error;
    return ParseSimOptions(spec.substr(4), options, error) ? std::string() : error;
  }
  return "unknown link " + spec;
}

std::unique_ptr<Session> Context::NewSession(const std::string& link) {
  return std::make_unique<Session>(dialogs, env.clock, env.makeDevice(link), env.err);
}

bool Context::Exists(const std::string& path) {
  if (PathExists(path)) return true;
  Say(path + ": no such file");
  return false;
}

namespace {

// The program-wide error reporter for the length of one run; it asks through
// the run's dialogs, which answer no. A window's shut-down releases it too.
class ReporterScope {
 public:
  ReporterScope(Dialogs& dialogs, Environment& env) {
    GlobalErrorHandlerCreate(&dialogs, &env.clock, env.logPath);
  }
  ~ReporterScope() { GlobalErrorHandlerDestroy(); }
};

// The models' short names, in alphabetical order.
std::vector<std::string> ModelNames() {
  std::vector<std::string> names;
  for (const UnitModel& m : kUnitModels) names.push_back(m.name);
  std::sort(names.begin(), names.end());
  return names;
}

const char* const kLinkHelp =
    "the unit's link: auto, sim, sim:OPTIONS, tty:PATH, tty:auto, ftdi, d2xx or none; "
    "auto, ftdi and d2xx name one unit with :serial=S (default: ZU10_LINK, else auto)";

}  // namespace

int Run(const std::vector<std::string>& args, Environment& env) {
  CLI::App app{
      "Reads, writes, verifies and tunes Lumacor-5 and Lumacor-10 paging transmitters, "
      "and reports, shows, compares and makes their configuration files.",
      "zu10"};
  app.set_version_flag("--version", "zu10 " + std::to_string(kVersionMajor) + "." +
                                        std::to_string(kVersionMinor) + "." +
                                        std::to_string(kVersionRevision));
  app.require_subcommand(1);
  app.fallthrough();
  std::string link;
  app.add_option("--link", link, kLinkHelp)
      ->check(CLI::Validator([](std::string& s) { return LinkSpecError(s); }, "LINK"));

  std::string file, other, out;
  std::optional<std::string> reportOut, model;
  std::string layout = "current", mode;
  bool json = false;

  auto* info =
      app.add_subcommand("info", "connect, identify and print the three identification lines");
  auto* read = app.add_subcommand("read", "read the unit and save its configuration to a file");
  read->add_option("-o,--output", out, "the configuration file to write")->required();
  auto* write =
      app.add_subcommand("write", "write a configuration file into the unit, then verify it");
  write->add_option("FILE", file, "the configuration file (.LC5 or .VI10)")->required();
  auto* verify = app.add_subcommand("verify", "verify that the unit holds a configuration file");
  verify->add_option("FILE", file, "the configuration file (.LC5 or .VI10)")->required();
  auto* tune =
      app.add_subcommand("tune", "put the transmitter into a test modulation, or back to normal");
  tune->add_option("MODE", mode, "normal, 512, 1200, 2400, mark or space")
      ->required()
      ->check(CLI::IsMember(TuneModes()));
  bool identify = false;
  auto* list = app.add_subcommand(
      "list", "list every unit the link can see: link setting, serial number and port");
  list->add_flag("--json", json, "print one JSON array");
  list->add_flag("--identify", identify,
                 "also connect to each unit: model, identification lines, layout, write lock");
  auto* report = app.add_subcommand("report", "write the configuration report of a file");
  report->add_option("FILE", file, "the configuration file")->required();
  report->add_option("-o,--output", reportOut, "the report file (default: standard output)");
  auto* show = app.add_subcommand("show", "print every setting of a file by control name");
  show->add_option("FILE", file, "the configuration file")->required();
  show->add_flag("--json", json, "print one JSON object");
  auto* diff = app.add_subcommand("diff", "print the settings in which two files differ");
  diff->add_option("FILE_A", file, "the first configuration file")->required();
  diff->add_option("FILE_B", other, "the second configuration file")->required();
  auto* make = app.add_subcommand("new", "write a configuration file holding the defaults");
  make->add_option("-o,--output", out, "the configuration file to write")->required();
  make->add_option("--model", model, "LC5 or VI10 (default: as the file name tells, else VI10)")
      ->check(CLI::IsMember(ModelNames()));
  make->add_option("--layout", layout, "the EEPROM layout: old or current (default current)")
      ->check(CLI::IsMember({"old", "current"}));

  std::vector<const char*> argv = {"zu10"};
  for (const auto& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    return app.exit(e, env.out, env.err) == 0 ? kSuccess : kUsage;
  }

  // Only the commands that use a unit look at ZU10_LINK: a file command runs
  // whatever it holds.
  const bool usesUnit =
      info->parsed() || read->parsed() || write->parsed() || verify->parsed() || tune->parsed();
  if (link.empty()) link = usesUnit ? env.linkFromEnvironment : "none";
  if (std::string error = LinkSpecError(link); !error.empty()) {
    env.err << "zu10: ZU10_LINK: " << error << '\n';
    return kUsage;
  }

  Context c(env, link);
  ReporterScope reporter(c.dialogs, env);
  try {
    if (info->parsed()) return Info(c);
    if (read->parsed()) return ReadUnit(c, out);
    if (write->parsed()) return WriteUnit(c, file);
    if (verify->parsed()) return VerifyUnit(c, file);
    if (tune->parsed()) return Tune(c, mode);
    if (list->parsed()) return ListUnitsCommand(c, json, identify);
    if (report->parsed()) return ReportFile(c, file, reportOut);
    if (show->parsed()) return ShowFile(c, file, json);
    if (diff->parsed()) return DiffFiles(c, file, other);
    if (make->parsed()) return NewFile(c, out, model, layout);
  } catch (const std::exception& e) {
    c.Say(std::string("failed: ") + e.what());
    return kFailure;
  }
  return kUsage;
}

}  // namespace zu10::cli
