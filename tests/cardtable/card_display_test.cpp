// Cards and a player board on a real X display (the suite runs this under
// Xvfb): in an engine window, cards of each suit in each size class, face
// up in a thrown row and face down in the own hand, a card of a side seat
// (turned) and a board at the top edge, read back from the window's
// surface where each of them belongs. Skipped when no display opens.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "cardtable/card_group.h"
#include "cardtable/player_board.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "tests/support/display_window.h"
#include "tests/support/paint_images.h"
#include "tests/support/skip_missing.h"

namespace cardtable_test {
namespace {

constexpr std::int32_t kWidth = 820;
constexpr std::int32_t kHeight = 600;
constexpr std::uint32_t kBackground = 0x000000;  // what the empty view shows
constexpr std::uint32_t kBoardColour = 0xFF2080C0;

// Face strips: each frame its own colour, and each size its own blue.
std::uint32_t FaceColour(std::int32_t sizeIndex, std::int32_t frame) {
  return 0xFF000000u | static_cast<std::uint32_t>(40 + frame * 4) << 16 |
         static_cast<std::uint32_t>(250 - frame * 4) << 8 | static_cast<std::uint32_t>(30 + sizeIndex * 60);
}
// Backs: one colour per size.
std::uint32_t BackColour(std::int32_t sizeIndex) { return 0xFFF0F000u | static_cast<std::uint32_t>(sizeIndex * 60); }

constexpr struct {
  std::int32_t w, h;
} kCardSizes[] = {{50, 68}, {71, 96}, {82, 110}, {98, 132}};

class TableHost : public PlayerBoardHost {
 public:
  port::Rect GetTableRect() const override { return {0, 0, kWidth, kHeight}; }
  std::int32_t GetChairCount() const override { return 4; }
  bool GetPlayer(std::int32_t chair, BoardPlayer& out) const override {
    if (chair != 1) return false;
    out = BoardPlayer{"张三", 0, 7001};
    return true;
  }
  std::string GetCharacterImage(std::int32_t, std::int32_t) const override { return "none"; }
  ObjectId GetGameFrameId() const override { return 0; }
  bool IsMatch() const override { return false; }
};

class CardDisplayTest : public testing_support::EngineWindowTest<> {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenDesktop(error)) KSL_SKIP_MISSING("no X display: " << error);
    ASSERT_TRUE(OpenWindow("cards", port::Rect{20, 20, 20 + kWidth, 20 + kHeight}));
    root_ = new testing_support::EmptyRoot;
    window_->InitEngine(root_);
    auto* paint = dynamic_cast<PaintModule*>(window_->GetCore().GetModule(MODULE_ID_PAINT));
    objects_ = dynamic_cast<ObjectModule*>(window_->GetCore().GetModule(MODULE_ID_OBJECT));
    ASSERT_NE(paint, nullptr);
    ASSERT_NE(objects_, nullptr);
    for (std::int32_t s = 0; s < 4; ++s) {
      const auto [w, h] = kCardSizes[s];
      testing_support::AddPaintImage(*paint, CardBackName(w), w, h, 1, 100, BackColour(s));
      testing_support::AddPaintImage(*paint, CardFaceName(w), w, h, CARD_FACE_FRAMES, 100, 0);
      ImageInfo strip;
      paint->GetImageInfo(&strip, CardFaceName(w), 0);
      auto* pixels = reinterpret_cast<std::uint32_t*>(strip.desc->pixels);
      for (std::int32_t f = 0; f < CARD_FACE_FRAMES; ++f)
        for (std::int32_t i = 0; i < w * h; ++i) pixels[f * w * h + i] = FaceColour(s, f);
    }
    testing_support::AddPaintImage(*paint, "PlayerBoardSmall", 121, 29, 6, 100, kBoardColour);
  }
  void TearDown() override {
    if (window_) window_->Destroy();
    EngineWindowTest::TearDown();
  }

  std::uint32_t Seen(std::int32_t x, std::int32_t y) const {
    std::uint32_t colour = 0xDEADBEEF;
    window_->GetPresenter()->ReadPixel(x, y, &colour);
    return colour & 0xFFFFFF;
  }
  // Within one step: a canvas blends its opaque pixels to within one.
  static bool Near(std::uint32_t a, std::uint32_t b) { return testing_support::NearColour(a, b, 1); }

  CCardGroup* Card(const port::Rect& table, std::int32_t place, std::int32_t seat, std::int32_t index,
                   std::int32_t count, std::int32_t id, std::int32_t faceUp) {
    auto* card = new CCardGroup;
    objects_->AddObject(card, root_);
    card->SetTable(table, 4);
    card->LoadCardBacks();
    card->m_nPlace = place;
    card->m_nSeat = seat;
    card->m_nIndex = index;
    card->m_nRowCount = count;
    card->m_nCardId = id;
    card->m_bFaceUp = faceUp;
    card->UpdateDisplay();
    return card;
  }

  // One pixel the scene must show, and why.
  struct Expect {
    std::string what;
    std::int32_t x, y;
    std::uint32_t colour;  // 0x00RRGGBB
  };
  // Waits until every expected pixel shows; lists those that never did.
  void ExpectShown(const std::vector<Expect>& expects) {
    for (const Expect& e : expects) {
      ASSERT_GE(e.x, 0) << e.what;
      ASSERT_LT(e.x, kWidth) << e.what;
      ASSERT_GE(e.y, 0) << e.what;
      ASSERT_LT(e.y, kHeight) << e.what;
    }
    auto all = [&] {
      for (const Expect& e : expects)
        if (!Near(Seen(e.x, e.y), e.colour)) return false;
      return true;
    };
    if (LoopUntil(all)) return;
    for (const Expect& e : expects)
      EXPECT_TRUE(Near(Seen(e.x, e.y), e.colour))
          << e.what << " at " << e.x << "," << e.y << ": " << std::hex << Seen(e.x, e.y) << " for " << e.colour;
  }

  testing_support::EmptyRoot* root_ = nullptr;  // the object module's
  ObjectModule* objects_ = nullptr;
};

TEST_F(CardDisplayTest, CardsOfEachSuitAndSizeClassFaceUpAndDownAndATurnedSideCard) {
  // One column per size class: a table rect of the class's width centred on
  // the column, 600 high; the thrown row in the middle, a face-down card in
  // the own hand below it.
  const struct {
    std::int32_t tableWidth, centre, sizeIndex;
  } columns[] = {{1000, 240, 1}, {1200, 470, 2}, {1500, 700, 3}};
  // A card of each suit (both decks), a joker, and the second deck's ace.
  const std::int32_t ids[] = {0, 14, 28, 42, 53, 54 + 12};
  std::vector<Expect> expects;
  for (const auto& column : columns) {
    const port::Rect table{column.centre - column.tableWidth / 2, 0, column.centre + column.tableWidth / 2, kHeight};
    const std::string name = "class of width " + std::to_string(column.tableWidth);
    const std::int32_t count = static_cast<std::int32_t>(std::size(ids));
    for (std::int32_t i = 0; i < count; ++i) {
      const CCardGroup* card = Card(table, CP_TRICK, 0, i, count, ids[i], 1);
      const auto w = static_cast<std::int32_t>(card->m_pSprite->GetWidth());
      ASSERT_EQ(w, kCardSizes[column.sizeIndex].w) << name;
      // The next card covers all but the left strip of this one.
      const std::int32_t left = static_cast<std::int32_t>(card->GetX()) - w / 2;
      const std::uint32_t face = FaceColour(column.sizeIndex, ids[i] % CARD_FACE_FRAMES) & 0xFFFFFF;
      expects.push_back({name + " card " + std::to_string(ids[i]), left + 3, static_cast<std::int32_t>(card->GetY()), face});
      if (i == count - 1) {
        expects.push_back({name + " last card's right edge", left + w - 2, static_cast<std::int32_t>(card->GetY()), face});
        expects.push_back({name + " past the row", left + w + 2, static_cast<std::int32_t>(card->GetY()), kBackground});
      }
    }
    const CCardGroup* back = Card(table, CP_HAND, 0, 0, 1, 17, 0);
    const auto [w, h] = kCardSizes[column.sizeIndex];
    const auto x = static_cast<std::int32_t>(back->GetX()), y = static_cast<std::int32_t>(back->GetY());
    expects.push_back({name + " back", x, y, BackColour(column.sizeIndex) & 0xFFFFFF});
    expects.push_back({name + " back's corner", x - w / 2 + 1, y + h / 2 - 1, BackColour(column.sizeIndex) & 0xFFFFFF});
    expects.push_back({name + " beside the back", x + w / 2 + 2, y, kBackground});
  }
  // The left seat's face-down card lies turned: its small back is 68 wide
  // and 50 high on the screen.
  const CCardGroup* side = Card({0, 0, 1000, kHeight}, CP_HAND, 1, 0, 1, 5, 0);
  const auto sx = static_cast<std::int32_t>(side->GetX()), sy = static_cast<std::int32_t>(side->GetY());
  EXPECT_EQ(side->m_pSprite->GetAngle(), 270);
  expects.push_back({"side card", sx, sy, BackColour(0) & 0xFFFFFF});
  expects.push_back({"side card, along its turned length", sx + 31, sy, BackColour(0) & 0xFFFFFF});
  expects.push_back({"side card, past its turned width", sx, sy + 30, kBackground});
  ExpectShown(expects);
}

TEST_F(CardDisplayTest, ABoardShowsItsImageAndNameAtItsEdgeAndTurnedAtTheSide) {
  TableHost host;
  auto* top = new CPlayerBoard(host);
  objects_->AddObject(top, root_);
  top->CreateParts(2);
  top->Place();
  top->SetPlayer(1);
  auto* left = new CPlayerBoard(host);
  objects_->AddObject(left, root_);
  left->CreateParts(1);
  left->Place();
  left->SetPlayer(1);
  const std::uint32_t board = kBoardColour & 0xFFFFFF;
  // The top board: 121 x 29 centred on (410, 14); the left one turned, 29
  // wide and 121 high, centred on (13, 300).
  ExpectShown({{"top board, left end", 410 - 58, 3, board},
               {"top board, right end", 410 + 58, 25, board},
               {"below the top board", 410 - 58, 31, kBackground},
               {"left board, top end", 13, 300 - 58, board},
               {"left board, bottom end", 3, 300 + 58, board},
               {"right of the left board", 30, 300 - 58, kBackground}});
  // The name is written across the middle of the top board: some pixel
  // there is not the board's colour.
  bool name = false;
  for (std::int32_t x = 410 - 30; x <= 410 + 30 && !name; ++x)
    for (std::int32_t y = 8; y <= 20 && !name; ++y) name = !Near(Seen(x, y), board);
  EXPECT_TRUE(name);
}

}  // namespace
}  // namespace cardtable_test
