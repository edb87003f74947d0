// `zu10 serve`: the web page's folder over HTTP on 127.0.0.1 only, so that a
// browser on this computer can open the page (Web Serial needs a page from a
// secure origin, and http://127.0.0.1 is one). GET and HEAD of the folder's
// files; nothing outside it, no listings.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "cli/Zu10.h"

namespace zu10::cli {

// The answer to one request, before it is sent.
struct HttpAnswer {
  int status = 200;
  std::string type;       // Content-Type
  std::string body;       // the file, or a short text for an error
  bool headOnly = false;  // HEAD: the headers of GET, no body
};

// Answers the request whose head (request line and headers) is given, from
// the files of root (an absolute, canonical folder).
HttpAnswer AnswerRequest(const std::string& head, const std::filesystem::path& root);

// The answer as bytes on the wire.
std::string WireAnswer(const HttpAnswer& answer);

// A server listening on 127.0.0.1.
class StaticServer {
 public:
  explicit StaticServer(std::filesystem::path root);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  // Listens on the port (0: one the system picks); false with the reason.
  bool Listen(int port, std::string& error);
  int port() const { return port_; }
  // Serves, one request at a time, until stopped answers true (asked
  // several times a second).
  void Run(const std::function<bool()>& stopped);

 private:
  void ServeClient(int client);

  std::filesystem::path root_;
  int listener_ = -1;
  int port_ = 0;
};

// The page folder of an installed zu10: share/zu10-zez/web beside the
// folder of the program.
std::filesystem::path InstalledPageFolder();

// The command: serves dir (or the installed page folder) on port until
// Ctrl-C. Prints the page's URL first.
int Serve(Environment& env, int port, const std::string& dir);

}  // namespace zu10::cli
