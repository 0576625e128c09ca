// WebView: the embedded browser as far as the program uses one, without an
// HTML engine. It holds the address of the current page, a rectangle and a
// shown flag; the owner draws whatever stands for the page. Every navigation
// is first offered to the owner's hook, which may cancel it; an address
// that is not cancelled becomes the current page. With no document there
// are no links to click, nothing to reload and no navigation errors.
// Opening the current page hands it to the desktop's browser
// (port/open_url.h: http and https only); nothing opens by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "port/rect.h"

namespace port {

class WebView {
 public:
  // Answers true to cancel the navigation to the address.
  using BeforeNavigate = std::function<bool(const std::string& url)>;

  WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // The view exists from Create until Destroy; before, every operation but
  // these two does nothing.
  void Create(const Rect& rect);
  void Destroy();
  bool Exists() const { return exists_; }

  void SetBeforeNavigate(BeforeNavigate hook) { beforeNavigate_ = std::move(hook); }
  // Offers the address to the hook; answers true when it became the current
  // page. Every request is recorded, cancelled or not.
  bool Navigate(const std::string& url);
  // Reload at a level: no document, nothing to do.
  void Refresh(std::int32_t /*level*/) {}
  // Clicks the links whose text is `text`: none without a document; answers
  // how many were clicked.
  int ClickLinksByText(const std::string& /*text*/) const { return 0; }
  // Opens the current page in the desktop's browser; false when there is
  // none or it is no web address.
  bool OpenCurrentPage() const;

  void Move(const Rect& rect);
  void Show(bool shown);
  bool IsShown() const { return exists_ && shown_; }
  const Rect& GetRect() const { return rect_; }
  const std::string& CurrentPage() const { return page_; }
  // Every address asked for, in order (cancelled ones too).
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  bool exists_ = false;
  bool shown_ = false;
  Rect rect_;
  std::string page_;
  std::vector<std::string> requests_;
  BeforeNavigate beforeNavigate_;
};

// The host part of a web address for display: what follows "scheme://" up to
// the first '/', '?', '#' or '\\', without a "user@" part; empty when the
// address has no "://".
std::string DisplayHost(const std::string& url);

}  // namespace port
