#include "tests/platform/proxy_servers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "port/files.h"
#include "port/process.h"
#include "port/profile.h"
#include "port/socket.h"
#include "tests/support/loopback.h"

namespace proxy_test {

namespace {

constexpr const char* kDante = "danted";
constexpr const char* kTinyproxy = "tinyproxy";
constexpr const char* kEnv = "env";  // found in PATH by StartProcess
// Starts the server as the leader of a process group of its own (a child
// that leads no group keeps its process id), so that its children can be
// told from other processes and stopped with it.
constexpr const char* kOwnGroup = "setsid";
constexpr unsigned kReadyWaitMs = 30000;  // a start to the first answer, generous for a loaded machine
constexpr unsigned kGoneWaitMs = 15000;  // a stopped group to its last process's end
constexpr int kAttempts = 5;

// SHA-512 crypt of kPassword, for dante's look-up of kUser.
constexpr const char* kPasswordHash =
    "$6$abcdefgh$Z7KfoKnKTSZrzo5VZ0YubGLQOj9ov6sHo9TmE3zIU/LHKhpE30zCnZ0mcIXYf9r9rQ4DYaXoxAFSPFlcWdxjB.";

std::string DanteConfig(const std::string& log, std::uint16_t port, bool userPass) {
  std::string c;
  c += "logoutput: " + log + "\n";
  c += "internal: 127.0.0.1 port = " + std::to_string(port) + "\n";
  c += "external: 127.0.0.1\n";
  c += std::string("socksmethod: ") + (userPass ? "username" : "none") + "\n";
  c += "clientmethod: none\n";
  c += "client pass {\n  from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n";
  // Each relayed connection is logged, so a test can see that it went this way.
  c += "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n  command: connect\n  log: connect\n}\n";
  return c;
}

std::string TinyproxyConfig(const std::string& log, std::uint16_t port, const std::string& user,
                            const std::string& password) {
  std::string c;
  c += "Port " + std::to_string(port) + "\n";
  c += "Listen 127.0.0.1\n";
  c += "Timeout 30\n";
  c += "MaxClients 16\n";
  c += "Allow 127.0.0.1\n";
  c += "BasicAuth " + user + " " + password + "\n";
  c += "LogFile \"" + log + "\"\n";
  c += "LogLevel Info\n";
  return c;
}

// The program's path: the first in PATH, then in the system folders that a
// user's PATH often lacks (servers live in sbin); empty when none has it.
std::string FindProgram(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("PATH")) {
    std::stringstream in(path);
    for (std::string folder; std::getline(in, folder, ':');)
      if (!folder.empty()) folders.push_back(folder);
  }
  for (const char* folder : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"})
    folders.push_back(folder);
  for (const std::string& folder : folders) {
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
  }
  return {};
}

// Whether the process itself listens on 127.0.0.1:port, rather than some
// other program that took the port between our look for a free one and
// the server's start.
bool ListensOn(int pid, std::uint16_t port) {
  std::set<std::string> sockets;  // "socket:[inode]" of the process's descriptors
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
    if (!ec) sockets.insert(target.string());
  }
  char local[32];
  std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
  std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // sl local rem st tx:rx tr:when retrnsmt uid timeout inode ...
    std::istringstream fields(line);
    std::string slot, localAddress, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> localAddress >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    if (localAddress == local && state == "0A" && sockets.count("socket:[" + inode + "]")) return true;
  }
  return false;
}

// Whether a process of the group still runs (one that has ended but is not
// reaped yet holds no socket any more).
bool GroupRuns(int group) {
  if (::kill(-group, 0) != 0 && errno == ESRCH) return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream file(entry.path() / "stat");
    std::string stat;
    std::getline(file, stat);
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // pid (comm) state ppid pgrp ...
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    int parent = 0, processGroup = 0;
    if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z' && state != 'X') return true;
  }
  return false;
}

}  // namespace

bool ProxyProcess::Start(Kind kind, std::string* why, const std::string& user, const std::string& password) {
  Stop();
  const char* name = kind == Kind::kTinyproxy ? kTinyproxy : kDante;
  std::string server = FindProgram(name);
  if (server.empty()) {
    if (why) *why = std::string(name) + " is not installed (looked in PATH and the sbin folders)";
    return false;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Launch(kind, server, user, password, why)) return true;
    Stop();  // perhaps the port was taken meanwhile: try another
  }
  return false;
}

bool ProxyProcess::Launch(Kind kind, const std::string& server, const std::string& user, const std::string& password,
                          std::string* why) {
  // Neither server can bind port 0 and tell its port: each is given one
  // that was free a moment ago, and its start is checked to have got it.
  port_ = firstPort_ ? firstPort_ : testing_support::FreeLoopbackPort();
  firstPort_ = 0;
  std::string dir = dir_.path();
  std::string config = dir + "proxy.conf";
  std::vector<std::string> args;
  std::string program;
  if (kind == Kind::kTinyproxy) {
    logPath_ = dir + "tinyproxy.log";
    port::WriteWholeFile(config, TinyproxyConfig(logPath_, port_, user, password));
    program = server;
    args = {"-d", "-c", config};
  } else {
    logPath_ = dir + "danted.log";
    port::WriteWholeFile(config, DanteConfig(logPath_, port_, kind == Kind::kDanteUserPass));
    port::WriteWholeFile(dir + "passwd",
                         std::string("root:x:0:0:root:/root:/bin/sh\n") +
                             "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n" + kUser +
                             ":x:4242:4242:proxy user:/nonexistent:/usr/sbin/nologin\n");
    port::WriteWholeFile(dir + "group", std::string("root:x:0:\nnogroup:x:65534:\n") + kUser + ":x:4242:\n");
    port::WriteWholeFile(dir + "shadow", std::string(kUser) + ":" + kPasswordHash + ":19000:0:99999:7:::\n");
    // dante's own user look-ups go to the files above.
    program = kEnv;
    args = {"LD_PRELOAD=libnss_wrapper.so", "NSS_WRAPPER_PASSWD=" + dir + "passwd",
            "NSS_WRAPPER_GROUP=" + dir + "group", "NSS_WRAPPER_SHADOW=" + dir + "shadow",
            server, "-f", config, "-p", dir + "danted.pid", "-N", "1"};
  }
  args.insert(args.begin(), program);
  pid_ = port::StartProcess(kOwnGroup, args, false);
  if (pid_ <= 0) {
    if (why) *why = "cannot start " + program;
    pid_ = -1;
    return false;
  }
  int pid = pid_;
  if (testing_support::WaitUntilAccepting(port_, kReadyWaitMs,
                                          [pid] { return port::WaitProcessFor(pid, 0) == port::kProcessRunning; })) {
    if (ListensOn(pid, port_)) return true;
    if (why) *why = "another program took port " + std::to_string(port_) + " first";
    return false;
  }
  if (why) *why = program + " did not come up on port " + std::to_string(port_) + "; its log:\n" + Log();
  return false;
}

void ProxyProcess::Stop() {
  if (pid_ > 0) {
    // The server's children share its listening socket and may outlive it:
    // the whole group is asked to stop, the server reaped, whatever of the
    // group is left ended by force, and the stop is over once no process
    // of the group runs (bounded).
    const int group = pid_;
    ::kill(-group, SIGTERM);
    port::StopProcess(pid_);
    ::kill(-group, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGoneWaitMs);
    while (GroupRuns(group) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

std::string ProxyProcess::Log() const {
  std::string text;
  port::ReadWholeFile(logPath_, text);
  return text;
}

void WriteProxySettings(const std::string& ini, int sock, std::uint16_t port, const std::string& user,
                        const std::string& password) {
  port::WriteProfileString("PROXY", "Need", "1", ini);
  port::WriteProfileString("PROXY", "Sock", std::to_string(sock).c_str(), ini);
  port::WriteProfileString("PROXY", "Host", "127.0.0.1", ini);
  port::WriteProfileString("PROXY", "Port", std::to_string(port).c_str(), ini);
  port::WriteProfileString("PROXY", "User", user.c_str(), ini);
  port::WriteProfileString("PROXY", "pwd", password.c_str(), ini);
}

}  // namespace proxy_test
