/*
 * Asks the user for a file by running zenity as a child process and reading the path it prints. A
 * request is turned into arguments, the program is looked up in PATH, and its first output line
 * becomes the answer. A missing display or program, a failed run and empty output all give no
 * value, just as a cancel does.
 */
#include "port/file_chooser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "port/process.h"
#include "port/text.h"

namespace port {
namespace {

// More than any path a chooser prints; the rest is read and dropped.
constexpr std::size_t kMaxOutput = 16384;

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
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
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  std::string start = BackslashesToSlashes(request.folder);
  // An empty folder gets no slash, which would turn the proposed name into a path at the root.
  // Folder maps\old and name a.zvrep give maps/old/a.zvrep.
  if (!start.empty() && start.back() != '/') start += '/';
  start += request.fileName;
  if (!start.empty()) args.push_back("--filename=" + start);
  if (!request.pattern.empty()) {
    // Without a caption the pattern serves as its own; zenity takes the text before the bar as the
    // caption.
    std::string caption = request.filterName.empty() ? request.pattern : request.filterName;
    args.push_back("--file-filter=" + caption + " | " + request.pattern);
  }
  return args;
}

std::string FindProgramInPath(const std::string& name) {
  // A name with a slash is a path already and is not searched for.
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string list(path);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    // Empty PATH entries are skipped, so the current folder is not searched through them.
    if (!folder.empty()) {
      std::string candidate = folder + (folder.back() == '/' ? "" : "/") + name;
      struct stat info{};
      // Folders can carry the execute permission too, hence the test for a regular file.
      if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
        return Utf8ToGbk(candidate);
    }
    // After the last entry this lies one past the list's length, which ends the loop.
    start = end + 1;
  }
  return {};
}

std::optional<std::string> RunFileChooserProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string output;
  // Any status other than 0 counts as a cancel, even if something was printed.
  if (RunProcessCapture(program, args, kMaxOutput, output) != 0) return std::nullopt;
  std::size_t end = output.find('\n');
  if (end != std::string::npos) output.resize(end);
  if (!output.empty() && output.back() == '\r') output.pop_back();
  if (output.empty()) return std::nullopt;
  return Utf8ToGbk(output);
}

}  // namespace port
