// GBK walking and conversion over arbitrary bytes.
#include <cstdint>
#include <string>

#include "port/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string utf8 = port::GbkToUtf8(text);
  std::string back = port::Utf8ToGbk(utf8);
  (void)port::Utf8ToGbk(text);  // the same bytes read as UTF-8
  std::string path = port::BackslashesToSlashes(text);
  if (path.size() != text.size()) __builtin_trap();
  if (port::GbkCutLength(text, size / 2) > size / 2) __builtin_trap();
  return back.size() > 4 * size + 4;
}
