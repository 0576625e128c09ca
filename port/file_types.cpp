/*
 * Registers a file type for the current user by writing two files under the XDG data folder: a
 * MIME package that ties the extension to a type, and a desktop entry that ties the type to its
 * viewer. Names are checked before anything is written, and the two files succeed or fail
 * independently.
 */
#include "port/file_types.h"

#include <cstdlib>

#include "port/files.h"
#include "port/text.h"

namespace port {
namespace {

// Desktop entries hold one key per line, so a line break inside a value would start another key.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A plain token for file names and the MIME type: letters, digits, '.', '-', '_', '+', '/'.
bool IsSafeToken(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_' || c == '+' || c == '/';
    if (!ok) return false;
  }
  // The slash is allowed for the MIME type; two dots in a row are refused because the class name
  // becomes part of a file path.
  return text.find("..") == std::string::npos;
}

}  // namespace

// Returns the value of the Exec key, or an empty string for a path that cannot be written on one
// line.
std::string DesktopExecLine(const std::string& path) {
  if (path.empty() || HasLineBreak(path)) return {};
  // Quoting of an argument: '"', '`', '$' and '\' take a backslash; '%' is doubled.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The key file's own escape comes on top: every backslash doubled.
  std::string value;
  // This second pass has to follow the quoting, as it also doubles the backslashes added there: $
  // becomes \$ and then \\$, and one backslash in the path ends up as four.
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  // Added last so that its percent sign is not doubled; the launcher puts the opened file here.
  return value + " %f";
}

std::string XdgFileTypeStore::DataFolder() const {
  std::string folder = dataFolder_;
  if (folder.empty()) {
    // A relative value is ignored and HOME is tried instead: /home/u gives /home/u/.local/share/.
    // With neither usable the result stays empty, and RegisterFileType writes nothing.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
      folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
      folder = std::string(home) + "/.local/share";
    }
  }
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

int XdgFileTypeStore::RegisterFileType(const FileTypeInfo& info) {
  const std::string base = DataFolder();
  if (base.empty() || !IsSafeToken(info.mimeType) || !IsSafeToken(info.className) || !IsSafeToken(info.extension))
    return 0;
  const std::string description = GbkToUtf8(info.description);
  int written = 0;

  const std::string mimeFolder = base + "mime/packages/";
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + info.mimeType + "\">\n"
      "    <comment>" + EscapeMarkup(description) + "</comment>\n"
      "    <glob pattern=\"*." + info.extension + "\" case-sensitive=\"true\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  // The folder must exist before the file can be written. A failure here only leaves the count
  // unchanged, and the desktop entry is still tried.
  if (CreateDirectoryPath(mimeFolder) && WriteWholeFile(mimeFolder + info.className + ".xml", mime)) ++written;

  const std::string exec = DesktopExecLine(NativePath(info.viewerPath));
  const std::string icon = NativePath(info.iconPath);
  // The XML above can hold a description with a line break, the desktop entry cannot, so such a
  // type gets only its MIME file.
  if (!exec.empty() && !HasLineBreak(description) && !HasLineBreak(icon)) {
    const std::string appFolder = base + "applications/";
    std::string entry =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=" + description + "\n"
        "Exec=" + exec + "\n";
    if (!icon.empty()) entry += "Icon=" + icon + "\n";
    entry += "MimeType=" + info.mimeType + ";\nNoDisplay=true\nTerminal=false\n";
    if (CreateDirectoryPath(appFolder) && WriteWholeFile(appFolder + info.className + ".desktop", entry)) ++written;
  }
  // From 0 to 2; only 2 means that both files were written.
  return written;
}

FileTypeStore& SystemFileTypes() {
  static XdgFileTypeStore store;
  return store;
}

ServiceSlot<FileTypeStore>& FileTypesSlot() {
  static constinit ServiceSlot<FileTypeStore> slot{&SystemFileTypes};
  return slot;
}

}  // namespace port
