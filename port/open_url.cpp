#include "port/open_url.h"

#include <mutex>

#include "port/process.h"
#include "port/text.h"

namespace port {
namespace {

std::mutex g_lock;
UrlOpener g_opener;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::string_view p(prefix);
  return text.size() >= p.size() && GbkEqualsNoCase(std::string_view(text).substr(0, p.size()), p);
}

}  // namespace

bool IsWebUrl(const std::string& url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenWebUrl(const std::string& url) {
  if (!IsWebUrl(url)) return false;
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    opener = g_opener;
  }
  if (opener) return opener(url);
  return StartProcess("xdg-open", {GbkToUtf8(url)}) > 0;
}

void SetUrlOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_opener = std::move(opener);
}

}  // namespace port
