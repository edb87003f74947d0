// The commands that work on configuration files only, through the window's
// File menu with no unit behind it.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "cli/Commands.h"
#include "cli/SettingsView.h"
#include "files/ConfigFile.h"
#include "files/TextFile.h"

namespace zu10::cli {

namespace {

// A window holding the file, as File > Open leaves it; null after the failure has been told.
std::unique_ptr<Session> Opened(Context& c, const std::string& file) {
  if (!c.Exists(file)) return nullptr;
  auto s = c.FileSession();
  if (!s->started() || !s->Open(file).done()) return nullptr;
  return s;
}

// A new empty file in the temporary folder, removed again when this goes.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zu10-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a temporary file");
    close(fd);
    path_ = pattern;
  }
  ~TemporaryFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int ReportFile(Context& c, const std::string& file, const std::optional<std::string>& out) {
  auto s = Opened(c, file);
  if (!s) return kFailure;
  if (out) return s->Report(*out).done() ? kSuccess : kFailure;
  // Standard output gets the very bytes that the report file would hold.
  TemporaryFile temporary;
  if (!s->Report(temporary.path()).done()) return kFailure;
  c.env.out << ReadWholeFile(temporary.path());
  return kSuccess;
}

int ShowFile(Context& c, const std::string& file, bool json) {
  auto s = Opened(c, file);
  if (!s) return kFailure;
  if (json) {
    c.env.out << DescribeJson(s->form()).dump(2, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace)
              << '\n';
    return kSuccess;
  }
  for (const Item& item : Describe(s->form())) c.env.out << item.key << " = " << item.value << '\n';
  return kSuccess;
}

int DiffFiles(Context& c, const std::string& a, const std::string& b) {
  auto first = Opened(c, a);
  if (!first) return kFailure;
  auto second = Opened(c, b);
  if (!second) return kFailure;
  std::vector<Item> left = Describe(first->form());
  std::vector<Item> right = Describe(second->form());
  bool headed = false;
  for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
    if (left[i].value == right[i].value) continue;
    if (!headed) c.env.out << "--- " << a << "\n+++ " << b << '\n';
    headed = true;
    c.env.out << '-' << left[i].key << " = " << left[i].value << '\n'
              << '+' << right[i].key << " = " << right[i].value << '\n';
  }
  return kSuccess;
}

int NewFile(Context& c, const std::string& out, const std::optional<std::string>& model,
            const std::string& layout) {
  const UnitModel* named = ModelOfPath(out);
  const UnitModel* chosen = named ? named : &ModelOf(UnitType::VI10);
  if (model) chosen = ModelNamed(*model);
  if (!chosen) return kUsage;
  if (named && named != chosen) {
    c.Say(out + " names the " + named->name + " model, not " + chosen->name);
    return kUsage;
  }
  auto s = c.FileSession();
  bool made = s->started() && s->ChooseModel(chosen->type) && s->ChooseLayout(layout == "old") &&
              s->SaveAs(out).done();
  return made ? kSuccess : kFailure;
}

}  // namespace zu10::cli
