#include "port/clipboard.h"

#include <SDL.h>

#include <atomic>

#include "port/text.h"

namespace port {
namespace {

class SdlClipboard : public Clipboard {
 public:
  bool SetText(std::string_view gbk) override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const std::string utf8 = GbkToUtf8(gbk);
    return SDL_SetClipboardText(utf8.c_str()) == 0;
  }
  bool GetText(std::string& gbk) override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    gbk = Utf8ToGbk(utf8);
    SDL_free(utf8);
    return !gbk.empty();
  }
};

std::atomic<Clipboard*> g_current{nullptr};

}  // namespace

Clipboard& SystemClipboard() {
  static SdlClipboard clipboard;
  return clipboard;
}

Clipboard& CurrentClipboard() {
  Clipboard* c = g_current.load();
  return c ? *c : SystemClipboard();
}

ScopedClipboard::ScopedClipboard(Clipboard& clipboard) : previous_(g_current.exchange(&clipboard)) {}
ScopedClipboard::~ScopedClipboard() { g_current.store(previous_); }

bool FakeClipboard::SetText(std::string_view gbk) {
  if (!available) return false;
  text.assign(gbk);
  hasText = true;
  copies.emplace_back(gbk);
  return true;
}

bool FakeClipboard::GetText(std::string& gbk) {
  ++reads;
  if (!available || !hasText || text.empty()) return false;
  gbk = text;
  return true;
}

}  // namespace port
