// Small utilities of the frame: a bounded copy of GBK text that marks the
// cut with dots (names fitted into list columns).
#pragma once

#include <cstddef>

// Copies `source` into `destination` of `size` bytes without ever splitting
// a two-byte character. A text shorter than `size` is copied with its
// terminator; one of exactly `size` bytes fills the destination without a
// terminator. A longer text is cut: the result then fills exactly `size`
// bytes and ends in ".." or "." before its terminator. Below 4 bytes there
// is no room for a cut, and nothing is written. Source and destination may
// be the same buffer.
void CopyGbkBounded(const char* source, char* destination, std::size_t size);
