// The commands of `zu10`, each returning its exit status.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/CliDialogs.h"
#include "cli/Session.h"
#include "cli/Zu10.h"

namespace zu10::cli {

// What every command of one run shares.
class Context {
 public:
  Context(Environment& env, std::string link)
      : env(env), dialogs(env.err), link_(std::move(link)) {}

  // A window over the unit's link, or over no unit at all for the file commands.
  std::unique_ptr<Session> UnitSession() { return NewSession(link_); }
  std::unique_ptr<Session> FileSession() { return NewSession("none"); }
  const std::string& link() const { return link_; }
  // A window over another link: one unit of several that a list found.
  std::unique_ptr<Session> UnitSessionOn(const std::string& link) { return NewSession(link); }

  // True when something is at path, as the open dialog requires; tells when not.
  bool Exists(const std::string& path);

  // Writes the tool's own message (not one of the window's) to standard error.
  void Say(const std::string& text) { env.err << "zu10: " << text << '\n'; }

  Environment& env;
  CliDialogs dialogs;

 private:
  std::unique_ptr<Session> NewSession(const std::string& link);
  std::string link_;
};

// Tuning modes in button order: normal, 512, 1200, 2400, mark, space.
const std::vector<std::string>& TuneModes();

int Info(Context& c);
int ReadUnit(Context& c, const std::string& out);
int WriteUnit(Context& c, const std::string& file);
int VerifyUnit(Context& c, const std::string& file);
int Tune(Context& c, const std::string& mode);
int ListUnitsCommand(Context& c, bool json, bool identify);

int ReportFile(Context& c, const std::string& file, const std::optional<std::string>& out);
int ShowFile(Context& c, const std::string& file, bool json);
int DiffFiles(Context& c, const std::string& a, const std::string& b);
int NewFile(Context& c, const std::string& out, const std::optional<std::string>& model,
            const std::string& layout);

}  // namespace zu10::cli
