/*
 * Turns one text into a list of faces in a single forward pass: the scan steps over whole
 * characters, each '|' closes an entry, and an entry is split at its first '=' into a bounded name
 * and a clamped number.
 */
#include "panels/face_index.h"

#include <algorithm>
#include <climits>

#include "engine/core/text_walk.h"

namespace {

std::int32_t ReadIndex(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  // The cap of 4294967296 keeps value * 10 far from 64-bit overflow however many digits follow,
  // yet lies beyond both 32-bit limits: "99999999999" still clamps to 2147483647, and with '-' to
  // -2147483648.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), 1LL << 32);
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The name cut to the bound without splitting a character.
std::string_view BoundedName(std::string_view name) {
  std::size_t end = 0;
  while (end < name.size()) {
    const std::size_t size = WidgetCharSize(name, end);
    // The bound counts bytes: after 30, a two-byte character would reach 32 and is dropped whole.
    if (end + size > kMaxFaceIndexNameBytes) break;
    end += size;
  }
  return name.substr(0, end);
}

void AddEntry(std::string_view entry, std::vector<FaceItem>& faces) {
  const std::size_t equals = entry.find('=');  // '=' is never a trail byte
  if (equals == std::string_view::npos) return;
  FaceItem item;
  item.name = std::string(BoundedName(entry.substr(0, equals)));
  item.text = "#" + item.name;
  item.index = ReadIndex(entry.substr(equals + 1));
  faces.push_back(std::move(item));
}

}  // namespace

std::vector<FaceItem> ParseFaceIndex(std::string_view text) {
  const std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  std::vector<FaceItem> faces;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size() && faces.size() < kMaxIndexFaces) {
    if (text[i] == '|') {
      AddEntry(text.substr(start, i - start), faces);
      start = ++i;
      continue;
    }
    i += WidgetCharSize(text, i);
  }
  // Takes a last entry with no closing '|': "a=1|b=2" gives b here, while "a=1|" leaves nothing.
  if (start < text.size() && faces.size() < kMaxIndexFaces) AddEntry(text.substr(start), faces);
  return faces;
}
