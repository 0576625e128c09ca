#include "engine/core/file_utils.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/bounded_text.h"
#include "engine/core/engine_log.h"
#include "port/files.h"
#include "port/message_box.h"
#include "port/text.h"

namespace {

// The buffer the open-failure line is formatted into.
constexpr std::size_t kOpenFailedBuffer = 100;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "/" never occurs as the second byte of a GBK character, so a byte-wise
// rewrite is safe.
void SlashesToBackslashes(std::string& path) {
  for (char& c : path)
    if (c == '/') c = '\\';
}

struct PathPieces {
  std::string drive, folder, name, ext;
};

// Drive ("C:"), folder with its trailing separator, name, extension with
// its dot; separators and dots are found between whole GBK characters.
PathPieces SplitPath(const std::string& path) {
  PathPieces pieces;
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':' && !port::IsGbkLeadByte(static_cast<unsigned char>(path[0]))) {
    pieces.drive = path.substr(0, 2);
    start = 2;
  }
  std::size_t nameStart = start;
  std::size_t lastDot = std::string::npos;
  for (std::size_t i = start; i < path.size();) {
    std::size_t n = port::GbkCharSize(path, i);
    if (n == 1 && IsSeparator(path[i])) {
      nameStart = i + 1;
      lastDot = std::string::npos;
    } else if (n == 1 && path[i] == '.') {
      lastDot = i;
    }
    i += n;
  }
  pieces.folder = path.substr(start, nameStart - start);
  if (lastDot == std::string::npos) {
    pieces.name = path.substr(nameStart);
  } else {
    pieces.name = path.substr(nameStart, lastDot - nameStart);
    pieces.ext = path.substr(lastDot);
  }
  return pieces;
}

bool IsPattern(const std::string& path) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < path.size(); i += port::GbkCharSize(path, i))
    if (IsSeparator(path[i])) last = i + 1;
  return path.find_first_of("*?", last) != std::string::npos;
}

}  // namespace

std::string GetExeDir() { return port::ProgramFolder(); }

std::string GetExePath(const std::string& name) { return GetExeDir() + name; }

std::optional<std::string> ReadWholeFile(std::string& path) {
  SlashesToBackslashes(path);
  if (path.empty()) return std::nullopt;
  std::string data;
  if (!port::ReadWholeFile(path, data)) {
    WriteDailyLog("%s", FormatBounded(kOpenFailedBuffer, "文件%s 打开失败!", path.c_str()).c_str());
    return std::nullopt;
  }
  return data;
}

int WriteWholeFile(std::string& path, const void* data, std::size_t size) {
  SlashesToBackslashes(path);
  std::string_view block(static_cast<const char*>(data), data ? size : 0);
  if (!port::WriteWholeFile(path, block)) return 0;
  return block.empty() ? 0 : 1;
}

void LowerCaseAscii(char* text) {
  if (!text) return;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p;) {
    if (*p & 0x80) {
      if (p[1] == '\0') break;  // a lone first byte before the end
      p += 2;
    } else {
      if (*p >= 'A' && *p <= 'Z') *p += 32;
      ++p;
    }
  }
}

void LowerCaseAscii(std::string& text) { LowerCaseAscii(text.data()); }

std::string GetFileExtLower(const std::string& path) {
  std::string ext = SplitPath(path).ext;
  LowerCaseAscii(ext);
  return ext;
}

std::string GetFileBaseName(const std::string& path) { return SplitPath(path).name; }

std::string GetFileNameLower(const std::string& path) {
  PathPieces pieces = SplitPath(path);
  LowerCaseAscii(pieces.ext);
  return pieces.name + pieces.ext;
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  if (IsPattern(path)) return !port::FindFiles(path).empty();
  return port::PathExists(path);
}

bool ExeFileExists(const std::string& name) { return PathExists(GetExePath(name)); }

int CreateDirectoryPath(const std::string& path, int create) {
  // One separator where there were several; "\" becomes "/" (trail bytes stay).
  std::string p;
  for (char c : port::BackslashesToSlashes(path))
    if (!(c == '/' && !p.empty() && p.back() == '/')) p += c;

  // The part before the first separator (a drive, or the first folder of a
  // relative path) is never made; each longer prefix that ends before a
  // later separator is a level, and so is the whole path unless it ends
  // with a separator.
  std::size_t first = p.find('/');
  if (first == std::string::npos) return 1;
  std::vector<std::string> levels;
  for (std::size_t i = p.find('/', first + 1); i != std::string::npos; i = p.find('/', i + 1))
    levels.push_back(p.substr(0, i));
  if (p.back() != '/') levels.push_back(p);

  for (const std::string& level : levels) {
    if (PathExists(level)) continue;
    if (!create) return 0;
    if (!port::CreateDirectoryPath(level)) {
      port::ShowAppMessageBox("Build   Directory" + level + "   Fail!");
      return 0;
    }
  }
  return 1;
}

int TextToInt(const char* text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) break;  // past every 32-bit value
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}
