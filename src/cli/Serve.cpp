/*
 * Serves one folder's files over HTTP on the loopback address. Serve makes the folder canonical
 * and has a StaticServer listen. Run then accepts one connection at a time. ServeClient gathers
 * the request head, AnswerRequest decodes the path and checks it against the root to build an
 * HttpAnswer, and WireAnswer renders it for sending before the connection closes. Inside relies on
 * root being canonical throughout. On Windows the server members are stubs and Serve only explains
 * that it is unavailable.
 */
#include "cli/Serve.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "cli/Interrupt.h"

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zu10::cli {

namespace {

// Checked before each read, so a head can grow up to one buffer (2048 bytes) past this before it
// is refused.
constexpr size_t kMaxHead = 8192;  // a request head longer than this is refused
// Run's poll timeout: while idle, a stop is seen within this long.
constexpr int kPollMs = 200;       // how often a stop is looked for
// Applies to each wait for data and restarts with every poll, not to the request as a whole.
constexpr int kClientMs = 5000;    // a client that sends no whole request in this time is dropped

// Reason phrase for status lines and error bodies; statuses other than the four named get "Error".
std::string Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
  }
}

// Exact, case-sensitive extension match, so "page.HTML" falls to application/octet-stream; with
// nosniff sent, browsers do not guess another type.
std::string TypeOf(const std::filesystem::path& file) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".wasm", "application/wasm"},
      {".png", "image/png"},
      {".json", "application/json"},
      {".txt", "text/plain; charset=utf-8"},
  };
  const std::string ext = file.extension().string();
  for (const auto& [e, type] : types)
    if (ext == e) return type;
  return "application/octet-stream";
}

// The body repeats the status line, e.g. 404 gives "404 Not Found\n"; head keeps a HEAD answer
// body-less.
HttpAnswer Error(int status, bool head) {
  HttpAnswer a;
  a.status = status;
  a.type = "text/plain; charset=utf-8";
  a.body = std::to_string(status) + " " + Reason(status) + "\n";
  a.headOnly = head;
  return a;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of the target with its %XX escapes decoded; false when an escape
// is broken or the path holds a byte no file name of the folder may hold.
bool DecodePath(const std::string& target, std::string& path) {
  path.clear();
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      // An escape needs two characters after '%': "%4" at the end gives i + 2 == size and is
      // refused.
      if (i + 2 >= target.size()) return false;
      const int hi = HexDigit(target[i + 1]), lo = HexDigit(target[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // E.g. "%41": 4 * 16 + 1 = 65, 'A'. A decoded "%2F" becomes '/' and is later split on like
      // any slash.
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Checked after decoding, so a NUL or backslash is refused whether written plainly or escaped.
    if (c == '\0' || c == '\\') return false;
    path += c;
  }
  return true;
}

// Whether path lies inside root (both canonical).
bool Inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  // Path must start with every element of root and have at least one more, so root itself does not
  // count as inside.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return false;
  }
  return p != path.end();
}

}  // namespace

// Only the request line is parsed and headers are ignored; it must be exactly three words with an
// HTTP/1. version, else 400.
HttpAnswer AnswerRequest(const std::string& head, const std::filesystem::path& root) {
  const size_t lineEnd = head.find("\r\n");
  std::istringstream line(head.substr(0, lineEnd));
  std::string method, target, version, extra;
  if (!(line >> method >> target >> version) || (line >> extra) ||
      version.rfind("HTTP/1.", 0) != 0)
    return Error(400, false);
  const bool headOnly = method == "HEAD";
  if (method != "GET" && !headOnly) {
    HttpAnswer a = Error(405, false);
    return a;
  }
  if (target.empty() || target[0] != '/') return Error(400, headOnly);
  // Query and fragment are cut before decoding, so an escaped '?' stays part of the name.
  target = target.substr(0, target.find_first_of("?#"));
  std::string path;
  if (!DecodePath(target, path)) return Error(400, headOnly);
  // A path that climbs out of the folder is refused as such, whatever it
  // would resolve to.
  std::vector<std::string> parts;
  std::istringstream segments(path);
  for (std::string part; std::getline(segments, part, '/');) {
    if (part == "..") return Error(400, headOnly);
    // Empty and "." segments are dropped, so "/a//./b" reaches root/a/b.
    if (!part.empty() && part != ".") parts.push_back(part);
  }
  std::filesystem::path file = root;
  for (const std::string& part : parts) file /= part;
  // "/" gives root/index.html and "/docs/" gives root/docs/index.html.
  if (path.back() == '/') file /= "index.html";
  std::error_code ec;
  // canonical follows symlinks and fails on a missing file. Inside then rejects a link resolving
  // outside root, and anything not a regular file, such as a folder, is 404, so no listing is
  // made.
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec || !Inside(real, root) || !std::filesystem::is_regular_file(real, ec))
    return Error(404, headOnly);
  std::ifstream in(real, std::ios::binary);
  if (!in) return Error(404, headOnly);
  HttpAnswer a;
  a.type = TypeOf(real);
  a.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  a.headOnly = headOnly;
  return a;
}

std::string WireAnswer(const HttpAnswer& a) {
  // Content-Length is the body's size even when headOnly drops the body, so HEAD carries GET's
  // headers.
  std::string wire = "HTTP/1.1 " + std::to_string(a.status) + " " + Reason(a.status) + "\r\n";
  wire += "Content-Type: " + a.type + "\r\n";
  wire += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
  if (a.status == 405) wire += "Allow: GET, HEAD\r\n";
  wire += "Cache-Control: no-cache\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
  if (!a.headOnly) wire += a.body;
  return wire;
}

std::filesystem::path InstalledPageFolder() {
  std::error_code ec;
#ifdef _WIN32
  return {};
#else
  // E.g. /usr/bin/zu10 gives /usr/share/zu10-zez/web; the path is empty when the link cannot be
  // read.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().parent_path() / "share" / "zu10-zez" / "web";
#endif
}

#ifdef _WIN32

StaticServer::StaticServer(std::filesystem::path root) : root_(std::move(root)) {}
StaticServer::~StaticServer() = default;
bool StaticServer::Listen(int, std::string& error) {
  error = "not available on Windows";
  return false;
}
void StaticServer::Run(const std::function<bool()>&) {}
void StaticServer::ServeClient(int) {}

int Serve(Environment& env, int, const std::string&) {
  env.err << "zu10: serve is not available on Windows; serve the page folder with any static "
             "web server bound to 127.0.0.1\n";
  return kFailure;
}

#else

StaticServer::StaticServer(std::filesystem::path root) : root_(std::move(root)) {}

StaticServer::~StaticServer() {
  if (listener_ >= 0) ::close(listener_);
}

bool StaticServer::Listen(int port, std::string& error) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Lets a restarted server bind the port while old connections linger; a failure here is ignored.
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this computer only
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // With port 0 the system chose; reading it back makes port() report the real number.
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  return true;
}

void StaticServer::Run(const std::function<bool()>& stopped) {
  while (!stopped()) {
    pollfd p{listener_, POLLIN, 0};
    // A timeout or poll error just loops, so stopped is asked again.
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    // Clients are served one after another on this thread.
    ServeClient(client);
    ::close(client);
  }
}

void StaticServer::ServeClient(int client) {
  std::string head;
  char buffer[2048];
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (head.size() > kMaxHead) break;
    pollfd p{client, POLLIN, 0};
    // A silent or closed client ends the exchange with no answer sent.
    if (::poll(&p, 1, kClientMs) <= 0) return;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<size_t>(n));
  }
  // An over-long head that never ended gets 400 without parsing; a head that did end is parsed
  // even past the limit.
  const HttpAnswer answer =
      head.size() > kMaxHead && head.find("\r\n\r\n") == std::string::npos ? HttpAnswer{400, "text/plain; charset=utf-8", "400 Bad Request\n", false}
                                                                          : AnswerRequest(head, root_);
  const std::string wire = WireAnswer(answer);
  size_t sent = 0;
  while (sent < wire.size()) {
    // MSG_NOSIGNAL makes send fail instead of raising SIGPIPE when the client has gone; partial
    // sends loop.
    const ssize_t n = ::send(client, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

int Serve(Environment& env, int port, const std::string& dir) {
  const std::filesystem::path folder = dir.empty() ? InstalledPageFolder() : std::filesystem::path(dir);
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) {
    env.err << "zu10: serve: no page folder at " << folder.string() << '\n'
            << "zu10: hint: build the page (tools/test-web.sh builds build-web/web) and give "
               "it with --dir\n";
    return kFailure;
  }
  StaticServer server(root);
  std::string error;
  if (!server.Listen(port, error)) {
    env.err << "zu10: serve: cannot listen on 127.0.0.1:" << port << ": " << error << '\n';
    return kFailure;
  }
  // Only the URL goes to standard output, flushed at once, so a script can read it while serving
  // continues.
  env.out << "http://127.0.0.1:" << server.port() << "/\n" << std::flush;
  env.err << "zu10: serving " << root.string() << " to this computer only; Ctrl-C ends it\n"
          << std::flush;
  InterruptScope interrupts;
  // Run asks Interrupted() each round; a Ctrl-C stop ends the command with success.
  server.Run([] { return Interrupted(); });
  return kSuccess;
}

#endif

}  // namespace zu10::cli
