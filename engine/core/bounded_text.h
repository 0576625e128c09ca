// printf-style formatting into a text of bounded size: a longer result is
// cut back to whole GBK characters, never overflowed.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// The formatted text cut to at most bufferSize - 1 bytes (the room a buffer
// of bufferSize bytes leaves beside its terminating NUL).
std::string FormatBounded(std::size_t bufferSize, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string FormatBoundedV(std::size_t bufferSize, const char* format, va_list args);
