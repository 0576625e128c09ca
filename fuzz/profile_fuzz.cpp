// Profile files come from disk and may be anything.
#include <cstdint>
#include <string>

#include "port/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  port::ProfileDocument doc(text);
  for (const std::string& section : doc.SectionNames())
    for (const std::string& key : doc.KeyNames(section)) (void)doc.Get(section, key);
  doc.Set("GAMESET", "sound", "1");
  doc.RemoveKey("Test", "a");
  // What we write must read back the same.
  port::ProfileDocument again(doc.ToText());
  if (again.ToText() != doc.ToText()) __builtin_trap();
  if (again.Get("GAMESET", "sound") != std::optional<std::string>("1")) __builtin_trap();
  return 0;
}
