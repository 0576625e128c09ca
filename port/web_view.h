// WebView: the embedded browser as far as the program uses one.
//
// The view holds the address of the current page, a rectangle and a shown
// flag. Every navigation is first offered to the owner's hook, which may
// cancel it; an address that is not cancelled becomes the current page.
//
// The page itself is drawn by a desktop web engine when one is installed
// (`WebEngineSlot`, the program installs WebKitGTK's, port/web_engine_webkit.h)
// and it can make a page inside the parent window: a window of the
// engine's own laid over the parent at the view's rectangle, moved, sized,
// shown and hidden with the view. The engine offers every navigation of the
// page (links, redirects, frames, forms, scripts) to the same hook and
// reports failed loads and error answers (an HTTP status of 400 or more).
// Without an engine (the default: headless runs, the dummy video driver,
// tests) there is no document: no links to click, nothing to reload and no
// navigation errors, and the owner draws whatever stands for the page.
//
// Opening the current page hands it to the desktop's browser
// (port/open_url.h: http and https only); nothing opens by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "port/rect.h"
#include "port/service_slot.h"
#include "port/window.h"

namespace port {

// One navigation as the program asks for it. Texts are the program's (GBK;
// addresses are plain ASCII). `headers` are "Name: value" lines separated by
// "\r\n"; `postData` non-empty makes it a POST with that body.
struct WebRequest {
  std::string url;
  std::string headers;
  std::string postData;
};

// What a page tells its view; all on the UI thread.
struct WebPageEvents {
  // Answers true to cancel the navigation to the address.
  std::function<bool(const std::string& url)> beforeNavigate;
  // A load failed (status: the HTTP status of an error answer, else 0).
  std::function<void(const std::string& url, std::int32_t status)> navigateError;
  // The main document finished loading; `url` is the page's address.
  std::function<void(const std::string& url)> documentComplete;
};

// A page of a desktop web engine, drawn in a window of its own.
class WebPage {
 public:
  virtual ~WebPage() = default;
  // Loads the request, which the view's hook has passed already (the
  // engine offers it to the hook again, as every navigation of the page).
  virtual void Load(const WebRequest& request) = 0;
  // Reloads the page; `complete` bypasses every cache.
  virtual void Reload(bool complete) = 0;
  // Clicks every link of the page whose text is `text` (UTF-8).
  virtual void ClickLinksByText(const std::string& text) = 0;
  virtual void Move(const Rect& rect) = 0;
  virtual void Show(bool shown) = 0;
};

// A desktop web engine: the service that makes pages.
class WebEngine {
 public:
  virtual ~WebEngine() = default;
  // A page inside the parent window at `rect` (its client coordinates),
  // hidden; null when the engine cannot make one there (no such window, not
  // on this desktop, the engine failed to start).
  virtual std::unique_ptr<WebPage> CreatePage(WindowHandle parent, const Rect& rect, WebPageEvents events) = 0;
};

// The engine in use; the default makes no pages.
ServiceSlot<WebEngine>& WebEngineSlot();
inline WebEngine& CurrentWebEngine() { return WebEngineSlot().Current(); }
using ScopedWebEngine = ScopedService<WebEngine, WebEngineSlot>;

class WebView {
 public:
  // Answers true to cancel the navigation to the address.
  using BeforeNavigate = std::function<bool(const std::string& url)>;
  using NavigateError = std::function<void(const std::string& url, std::int32_t status)>;
  using DocumentComplete = std::function<void(const std::string& url)>;

  WebView() = default;
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // The view exists from Create until Destroy; before, every operation but
  // these two does nothing. `parent` is the window the page lies over (0:
  // none, so no engine page).
  void Create(const Rect& rect, WindowHandle parent = 0);
  void Destroy();
  bool Exists() const { return exists_; }
  // A web engine draws the page.
  bool HasEnginePage() const { return page_ != nullptr; }

  void SetBeforeNavigate(BeforeNavigate hook) { beforeNavigate_ = std::move(hook); }
  void SetNavigateError(NavigateError hook) { navigateError_ = std::move(hook); }
  void SetDocumentComplete(DocumentComplete hook) { documentComplete_ = std::move(hook); }
  // Offers the address to the hook; answers true when it became the current
  // page (and the engine, when there is one, loads it). Every request is
  // recorded, cancelled or not.
  bool Navigate(const std::string& url) { return Navigate(WebRequest{url, {}, {}}); }
  bool Navigate(const WebRequest& request);
  // Reload at a level (3: complete, bypassing caches); nothing without an
  // engine page.
  void Refresh(std::int32_t level);
  // Clicks the links whose text is `text` (GBK); nothing without an engine
  // page.
  void ClickLinksByText(const std::string& text);
  // Opens the current page in the desktop's browser; false when there is
  // none or it is no web address.
  bool OpenCurrentPage() const;

  void Move(const Rect& rect);
  void Show(bool shown);
  bool IsShown() const { return exists_ && shown_; }
  const Rect& GetRect() const { return rect_; }
  const std::string& CurrentPage() const { return current_; }
  // Every address asked for, in order (cancelled ones too), the latest 64.
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  // The hook's answer for an address, recorded.
  bool Offer(const std::string& url);

  bool exists_ = false;
  bool shown_ = false;
  Rect rect_;
  std::string current_;
  std::vector<std::string> requests_;
  BeforeNavigate beforeNavigate_;
  NavigateError navigateError_;
  DocumentComplete documentComplete_;
  std::unique_ptr<WebPage> page_;
};

// The host part of a web address for display: what follows "scheme://" up to
// the first '/', '?', '#' or '\\', without a "user@" part; empty when the
// address has no "://".
std::string DisplayHost(const std::string& url);

}  // namespace port
