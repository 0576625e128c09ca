// The desktop's clipboard, holding text. The program speaks GBK; the
// desktop's clipboard holds UTF-8, converted here at the edge. The system
// clipboard is SDL's, which needs SDL's video (a desktop window); without
// it, or when the clipboard cannot be had, copying and pasting do nothing.
// Tests install a FakeClipboard through ScopedClipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// The clipboard in use: the system clipboard unless a test installed another.
Clipboard& CurrentClipboard();

// Installs a clipboard for the lifetime of this object.
class ScopedClipboard {
 public:
  explicit ScopedClipboard(Clipboard& clipboard);
  ~ScopedClipboard();
  ScopedClipboard(const ScopedClipboard&) = delete;
  ScopedClipboard& operator=(const ScopedClipboard&) = delete;

 private:
  Clipboard* previous_;
};

inline bool SetClipboardText(std::string_view gbk) { return CurrentClipboard().SetText(gbk); }
inline bool GetClipboardText(std::string& gbk) { return CurrentClipboard().GetText(gbk); }

// A clipboard in memory that records every text set on it; `available`
// false makes it one that cannot be opened.
class FakeClipboard : public Clipboard {
 public:
  bool SetText(std::string_view gbk) override;
  bool GetText(std::string& gbk) override;

  bool available = true;
  bool hasText = false;
  std::string text;
  std::vector<std::string> copies;  // every text set, oldest first
  std::uint32_t reads = 0;
};

}  // namespace port
