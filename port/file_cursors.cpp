// Cursors made from cursor files: one handle per path, above the numbers of
// the standard cursors, kept for the life of the program (as few as the
// skins name).
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "port/files.h"
#include "port/window.h"

namespace port {
namespace {

// Above every IDC_ number.
constexpr CursorHandle kFirstFileCursor = 0x10000;

struct FileCursors {
  std::mutex mutex;
  std::map<std::string, CursorHandle> byPath;
  std::vector<CursorImage> images;  // handle kFirstFileCursor + i
};

FileCursors& Registry() {
  static FileCursors cursors;
  return cursors;
}

bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// The file's bytes, refused before reading when it is too large to be a cursor.
bool ReadCursorBytes(const std::string& path, std::string& bytes, std::string* error) {
  const std::vector<FoundFile> found = FindFiles(path);
  if (found.size() == 1 && !found.front().isDirectory && found.front().size > kMaxCursorFileBytes)
    return Fail(error, "cursor file of " + std::to_string(found.front().size) + " bytes is refused");
  if (!ReadWholeFile(path, bytes)) return Fail(error, "cannot read the cursor file");
  return true;
}

}  // namespace

CursorHandle LoadCursorFromFile(std::string_view gbkPath, std::string* error) {
  const std::string path(gbkPath);
  FileCursors& r = Registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    if (auto it = r.byPath.find(path); it != r.byPath.end()) return it->second;
    if (r.images.size() >= kMaxFileCursors) {
      Fail(error, "too many cursors made from files");
      return 0;
    }
  }
  if (path.empty()) {
    Fail(error, "no cursor file named");
    return 0;
  }
  std::string bytes;
  CursorFile file;
  if (!ReadCursorBytes(path, bytes, error) ||
      !ParseCursorFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), file, error))
    return 0;
  std::lock_guard<std::mutex> lock(r.mutex);
  if (auto it = r.byPath.find(path); it != r.byPath.end()) return it->second;  // read meanwhile
  if (r.images.size() >= kMaxFileCursors) {
    Fail(error, "too many cursors made from files");
    return 0;
  }
  r.images.push_back(std::move(file.frames[file.steps.front()]));
  const CursorHandle handle = kFirstFileCursor + r.images.size() - 1;
  r.byPath.emplace(path, handle);
  return handle;
}

bool GetFileCursorImage(CursorHandle cursor, CursorImage& out) {
  FileCursors& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  if (cursor < kFirstFileCursor || cursor - kFirstFileCursor >= r.images.size()) return false;
  out = r.images[cursor - kFirstFileCursor];
  return true;
}

}  // namespace port
