/*
 * Decides for each navigation of the advert browser whether it is cancelled. The game control
 * first offers the address to a URL hook, which may consume it or be queued for later; an address
 * no hook wants goes on to the host filter and the script check. In both handlers true means
 * cancel.
 */
#include "panels/html_ctrl.h"

#include <cstring>

#include "platform/ksl_log.h"

namespace {

// Hooks waiting for the next tick at most; more are dropped.
constexpr std::size_t kPostedHookLimit = 32;

}  // namespace

// ---- CFixHtmlView ---------------------------------------------------------------------

CFixHtmlView::CFixHtmlView() : key_(DefaultHostListKey()) {
  view_.SetBeforeNavigate([this](const std::string& url) { return OnBeforeNavigate2(url); });
}

void CFixHtmlView::Navigate2(const std::string& url, std::uint32_t /*flags*/, const char* /*targetFrame*/,
                             const char* headers, const char* postData, std::size_t postLength) {
  port::WebRequest request{url, headers ? headers : "", {}};
  if (postData) request.postData.assign(postData, postLength ? postLength : std::strlen(postData));
  view_.Navigate(request);
}

bool CFixHtmlView::OnBeforeNavigate2(const std::string& url) {
  if (!PassesFilter(url)) {
    KslLog("the advert browser does not load a page of host %s: it is not allowed", FilterHost(url).c_str());
    return true;
  }
  // A script address passes the filter, on or off, so this second check is what stops it.
  if (IsScriptAddress(url)) {
    KslLog("a script address in the advert browser is not run");
    return true;
  }
  return false;
}

// The :: is needed because the member hides the free function of the same name.
bool CFixHtmlView::IsHostAllowed(const std::string& url) { return ::IsHostAllowed(url, hostListPath_, key_); }

bool CFixHtmlView::PassesFilter(const std::string& url) { return !filterEnabled_ || IsHostAllowed(url); }

// ---- CGameHtmlCtrl --------------------------------------------------------------------

CGameHtmlCtrl::CGameHtmlCtrl(CUrlHookHost& host, std::function<void()> post) : host_(host), post_(std::move(post)) {
  View().SetNavigateError(
      [this](const std::string& url, std::int32_t status) { OnNavigateError(url, std::string(), status); });
  View().SetDocumentComplete([this](const std::string& url) { OnDocumentComplete(url); });
}

void CGameHtmlCtrl::OnNavigateError(const std::string& url, const std::string& /*frame*/, std::int32_t status) {
  KslLog("the advert page %s did not load (status %d)", port::DisplayHost(url).c_str(), status);
}

bool CGameHtmlCtrl::OnBeforeNavigate2(const std::string& url) {
  auto hook = std::make_unique<CUrlHook>(this, url);
  switch (hook->Handle(host_)) {
    case CUrlHook::Action::kPost:
      // A dropped hook still cancels the navigation, so its address is not loaded as a page.
      if (posted_.size() >= kPostedHookLimit) {
        KslLog("too many caught advert addresses wait; one is dropped");
        return true;
      }
      posted_.push_back(std::move(hook));
      // Only the first hook in an empty queue asks for a run; later ones are taken by the same
      // run.
      if (posted_.size() == 1 && post_) post_();
      return true;
    case CUrlHook::Action::kConsumed: return true;
    case CUrlHook::Action::kNone: break;
  }
  return CFixHtmlView::OnBeforeNavigate2(url);
}

void CGameHtmlCtrl::ClickLinkByText(const std::string& text) { View().ClickLinksByText(text); }

void CGameHtmlCtrl::RunPostedHooks() {
  std::deque<std::unique_ptr<CUrlHook>> hooks;
  // The queue is emptied before any hook runs. A hook that causes another navigation then adds to
  // a fresh queue, which asks for its own run, and the loop's container is not changed under it.
  hooks.swap(posted_);
  for (auto& hook : hooks) hook->Execute(host_);
}
