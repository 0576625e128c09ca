/*
 * Resolves character pictures, copies a match player's fields into the board's record, formats
 * rates and works out where the board opens. The picture lookup asks for a derived name first and
 * registers the file under it only when the name is unknown. The record is read partly by fixed
 * byte offsets, so it depends on the layout of MatchPlayerRecord. The parts share no state.
 */
#include "frame/player_detail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- character pictures ----
const char* CharacterImageFileName(int sizeKind) {
  switch (sizeKind) {
    case CHARACTER_SIZE_SMALL:
      return "32x32.png";
    case CHARACTER_SIZE_MEDIUM:
      return "48x48.png";
    default:
      return "135x270.png";
  }
}

namespace {

std::string LookUpCharacterImage(CharacterImageSource& source, std::int32_t character, int sizeKind) {
  char name[64];
  std::snprintf(name, sizeof name, "Character%dType%d", character, sizeKind);
  // A known name skips the file check and the loading; character 7 in size kind 2 asks for
  // Character7Type2.
  if (source.IsImageKnown(name)) return name;
  const std::string path = source.GetCharacterDir(character) + CharacterImageFileName(sizeKind);
  if (!source.FileExists(path)) return {};
  source.AddImageFile(path, name);
  return name;
}

}  // namespace

std::string FindCharacterImage(CharacterImageSource& source, std::int32_t character, int sizeKind) {
  std::string name = LookUpCharacterImage(source, character, sizeKind);
  // The test for 0 keeps a failed lookup of character 0 from being repeated.
  if (name.empty() && character != 0) name = LookUpCharacterImage(source, 0, sizeKind);
  return name;
}

// ---- rank record ----
namespace {

std::int32_t WordAt(const MatchPlayerRecord& player, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&player) + offset, sizeof value);
  return value;
}

template <std::size_t N>
void CopyField(char (&to)[N], const char* from, std::size_t fromSize) {
  // One byte stays free for the NUL, so a longer name is cut to N - 1 bytes; strnlen also copes
  // with a source field without a NUL.
  const std::size_t n = std::min(N - 1, strnlen(from, fromSize));
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

PlayerRankRecord MakePlayerRankRecord(const MatchPlayerRecord& player) {
  // Zeroing the record first leaves zero100 and zero136 at 0, as nothing below sets them.
  PlayerRankRecord r{};
  r.userId = player.userId;
  for (int i = 0; i < 3; ++i) r.words[i] = WordAt(player, 4 + 4 * i);
  r.character = WordAt(player, 16);
  CopyField(r.userName, player.userName, sizeof player.userName);
  CopyField(r.secondName, player.secondName, sizeof player.secondName);
  r.rank = player.chairValue;
  r.rankPoints = WordAt(player, 100);
  r.nextRankPoints = WordAt(player, 264);
  r.won = WordAt(player, 108);
  r.lost = WordAt(player, 112);
  r.drawn = WordAt(player, 116);
  r.words92[0] = WordAt(player, 120);
  r.words92[1] = WordAt(player, 124);
  for (int i = 0; i < 8; ++i) r.match[i] = WordAt(player, 184 + 4 * i);
  return r;
}

// ---- texts ----
namespace {

std::string Percent(std::int32_t part, std::int64_t total) {
  // The total must not be 0, which both callers test first; 1 of 3 gives 33.33%.
  const float value = static_cast<float>(part) / static_cast<float>(total) * 100.0f;
  char text[48];
  std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(value));
  return text;
}

std::int64_t Games(std::int32_t won, std::int32_t lost, std::int32_t drawn) {
  // Widening the first count makes the whole sum 64-bit, so large counts can't overflow.
  return static_cast<std::int64_t>(won) + lost + drawn;
}

}  // namespace

std::string FormatBreakRate(std::int32_t breaks, std::int32_t won, std::int32_t lost, std::int32_t drawn) {
  const std::int64_t total = Games(won, lost, drawn);
  return total == 0 ? "0.00%" : Percent(breaks, total);
}

std::string FormatWinRate(std::int32_t won, std::int32_t lost, std::int32_t drawn) {
  const std::int64_t total = Games(won, lost, drawn);
  return total == 0 ? "100%" : Percent(won, total);
}

// ---- placement ----
DetailPoint DetailBoardCentre(const DetailArea& area, std::int32_t boardWidth, std::int32_t boardHeight,
                              std::int32_t margin, std::int32_t x, std::int32_t y) {
  const std::int32_t halfW = boardWidth / 2;
  const std::int32_t halfH = boardHeight / 2;
  // In an area 800 wide from 0, a board 200 wide is centred at 500 for x = 600 and at 300 for x =
  // 200.
  x = x > area.left + area.width / 2 ? x - halfW : x + halfW;
  y = y > area.top + area.height / 2 ? y - halfH : y + halfH;
  y = std::min(y, area.top + area.height - halfH - margin);
  // The top limit is applied after the bottom one, so it wins when the area is too low for both.
  y = std::max(y, area.top + halfH + margin);
  x = std::max(x, area.left + halfW + margin);
  return {x, y};
}
