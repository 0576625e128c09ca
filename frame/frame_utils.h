// Small utilities of the frame: a bounded copy of GBK text that marks the
// cut with dots (names fitted into list columns), and the main window's
// flash when something wants the user while another window is in front.
#pragma once

#include <cstddef>

#include "port/window.h"

// Copies `source` into `destination` of `size` bytes without ever splitting
// a two-byte character. A text shorter than `size` is copied with its
// terminator; one of exactly `size` bytes fills the destination without a
// terminator. A longer text is cut: the result then fills exactly `size`
// bytes and ends in ".." or "." before its terminator. Below 4 bytes there
// is no room for a cut, and nothing is written. Source and destination may
// be the same buffer.
void CopyGbkBounded(const char* source, char* destination, std::size_t size);

// Flashes the main window's caption once when the desktop's focus is not in
// it; nothing while it is in front (or for no window).
void FlashMainWindow(port::WindowHandle mainWindow);
