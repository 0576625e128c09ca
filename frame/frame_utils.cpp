/*
 * Cuts GBK text to a buffer on a character boundary, and flashes a window that is not in front.
 */
#include "frame/frame_utils.h"

#include <cstring>

namespace {

// Only valid for the first byte of a character, since a second byte can be in either range.
bool StartsTwoByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

}  // namespace

void CopyGbkBounded(const char* source, char* destination, std::size_t size) {
  if (!source || !destination) return;
  const std::size_t n = std::strlen(source);
  if (n <= size) {
    std::memmove(destination, source, n);
    if (n < size) destination[n] = '\0';
    return;
  }
  if (size < 4) return;  // no room for one character and the dots

  // Steps by whole characters and stops at size - 4 or size - 3. With size 10, stopping at 7 keeps
  // 7 bytes and two dots; stopping at 6 keeps one more character, leaving two dots after a single
  // byte but one after a double.
  std::size_t i = 0;
  while (i < size - 4) i += StartsTwoByte(source[i]) ? 2 : 1;
  if (i == size - 3) {
    std::memmove(destination, source, i);
    destination[size - 3] = '.';
    destination[size - 2] = '.';
  } else if (!StartsTwoByte(source[i])) {
    std::memmove(destination, source, i + 1);
    destination[size - 3] = '.';
    destination[size - 2] = '.';
  } else {
    std::memmove(destination, source, i + 2);
    destination[size - 2] = '.';
  }
  destination[size - 1] = '\0';
}

void FlashMainWindow(port::WindowHandle mainWindow) {
  if (!mainWindow || port::GetForegroundWindow() == mainWindow) return;
  port::FlashWindow(mainWindow, true);
}
