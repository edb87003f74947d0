/*
 * Builds the zu10 command line with CLI11, parses the arguments and runs the one subcommand given,
 * returning a process exit status. Run declares the global options and each subcommand, binding
 * their options to locals and to the Options, ProvisionOptions and HistoryOptions structs, which
 * carry the values to the command functions. A parse error becomes one line on the error stream,
 * plus a nearest-command hint found by edit distance. serve runs at once. Every other command
 * first settles the link and progress style, then runs inside one Context and ProgramContext.
 */
#include "cli/Zu10.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "Version.h"
#include "cli/Commands.h"
#include "cli/Interrupt.h"
#include "cli/Provision.h"
#include "cli/Serve.h"
#include "codec/UnitModels.h"
#include "errors/ErrorReporter.h"
#include "files/TextFile.h"
#include "link/LinkTable.h"

namespace zu10::cli {

std::string LinkSpecError(const std::string& spec) {
  std::string error;
  // Returns an empty string when the spec parses, else ParseLinkSetting's message. CLI::Validator
  // expects this empty-or-message shape, so one function serves both the --link check and the
  // ZU10_LINK check in Run.
  return ParseLinkSetting(spec, error) ? std::string() : error;
}

namespace {

std::string LinkHelp() {
  return "the unit's link: " + LinkSettingForms() + " (default: ZU10_LINK, else " +
         AutoLinkSetting() + ")";
}

// The links, one a line, with those that this machine cannot use marked.
std::string LinkList() {
  std::string text = "Links:\n";
  for (const LinkKind& row : LinkTable()) {
    std::string forms = row.forms;
    // Pads the forms column to at least 20 characters so the help texts line up; longer forms are
    // left whole and push their help to the right.
    forms.resize(std::max<size_t>(forms.size(), 20), ' ');
    text += "  " + forms + "  " + row.help;
    if (!row.available()) text += " (not available here)";
    text += '\n';
  }
  return text;
}

const char* const kExitStatuses =
    "Exit status: 0 done; 1 failed; 2 usage error; 3 verification found a difference; "
    "4 no unit found or no answer; 5 the unit is now partly written (write it again). "
    "diff: 0 same, 1 different, 2 trouble.\n"
    "FILE may be - for standard input, -o - is standard output.";

// The first argument that is not an option or an option's value: the word
// where a command was expected; empty when there is none.
std::string CommandWord(const std::vector<std::string>& args) {
  // Any word starting with "-" counts as an option, and only --link and --progress consume the
  // next word; "--link=x" is a single word and needs no skip. For {"--link", "usb", "reed"} the
  // result is "reed".
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("-", 0) != 0) return a;
    // An option of the program's own that takes its value as the next word.
    if ((a == "--link" || a == "--progress") && i + 1 < args.size()) ++i;
  }
  return {};
}

bool IsCommand(const CLI::App& app, const std::string& word) {
  // An always-true filter makes get_subcommands yield every registered subcommand; names are
  // compared exactly, so case matters.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    if (command->get_name() == word) return true;
  return false;
}

std::size_t EditDistance(const std::string& a, const std::string& b) {
  // Levenshtein distance kept in one row. row[j] holds the distance from a's prefix to b's first j
  // characters, and diagonal saves the previous row's row[j-1] before it is overwritten. For
  // "raed" and "read" the result is 2, two substitutions.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The command nearest to a word that names none, when one is near enough.
std::string NearestCommand(const CLI::App& app, const std::vector<std::string>& args) {
  const std::string word = CommandWord(args);
  if (word.empty() || IsCommand(app, word)) return {};
  std::string nearest;
  // Starting best at 3 admits only distances 1 or 2, since an exact name returned above. Because
  // the comparison is strict, a tie keeps the earlier command in subcommand order.
  std::size_t best = 3;  // at most two letters away
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    const std::size_t d = EditDistance(word, command->get_name());
    if (d < best) {
      best = d;
      nearest = command->get_name();
    }
  }
  return nearest;
}

// A parse error in one line: an unknown command is named as such.
std::string UsageWords(const CLI::App& app, const std::vector<std::string>& args,
                       const CLI::ParseError& e) {
  const std::string word = CommandWord(args);
  if (!word.empty() && !IsCommand(app, word)) return "unknown command " + word;
  // An unknown word takes precedence over CLI11's message. With no word at all, a RequiredError is
  // the subcommand demanded by require_subcommand(1).
  if (word.empty() && dynamic_cast<const CLI::RequiredError*>(&e)) return "a command is required";
  std::string what = e.what();
  // CLI11 messages can span lines; newlines become spaces so the error stays on the single "zu10:
  // " line.
  for (char& ch : what)
    if (ch == '\n') ch = ' ';
  return what;
}

}  // namespace

int Run(const std::vector<std::string>& args, Environment& env) {
  CLI::App app{
      "Reads, writes, verifies and tunes Lumacor-5 and Lumacor-10 paging transmitters, "
      "and reports, shows, compares, makes and changes their configuration files.",
      "zu10"};
  app.set_version_flag("--version", std::string("zu10 ") + kVersionText);
  app.footer(LinkList() + kExitStatuses);
  // Exactly one subcommand must be given; fallthrough lets global options such as --link also
  // appear after the subcommand name.
  app.require_subcommand(1);
  app.fallthrough();
  std::string link;
  app.add_option("--link", link, LinkHelp())
      ->check(CLI::Validator([](std::string& s) { return LinkSpecError(s); }, "LINK"));
  bool quiet = false;
  std::string progress = "bar";
  app.add_flag("--quiet", quiet, "show no progress bar");
  app.add_option("--progress", progress,
                 "bar (on standard error when it is a terminal, the default) or plain "
                 "(percentages, for logs)")
      ->check(CLI::IsMember({"bar", "plain"}));

  Options options;
  std::string file, other, out;
  std::optional<std::string> reportOut;
  std::string mode;
  std::vector<std::string> changes;
  std::vector<std::string> models;
  // The --model choices come from kUnitModels, sorted so the help lists them in a fixed order.
  for (const UnitModel& m : kUnitModels) models.push_back(m.name);
  std::sort(models.begin(), models.end());
  // Both lambdas bind into the shared options object, so every command that takes --model or
  // --force fills the same fields.
  auto addModel = [&](CLI::App* command, const char* help) {
    command->add_option("--model", options.model, help)->check(CLI::IsMember(models));
  };
  auto addForce = [&](CLI::App* command) {
    command->add_flag("--force", options.force,
                      "replace an existing file (a configuration file keeps its other sections)");
  };
  const char* fileModel = "LC5 or VI10, for a file whose extension is not .LC5 or .VI10";

  auto* info = app.add_subcommand(
      "info", "identify the unit: model, identification lines, layout, write lock");
  // Each command's --json writes the same options.json; only one subcommand is parsed, so the
  // values cannot mix.
  info->add_flag("--json", options.json, "print one JSON object");
  auto* read = app.add_subcommand("read", "read the unit and save its memories to a file");
  read->add_option("-o,--output", out, "the configuration file to write, or -")->required();
  addForce(read);
  addModel(read, fileModel);
  read->add_flag("--json", options.json,
                 "print one JSON object: the file, the unit's serial number and port, its model");
  auto* write =
      app.add_subcommand("write", "write a configuration file into the unit, then verify it");
  write->add_option("FILE", file, "the configuration file (.LC5 or .VI10), or -")->required();
  addModel(write, fileModel);
  write->add_flag("--json", options.json,
                  "print one JSON object: the file, the unit's serial number and port, whether "
                  "it was written and verified");
  auto* verify = app.add_subcommand("verify", "verify that the unit holds a configuration file");
  verify->add_option("FILE", file, "the configuration file (.LC5 or .VI10), or -")->required();
  verify->add_flag("--json", options.json, "print one JSON object");
  addModel(verify, fileModel);
  auto* tune = app.add_subcommand(
      "tune",
      "put the transmitter into a test modulation, or back to normal; a test modulation stays "
      "on after zu10 ends, until `zu10 tune normal`");
  tune->add_option("MODE", mode, "normal, 512, 1200, 2400, mark or space")
      ->required()
      ->check(CLI::IsMember(TuneModes()));
  bool identify = false;
  auto* list = app.add_subcommand(
      "list", "list every unit the link can see: link setting, serial number and port");
  list->add_flag("--json", options.json, "print one JSON array");
  list->add_flag("--identify", identify,
                 "also connect to each unit: model, identification lines, layout, write lock");
  auto* report = app.add_subcommand("report", "write the configuration report of a file");
  report->add_option("FILE", file, "the configuration file, or -")->required();
  // reportOut is optional so that no -o can be told apart from -o with a value; without -o the
  // report goes to standard output.
  report->add_option("-o,--output", reportOut,
                     "the report file (default: standard output, as UTF-8 with LF)");
  addForce(report);
  addModel(report, fileModel);
  auto* show = app.add_subcommand("show", "print every setting of a file by control name");
  show->add_option("FILE", file, "the configuration file, or -")->required();
  show->add_flag("--json", options.json, "print one JSON object");
  addModel(show, fileModel);
  auto* diff = app.add_subcommand(
      "diff", "print the settings, then the other bytes, in which two files differ");
  diff->add_option("FILE_A", file, "the first configuration file, or -")->required();
  diff->add_option("FILE_B", other, "the second configuration file, or -")->required();
  diff->add_flag("--json", options.json, "print one JSON object");
  auto* make = app.add_subcommand("new", "write a configuration file holding the defaults");
  make->add_option("-o,--output", out, "the configuration file to write, or -")->required();
  addModel(make, "LC5 or VI10 (default: as the file name tells)");
  make->add_option("--layout", options.layout,
                   "the EEPROM layout: old or current (default current)")
      ->check(CLI::IsMember({"old", "current"}));
  addForce(make);
  auto* set = app.add_subcommand(
      "set", "change settings of a configuration file: NAME=VALUE or NAME[ZONE]=VALUE");
  set->add_option("FILE", file, "the configuration file")->required();
  set->add_option("CHANGES", changes, "NAME=VALUE or NAME[ZONE]=VALUE (zones from 1)")->required();
  addModel(set, fileModel);
  auto* apply = app.add_subcommand(
      "apply", "change settings of a configuration file as a JSON object of show --json's shape");
  apply->add_option("FILE", file, "the configuration file")->required();
  apply->add_option("CHANGES", other, "the JSON file of changes, or -")->required();
  addModel(apply, fileModel);

  ProvisionOptions provisionOptions;
  auto* provision = app.add_subcommand(
      "provision",
      "configure every connected unit of the template's model in parallel: back up, apply its "
      "values, write, verify and record each");
  provision
      ->add_option("TEMPLATE", provisionOptions.templateFile,
                   "the configuration file (.LC5 or .VI10) every unit gets")
      ->required();
  // PositiveNumber rejects zero and negative job counts.
  provision
      ->add_option("-j,--jobs", provisionOptions.jobs,
                   "at most N units at once (default: every unit connected)")
      ->check(CLI::PositiveNumber);
  provision->add_flag("--watch", provisionOptions.watch,
                      "keep going as units are plugged in, until interrupted (Ctrl-C)");
  provision->add_option("--backups", provisionOptions.backups,
                        "the folder of each unit's backup, named by serial number and time "
                        "(default: backups in the per-user data folder)");
  provision->add_option("--values", provisionOptions.values,
                        "a CSV table of per-unit values: a serial column, then setting names as "
                        "set takes them; a unit not in it is not written");
  provision->add_flag("--if-different", provisionOptions.ifDifferent,
                      "do not write a unit that already holds the result");
  provision->add_option("--record", provisionOptions.record,
                        "the JSON Lines record to append to (default: provision.jsonl in the "
                        "per-user data folder)");
  addModel(provision, fileModel);
  HistoryOptions historyOptions;
  auto* history = app.add_subcommand("history", "print the provisioning record");
  history->add_option("--record", historyOptions.record,
                      "the record (default: provision.jsonl in the per-user data folder)");
  history->add_option("--serial", historyOptions.serial, "only the unit with this serial number");
  // SinceError uses the same empty-or-message validator shape as LinkSpecError.
  history
      ->add_option("--since", historyOptions.since,
                   "only from this UTC time on: 2026-12-14 or 2026-12-14T04:30:00Z")
      ->check(CLI::Validator([](std::string& s) { return SinceError(s); }, "TIME"));
  // Keeping the --json flag's handle lets --csv exclude it, so giving both is a usage error.
  auto* historyJson = history->add_flag("--json", historyOptions.json, "print one JSON array");
  history->add_flag("--csv", historyOptions.csv, "print CSV with a header line")
      ->excludes(historyJson);

  int servePort = 8080;
  std::string serveDir;
  auto* serve = app.add_subcommand(
      "serve", "serve the web page to a browser on this computer (127.0.0.1) until Ctrl-C");
  // Range(0, 65535) keeps the port within TCP's range; 0 is passed on as it is.
  serve->add_option("--port", servePort, "TCP port (default 8080; 0: one the system picks)")
      ->check(CLI::Range(0, 65535));
  serve->add_option("--dir", serveDir,
                    "the page folder (default: share/zu10-zez/web of the installation)");

  // parse takes argc and argv with the program name first. The pointers borrow the strings in
  // args, which outlive the parse.
  std::vector<const char*> argv = {"zu10"};
  for (const auto& a : args) argv.push_back(a.c_str());
  // "zu10 help" is "zu10 --help"; a first word that names no command is
  // told as such, with the nearest command.
  if (!args.empty() && args.front() == "help") argv = {"zu10", "--help"};
  // When the first word is help, the whole argument list is replaced, so any words after it are
  // ignored.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // Exit code 0 marks --help or --version: app.exit prints them to env.out and the run succeeds.
    // A nonzero result from printing maps to a usage error.
    if (e.get_exit_code() == 0) return app.exit(e, env.out, env.err) == 0 ? kSuccess : kUsage;
    env.err << "zu10: " << UsageWords(app, args, e) << '\n';
    // The nearest-command hint appears only when a command lies within two edits; the --help hint
    // always follows.
    if (std::string nearest = NearestCommand(app, args); !nearest.empty())
      env.err << "zu10: hint: did you mean zu10 " << nearest << "?\n";
    env.err << "zu10: hint: zu10 --help lists the commands and options\n" << std::flush;
    return kUsage;
  }

  // serve returns before the link is settled, so ZU10_LINK is never checked for it.
  if (serve->parsed()) return Serve(env, servePort, serveDir);

  // Only the commands that use a unit look at ZU10_LINK: a file command runs
  // whatever it holds.
  const bool usesUnit = info->parsed() || read->parsed() || write->parsed() || verify->parsed() ||
                        tune->parsed() || list->parsed() || provision->parsed();
  // An explicit --link was already validated by its check. An empty one takes ZU10_LINK for unit
  // commands or NoUnitLinkSetting for file commands. The result is checked again because the
  // parser never saw ZU10_LINK.
  if (link.empty()) link = usesUnit ? env.linkFromEnvironment : NoUnitLinkSetting();
  if (std::string error = LinkSpecError(link); !error.empty()) {
    env.err << "zu10: ZU10_LINK: " << error << '\n';
    return kUsage;
  }
  // --quiet overrides --progress. Bar is set only when standard error is a terminal; otherwise
  // options.progress keeps its default.
  if (!quiet) {
    if (progress == "plain") {
      options.progress = ProgressStyle::Plain;
    } else if (env.errIsTerminal) {
      options.progress = ProgressStyle::Bar;
    }
  }

  // c holds the environment, link and options for every command. program comes after it because it
  // borrows c's dialogs, and as a later local it is destroyed first.
  Context c(env, link, options);
  // The run's one error reporter and log: every window and unit service of
  // this run reports through it; it asks through the run's dialogs, which
  // answer no.
  ProgramContext program(&c.dialogs, &env.clock, env.logPath);
  // The interrupt scope lives until Run returns, covering the whole command; file commands run
  // without it.
  std::optional<InterruptScope> interrupts;
  if (usesUnit) interrupts.emplace();
  try {
    // require_subcommand(1) allows exactly one parsed subcommand, so the first matching test below
    // runs the command and returns its status.
    if (info->parsed()) return Info(c);
    if (read->parsed()) return ReadUnit(c, out);
    if (write->parsed()) return WriteUnit(c, file);
    if (verify->parsed()) return VerifyUnit(c, file);
    if (tune->parsed()) return Tune(c, mode);
    if (list->parsed()) return ListUnitsCommand(c, c.options.json, identify);
    if (report->parsed()) return ReportFile(c, file, reportOut);
    if (show->parsed()) return ShowFile(c, file);
    if (diff->parsed()) return DiffFiles(c, file, other);
    if (make->parsed()) return NewFile(c, out);
    if (set->parsed()) return SetSettings(c, file, changes);
    if (apply->parsed()) return ApplySettings(c, file, other);
    if (provision->parsed()) return Provision(c, provisionOptions);
    if (history->parsed()) return History(c, historyOptions);
  } catch (const std::exception& e) {
    c.Say(std::string("failed: ") + e.what());
    return kFailure;
  }
  // Reached only when none of the listed subcommands was parsed; it returns a usage error.
  return kUsage;
}

}  // namespace zu10::cli
