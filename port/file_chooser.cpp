#include "port/file_chooser.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "port/files.h"
#include "port/text.h"

extern char** environ;

namespace port {
namespace {

// More than any path a chooser prints; the rest is read and dropped.
constexpr std::size_t kMaxOutput = 16384;

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

class DesktopChooser : public FileChooser {
 public:
  std::optional<std::string> ChooseFileToOpen(const OpenFileRequest& request) override {
    if (!HasDisplay()) return std::nullopt;
    std::string program = FindProgramInPath("zenity");
    if (program.empty()) return std::nullopt;
    return RunFileChooserProgram(program, FileChooserArguments(request));
  }
};

// Closes a descriptor when it goes.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

FileChooser& DesktopFileChooser() {
  static DesktopChooser chooser;
  return chooser;
}

ServiceSlot<FileChooser>& FileChooserSlot() {
  static ServiceSlot<FileChooser> slot(&DesktopFileChooser);
  return slot;
}

std::vector<std::string> FileChooserArguments(const OpenFileRequest& request) {
  std::vector<std::string> args{"--file-selection"};
  if (!request.title.empty()) args.push_back("--title=" + GbkToUtf8(request.title));
  std::string start = NativePath(request.folder);
  if (!start.empty() && start.back() != '/') start += '/';
  start += GbkToUtf8(request.fileName);
  if (!start.empty()) args.push_back("--filename=" + start);
  if (!request.pattern.empty()) {
    std::string caption = request.filterName.empty() ? request.pattern : request.filterName;
    args.push_back("--file-filter=" + GbkToUtf8(caption) + " | " + GbkToUtf8(request.pattern));
  }
  return args;
}

std::string FindProgramInPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string list(path);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    if (!folder.empty()) {
      std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
      struct stat info{};
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::optional<std::string> RunFileChooserProgram(const std::string& program, const std::vector<std::string>& args) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
  Fd readEnd{pipeEnds[0]};
  Fd writeEnd{pipeEnds[1]};

  std::vector<std::string> storage{program};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int rc = program.find('/') == std::string::npos
               ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
               : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(writeEnd.fd);
  writeEnd.fd = -1;
  if (rc != 0) return std::nullopt;

  std::string output;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(readEnd.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(n), kMaxOutput - output.size());
    output.append(buffer, keep);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::size_t end = output.find('\n');
  if (end != std::string::npos) output.resize(end);
  if (!output.empty() && output.back() == '\r') output.pop_back();
  if (output.empty()) return std::nullopt;
  return Utf8ToGbk(output);
}

}  // namespace port
