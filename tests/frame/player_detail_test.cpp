// The detail board's picture lookup, rank record, rate texts and placement.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "frame/player_detail.h"

namespace {

namespace fs = std::filesystem;

// Character folders in a temporary folder; the paint module's names in a set.
class FolderSource : public CharacterImageSource {
 public:
  // The process id in the folder name keeps test programs running side by side apart, and
  // remove_all first clears what an aborted run with the same id left behind.
  FolderSource() : root_(fs::temp_directory_path() / ("ksl_characters_" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~FolderSource() override { fs::remove_all(root_); }

  // The temporary stream closes at the end of its statement, so the file is on disk before any
  // lookup. Its three bytes are no real picture: this source only tests that a path exists.
  void AddFile(std::int32_t character, const char* file) {
    fs::create_directories(root_ / std::to_string(character));
    std::ofstream(root_ / std::to_string(character) / file) << "png";
  }

  bool IsImageKnown(const char* name) override { return known.count(name) != 0; }
  bool FileExists(const std::string& path) override {
    ++fileChecks;
    return fs::exists(path);
  }
  void AddImageFile(const std::string& path, const char* name) override {
    known.insert(name);
    added.push_back(path);
  }
  std::string GetCharacterDir(std::int32_t character) override {
    return (root_ / std::to_string(character)).string() + "/";
  }

  std::set<std::string> known;
  std::vector<std::string> added;
  int fileChecks = 0;

 private:
  fs::path root_;
};

TEST(CharacterImage, FindsTheFileOrFallsBackToCharacterZeroOnce) {
  struct Case {
    std::int32_t character;
    int sizeKind;
    // For character 0 both flags mean the same folder, so its rows leave ownFile false and set
    // only zeroFile.
    bool ownFile, zeroFile;
    const char* name;
  };
  const Case cases[] = {
      {7, CHARACTER_SIZE_MEDIUM, true, true, "Character7Type2"},
      {7, CHARACTER_SIZE_MEDIUM, false, true, "Character0Type2"},
      {7, CHARACTER_SIZE_MEDIUM, false, false, ""},
      {0, CHARACTER_SIZE_SMALL, false, false, ""},
      {0, CHARACTER_SIZE_SMALL, false, true, "Character0Type1"},
      {5, 9, true, false, "Character5Type9"},  // any other kind is the full figure
  };
  for (const Case& c : cases) {
    // A new source for each row empties the known names and the folders; otherwise Character0Type2
    // from the second row would still be known in the third, which expects no picture.
    FolderSource source;
    const char* file = CharacterImageFileName(c.sizeKind);
    if (c.ownFile) source.AddFile(c.character, file);
    if (c.zeroFile) source.AddFile(0, file);
    EXPECT_EQ(FindCharacterImage(source, c.character, c.sizeKind), c.name) << c.character << " " << c.sizeKind;
    if (*c.name) {
      ASSERT_EQ(source.added.size(), 1u);
      EXPECT_NE(source.added[0].find(file), std::string::npos);
    } else {
      EXPECT_TRUE(source.added.empty());
    }
  }
  EXPECT_STREQ(CharacterImageFileName(3), "135x270.png");
}

TEST(CharacterImage, AKnownNameDoesNotTouchTheFileSystem) {
  FolderSource source;
  source.AddFile(4, "32x32.png");
  EXPECT_EQ(FindCharacterImage(source, 4, 1), "Character4Type1");
  // Taken after the first lookup, which had to check for the file; the second must answer from the
  // known name alone.
  const int checks = source.fileChecks;
  EXPECT_EQ(FindCharacterImage(source, 4, 1), "Character4Type1");
  EXPECT_EQ(source.fileChecks, checks);
  EXPECT_EQ(source.added.size(), 1u);
}

TEST(DetailTexts, RatesByGames) {
  struct Case {
    // Draws count as games in both rates: one break or one win in 1 + 1 + 1 games is 33.33%.
    // Without games the break rate is 0.00% and the win rate 100%, written without decimals.
    std::int32_t breaks, won, lost, drawn;
    const char* breakRate;
    const char* winRate;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "0.00%", "100%"},
      {5, 0, 0, 0, "0.00%", "100%"},  // breaks without games
      {0, 3, 1, 0, "0.00%", "75.00%"},
      {1, 1, 1, 1, "33.33%", "33.33%"},
      {0, 0, 4, 0, "0.00%", "0.00%"},
      {2, 2, 0, 0, "100.00%", "100.00%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatBreakRate(c.breaks, c.won, c.lost, c.drawn), c.breakRate);
    EXPECT_EQ(FormatWinRate(c.won, c.lost, c.drawn), c.winRate);
  }
}

TEST(DetailBoardPlacement, OpensAwayFromTheNearerEdgesAndKeepsTheMargin) {
  const DetailArea area{100, 50, 800, 600};  // centre (500, 350)
  struct Case {
    // Unless held at a margin, the given point becomes a corner of the board, so the centre is
    // half a board away: x 700 is right of 500 and gives 700 - 150 = 550, y 200 is above 350 and
    // gives 200 + 100 = 300.
    std::int32_t x, y;
    DetailPoint centre;
  };
  // Board 300 x 200, margin 40.
  const Case cases[] = {
      {700, 500, {550, 400}},  // lower right: up and to the left
      {300, 200, {450, 300}},  // upper left: down and to the right
      {700, 200, {550, 300}},
      {300, 630, {450, 510}},  // held above the bottom: 50 + 600 - 100 - 40
      {300, 60, {450, 190}},   // held below the top: 50 + 100 + 40
      {520, 500, {370, 400}},  // right of the middle, held from the left
      {2000, 500, {1850, 400}},  // no limit on the right
  };
  for (const Case& c : cases) {
    const DetailPoint p = DetailBoardCentre(area, 300, 200, 40, c.x, c.y);
    EXPECT_EQ(p.x, c.centre.x) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.centre.y) << c.x << "," << c.y;
  }
}

TEST(PlayerRankRecord, IsFilledFromTheMatchPlayer) {
  MatchPlayerRecord player{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&player);
  // Each whole word gets 1000 plus its byte offset, so an expected value names the place it was
  // copied from: rank 1096 comes from offset 96.
  for (std::size_t at = 0; at + 4 <= sizeof player; at += 4) {
    const std::int32_t word = static_cast<std::int32_t>(1000 + at);
    std::memcpy(bytes + at, &word, 4);
  }
  std::memset(player.userName, 'n', sizeof player.userName);  // no terminator: cut in the field
  std::strcpy(player.secondName, "second");

  const PlayerRankRecord r = MakePlayerRankRecord(player);
  EXPECT_EQ(r.userId, 1000);
  EXPECT_EQ(r.words[0], 1004);
  EXPECT_EQ(r.words[2], 1012);
  EXPECT_EQ(r.character, 1016);
  EXPECT_EQ(std::string(r.userName), std::string(31, 'n'));
  EXPECT_STREQ(r.secondName, "second");
  EXPECT_EQ(r.rank, 1096);
  EXPECT_EQ(r.rankPoints, 1100);
  // Not the neighbour of rankPoints: 1264 is read from offset 264, while the values around it come
  // from 100 and 108.
  EXPECT_EQ(r.nextRankPoints, 1264);
  EXPECT_EQ(r.won, 1108);
  EXPECT_EQ(r.lost, 1112);
  EXPECT_EQ(r.drawn, 1116);
  EXPECT_EQ(r.words92[1], 1124);
  // A word copied from the pattern would be at least 1000, so zero shows that the field is not
  // taken from it.
  EXPECT_EQ(r.zero100, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.match[i], 1184 + 4 * i);
  for (std::uint8_t b : r.zero136) EXPECT_EQ(b, 0);
}

}  // namespace
