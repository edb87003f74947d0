#include "files/TextFile.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "errors/ErrorReporter.h"
#include "ports/SystemFile.h"
#include "ports/SystemText.h"

namespace zu10 {

namespace fs = std::filesystem;

namespace {

// How many links one path may pass through before it counts as a circle.
constexpr int kMaxLinks = 40;
// A temporary file of ours this old is left over from an interrupted save.
constexpr auto kLeftOverAge = std::chrono::minutes(1);
constexpr const char* kTempEnd = ".tmp";

[[noreturn]] void Fail(const std::string& reason) {
  throw ZuError(kErrInvalid, reason);
}

std::string Quoted(const fs::path& path) {
  std::string text = "\"";
  text.append(Utf8Path(path)).append("\"");
  return text;
}

// The reason given for anything at a path that is not an ordinary file.
std::string NotOrdinary(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return "it is a folder, not an ordinary file";
    case fs::file_type::fifo:
      return "it is a FIFO, not an ordinary file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "it is a device, not an ordinary file";
    default:
      return "it is not an ordinary file";
  }
}

// Follows a chain of links from path to what its last link names; a path
// that is no link comes back as it is. Throws when a link in the chain leads
// to nothing (naming that link) or the chain goes round in a circle.
fs::path FollowLinks(const fs::path& path) {
  fs::path at = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    fs::path next = fs::read_symlink(at, ec);
    if (ec) Fail("the link " + Quoted(at) + " cannot be followed (" + ec.message() + ")");
    fs::path target = next.is_absolute() ? next : at.parent_path() / next;
    if (fs::symlink_status(target, ec).type() == fs::file_type::not_found)
      Fail("the link " + Quoted(at) + " leads to " + Quoted(next) + ", which does not exist");
    at = target;
  }
  Fail("the links from " + Quoted(path) + " go round in a circle");
}

// The name of a temporary file of ours beside the target "name":
// ".name.PID.N.tmp".
std::string TempName(const std::string& name, unsigned long pid, unsigned n) {
  return "." + name + "." + std::to_string(pid) + "." + std::to_string(n) + kTempEnd;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// True when file is named like a temporary file of ours: ".NAME.PID.N.tmp"
// for a target NAME that is not empty.
bool IsTempName(const std::string& file) {
  const std::string_view end = kTempEnd;
  if (file.size() <= 1 + end.size() || file.front() != '.' ||
      file.compare(file.size() - end.size(), end.size(), end) != 0)
    return false;
  std::string_view rest(file);
  rest = rest.substr(1, rest.size() - 1 - end.size());  // "NAME.PID.N"
  const size_t lastDot = rest.rfind('.');
  if (lastDot == std::string_view::npos || !AllDigits(rest.substr(lastDot + 1))) return false;
  rest = rest.substr(0, lastDot);  // "NAME.PID"
  const size_t pidDot = rest.rfind('.');
  return pidDot != std::string_view::npos && pidDot > 0 && AllDigits(rest.substr(pidDot + 1));
}

}  // namespace

void RemoveLeftOverSaves(const std::string& folderPath) {
  const fs::path folder = folderPath.empty() ? fs::path(".") : NativePath(folderPath);
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    std::error_code fileEc;
    if (!IsTempName(Utf8Path(file.filename())) ||
        !fs::is_regular_file(fs::symlink_status(file, fileEc)))
      continue;
    const auto modified = fs::last_write_time(file, fileEc);
    if (!fileEc && now - modified > kLeftOverAge) fs::remove(file, fileEc);
  }
}

namespace {

// A new, unique file beside the target, named so that it is recognisable
// (and hidden in listings); removed again unless Keep is called.
class TempFile {
 public:
  explicit TempFile(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name =
          TempName(Utf8Path(target.filename()), sys::ProcessId(), ++counter);
      path_ = folder.empty() ? NativePath(name) : folder / NativePath(name);
      int err = file.Create(Utf8Path(path_));
      if (err == 0) return;
      if (err != EEXIST) {
        path_.clear();
        Fail("a new file cannot be created in its folder (" + sys::ErrorText(err) + ")");
      }
    }
    path_.clear();
    Fail("no free temporary name in its folder");
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (path_.empty()) return;
    file.Close();
    std::error_code ec;
    fs::remove(path_, ec);
  }
  const fs::path& path() const { return path_; }
  void Keep() { path_.clear(); }

  sys::NewFile file;

 private:
  fs::path path_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path, size_t limit) {
  const fs::path real = FollowLinks(NativePath(path));
  std::string bytes;
  const sys::ReadResult r = sys::ReadOrdinaryFile(Utf8Path(real), limit, bytes);
  if (r.error) Fail(sys::ErrorText(r.error));
  if (r.type != fs::file_type::regular) Fail(NotOrdinary(r.type));
  if (r.tooLarge) Fail("it is larger than " + std::to_string(limit) + " bytes");
  return bytes;
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(NativePath(path), ec));
}

void ReplaceFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) Fail("no file name was given");
  // Replace the file at the end of a chain of links, not a link on the way.
  const fs::path target = FollowLinks(NativePath(path));
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  const bool existed = fs::exists(old);
  if (existed && !fs::is_regular_file(old)) Fail(NotOrdinary(old.type()));
  // Renaming would replace a read-only file too; refuse it as writing into it would.
  if (existed && !sys::Writable(Utf8Path(target))) Fail("the file is read-only");

  RemoveLeftOverSaves(Utf8Path(target.parent_path()));
  TempFile tmp(target);
  auto check = [](int err, const char* what) {
    if (err) Fail(std::string(what) + " (" + sys::ErrorText(err) + ")");
  };
  check(tmp.file.Write(bytes), "writing failed");
  if (existed)
    check(tmp.file.SetPermissions(static_cast<unsigned>(old.permissions())),
          "the permissions cannot be kept");
  check(tmp.file.Sync(), "writing failed");
  check(tmp.file.Close(), "writing failed");
  if (FileDelivery()) {
    // The file's real place is outside (a web page: the browser writes it);
    // it counts as written only when that place has it.
    const std::string reason = FileDelivery()(Utf8Path(target), bytes);
    if (!reason.empty()) Fail(reason);
  }
  check(sys::MoveOver(Utf8Path(tmp.path()), Utf8Path(target)),
        "the new file cannot take the old one's place");
  tmp.Keep();
}

FileDeliveryFunction& FileDelivery() {
  static FileDeliveryFunction delivery;
  return delivery;
}

std::string WriteFailureMessage(const std::string& what, const std::string& path,
                                const std::string& reason) {
  return "The " + what + " \"" + path + "\" could not be written: " + reason +
         ".\n\nA file that was there before is unchanged.";
}

}  // namespace zu10
