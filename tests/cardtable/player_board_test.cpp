/*
 * Drives one player's board through placing, seating, mouse input, status pictures, match data and
 * flying animations, and checks the outcome by widget state and by pixels read back. A host backed
 * by maps answers the board's questions about chairs, players and match entries, so a test changes
 * the host first and then builds or seats a board. The fixture registers small images of telling
 * widths, which lets a check on a sprite's width say which picture it carries. A board gets its
 * parts, then its place, then a player. Events for the game frame land in the fixture's own
 * widget, where a test can read them.
 */
#include "cardtable/player_board.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "rules/table_random.h"
#include "tests/cardtable/card_fixture.h"

namespace cardtable_test {
namespace {

class FakeBoardHost : public PlayerBoardHost {
 public:
  port::Rect GetTableRect() const override { return rect; }
  std::int32_t GetChairCount() const override { return chairs; }
  // A chair missing from the map gives false and leaves out untouched, which is how an empty chair
  // looks to the board.
  bool GetPlayer(std::int32_t chair, BoardPlayer& out) const override {
    auto it = players.find(chair);
    if (it == players.end()) return false;
    out = it->second;
    return true;
  }
  // Character 5 with type 3 gives "figure5_3", one of the names the fixture registers; the two
  // must stay in step.
  std::string GetCharacterImage(std::int32_t character, std::int32_t type) const override {
    return "figure" + std::to_string(character) + "_" + std::to_string(type);
  }
  ObjectId GetGameFrameId() const override { return frameId; }
  bool IsMatch() const override { return match; }
  // The match flag is checked before the map is used, so a test can leave its entries filled in
  // and switch the match on and off by the flag alone.
  bool GetMatchEntry(std::int32_t chair, BoardMatch& out) const override {
    auto it = entries.find(chair);
    if (!match || it == entries.end()) return false;
    out = it->second;
    return true;
  }

  bool match = false;
  std::map<std::int32_t, BoardMatch> entries;
  // The expected coordinates in the tests are worked out from this 640 x 480 table at the origin,
  // so changing it means recalculating them.
  port::Rect rect{0, 0, 640, 480};
  std::int32_t chairs = 4;
  std::map<std::int32_t, BoardPlayer> players;
  // The fixture sets this to its widget's id, so that what the board sends to the game frame is
  // recorded in widget_->heard.
  ObjectId frameId = 0;
};

// Counts or records a call and then runs the real method, so the board under test behaves as it
// would without the counting.
class CountingBoard : public CPlayerBoard {
 public:
  using CPlayerBoard::CPlayerBoard;
  void Redraw() override {
    ++redraws;
    CPlayerBoard::Redraw();
  }
  void UpdateMatchValue(std::int32_t value, std::int32_t maximum) override {
    matchValues.push_back({value, maximum});
    CPlayerBoard::UpdateMatchValue(value, maximum);
  }
  int redraws = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> matchValues;
};

constexpr std::uint32_t kLeftColour = 0xFF0000FF;   // opaque, red in 0x00BBGGRR reading
constexpr std::uint32_t kRightColour = 0xFFFF0000;
// Three different bytes make the channel order visible: the canvas reads this colour back as
// 0x563412, not 0x123456.
constexpr std::uint32_t kPlateColour = 0xFF123456;

class PlayerBoardTest : public CardTableTest {
 protected:
  // The widths tell the status pictures apart later: 60 for ready, 24 for the rank badge, 20 for
  // auto-play, and 40 against 30 for the two flying combinations.
  PlayerBoardTest() {
    AddImage("animation_Ready", 60, 20, 4);
    AddImage("animation_Banker", 20, 20, 2);
    AddImage("animation_AutoPlay", 20, 20, 2);
    AddImage("animation_Offline", 20, 20, 2);
    AddImage("bit_Duan", 24, 18, 10);
    AddImage("Player_MatchScore", 30, 20, 1, 100, kPlateColour);
    AddImage("digit_restcard", 8, 12, 10);
    AddImage("word_zhang", 12, 12);
    AddImage("ani_tractor", 40, 20, 3);
    AddImage("ani_510K", 30, 30, 3);
    AddImage("figure5_1", 16, 16);
    // A figure whose left half differs from its right half.
    AddImage("figure5_3", CPlayerBoard::kFigureWidth, CPlayerBoard::kFigureHeight, 1, 100, kRightColour);
    // The pixels are written straight into the registered image. Columns 0 to 39 get the left
    // colour and the rest keep the fill colour, so a mirrored drawing can be told from a plain
    // one. This must be done before a board draws the figure.
    ImageInfo figure = Image("figure5_3");
    auto* pixels = reinterpret_cast<std::uint32_t*>(figure.desc->pixels);
    for (int y = 0; y < CPlayerBoard::kFigureHeight; ++y)
      for (int x = 0; x < 40; ++x) pixels[y * CPlayerBoard::kFigureWidth + x] = kLeftColour;
    // Chair 2 has character 5, whose figure is registered above. Chair 3 has character 1, for
    // which this fixture adds no figure, so it serves as the case without one.
    host_.players[2] = BoardPlayer{"张三", 5, 7001};
    host_.players[3] = BoardPlayer{"李四", 1, 7002};
    host_.frameId = widget_->GetId();
  }
  // Creates the parts before placing the board, and seats nobody: a test that needs a player calls
  // SetPlayer itself. The host's chair count has to be set before this call, because the seat's
  // side of the table depends on it.
  CountingBoard* NewBoard(std::int32_t seat) {
    auto* board = Register(new CountingBoard(host_));
    board->CreateParts(seat);
    board->Place();
    return board;
  }
  FakeBoardHost host_;
};

// The state sprite is made at the first ShowReady and then kept. Hiding it before that must cope
// with a null pointer, and a second showing must not build another sprite.
TEST_F(PlayerBoardTest, ReadyTwiceReusesTheOneSpriteAndHideBeforeShowDoesNothing) {
  CountingBoard* board = NewBoard(0);
  board->HideReady();
  EXPECT_EQ(board->m_pStateAnim, nullptr);
  board->ShowReady();
  SpriteObject* first = board->m_pStateAnim;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsShown());
  board->ShowReady();
  EXPECT_EQ(board->m_pStateAnim, first);
  // 60 is the width of animation_Ready, so the sprite carries the right picture.
  EXPECT_EQ(first->GetWidth(), 60);
  EXPECT_EQ(first->GetZ(), 10000);
  // Without a figure the own seat's animation stands 135 px above the table's bottom edge.
  EXPECT_EQ(first->GetX(), 320);
  EXPECT_EQ(first->GetY(), 480 - 135);
  board->HideReady();
  EXPECT_FALSE(first->IsShown());
}

// The side decides the mirroring, not the seat number alone: seats 2 and 3 mirror at a table of
// four, while at a table of three seat 2 already does. The last case seats a character without a
// figure, which must leave the figure hidden.
TEST_F(PlayerBoardTest, FigureShownForACharacterAndMirroredOnTheRight) {
  const struct {
    std::int32_t seat, chairs, chair;
    bool shown, mirrored;
  } cases[] = {
      {0, 4, 2, true, false}, {1, 4, 2, true, false}, {2, 4, 2, true, true}, {3, 4, 2, true, true},
      {2, 3, 2, true, true},  {1, 3, 2, true, false}, {3, 4, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.seat << " chairs " << c.chairs << " chair " << c.chair);
    host_.chairs = c.chairs;
    CountingBoard* board = NewBoard(c.seat);
    // Creating and placing a board shows no figure; that waits for SetPlayer.
    EXPECT_EQ(board->IsFigureShown(), 0);
    board->SetPlayer(c.chair);
    EXPECT_EQ(board->IsFigureShown(), c.shown ? 1 : 0);
    CanvasObject* figure = board->m_pFigureCanvas;
    if (c.shown) {
      const std::uint32_t left = figure->GetPixel(0, 100), right = figure->GetPixel(134, 100);
      EXPECT_NE(left, right);
      // The left colour covers just 40 columns, so the middle column 67 has the right colour
      // either way. That colour is found at column 134 in a plain figure and at column 0 in a
      // mirrored one.
      EXPECT_EQ(figure->GetPixel(67, 100), figure->GetPixel(c.mirrored ? 0 : 134, 100));
      // Column 30 lies on the same side of the colour change as column 0. Plain, 30 is below 40;
      // mirrored, 134 - 30 = 104 is well above it.
      EXPECT_EQ(left == figure->GetPixel(30, 200), true);
      // Checks the left colour's area near its edge and down to row 269. Plain, column 39 is its
      // last column; mirrored, column 100 comes from column 134 - 100 = 34.
      const std::uint32_t leftColour = figure->GetPixel(c.mirrored ? 134 : 0, 0);
      EXPECT_EQ(leftColour, figure->GetPixel(c.mirrored ? 100 : 39, 269));
    } else {
      // Without a figure the canvas still exists but is fully transparent.
      EXPECT_EQ(figure->GetPixelAlpha(0, 0), 0);
    }
    board->HideFigure();
    EXPECT_EQ(board->IsFigureShown(), 0);
  }
}

TEST_F(PlayerBoardTest, HoverInAndOutRedrawsTwiceAndEndsUnhovered) {
  CountingBoard* board = NewBoard(0);
  board->SetPlayer(2);
  // Lets the redraws caused by seating the player pass before the count is taken, so that the
  // difference at the end belongs to the mouse alone.
  Tick();
  const int before = board->redraws;
  const int x = static_cast<int>(board->GetX()), y = static_cast<int>(board->GetY());
  // The board's own position is a point inside it; (5, 5) further down is far away from this
  // bottom seat.
  input_->OnMouseMove(x, y, 0);
  Tick();
  EXPECT_EQ(board->m_bHover, 1);
  input_->OnMouseMove(5, 5, 0);
  Tick();
  EXPECT_EQ(board->m_bHover, 0);
  // One redraw for entering and one for leaving; more would mean that the hover state redraws
  // without having changed.
  EXPECT_EQ(board->redraws - before, 2);
}

TEST_F(PlayerBoardTest, PressesReachTheGameFrameWithTheUserId) {
  CountingBoard* board = NewBoard(0);
  board->SetPlayer(2);
  board->SetPlayer(2);  // subscriptions are replaced, not doubled
  Tick();
  const int x = static_cast<int>(board->GetX()), y = static_cast<int>(board->GetY());
  input_->OnMouseMove(x, y, 0);
  // The move before it puts the mouse over the board, and pressing and releasing at the same point
  // makes one complete click.
  input_->OnLButtonDown(x, y, 0);
  input_->OnLButtonUp(x, y, 0);
  Tick();
  int presses = 0;
  for (const EventRecord& r : widget_->heard) {
    // The widget can hear other events as well, so the loop picks out the presses. User 7001 is
    // the player of chair 2.
    if (r.type != FMSG_BOARD_LEFT_PRESS) continue;
    ++presses;
    EXPECT_EQ(r.param1, 7001u);
  }
  EXPECT_EQ(presses, 1);
}

// The seats stand at the middle of their sides: 466 is 480 - 14 and 626 is 640 - 14, while the
// left seat stands 13 px in. The side seats are turned by 270 and 90 degrees. At a table of three,
// seat 2 takes the place and angle that seat 3 has at a table of four.
TEST_F(PlayerBoardTest, SidesAreTurnedAndResetHidesTheBoard) {
  const struct {
    std::int32_t seat, chairs;
    double x, y, angle;
  } cases[] = {{0, 4, 320, 466, 0}, {1, 4, 13, 240, 270}, {2, 4, 320, 14, 0}, {3, 4, 626, 240, 90}, {2, 3, 626, 240, 90}};
  for (const auto& c : cases) {
    host_.chairs = c.chairs;
    CountingBoard* board = NewBoard(c.seat);
    board->SetPlayer(2);
    EXPECT_EQ(board->GetX(), c.x) << c.seat;
    EXPECT_EQ(board->GetY(), c.y) << c.seat;
    EXPECT_EQ(board->GetAngle(), c.angle) << c.seat;
    EXPECT_TRUE(board->IsShown());
    // Gives Reset a shown animation to hide, and makes sure the sprite pointer checked below is
    // not null.
    board->ShowReady();
    board->Reset();
    EXPECT_FALSE(board->IsShown());
    // A chair of -1 marks a board with no player.
    EXPECT_EQ(board->m_nChair, -1);
    EXPECT_FALSE(board->m_pStateAnim->IsShown());
    EXPECT_EQ(board->IsFigureShown(), 0);
  }
}

TEST_F(PlayerBoardTest, IndicatorsAndOffline) {
  CountingBoard* board = NewBoard(0);
  board->SetPlayer(2);
  board->ShowOffline(1);
  EXPECT_EQ(board->IsOffline(), 1);
  EXPECT_TRUE(board->m_pStatusSprite->IsShown());
  // Auto-play and offline share one sprite, so hiding auto-play hides the offline picture too. The
  // offline state is kept apart from the sprite and must survive this.
  board->HideAutoPlay();
  EXPECT_FALSE(board->m_pStatusSprite->IsShown());
  EXPECT_EQ(board->IsOffline(), 1);
  board->ShowBanker(1);
  EXPECT_TRUE(board->m_pBankerSprite->IsShown());
  board->ShowBanker(0);
  EXPECT_FALSE(board->m_pBankerSprite->IsShown());
}

// The limit counts bytes, not characters, with two bytes to a Chinese character here. In the last
// case 1 + 3 x 2 = 7 bytes fit; the next character would take bytes 8 and 9 and so straddle the
// cut at 8. A shortened name has at most 8 + 2 = 10 bytes before its terminator.
TEST_F(PlayerBoardTest, ShortenNameKeepsWholeCharacters) {
  const struct {
    const char* source;
    const char* expected;
  } cases[] = {
      {"abcdefghi", "abcdefghi"},     // 9 bytes: whole
      {"abcdefghij", "abcdefgh.."},   // 10 bytes: first 8 and ".."
      {"", ""},
      {"张三李四王五", "张三李四.."},  // 12 bytes of four whole characters
      {"a张三李四王", "a张三李.."},    // the fourth character would be cut: 7 bytes kept
  };
  CountingBoard* board = NewBoard(0);
  for (const auto& c : cases) {
    char out[CPlayerBoard::kShortNameBytes] = {};
    board->ShortenName(c.source, out);
    EXPECT_STREQ(out, c.expected) << c.source;
  }
}

TEST_F(PlayerBoardTest, TheRankBadgeSharesTheStatusSpriteInAMatch) {
  // The first value selects the badge: 3 becomes frame 3 of the sprite, and -1 means that the
  // player has no badge.
  host_.entries[2] = BoardMatch{3, 0, 0, 0};
  host_.entries[3] = BoardMatch{-1, 0, 0, 0};
  struct Case {
    const char* what;
    bool match;
    std::int32_t chair;
    bool badge;
  };
  const Case cases[] = {
      {"a match entry with a badge", true, 2, true},
      {"a match entry without one", true, 3, false},
      {"outside a match", false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_.match = c.match;
    CountingBoard* board = NewBoard(0);
    board->SetPlayer(c.chair);
    SpriteObject* status = board->m_pStatusSprite;
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->IsShown(), c.badge);
    if (c.badge) {
      // Frame 3 comes from the entry, and width 24 shows that the sprite holds bit_Duan rather
      // than a status picture.
      EXPECT_EQ(status->GetCurrentFrame(), 3);
      EXPECT_EQ(status->GetWidth(), 24);
    }
    // Auto-play takes the sprite; switched off, the badge (or nothing) is back.
    board->ShowAutoPlay(1);
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(status->GetWidth(), 20);
    board->ShowAutoPlay(0);
    EXPECT_EQ(status->IsShown(), c.badge);
    board->ShowOffline(1);
    board->ShowOffline(0);
    EXPECT_EQ(status->IsShown(), c.badge);
    if (c.badge) {
      // The offline display must not leave its own transparency behind on the badge.
      EXPECT_EQ(status->GetAlpha(), 1.0);
    }
    // Unlike ShowAutoPlay(0), which brings the badge back, HideAutoPlay hides the shared sprite
    // whatever it was showing.
    board->HideAutoPlay();
    EXPECT_FALSE(status->IsShown());
  }
}

TEST_F(PlayerBoardTest, InAMatchTheBoardSeedsTheTableGeneratorAndShowsTheMatchPoints) {
  host_.match = true;
  host_.entries[2] = BoardMatch{1, 40, 80, 1234};
  CountingBoard* board = NewBoard(0);
  // Moves the clock on before the player is seated, so the seed is taken at a later tick than the
  // one at which the board was built.
  clock_.Advance(777);
  board->SetPlayer(2);
  // Takes the first number after SetPlayer. Seeding again at the same tick must give the same
  // number, which holds only if the board seeded with that tick; an extra draw in between would
  // break the comparison.
  const std::int32_t drawn = NextTableRandom();
  SeedTableRandom(port::TickCount());
  EXPECT_EQ(drawn, NextTableRandom());
  EXPECT_EQ(board->matchValues, (std::vector<std::pair<std::int32_t, std::int32_t>>{{40, 80}}));
  // The plate at the board's right end, under its text (the canvas reads
  // 0x00BBGGRR).
  CanvasObject* canvas = board->m_pBoardCanvas;
  // The plate is 30 px wide and ends at column 121, so column 91 is its first and column 90 still
  // shows the green board. Bytes 12 34 56 read back as 56 34 12.
  EXPECT_EQ(canvas->GetPixel(121 - 30, 4) & 0xFFFFFF, 0x563412u);
  EXPECT_EQ(canvas->GetPixel(121 - 31, 4) & 0xFFFFFF, 0x00FF00u);

  // Outside a match neither happens.
  host_.match = false;
  // A new board is needed, as the first one already has its match values and its plate.
  CountingBoard* plain = NewBoard(2);
  plain->SetPlayer(2);
  EXPECT_TRUE(plain->matchValues.empty());
  EXPECT_EQ(plain->m_pBoardCanvas->GetPixel(121 - 30, 4) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(PlayerBoardTest, TheRemainingCardNumberShowsMovesAndHidesWithTheRound) {
  CountingBoard* board = NewBoard(0);
  board->SetPlayer(2);
  // The number exists from the start but stays hidden until it is given a count.
  ImageNumber* left = board->m_pCardsLeft;
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(left->IsShown());
  EXPECT_EQ(left->GetSuffix(), "张");
  board->SetCardsLeft(25);
  EXPECT_TRUE(left->IsShown());
  EXPECT_EQ(left->GetValue(), 25);
  board->ShowCardsLeftAt(100, 200);
  EXPECT_EQ(left->GetX(), 100);
  EXPECT_EQ(left->GetY(), 200);
  // Not a part of the turned board: it keeps its place when the board moves.
  board->MoveBy(10, 10);
  EXPECT_EQ(left->GetX(), 100);
  board->ClearForRound();
  EXPECT_FALSE(left->IsShown());
  board->SetCardsLeft(3);
  // A negative count hides the number. The count of 3 just before makes it visible first, so that
  // the hiding is really tested.
  board->SetCardsLeft(-1);
  EXPECT_FALSE(left->IsShown());
  // Shown once more, so that Reset has something to hide.
  board->SetCardsLeft(3);
  board->Reset();
  EXPECT_FALSE(left->IsShown());
}

// A tractor crosses in front of its seat, 180 px in from the seat's edge, from a quarter to three
// quarters of that side: for seat 0 from x 160 to 480 at y 480 - 180 = 300. The opposite seat
// flies the other way. The 510K starts 180 px in at the middle of the side and ends at the table's
// centre (320, 240).
TEST_F(PlayerBoardTest, CombinationsFlyAcrossTheSeatAndHideWhereTheyLand) {
  struct Case {
    std::int32_t seat, chairs;
    const char* image;
    BoardPath path;
  };
  // The table is 640 x 480 from (0, 0).
  const Case cases[] = {
      {0, 4, "ani_tractor", {{160, 300}, {480, 300}}},
      {1, 4, "ani_tractor", {{180, 120}, {180, 360}}},
      {2, 4, "ani_tractor", {{480, 180}, {160, 180}}},
      {3, 4, "ani_tractor", {{460, 360}, {460, 120}}},
      {2, 3, "ani_tractor", {{460, 360}, {460, 120}}},
      {0, 4, "ani_510K", {{320, 300}, {320, 240}}},
      {1, 4, "ani_510K", {{180, 240}, {320, 240}}},
      {2, 4, "ani_510K", {{320, 180}, {320, 240}}},
      {3, 4, "ani_510K", {{460, 240}, {320, 240}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.image << " seat " << c.seat << " chairs " << c.chairs);
    host_.chairs = c.chairs;
    CountingBoard* board = NewBoard(c.seat);
    EXPECT_EQ(std::string(c.image) == "ani_510K" ? board->Get510KPath() : board->GetTractorPath(), c.path);
    board->PlayComboAnimation(c.image);
    SpriteObject* fly = board->m_pFlySprite;
    ASSERT_NE(fly, nullptr);
    EXPECT_TRUE(fly->IsShown());
    EXPECT_EQ(fly->GetX(), c.path.from.x);
    EXPECT_EQ(fly->GetY(), c.path.from.y);
    EXPECT_EQ(fly->GetZ(), 10000);
    // The limit of 100 ticks ends the loop if a flight fails to land; the next check then reports
    // it.
    for (int i = 0; i < 100 && fly->IsShown(); ++i) Tick();
    EXPECT_FALSE(fly->IsShown());
    // The sprite hides at the end of its path and is not moved back, so its position still tells
    // where it landed.
    EXPECT_EQ(fly->GetX(), c.path.to.x);
    EXPECT_EQ(fly->GetY(), c.path.to.y);
  }
}

TEST_F(PlayerBoardTest, ANewFlightReplacesTheOneInTheAirWithTheSameSprite) {
  CountingBoard* board = NewBoard(0);
  board->PlayComboAnimation("ani_tractor");
  Tick();
  Tick();
  SpriteObject* fly = board->m_pFlySprite;
  // The flight starts at x 160, so a sum above 160 shows that the frame, the position or both have
  // moved on.
  EXPECT_GT(fly->GetCurrentFrame() + fly->GetX(), 160);  // it turns and moves
  board->PlayComboAnimation("ani_510K");
  EXPECT_EQ(board->m_pFlySprite, fly);
  // Width 30 is that of ani_510K; the tractor's would be 40.
  EXPECT_EQ(fly->GetWidth(), 30);
  EXPECT_EQ(fly->GetX(), 320);
  EXPECT_EQ(fly->GetY(), 300);
  for (int i = 0; i < 100 && fly->IsShown(); ++i) Tick();
  // The end must be that of the second path. A leftover step of the first flight would pull the
  // sprite towards (480, 300).
  EXPECT_EQ(fly->GetY(), 240);
  EXPECT_EQ(fly->GetX(), 320);
}

}  // namespace
}  // namespace cardtable_test
