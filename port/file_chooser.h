// Choosing a file to open, as the desktop's open-file dialog does. Tests
// install a chooser that answers a path or cancel (ScopedFileChooser); the
// default runs the desktop's chooser program (zenity) with an argument
// vector, never through a shell, and answers cancel when there is no
// display or no such program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "port/service_slot.h"

namespace port {

struct OpenFileRequest {
  std::string title;       // the dialog's caption (GBK)
  std::string folder;      // where it starts (GBK, either separator); empty: the current folder
  std::string fileName;    // the name it proposes (GBK)
  std::string filterName;  // the filter's caption, e.g. "Rep file(*.zvrep)"
  std::string pattern;     // the filter's pattern, e.g. "*.zvrep"
};

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // The chosen file's path (GBK), or none when the user cancelled.
  virtual std::optional<std::string> ChooseFileToOpen(const OpenFileRequest& request) = 0;
};

// The desktop's chooser described above.
FileChooser& DesktopFileChooser();

ServiceSlot<FileChooser>& FileChooserSlot();
using ScopedFileChooser = ScopedService<FileChooser, FileChooserSlot>;
inline std::optional<std::string> ChooseFileToOpen(const OpenFileRequest& request) {
  return FileChooserSlot().Current().ChooseFileToOpen(request);
}

// The chooser program's arguments for the request (GBK, without the
// program's own name).
std::vector<std::string> FileChooserArguments(const OpenFileRequest& request);

// Runs the chooser program (a GBK path, or a name looked up in PATH) with
// the arguments (GBK) and waits for it: the first line it printed, as GBK,
// when it ended with status 0 and printed one; else none. What it prints is
// read up to a bound.
std::optional<std::string> RunFileChooserProgram(const std::string& program, const std::vector<std::string>& args);

// The program's path (GBK) when `name` is an executable file in one of
// PATH's folders; empty otherwise.
std::string FindProgramInPath(const std::string& name);

}  // namespace port
