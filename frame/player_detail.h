#pragma once
// The player detail board's pieces that need no scene: the character
// picture lookup, the match player's rank record, the rate texts and the
// board's placement near a point.
//
// Index
//   character pictures   CharacterImageSource, FindCharacterImage
//   rank record          PlayerRankRecord, MakePlayerRankRecord
//   texts                FormatBreakRate, FormatWinRate
//   placement            DetailBoardCentre

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform_records.h"

// ---- character pictures ----
// Size kinds of a character picture.
constexpr int CHARACTER_SIZE_SMALL = 1;   // 32 x 32
constexpr int CHARACTER_SIZE_MEDIUM = 2;  // 48 x 48
constexpr int CHARACTER_SIZE_FULL = 3;    // 135 x 270 (any other kind too)

// The file name of a size kind's picture.
const char* CharacterImageFileName(int sizeKind);

// What the lookup needs of the paint module and the file system.
class CharacterImageSource {
 public:
  virtual ~CharacterImageSource() = default;
  virtual bool IsImageKnown(const char* name) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  // Makes the file known to the paint module under the name.
  virtual void AddImageFile(const std::string& path, const char* name) = 0;
  // The folder of a character's pictures, ending in a separator.
  virtual std::string GetCharacterDir(std::int32_t character) = 0;
};

// The name under which the picture of the character in that size is known
// ("Character<id>Type<kind>"), loading its file when needed; a missing file
// falls back to character 0 once; empty when there is none.
std::string FindCharacterImage(CharacterImageSource& source, std::int32_t character, int sizeKind);

// ---- rank record ----
struct PlayerRankRecord {
  std::int32_t userId;          // 0
  std::int32_t words[3];        // 4
  std::int32_t character;       // 16
  char userName[32];            // 20
  char secondName[16];          // 52
  std::int32_t rank;            // 68: frame of the rank badge
  std::int32_t rankPoints;      // 72
  std::int32_t nextRankPoints;  // 76
  std::int32_t won;             // 80
  std::int32_t lost;            // 84
  std::int32_t drawn;           // 88
  std::int32_t words92[2];      // 92
  std::int32_t zero100;         // 100
  std::int32_t match[8];        // 104: [3], [4], [5] this match's won, lost, drawn
  std::uint8_t zero136[24];     // 136
};
static_assert(sizeof(PlayerRankRecord) == 160);
static_assert(offsetof(PlayerRankRecord, rank) == 68 && offsetof(PlayerRankRecord, match) == 104);

// The rank record of a match player (names NUL-terminated in their fields).
PlayerRankRecord MakePlayerRankRecord(const MatchPlayerRecord& player);

// ---- texts ----
// "0.00%" without games, else the breaks per game in percent, two decimals.
std::string FormatBreakRate(std::int32_t breaks, std::int32_t won, std::int32_t lost, std::int32_t drawn);
// "100%" without games, else the won games in percent, two decimals.
std::string FormatWinRate(std::int32_t won, std::int32_t lost, std::int32_t drawn);

// ---- placement ----
struct DetailArea {
  std::int32_t left, top, width, height;
};
struct DetailPoint {
  std::int32_t x, y;
};
// The board's centre for a point of the table area: the board opens away
// from the nearer edges and keeps `margin` (the small player board's
// height) from the top, the bottom and the left.
DetailPoint DetailBoardCentre(const DetailArea& area, std::int32_t boardWidth, std::int32_t boardHeight,
                              std::int32_t margin, std::int32_t x, std::int32_t y);
