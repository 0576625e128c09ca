// The chat bubble: how a line is cut into faces and characters and laid out
// in cells and lines, and the bubble's life on a board: placement by seat,
// faces as looping sprites, the five-second time, low tables.
#include "game/chat_bubble.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "game/chat_vocabulary.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace {

using Cells = std::vector<ChatBubbleCell>;
ChatBubbleCell Char(const char* text, std::int32_t x, std::int32_t y) { return {false, text, x, y}; }
ChatBubbleCell Face(const char* image, std::int32_t x, std::int32_t y) { return {true, image, x, y}; }

std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(ChatBubbleText, FaceMarksAnywhere) {
  ASSERT_EQ(MatchChatFace("#好好"), -1);  // no face name: used as plain text below
  struct Case {
    std::string text;
    std::int32_t faces;
  };
  const Case cases[] = {{"", 0},         {"加油", 0},       {"#", 0},          {"#加", 0},
                        {"#加油", 1},    {"好#加油吧", 1},  {"#好好 #猪头", 1}, {"#好好", 0}};
  for (const Case& c : cases) EXPECT_EQ(HasChatFace(c.text), c.faces) << c.text;
}

TEST(ChatBubbleText, TokensAreFacesOrTextUpToTheNextHash) {
  std::string text = "#加油好#好好#加油#";
  std::string token;
  std::vector<std::pair<std::int32_t, std::string>> got;
  for (std::int32_t face; !text.empty();) {
    face = NextChatToken(text, token);
    got.emplace_back(face, token);
  }
  const std::vector<std::pair<std::int32_t, std::string>> want = {
      {1, "#加油"}, {0, "好"}, {0, "#好好"}, {1, "#加油"}, {0, "#"}};
  EXPECT_EQ(got, want);
  token = "kept";
  EXPECT_EQ(NextChatToken(text, token), 0);  // an empty text cuts nothing
  EXPECT_EQ(token, "kept");
}

TEST(ChatBubbleText, TheWorkBufferEndsOnAWholeCharacter) {
  struct Case {
    std::string text;
    std::size_t size;
    std::size_t kept;
  };
  const Case cases[] = {
      {Repeat("a", 200), 128, 127},
      {"a" + Repeat("我", 100), 128, 127},   // 1 + 63 characters
      {Repeat("我", 100), 128, 126},         // the 64th character would be split
      {"short", 128, 5},
      {std::string("ab\0cd", 5), 128, 2},    // a zero byte ends the text
      {"我", 2, 0},
      {"abc", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CutChatWorkText(c.text, c.size).size(), c.kept) << c.text.size();
}

TEST(ChatBubbleLayout, TextsToCellsAndLines) {
  constexpr std::int32_t kWide = 15, kNarrow = 8, kHeight = 75;
  auto known = [](const std::string& image) { return image != "qmf猪头"; };
  struct Case {
    const char* what;
    std::string text;
    Cells cells;
  };
  const std::vector<Case> cases = {
      {"one face in the first cell", "#加油", {Face("qmf加油", 0, 34)}},
      {"a character, then two faces side by side",
       "好#加油#加油",
       {Char("好", 0, 34), Face("qmf加油", 15, 34), Face("qmf加油", 63, 34)}},
      {"a hash without a face name is text", "#好好", {Char("#", 0, 34), Char("好", 8, 34), Char("好", 23, 34)}},
      {"a face without an animation is dropped", "#猪头#加油", {Face("qmf加油", 0, 34)}},
      {"three faces fit, a fourth starts a line that has no room; text goes on there",
       "#加油#加油#加油#加油ab",
       {Face("qmf加油", 0, 34), Face("qmf加油", 48, 34), Face("qmf加油", 96, 34), Char("a", 0, 82),
        Char("b", 8, 82)}},
      {"markup characters are characters",
       "<b>#加油",
       {Char("<", 0, 34), Char("b", 8, 34), Char(">", 16, 34), Face("qmf加油", 24, 34)}},
  };
  for (const Case& c : cases) EXPECT_EQ(LayoutChatText(c.text, kWide, kNarrow, kHeight, known), c.cells) << c.what;

  // Characters wrap where they would end past 160 pixels, 48 pixels lower.
  const Cells wrapped = LayoutChatText("#加油" + Repeat("a", 15), kWide, kNarrow, kHeight, known);
  ASSERT_EQ(wrapped.size(), 16u);
  EXPECT_EQ(wrapped[14], Char("a", 160 - 8, 34));
  EXPECT_EQ(wrapped[15], Char("a", 0, 82));

  // A long line is laid out from its first 127 bytes only.
  EXPECT_EQ(LayoutChatText("#加油" + Repeat("a", 300), kWide, kNarrow, kHeight, known).size(), 1u + 122u);
  EXPECT_EQ(LayoutChatText("#加油a" + Repeat("我", 100), kWide, kNarrow, kHeight, known).size(), 1u + 1u + 60u);
}

TEST(ChatBubbleLayout, PlainRunsWrapByFourteenWithoutTheLineFlag) {
  ChatTextLayout layout(16, 8, 75);
  layout.x = 150;
  layout.y = 0;
  layout.Run("我\x81", 0);  // the wide character wraps; the lone lead byte is dropped
  EXPECT_EQ(layout.cells, (Cells{Char("我", 0, 14)}));
}

// A board with its bubble: answers the table area and seat, hands its events
// to the bubble.
class BubbleBoard : public widget_test::ProbeWidget, public ChatBubbleHost {
 public:
  WidgetArea GetTableArea() override { return area; }
  std::int32_t GetSeat() override { return seat; }
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (bubble.OnEvent(record)) return 1;
    return ProbeWidget::OnEvent(record);
  }
  WidgetArea area{0, 0, 1000, 700};
  std::int32_t seat = 0;
  CChatBubble bubble{*this, *this};
};

class ChatBubbleTest : public widget_test::WidgetTest {
 protected:
  ChatBubbleTest() {
    AddImage("chat", 160, 120, 5);
    AddImage("PlayerBoardSmall", 120, 40);
    AddImage("qmf加油", 40, 40, 4);
    board_ = Register(new BubbleBoard);
    board_->bubble.CreateParts();
  }
  CChatBubble& Bubble() { return board_->bubble; }
  bool Shown() { return Bubble().GetBubble()->IsShown() != 0; }
  void Wait(std::uint32_t ms) {
    for (std::uint32_t t = 0; t < ms; t += 50) Tick(50);
  }

  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
  BubbleBoard* board_ = nullptr;  // the object module's
};

TEST_F(ChatBubbleTest, PlacedBySeat) {
  struct Case {
    std::int32_t seat;
    std::int32_t x, y;  // the bubble's centre
  };
  // Table area (10, 20) 1000 x 700; board height 40; bubble 187 x 140.
  const Case cases[] = {
      {0, 10 + 500 - 250, static_cast<std::int32_t>(20 + 700 - 40 - 70.0 - 150)},
      {1, static_cast<std::int32_t>(10 + 40 + 93.5 + 130), 20 + 350 - 100},
      {2, 10 + 500 - 200, 20 + 40 + 70 + 28},
      {3, static_cast<std::int32_t>(10 + 1000 - 40 - 93.5 - 130), 20 + 350 - 100},
  };
  board_->area = {10, 20, 1010, 720};
  for (const Case& c : cases) {
    board_->seat = c.seat;
    Bubble().ShowChatBubble("好");
    EXPECT_TRUE(Shown()) << c.seat;
    EXPECT_EQ(Bubble().GetBubble()->GetX(), c.x) << c.seat;
    EXPECT_EQ(Bubble().GetBubble()->GetY(), c.y) << c.seat;
    // The text sits in the middle, lower beside the top seat.
    EXPECT_EQ(Bubble().GetBubbleText()->GetY(), c.y + (c.seat == 2 ? 25 : 0)) << c.seat;
  }
}

TEST_F(ChatBubbleTest, FacesLoopInTheirCellsAndGoWithTheLine) {
  Bubble().ShowChatBubble("好#加油#加油");
  ASSERT_EQ(Bubble().GetFaceSprites().size(), 2u);
  CanvasObject* text = Bubble().GetBubbleText();
  const SpriteObject* second = Bubble().GetFaceSprites()[1];
  // Cells after one wide character; centres 24 in, 10 above the line.
  const std::int32_t left = static_cast<std::int32_t>(text->GetLeft());
  const std::int32_t wide = static_cast<std::int32_t>(second->GetX()) - left - 24 - 48;
  EXPECT_GT(wide, 0);
  // (placed before the bubble moved, they follow it: within a pixel)
  EXPECT_NEAR(second->GetY(), text->GetTop() + 34 + 14 - 24, 1.0);
  EXPECT_TRUE(second->IsShown());
  Wait(400);  // the faces animate
  EXPECT_NE(Bubble().GetFaceSprites()[0]->GetCurrentFrame(), 0);

  Bubble().ShowChatBubble("没有表情 <b>x</b>");  // the next line replaces them
  EXPECT_TRUE(Bubble().GetFaceSprites().empty());
  EXPECT_TRUE(Shown());
}

TEST_F(ChatBubbleTest, EachLineStaysFiveSecondsFromItsArrival) {
  Bubble().ShowChatBubble("#加油");
  Wait(1000);
  Bubble().ShowChatBubble("第二句");
  Wait(4500);
  EXPECT_TRUE(Shown());  // 5500 ms after the first line
  Wait(600);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(Bubble().GetFaceSprites().empty());
}

TEST_F(ChatBubbleTest, LowTablesAndMissingBoardsShowNoBubble) {
  board_->area = {0, 0, 1000, 599};
  Bubble().ShowChatBubble("#加油");
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(Bubble().GetFaceSprites().empty());
  board_->area = {0, 0, 1000, 600};
  Bubble().ShowChatBubble("#加油");
  EXPECT_TRUE(Shown());
  // The window shrinks: placing hides it.
  board_->area = {0, 100, 1000, 650};
  Bubble().PlaceChatBubble();
  EXPECT_FALSE(Shown());

  const std::array<CChatBubble*, 4> seats = {&Bubble(), nullptr, nullptr, nullptr};
  EXPECT_FALSE(ShowSeatChatBubble(seats, 1, "好"));
  EXPECT_FALSE(ShowSeatChatBubble(seats, 4, "好"));
  EXPECT_FALSE(ShowSeatChatBubble(seats, -1, "好"));
  board_->area = {0, 0, 1000, 700};
  EXPECT_TRUE(ShowSeatChatBubble(seats, 0, "好"));
  EXPECT_TRUE(Shown());

  // A bubble without its parts does nothing.
  BubbleBoard* bare = Register(new BubbleBoard);
  bare->bubble.ShowChatBubble("#加油");
  bare->bubble.PlaceChatBubble();
  EXPECT_EQ(bare->bubble.GetBubble(), nullptr);
}

}  // namespace
