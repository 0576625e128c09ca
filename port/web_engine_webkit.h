// WebKitEngine: the desktop web engine of an X11 desktop, WebKitGTK (GTK 3)
// (port/web_view.h). Each page is an undecorated GTK window with a WebKit
// view, realized and then reparented into the parent window's X window at
// the view's rectangle; it moves, sizes, shows and hides with the view.
//
// GTK starts on first use, on the calling thread (the UI thread, the only
// one that may use the engine), and only when a page is asked for inside a
// window that SDL shows on X11; a parent that is not there (the dummy or
// offscreen video drivers, Wayland) or a GTK that cannot open the display
// gives no page, and the view goes on without an engine. Once started, the
// engine's toolkit is pumped from the thread's message loop
// (port::SetForeignEventPump), a bounded number of dispatches per turn.
//
// Pages live in one ephemeral web context (nothing is written to disk)
// with software drawing. WebKit's processes run in its bubblewrap sandbox
// when bubblewrap can start one here; where it cannot (a container without
// user namespaces) the sandbox is switched off and that is logged once.
// What a page may load is decided by the view's hook in every case.
//
// Only this library (port_webkit) links WebKit and GTK; the program
// installs the engine (ScopedWebEngine) for the lifetime of its desktop.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "port/web_view.h"

namespace port {

class WebKitEngine : public WebEngine {
 public:
  using LogSink = std::function<void(const std::string& line)>;

  // `log` gets the engine's notes (start, sandbox, failures); none: stderr.
  explicit WebKitEngine(LogSink log = nullptr);
  ~WebKitEngine() override;
  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  std::unique_ptr<WebPage> CreatePage(WindowHandle parent, const Rect& rect, WebPageEvents events) override;

  // Started: GTK and the web context are up.
  bool Started() const;

  class State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace port
