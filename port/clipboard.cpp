/*
 * Carries text between GBK callers and SDL's UTF-8 clipboard, refusing both ways until SDL's video
 * is up.
 */
#include "port/clipboard.h"

#include <SDL.h>

#include "port/text.h"

namespace port {
namespace {

class SdlClipboard : public Clipboard {
 public:
  bool SetText(std::string_view gbk) override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    // The std::string also supplies the terminating zero that SDL needs and a string_view need not
    // have.
    const std::string utf8 = GbkToUtf8(gbk);
    return SDL_SetClipboardText(utf8.c_str()) == 0;
  }
  bool GetText(std::string& gbk) override {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (!utf8) return false;
    // SDL hands over its own allocation, so the text is copied out before SDL_free.
    gbk = Utf8ToGbk(utf8);
    SDL_free(utf8);
    return !gbk.empty();
  }
};

}  // namespace

Clipboard& SystemClipboard() {
  static SdlClipboard clipboard;
  return clipboard;
}

ServiceSlot<Clipboard>& ClipboardSlot() {
  static constinit ServiceSlot<Clipboard> slot{&SystemClipboard};
  return slot;
}

}  // namespace port
