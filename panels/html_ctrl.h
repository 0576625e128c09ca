// The advert bar's browser: CFixHtmlView, the browser with its host filter
// (host_list.h) over a port::WebView, and CGameHtmlCtrl, the advert bar's
// control with the URL hooks (url_hook.h). Hooks that run later are queued
// and run when the owner calls RunPostedHooks (the advert bar does on the
// engine's next tick); a queued hook goes with the control.
//
// Where a desktop web engine draws the page (port/web_view.h) every
// navigation of the page, a link, a redirect, a frame or a form, comes
// through OnBeforeNavigate2 as the program's own do; failed loads and error
// answers come to OnNavigateError, finished pages to OnDocumentComplete.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "panels/host_list.h"
#include "panels/url_hook.h"
#include "port/web_view.h"

class CFixHtmlView {
 public:
  CFixHtmlView();
  virtual ~CFixHtmlView() = default;
  CFixHtmlView(const CFixHtmlView&) = delete;
  CFixHtmlView& operator=(const CFixHtmlView&) = delete;

  // The view over the parent window (0: no engine page).
  void Create(const port::Rect& rect, port::WindowHandle parent = 0) { view_.Create(rect, parent); }
  bool Exists() const { return view_.Exists(); }
  // Navigation through the hooks and the filter. Flags and the target frame
  // have no meaning in one view and are ignored; `headers` are "\r\n"
  // separated lines; post data of length 0 is taken up to its NUL.
  void Navigate2(const std::string& url, std::uint32_t flags = 0, const char* targetFrame = nullptr,
                 const char* headers = nullptr, const char* postData = nullptr, std::size_t postLength = 0);
  void Refresh2(std::int32_t level) { view_.Refresh(level); }
  void SetFilterEnabled(bool enabled) { filterEnabled_ = enabled; }
  void SetHostListPath(std::string path) { hostListPath_ = std::move(path); }
  void SetHostListKey(const HostListKey& key) { key_ = key; }

  // Answers true to cancel: the filter is on and refuses the host, or the
  // address is a script (never run here).
  virtual bool OnBeforeNavigate2(const std::string& url);
  virtual bool IsHostAllowed(const std::string& url);
  // The filter is off or allows the address.
  bool PassesFilter(const std::string& url);

  port::WebView& View() { return view_; }
  const port::WebView& View() const { return view_; }

 private:
  port::WebView view_;
  bool filterEnabled_ = false;
  std::string hostListPath_;
  HostListKey key_;
};

class CGameHtmlCtrl : public CFixHtmlView {
 public:
  // `post` asks the owner to call RunPostedHooks soon.
  CGameHtmlCtrl(CUrlHookHost& host, std::function<void()> post);

  bool OnBeforeNavigate2(const std::string& url) override;
  virtual void OnDocumentComplete(const std::string& /*url*/) {}
  // A failed load or an error answer (status 0 or the HTTP status): logged;
  // the engine shows its own error page.
  virtual void OnNavigateError(const std::string& url, const std::string& frame, std::int32_t status);
  // Clicks every link with that text: none without a document.
  virtual void ClickLinkByText(const std::string& text);
  // Runs and frees the hooks queued so far.
  void RunPostedHooks();
  std::size_t PostedHookCount() const { return posted_.size(); }

 private:
  CUrlHookHost& host_;
  std::function<void()> post_;
  std::deque<std::unique_ptr<CUrlHook>> posted_;
};
