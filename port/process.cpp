#include "port/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "port/files.h"
#include "port/text.h"

extern char** environ;

namespace port {

int StartProcess(const std::string& program, const std::vector<std::string>& args, bool detached) {
  std::string path = NativePath(program);
  std::vector<std::string> storage;
  storage.reserve(args.size() + 1);
  storage.push_back(path);
  for (const std::string& a : args) storage.push_back(GbkToUtf8(a));
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  int rc = path.find('/') == std::string::npos
               ? posix_spawnp(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ)
               : posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return -1;
  if (detached) {
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  }
  return pid;
}

int WaitProcess(int pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace port
