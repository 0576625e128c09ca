#include "port/cursor_clip.h"

#include <atomic>

namespace port {
namespace {

std::atomic<CursorClipService*> g_current{nullptr};

}  // namespace

CursorClipService& CurrentCursorClip() {
  static HeadlessCursorClip headless;
  CursorClipService* s = g_current.load(std::memory_order_acquire);
  return s ? *s : headless;
}

ScopedCursorClip::ScopedCursorClip(CursorClipService& service) : previous_(g_current.exchange(&service)) {}
ScopedCursorClip::~ScopedCursorClip() { g_current.store(previous_); }

}  // namespace port
