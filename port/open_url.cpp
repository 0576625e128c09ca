/*
 * Checks an address or folder path first and only then passes it to an installed opener or,
 * without one, to xdg-open. Both openers are shared by the process under one lock.
 */
#include "port/open_url.h"

#include <mutex>

#include "port/files.h"
#include "port/process.h"
#include "port/text.h"

namespace port {
namespace {

std::mutex g_lock;
UrlOpener g_opener;
UrlOpener g_folderOpener;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::string_view p(prefix);
  return text.size() >= p.size() && GbkEqualsNoCase(std::string_view(text).substr(0, p.size()), p);
}

}  // namespace

bool IsWebUrl(const std::string& url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  // Read as unsigned, or GBK bytes from 0x80 up could turn negative and count as control
  // characters.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenWebUrl(const std::string& url) {
  if (!IsWebUrl(url)) return false;
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // Called from a copy after the lock is released, so an opener may itself install another
    // without deadlock.
    opener = g_opener;
  }
  if (opener) return opener(url);
  return StartProcess("xdg-open", {GbkToUtf8(url)}) > 0;
}

bool OpenFolder(const std::string& path) {
  // The leading slash also keeps xdg-open from reading the path as an option.
  if (path.empty() || path[0] != '/') return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7F) return false;
  bool isDirectory = false;
  if (!PathExists(path, &isDirectory) || !isDirectory) return false;
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    opener = g_folderOpener;
  }
  if (opener) return opener(path);
  return StartProcess("xdg-open", {path}) > 0;  // converted to UTF-8 there
}

void SetFolderOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_folderOpener = std::move(opener);
}

void SetUrlOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_opener = std::move(opener);
}

}  // namespace port
