// zu10 serve: the page folder over HTTP on 127.0.0.1, driven through a real
// socket on a port the system picks.
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "CliHarness.h"
#include "cli/Interrupt.h"
#include "cli/Serve.h"

namespace zu10::test {
namespace {

// Reply's status stays 0 when the answer has no blank line closing its head or does not begin with
// "HTTP/1.1 ", so a broken answer fails any status check.
struct Reply {
  int status = 0;
  std::string head;  // status line and headers
  std::string body;
  // The key starts with "\r\n", so the name cannot match inside the status line or partway through
  // another header's name. The value runs to the next "\r\n", which head always holds because it
  // keeps the last header's line end. A missing header gives "".
  std::string Header(const std::string& name) const {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = head.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size();
    return head.substr(from, head.find("\r\n", from) - from);
  }
};

// Sends the raw request and reads the whole answer (the server closes).
Reply Fetch(int port, const std::string& request) {
  // Each request opens its own connection, because the server closes after answering and the reply
  // is read until that close.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // MSG_NOSIGNAL makes a send to a peer that has already closed return an error instead of raising
  // SIGPIPE, which would end the whole test process.
  EXPECT_EQ(::send(s, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  std::string wire;
  char buffer[4096];
  // The loop stops only when recv returns 0 or fails, so Fetch waits until the server closes the
  // connection.
  for (ssize_t n; (n = ::recv(s, buffer, sizeof buffer, 0)) > 0;) wire.append(buffer, n);
  ::close(s);
  Reply r;
  const size_t end = wire.find("\r\n\r\n");
  if (end == std::string::npos) return r;
  // The head keeps the first "\r\n" of the blank line so Header can find the end of the last
  // header. The body starts four bytes after that point.
  r.head = wire.substr(0, end + 2);
  r.body = wire.substr(end + 4);
  // For "HTTP/1.1 404 Not Found", the three characters from offset 9 are "404".
  if (r.head.rfind("HTTP/1.1 ", 0) == 0) r.status = std::stoi(r.head.substr(9, 3));
  return r;
}

// The method parameter lets HEAD, POST and the other methods go out through the same minimal
// request with a Host header.
Reply Get(int port, const std::string& target, const std::string& method = "GET") {
  return Fetch(port, method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// Parent folders are created first so nested files such as test/fake-serial.js can be written.
// Binary mode keeps the bytes exactly as given.
void Put(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The length 8 is given because the literal holds zero bytes, and a plain C string would end at
// the first one.
const std::string kWasm = std::string("\0asm\1\0\0\0", 8) + "wasm bytes";

class CliServe : public CliTest {
 protected:
  // secret.txt lies outside the page folder. link.txt and up are symlinks that point out of it, so
  // the refusal tests have real targets to escape to.
  void SetUp() override {
    page = tmp.dir() / "page";
    Put(page / "index.html", "<!DOCTYPE html><title>page</title>");
    Put(page / "core.js", "export const x = 1;");
    Put(page / "zu10-web.wasm", kWasm);
    Put(page / "style.css", "body{}");
    Put(page / "logo.svg", "<svg/>");
    Put(page / "shot.png", "\x89PNG");
    Put(page / "notes.bin", "?");
    Put(page / "test" / "fake-serial.js", "// stand-in");
    Put(tmp.dir() / "secret.txt", "not for the browser");
    std::filesystem::create_symlink(tmp.dir() / "secret.txt", page / "link.txt");
    std::filesystem::create_directory_symlink(tmp.dir(), page / "up");
  }
  void TearDown() override { Stop(); }

  // The server over the page folder, in a thread of its own.
  int Start() {
    // The folder is passed already resolved to an absolute path with its symlinks followed.
    server = std::make_unique<cli::StaticServer>(std::filesystem::canonical(page));
    std::string error;
    // Port 0 makes the system pick a free port, and port() then reports the one actually bound.
    EXPECT_TRUE(server->Listen(0, error)) << error;
    // stop is atomic because the server thread reads it while the test thread sets it in Stop.
    thread = std::thread([this] { server->Run([this] { return stop.load(); }); });
    return server->port();
  }
  // Destroying a joinable std::thread terminates the program, so TearDown must join here before
  // the members go away. If Start was never called, only the flag is set.
  void Stop() {
    stop = true;
    if (thread.joinable()) thread.join();
  }

  TempDir tmp;
  std::filesystem::path page;
  std::unique_ptr<cli::StaticServer> server;
  std::atomic<bool> stop{false};
  std::thread thread;
};

TEST_F(CliServe, ServesTheFolderFilesWithTheirTypes) {
  const int port = Start();
  ASSERT_NE(port, 0);
  struct Case {
    const char* target;
    const char* type;
    std::string body;
  };
  // "/" serves index.html. The query and fragment are ignored, %2D decodes to '-', and
  // "//./core.js" resolves to core.js. Content-Length must equal the body size in every case.
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", "<!DOCTYPE html><title>page</title>"},
      {"/index.html", "text/html; charset=utf-8", "<!DOCTYPE html><title>page</title>"},
      {"/core.js", "text/javascript; charset=utf-8", "export const x = 1;"},
      {"/core.js?v=2#top", "text/javascript; charset=utf-8", "export const x = 1;"},
      {"/zu10-web.wasm", "application/wasm", kWasm},
      {"/style.css", "text/css; charset=utf-8", "body{}"},
      {"/logo.svg", "image/svg+xml", "<svg/>"},
      {"/shot.png", "image/png", "\x89PNG"},
      {"/notes.bin", "application/octet-stream", "?"},
      {"/test/fake-serial.js", "text/javascript; charset=utf-8", "// stand-in"},
      {"/test/fake%2Dserial.js", "text/javascript; charset=utf-8", "// stand-in"},
      {"//./core.js", "text/javascript; charset=utf-8", "export const x = 1;"},
  };
  for (const Case& c : cases) {
    Reply r = Get(port, c.target);
    EXPECT_EQ(r.status, 200) << c.target;
    EXPECT_EQ(r.Header("Content-Type"), c.type) << c.target;
    EXPECT_EQ(r.body, c.body) << c.target;
    EXPECT_EQ(r.Header("Content-Length"), std::to_string(c.body.size())) << c.target;
  }
}

TEST_F(CliServe, RefusesWhatLeavesTheFolderAndListsNoFolder) {
  const int port = Start();
  struct Case {
    const char* target;
    int status;
  };
  // Targets that climb out of the folder (plain or percent-encoded), backslashes, NUL, broken
  // escapes and targets without a leading '/' get 400. Symlinks leading outside, missing files and
  // folders get 404, so no folder is ever listed.
  const Case cases[] = {
      {"/../secret.txt", 400},          {"/test/../../secret.txt", 400},
      {"/%2e%2e/secret.txt", 400},      {"/test/%2E%2E/%2E%2E/secret.txt", 400},
      {"/..%2fsecret.txt", 400},        {"/%5c..%5csecret.txt", 400},
      {"/core%00.js", 400},             {"/core%zz.js", 400},
      {"/core.js%", 400},               {"core.js", 400},
      {"/link.txt", 404},               {"/up/secret.txt", 404},
      {"/missing.js", 404},             {"/test", 404},
      {"/test/", 404},
  };
  for (const Case& c : cases) {
    Reply r = Get(port, c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    // Whatever the status, the body must show neither the outside file nor a listing of the test
    // folder.
    EXPECT_EQ(r.body.find("not for the browser"), std::string::npos) << c.target;
    EXPECT_EQ(r.body.find("fake-serial"), std::string::npos) << c.target;
  }
}

TEST_F(CliServe, HeadGivesTheHeadersOfGetWithoutTheBody) {
  const int port = Start();
  Reply r = Get(port, "/zu10-web.wasm", "HEAD");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.Header("Content-Type"), "application/wasm");
  EXPECT_EQ(r.Header("Content-Length"), std::to_string(kWasm.size()));
  EXPECT_EQ(r.body, "");
  // A HEAD request for a missing file also gets an empty body.
  EXPECT_EQ(Get(port, "/missing.js", "HEAD").body, "");
}

TEST_F(CliServe, OtherMethodsAndBrokenRequestsAreRefused) {
  const int port = Start();
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
    Reply r = Get(port, "/core.js", method);
    EXPECT_EQ(r.status, 405) << method;
    EXPECT_EQ(r.Header("Allow"), "GET, HEAD") << method;
    EXPECT_EQ(r.body.find("export"), std::string::npos) << method;
  }
  // The request lines lack a target, lack a version, name another protocol, or carry an extra
  // word.
  for (const char* request : {"GET\r\n\r\n", "GET /core.js\r\n\r\n", "GET /core.js FTP/1.0\r\n\r\n",
                              "GET /core.js HTTP/1.1 extra\r\n\r\n"}) {
    Reply r = Fetch(port, request);
    EXPECT_EQ(r.status, 400) << request;
  }
  // A head that never ends is refused once it is too long to be a request.
  Reply r = Fetch(port, "GET /" + std::string(10000, 'a') + " HTTP/1.1\r\n");
  EXPECT_EQ(r.status, 400);
  // The server still serves after all of them.
  EXPECT_EQ(Get(port, "/core.js").status, 200);
}

TEST_F(CliServe, CommandPrintsTheAddressAndEndsOnCtrlC) {
  std::atomic<bool> done{false};
  CliResult result;
  // serve blocks until it is interrupted, so it runs in its own thread while this thread sends
  // Ctrl-C.
  std::thread run([&] {
    result = Run({"serve", "--port", "0", "--dir", page.string()});
    done = true;
  });
  // Ctrl-C, until the command has seen it (a request before it began
  // listening is cleared when it starts).
  while (!done) {
    cli::Interrupt();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("http://127.0.0.1:", 0), 0u) << result.out;
  // The printed address must carry the port the system picked, not the 0 that was asked for.
  EXPECT_NE(result.out, "http://127.0.0.1:0/\n");
  EXPECT_NE(result.err.find("Ctrl-C"), std::string::npos) << result.err;
  // The interrupt flag is cleared so no later test starts with it still set.
  cli::ClearInterrupt();
}

TEST_F(CliServe, CommandRefusesAMissingFolderAndABadPort) {
  CliResult missing = Run({"serve", "--port", "0", "--dir", (tmp.dir() / "nowhere").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("zu10: serve: no page folder at"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
  CliResult file = Run({"serve", "--port", "0", "--dir", (page / "core.js").string()});
  EXPECT_EQ(file.status, 1);
  // A port outside 0 to 65535 is a usage error with status 2. A missing or non-folder directory is
  // status 1 instead.
  EXPECT_EQ(Run({"serve", "--port", "70000", "--dir", page.string()}).status, 2);
  EXPECT_EQ(Run({"serve", "--port", "-1", "--dir", page.string()}).status, 2);
}

TEST_F(CliServe, CommandRefusesAPortThatIsTaken) {
  // The server from Start already holds this port, so the command's own listen must fail.
  const int port = Start();
  CliResult r = Run({"serve", "--port", std::to_string(port), "--dir", page.string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace zu10::test
#endif  // _WIN32
