// The desktop's clipboard, holding text. The program speaks GBK; the
// desktop's clipboard holds UTF-8, converted here at the edge. The system
// clipboard is SDL's, which needs SDL's video (a desktop window); without
// it, or when the clipboard cannot be had, copying and pasting do nothing.
// Tests install a clipboard of their own through ScopedClipboard.
#pragma once

#include <string>
#include <string_view>

#include "port/service_slot.h"

namespace port {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's content with the GBK text; false when the
  // clipboard cannot be had.
  virtual bool SetText(std::string_view gbk) = 0;
  // The clipboard's text as GBK; false when it holds no text or cannot be
  // had.
  virtual bool GetText(std::string& gbk) = 0;
};

// The desktop's clipboard through SDL.
Clipboard& SystemClipboard();
// The clipboard in use: the system clipboard unless a test installed another
// (ScopedClipboard, for the lifetime of that object).
ServiceSlot<Clipboard>& ClipboardSlot();
inline Clipboard& CurrentClipboard() { return ClipboardSlot().Current(); }
using ScopedClipboard = ScopedService<Clipboard, ClipboardSlot>;

inline bool SetClipboardText(std::string_view gbk) { return CurrentClipboard().SetText(gbk); }
inline bool GetClipboardText(std::string& gbk) { return CurrentClipboard().GetText(gbk); }

}  // namespace port
