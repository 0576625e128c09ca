/*
 * Runs a real HTTP or FTP server as a child process for the tests. Start looks up the installed
 * program, then has Launch choose a port, write any configuration, start the process and wait
 * until it accepts connections; a failed launch is stopped and tried again. All of them share
 * pid_, which is positive while a process is held and -1 otherwise.
 */
#include "tests/frame/file_servers.h"

#include <unistd.h>

#include <filesystem>

#include "port/files.h"
#include "port/process.h"
#include "tests/support/loopback.h"

namespace frame_test {

namespace {

// A start to the server's first answer: generous, for a loaded machine,
// where the interpreter alone may take seconds to start.
constexpr unsigned kReadyWaitMs = 30000;
// Each attempt takes a new port. Servers that stay alive but never accept could hold Start for
// about 4 x 30 = 120 seconds.
constexpr int kAttempts = 4;

std::string FirstExecutable(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates)
    if (access(c.c_str(), X_OK) == 0) return c;
  return {};
}

}  // namespace

std::string FileServer::Program(Kind kind) {
  if (kind == Kind::kHttp) return FirstExecutable({"/usr/sbin/lighttpd", "/usr/local/sbin/lighttpd"});
  // The system's Python, which the Debian package serves (not a user's own).
  const std::string python = FirstExecutable({"/usr/bin/python3"});
  // The interpreter alone is not enough: without the module the result is empty too, which Start
  // reports as not installed.
  if (python.empty() || !std::filesystem::exists("/usr/lib/python3/dist-packages/pyftpdlib")) return {};
  return python;
}

std::string FileServer::Host() const { return "127.0.0.1:" + std::to_string(port_); }

void FileServer::Put(const std::string& relative, const std::string& bytes) const {
  const std::filesystem::path path = Root() + relative;
  // Makes the root as well when it is missing, so files can be put there before Start.
  std::filesystem::create_directories(path.parent_path());
  port::WriteWholeFile(path.string(), bytes);
}

bool FileServer::Start(std::string* why) {
  // Launch overwrites pid_, so a server still running from an earlier Start would otherwise be
  // lost and left running.
  Stop();
  const std::string program = Program(kind_);
  if (program.empty()) {
    if (why) *why = kind_ == Kind::kHttp ? "lighttpd is not installed" : "python3-pyftpdlib is not installed";
    return false;
  }
  std::filesystem::create_directories(Root());
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Launch(program, why)) return true;
    // Launch can fail with pid_ still set, when the process ran but never answered. It is ended
    // here before the next attempt replaces pid_.
    Stop();
  }
  return false;
}

bool FileServer::Launch(const std::string& program, std::string* why) {
  port_ = testing_support::FreeLoopbackPort();
  const std::string dir = dir_.path();
  std::vector<std::string> args;
  if (kind_ == Kind::kHttp) {
    std::string c;
    c += "server.document-root = \"" + Root() + "\"\n";
    c += "server.bind = \"127.0.0.1\"\n";
    c += "server.port = " + std::to_string(port_) + "\n";
    c += "server.errorlog = \"" + dir + "server.log\"\n";
    c += "mimetype.assign = (\".txt\" => \"text/plain\")\n";
    c += "server.stat-cache-engine = \"disable\"\n";  // files change between requests
    if (accessLogAndCgi_) {
      c += "server.modules += (\"mod_accesslog\", \"mod_cgi\")\n";
      c += "accesslog.filename = \"" + dir + "access.log\"\n";
      c += "accesslog.format = \"%m %U%q %s\"\n";
      c += "cgi.assign = (\".sh\" => \"/bin/sh\")\n";
      c += "mimetype.assign += (\".html\" => \"text/html\")\n";
    }
    port::WriteWholeFile(dir + "lighttpd.conf", c);
    // With -D lighttpd stays in the foreground, so pid_ is the server itself and not a parent that
    // exits at once.
    args = {"-D", "-f", dir + "lighttpd.conf"};
  } else {
    args = {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port_), "-w", "-d", Root()};
  }
  pid_ = port::StartProcess(program, args, false);
  if (pid_ <= 0) {
    pid_ = -1;
    if (why) *why = "cannot start " + program;
    return false;
  }
  const int pid = pid_;
  // The callback ends the wait early once the process has died. The second check is needed because
  // another program on the same port may have accepted the connection while this server failed to
  // bind.
  if (testing_support::WaitUntilAccepting(port_, kReadyWaitMs,
                                          [pid] { return port::WaitProcessFor(pid, 0) == port::kProcessRunning; }) &&
      port::WaitProcessFor(pid, 0) == port::kProcessRunning)
    return true;
  if (why) *why = program + " did not come up on port " + std::to_string(port_) + "; its log:\n" + Log();
  return false;
}

void FileServer::Stop() {
  if (pid_ > 0) port::StopProcess(pid_);
  pid_ = -1;
}

std::string FileServer::AccessLog() const {
  std::string text;
  port::ReadWholeFile(dir_.path() + "access.log", text);
  return text;
}

std::string FileServer::Log() const {
  std::string text;
  port::ReadWholeFile(dir_.path() + "server.log", text);
  return text;
}

}  // namespace frame_test
