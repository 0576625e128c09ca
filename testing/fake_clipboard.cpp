/*
 * Keeps the last text set for later reads; an empty text is stored and logged but reads back as
 * none.
 */
#include "testing/fake_clipboard.h"

namespace ksl_testing {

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

}  // namespace ksl_testing
