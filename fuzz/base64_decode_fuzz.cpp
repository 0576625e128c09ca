// Base64 text from outside: decoded, and whatever decodes is encoded again
// and must decode back to the same bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ksl_base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CBase64 b;
  std::vector<std::uint8_t> out;
  b.Decode(std::string_view(reinterpret_cast<const char*>(data), size), out);
  if (out.size() > size) __builtin_trap();
  std::string text;
  b.Encode(out.data(), out.size(), text);
  std::vector<std::uint8_t> back;
  if (!b.Decode(text, back) || back != out) __builtin_trap();
  return 0;
}
