// The frame scene's detail board: drawn hidden, shown near a point or
// pinned beside the user list, closed by its messages.
#include <cstring>
#include <fstream>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/canvas_object.h"
#include "engine/core/input_state.h"
#include "frame/player_detail.h"
#include "frame_fixture.h"
#include "test_images.h"
#include "port/files.h"

namespace frame_test {
namespace {

// Each test gets its own FrameSession, with a solid 300 x 320 picture registered under the name
// the board's drawing asks for. SetUp must do this before the first board is drawn, because the
// tests rely on the picture's size.
class DetailBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session s already exists here and has pointed the program folder at its temporary
    // folder, so the picture lands there and not beside the test program.
    const std::string file = port::ProgramFolder() + "playerdetail.bmp";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before AddResourceFile is given its name.
    std::ofstream(file, std::ios::binary) << SolidBmp(300, 320);
    frame().AddResourceFile(file.c_str(), "bit_playerdetail");
  }
  RecordingFrame& frame() { return s.frame(); }
  // The record is zeroed first, so fields not set here are 0. Figure 3 is the value the first test
  // expects back in m_nDetailFigure.
  UserInfo User(std::int32_t id) {
    UserInfo user{};
    user.userId = id;
    user.imageId = 3;
    std::snprintf(user.userName, sizeof user.userName, "玩家%d", id);
    return user;
  }
  // OnEvent is called directly instead of through a queue, so a pointer to a test's local variable
  // can travel in p2.
  void Send(EventType type, EventParam p1, EventParam p2) { frame().OnEvent(MakeEvent(frame().GetId(), type, p1, p2)); }

  FrameSession s;
};

TEST_F(DetailBoard, IsDrawnHiddenThenOpensAwayFromTheNearerEdges) {
  frame().ShowPlayerDetail(User(42));
  ASSERT_NE(frame().m_pDetailBoard, nullptr);
  CanvasObject& board = *frame().m_pDetailBoard;
  EXPECT_FALSE(board.IsShown());
  EXPECT_EQ(frame().m_nDetailUser, 42);
  EXPECT_EQ(frame().m_nDetailFigure, 3);
  EXPECT_EQ(board.GetWidth(), 300);

  WidgetArea area;
  frame().GetMainGameScreenRect(&area);
  // The point is 100 pixels from the right edge and 200 from the bottom. A 300 x 320 board fits on
  // neither side, so it has to open to the left and upwards.
  const std::int32_t x = area.right - 100, y = area.bottom - 200;  // lower right quarter
  frame().ShowPlayerBoard(42, x, y);
  EXPECT_TRUE(board.IsShown());
  EXPECT_LT(board.GetX(), x);
  EXPECT_LT(board.GetY(), y);
  EXPECT_LE(board.GetBottom(), area.bottom);
}

TEST_F(DetailBoard, PinnedBoardStaysOnExitAndHideUnpins) {
  PlayerRankRecord record{};
  record.userId = 7;
  record.character = 2;
  frame().ShowPlayerBoardOf(&record, sizeof record - 1);  // short body: nothing
  EXPECT_EQ(frame().m_pDetailBoard, nullptr);
  frame().ShowPlayerBoardOf(&record, sizeof record);
  ASSERT_NE(frame().m_pDetailBoard, nullptr);
  CanvasObject& board = *frame().m_pDetailBoard;
  EXPECT_TRUE(board.IsShown());
  EXPECT_EQ(frame().m_bDetailPinned, 1);
  WidgetArea area;
  frame().GetMainGameScreenRect(&area);
  EXPECT_EQ(board.GetRight(), area.right);

  // The point lies near the window's corner, away from the board at the right edge, so it is the
  // pin that has to keep the board open.
  port::Point outside{1, 1};
  Send(FMSG_DETAIL_EXIT, 7, reinterpret_cast<EventParam>(&outside));
  EXPECT_TRUE(board.IsShown());
  EXPECT_EQ(board.GetAlpha(), 1.0);

  Send(FMSG_HIDE_DETAIL, 0, 0);
  EXPECT_EQ(frame().m_bDetailPinned, 0);
  EXPECT_FALSE(board.IsShown());
}

TEST_F(DetailBoard, LeavingForTheBoardItselfKeepsIt) {
  frame().ShowPlayerDetail(User(5));
  CanvasObject& board = *frame().m_pDetailBoard;
  frame().ShowPlayerBoard(5, 300, 300);
  InputState state;
  // The pointer has left the player but is now over the board. Unlike FMSG_DETAIL_EXIT, which
  // carries a point, this message carries the input state, so each needs its own type behind p2.
  state.hovered = board.GetId();
  Send(FMSG_DETAIL_LEAVE, 5, reinterpret_cast<EventParam>(&state));
  EXPECT_TRUE(board.IsShown());
  EXPECT_EQ(frame().GetDetailUser(), 5);
}


// Who gets details: in a random-table room a seated player gets only the
// own; an onlooker gets anyone's; an unknown user gets none.
TEST(DetailFor, ARandomTableRoomShowsASeatedPlayerOnlyTheOwnDetails) {
  struct Case {
    const char* what;
    // The rows differ in bit 0x8 of roomConfigs, in lookOn and in the user asked for. User 55 is
    // the own user, 56 sits at the same table, and 999 is nobody in the seating.
    std::int32_t roomConfigs, lookOn, asked;
    std::int32_t shownUser;  // -1: none drawn
  };
  const Case cases[] = {
      {"random room, seated, another player", 0x8, 0, 56, -1},
      {"random room, seated, the own user", 0x8, 0, 55, 55},
      {"random room, looking on", 0x8, 1, 56, 56},
      {"plain room, seated, another player", 0, 0, 56, 56},
      {"plain room, an unknown user", 0, 0, 999, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LobbySeating seating = TestSeating();
    seating.roomConfigs = c.roomConfigs;
    seating.lookOn = c.lookOn;
    // The seating has to be changed before this line, since the constructor builds the launch data
    // from it. A new session for each row also keeps one row's m_nDetailUser out of the next.
    FrameSession s(seating);
    const std::string file = port::ProgramFolder() + "playerdetail.bmp";
    std::ofstream(file, std::ios::binary) << SolidBmp(300, 320);
    s.frame().AddResourceFile(file.c_str(), "bit_playerdetail");
    const port::Point point{300, 200};
    s.frame().OnEvent(MakeEvent(s.frame().GetId(), FMSG_SHOW_DETAIL, c.asked, reinterpret_cast<EventParam>(&point)));
    EXPECT_EQ(s.frame().m_nDetailUser, c.shownUser);
  }
}

// In match mode the details are the match player's rank; the board is
// drawn, shown only where it already was.
TEST(DetailFor, MatchModeDrawsTheRankDetailsAndKeepsTheBoardAsItWas) {
  // With match set, the session writes the ini entry and returns before handing over launch data,
  // so the reply below is what makes 77 a match player.
  FrameSession s(true, 1280, true);
  RecordingFrame& frame = s.frame();
  const std::string file = port::ProgramFolder() + "playerdetail.bmp";
  std::ofstream(file, std::ios::binary) << SolidBmp(300, 320);
  frame.AddResourceFile(file.c_str(), "bit_playerdetail");
  // A reply of the full size, all zero except for the player's id in its first four bytes.
  std::vector<std::uint8_t> reply(MATCH_WAIT_REPLY_SIZE, 0);
  const std::int32_t player = 77;
  std::memcpy(reply.data(), &player, 4);
  ASSERT_EQ(s.app.Tables().ApplyMatchWaitReply(reply.data(), reply.size()), 1) << reply.size();

  frame.ShowPlayerDetailFor(77, 0, 0);
  ASSERT_NE(frame.m_pDetailBoard, nullptr);
  EXPECT_EQ(frame.m_nDetailUser, 77);
  EXPECT_FALSE(frame.m_pDetailBoard->IsShown());

  // The board is placed for 77 first, so that the last check tests what asking for 88 does and not
  // the hidden state left from above.
  frame.PlaceDetailBoard(77, 1);
  frame.ShowPlayerDetailFor(88, 0, 0);  // not a match player: nothing shown
  EXPECT_EQ(frame.m_nDetailUser, -1);
  EXPECT_EQ(frame.m_nDetailFigure, -1);
  EXPECT_FALSE(frame.m_pDetailBoard->IsShown());
}

}  // namespace
}  // namespace frame_test
