// Per-user file types: what the desktop needs to open a file type with a
// program. The desktop's store writes a shared-mime-info package and a
// .desktop entry under the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share) and runs nothing; tests install a store on a temporary
// folder. Texts come in GBK and are written as UTF-8.
#pragma once

#include <string>

#include "port/service_slot.h"

namespace port {

struct FileTypeInfo {
  std::string extension;    // without the dot: "zvrep"
  std::string mimeType;     // "application/x-zvreplay"
  std::string className;    // names the entry files
  std::string description;  // GBK
  std::string iconPath;     // GBK
  std::string viewerPath;   // GBK; run with the file as its one argument
};

class FileTypeStore {
 public:
  virtual ~FileTypeStore() = default;
  // Writes the type's entries; the number written (a failed one is skipped).
  virtual int RegisterFileType(const FileTypeInfo& info) = 0;
};

// Writes under a data folder: the given one, else $XDG_DATA_HOME, else
// ~/.local/share.
class XdgFileTypeStore : public FileTypeStore {
 public:
  explicit XdgFileTypeStore(std::string dataFolder = {}) : dataFolder_(std::move(dataFolder)) {}
  int RegisterFileType(const FileTypeInfo& info) override;
  // The data folder in use, ending with '/'; empty when none can be had.
  std::string DataFolder() const;

 private:
  std::string dataFolder_;
};

// The Exec value that runs the program on one file: the path quoted for
// the desktop entry, then %f. Empty for a path with a line break.
std::string DesktopExecLine(const std::string& programPathUtf8);

FileTypeStore& SystemFileTypes();

// The store in use: the desktop's unless another was installed
// (ScopedFileTypes, for the lifetime of that object).
ServiceSlot<FileTypeStore>& FileTypesSlot();
inline FileTypeStore& CurrentFileTypes() { return FileTypesSlot().Current(); }
using ScopedFileTypes = ScopedService<FileTypeStore, FileTypesSlot>;

}  // namespace port
