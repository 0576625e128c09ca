// Any address offered to the advert browser: the hooks and the host filter
// decide; a page that becomes current, and every page a caught address
// opens or loads, has a listed host; no script becomes a page; the lobby
// hears only the two commands.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "panels/html_ctrl.h"
#include "panels/host_list.h"
#include "port/files.h"

namespace {

const std::vector<std::string> kListed = {"example.com", "ads.example.net"};

std::string ListPath() {
  static const std::string path = [] {
    char name[] = "/tmp/ksl-hostlist-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    std::string bytes;
    if (!EncodeHostList(kListed, DefaultHostListKey(), bytes) || !port::WriteWholeFile(name, bytes)) std::abort();
    return std::string(name);
  }();
  return path;
}

void CheckListed(const std::string& url) {
  if (IsScriptAddress(url) || !IsHostListed(FilterHost(url), kListed)) std::abort();
}

class Host : public CUrlHookHost {
 public:
  bool IsSoloMode() const override { return false; }
  std::int32_t GetUserID() const override { return 7; }
  void OpenUrl(const std::string& url, bool) override { CheckListed(url); }
  std::string BuildSignedUrl(const std::string& url, bool) override { return CUrlHook::AppendQuery(url, "uid=7"); }
  int PostToLobbyFrame(std::uint32_t message, std::uint64_t, std::int64_t) override {
    if (message != WM_LOBBY_CHANGE_CLOTHING && message != WM_LOBBY_BECOME_MEMBER) std::abort();
    return 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Host host;
  CGameHtmlCtrl ctrl(host, nullptr);
  ctrl.Create({0, 0, 10, 10});
  ctrl.SetFilterEnabled(true);
  ctrl.SetHostListPath(ListPath());
  // Addresses separated by newlines, each offered in turn.
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t from = 0;
  for (int n = 0; n < 64 && from <= text.size(); ++n) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string url = text.substr(from, end - from);
    if (ctrl.View().Navigate(url)) CheckListed(ctrl.View().CurrentPage());
    from = end + 1;
  }
  ctrl.RunPostedHooks();
  if (!ctrl.View().CurrentPage().empty()) CheckListed(ctrl.View().CurrentPage());
  return 0;
}
