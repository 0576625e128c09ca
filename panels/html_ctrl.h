// The advert bar's browser: CFixHtmlView, the browser with its host filter
// (host_list.h) over a port::WebView, and CGameHtmlCtrl, the advert bar's
// control with the URL hooks (url_hook.h). Hooks that run later are queued
// and run when the owner calls RunPostedHooks (the advert bar does on the
// engine's next tick); a queued hook goes with the control.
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

  void Create(const port::Rect& rect) { view_.Create(rect); }
  bool Exists() const { return view_.Exists(); }
  // Navigation through the hooks and the filter.
  void Navigate2(const std::string& url) { view_.Navigate(url); }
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
