// A clipboard in memory, for tests: install it with port::ScopedClipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "port/clipboard.h"

namespace ksl_testing {

// Records every text set on it; `available` false makes it one that
// cannot be opened.
class FakeClipboard : public port::Clipboard {
 public:
  bool SetText(std::string_view gbk) override;
  bool GetText(std::string& gbk) override;

  bool available = true;
  bool hasText = false;
  std::string text;
  std::vector<std::string> copies;  // every text set, oldest first
  std::uint32_t reads = 0;
};

}  // namespace ksl_testing
