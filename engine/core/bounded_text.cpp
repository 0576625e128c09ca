/*
 * Measures the formatted text, formats it whole, then cuts it to the bound at a character
 * boundary.
 */
#include "engine/core/bounded_text.h"

#include <cstdio>

#include "port/text.h"

std::string FormatBoundedV(std::size_t bufferSize, const char* format, va_list args) {
  if (bufferSize == 0 || !format) return std::string();
  // The first vsnprintf uses up its list, so it measures on a copy and leaves args for the second.
  va_list measure;
  va_copy(measure, args);
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n <= 0) return std::string();
  // The whole text first, so that the cut sees whole characters.
  std::string text(static_cast<std::size_t>(n), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  text.resize(port::GbkCutLength(text, bufferSize - 1));
  return text;
}

std::string FormatBounded(std::size_t bufferSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatBoundedV(bufferSize, format, args);
  va_end(args);
  return text;
}
