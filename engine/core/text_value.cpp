/*
 * Cuts comma lists into fields, reads a value's text as a number or truth value, strips quotes and
 * formats milliseconds as a clock. Both list functions share one scanner and differ only in what
 * they append.
 */
#include "engine/core/text_value.h"

#include <cstring>

#include "engine/core/bounded_text.h"
#include "engine/core/file_utils.h"

namespace {

// Calls add(field start, length) for each field of the comma list.
template <typename Add>
void ForEachField(const char* text, Add add) {
  if (!text) return;
  const char* start = text;
  const char* p = text;
  for (; *p; ++p) {
    // Byte by byte: a GBK second byte is never a comma.
    if (*p == ',') {
      add(start, static_cast<std::size_t>(p - start));
      start = p + 1;
    }
  }
  // After a closing comma p equals start, so "a,b," gives two fields, while "a,,b" gives three,
  // the middle one empty.
  if (p > start) add(start, static_cast<std::size_t>(p - start));
}

}  // namespace

int TextValue::ToInt() const { return TextToInt(text_.c_str()); }

int TextValue::ToBool() const {
  if (text_ == "TRUE") return 1;
  if (text_ == "FALSE") return 0;
  return ToInt();
}

std::size_t ParseValueList(const char* text, std::vector<TextValue>& list) {
  ForEachField(text, [&](const char* field, std::size_t n) {
    list.emplace_back(std::string(field, n), kListValueType, 0);
  });
  return list.size();
}

std::size_t SplitCommaList(const char* text, std::vector<std::string>& list) {
  ForEachField(text, [&](const char* field, std::size_t n) { list.emplace_back(field, n); });
  return list.size();
}

std::string StripQuotes(const std::string& text) {
  std::size_t first = text.find('"');
  std::size_t last = text.rfind('"');
  // With a lone quote both searches meet: a"b comes back whole, where the length below would wrap
  // around.
  if (first == std::string::npos || first == last) return text;
  return text.substr(first + 1, last - first - 1);
}

std::string FormatDuration(std::uint32_t ms) {
  int seconds = static_cast<int>(ms / 1000 % 60);
  // Strictly above: 3600000 itself gives "60:00", and 3661000 gives "01:01:01".
  if (ms > 3600000)
    return FormatBounded(32, "%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                         seconds);
  return FormatBounded(32, "%02d:%02d", static_cast<int>(ms / 60000), seconds);
}
