// The engine's text helpers over arbitrary bytes (markup fields and file
// names from skin packages): comma lists, quotes, values, name pieces,
// lower-casing, resource keys.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/name_hash.h"
#include "engine/core/text_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* c = text.c_str();  // up to the first NUL, as the callers see it

  std::vector<std::string> fields;
  std::vector<TextValue> values;
  std::size_t n = SplitCommaList(c, fields);
  if (ParseValueList(c, values) != n) __builtin_trap();
  for (const TextValue& v : values) (void)v.ToBool();

  std::string stripped = StripQuotes(text);
  if (stripped.size() > text.size()) __builtin_trap();

  std::string ext = GetFileExtLower(text), base = GetFileBaseName(text), name = GetFileNameLower(text);
  if (name.size() != base.size() + ext.size()) __builtin_trap();
  std::string lower = text;
  LowerCaseAscii(lower);
  if (lower.size() != text.size()) __builtin_trap();

  ResourceKey key;
  MakeResourceKey(key, c);
  if (key.hashRS > 0x7FFFFFFFu || key.hashJS > 0x7FFFFFFFu) __builtin_trap();
  (void)TextToInt(c);
  return 0;
}
