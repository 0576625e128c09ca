// The application as the listener of the platform's tables: a game's result
// reaches the named user list bar, the advert bar's score history and the
// relays, each receiver may be missing, and short records are relayed in
// a zeroed copy long enough for every receiver.
#include <gtest/gtest.h>

#include <cstring>

#include "frame_fixture.h"
#include "platform/platform_records.h"

namespace frame_test {
namespace {

// A scene object that keeps what it heard, and the first 24 bytes of a
// relayed record (the side panel reads that many of a silver notice).
class NamedReceiver : public RecordingChild {
 public:
  std::uint32_t OnEvent(const EventRecord& record) override {
    if (record.type == FMSG_SILVER_NOTICE && record.param1)
      std::memcpy(tail, reinterpret_cast<const std::uint8_t*>(record.param1), sizeof tail);
    return RecordingChild::OnEvent(record);
  }
  std::uint8_t tail[24] = {};
};

NamedReceiver* AddNamed(CGameFrame& frame, const char* name) {
  auto* receiver = new NamedReceiver;
  frame.RegisterObject(receiver);
  receiver->SetName(name);
  return receiver;
}

TEST(TableListener, AGameResultRefreshesTheNamedBars) {
  FrameSession s;
  NamedReceiver* list = AddNamed(s.frame(), "UserListBar");
  NamedReceiver* advert = AddNamed(s.frame(), FrameAdvertBar::kName);
  GameResultRecord result{};
  ASSERT_EQ(s.app.Tables().ApplyGameResult(&result, sizeof result), 1);
  EXPECT_EQ(list->Types(), (std::vector<EventType>{FMSG_USER_LIST_REFRESH, FMSG_USER_LIST_RESET}));
  EXPECT_EQ(advert->Types(), std::vector<EventType>{FMSG_SCORE_HISTORY});
  // No detail board is open: nobody is asked about.
  EXPECT_EQ(s.app.ShownDetailUser(), 0);
  s.app.RefreshPlayerDetail();
}

TEST(TableListener, ShortRecordsAreRelayedInAZeroedCopy) {
  FrameSession s;
  s.frame().main->heard.clear();
  s.frame().side->heard.clear();
  const std::uint8_t silver[20] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0};
  s.app.OnSilverNotice(silver, sizeof silver);
  s.app.RelayNameNotice(silver, 4);
  s.app.OnSilverNotice(nullptr, 0);
  EXPECT_EQ(s.frame().main->Types(),
            (std::vector<EventType>{FMSG_SILVER_NOTICE, FMSG_CHAIR_NAMES, FMSG_SILVER_NOTICE}));
  EXPECT_EQ(s.frame().side->Types(),
            (std::vector<EventType>{FMSG_SILVER_NOTICE, FMSG_CHAIR_NAMES, FMSG_SILVER_NOTICE}));
}

TEST(TableListener, TheSidePanelReadsPastAShortSilverRecordSafely) {
  FrameSession s(false);  // no recording children: a reader of our own is the side panel
  auto* side = new NamedReceiver;
  s.frame().GetSubSystemName(side);
  const std::uint8_t silver[20] = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0};
  s.app.OnSilverNotice(silver, sizeof silver);
  EXPECT_EQ(side->tail[0], 7);
  EXPECT_EQ(side->tail[16], 9);
  for (int i = 20; i < 24; ++i) EXPECT_EQ(side->tail[i], 0) << i;
}

TEST(TableListener, WithoutAFrameNothingIsTold) {
  TestApp app;
  app.RefreshUserListBar();
  app.ResetUserListBar();
  app.ShowAdvertBar();
  app.RefreshPlayerDetail();
  app.OnSilverNotice("x", 1);
  app.RelayNameNotice("x", 1);
  app.SetWindowTitle("title");
  EXPECT_EQ(app.ShownDetailUser(), 0);
}

}  // namespace
}  // namespace frame_test
