// The face index: a skin text of entries separated by '|', each a face name,
// '=' and a number ("微笑=1|大笑=2|"). Line breaks are ordinary characters
// of the entries. The split is GBK-aware ('|' can be the trail byte of a
// character) and stops at the first zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FaceItem {
  std::string name;   // the face name as written
  std::string text;   // "#" followed by the name: what choosing it types
  std::int32_t index = 0;
};

// Names longer than this are cut (on a character boundary).
constexpr std::size_t kMaxFaceIndexNameBytes = 31;
// Entries past this many are left out.
constexpr std::size_t kMaxIndexFaces = 4096;

// The faces in file order; an entry without '=' is skipped. The number
// after '=' reads as a decimal (leading blanks and a sign allowed, held to
// the 32-bit range); none gives 0.
std::vector<FaceItem> ParseFaceIndex(std::string_view text);
