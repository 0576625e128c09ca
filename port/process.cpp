#include "port/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <chrono>
#include <thread>

#include "port/files.h"
#include "port/text.h"

extern char** environ;

namespace port {

namespace {

// Starts the program (GBK, looked up in PATH without a '/') with the
// arguments (GBK); outFd, when not -1, becomes its standard output. The
// child starts with no signal blocked, whatever this thread blocks (a
// program that waits for its stop signals blocks them). -1 when it cannot
// start.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int outFd) {
  std::string path = NativePath(program);
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back(path);
  for (const std::string& a : args) storage.push_back(GbkToUtf8(a));
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  int rc = path.find('/') == std::string::npos
               ? posix_spawnp(&pid, path.c_str(), &actions, &attributes, argv.data(), environ)
               : posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

int StartProcess(const std::string& program, const std::vector<std::string>& args, bool detached) {
  pid_t pid = Spawn(program, args, -1);
  if (pid < 0) return -1;
  if (detached) {
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  }
  return pid;
}

int RunProcessCapture(const std::string& program, const std::vector<std::string>& args, std::size_t maxOutput,
                      std::string& output) {
  output.clear();
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  pid_t pid = Spawn(program, args, ends[1]);
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return -1;
  }
  char buffer[4096];
  for (;;) {
    ssize_t n = read(ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, std::min(static_cast<std::size_t>(n), maxOutput - output.size()));
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int WaitProcess(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// A stop signal that reached a thread which had not blocked it: one a
// library started before BlockStopSignals (JavaScriptCore starts one as it
// loads). The handler notes it instead of the default end of the process.
std::atomic<int> strayStopSignals{0};

void NoteStrayStopSignal(int) { strayStopSignals.fetch_add(1); }

bool TakeStrayStopSignal() {
  int seen = strayStopSignals.load();
  while (seen > 0)
    if (strayStopSignals.compare_exchange_weak(seen, seen - 1)) return true;
  return false;
}

// How often a wait for a stop signal looks at the stray ones.
constexpr unsigned kStraySliceMs = 50;

}  // namespace

void BlockStopSignals() {
  sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  struct sigaction action {};
  action.sa_handler = &NoteStrayStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void WaitForStopSignal() {
  while (!StopSignalArrived(kStraySliceMs)) {
  }
}

bool StopSignalArrived(unsigned timeoutMs) {
  sigset_t set = StopSignals();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (TakeStrayStopSignal()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const unsigned slice = static_cast<unsigned>(std::clamp<long long>(left.count(), 0, kStraySliceMs));
    timespec wait{0, static_cast<long>(slice) * 1000000L};
    if (sigtimedwait(&set, nullptr, &wait) > 0) return true;
    if (slice == 0 || std::chrono::steady_clock::now() >= deadline) return TakeStrayStopSignal();
  }
}

int WaitProcessFor(int pid, unsigned timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() >= deadline) return kProcessRunning;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool StopProcess(int pid, unsigned graceMs) {
  if (pid <= 0 || ::kill(pid, SIGTERM) != 0) return false;
  if (WaitProcessFor(pid, graceMs) != kProcessRunning) return true;
  ::kill(pid, SIGKILL);
  return WaitProcess(pid) != -2;
}

}  // namespace port
