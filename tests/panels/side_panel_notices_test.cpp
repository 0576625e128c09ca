// The side panel's notice lines: records to markup, hostile names and texts
// quoted, fields read inside the record; the own chat's cut and flood guard.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/widgets/rich_text_quote.h"
#include "panels/side_panel_notices.h"

namespace {

// Builds binary records by hand, passes them to the notice formatters and compares the markup that
// comes back. People answers the formatters' questions about users, table and colours from fixed
// values, so the expected strings can be written out. Record writes numbers and text at byte
// offsets into a zeroed buffer, and its Body() hands pointer and length to the formatter under
// test. The cases cover hostile names, short records, texts that fill the record and largest
// values. The last test runs the chat cut and the flood guard, whose steps depend on their order.
class People : public CNoticePeople {
 public:
  std::int32_t GetUserID() const override { return 1; }
  std::string GetUserDisplayName(std::int32_t id) const override { return GetUserNameByID(id); }
  // An unknown id gives an empty name, which is what makes the chat line of sender 77 vanish.
  std::string GetUserNameByID(std::int32_t id) const override {
    auto it = names.find(id);
    return it == names.end() ? "" : it->second;
  }
  // User 5 gets the picture tag in front of the name in chat lines and amulet notices.
  bool HasUserFlagBit0(std::int32_t id) const override { return id == 5; }
  // User 9 is the privileged one: leaving as an onlooker gives no line, and chat text from this
  // user gets its own style tag.
  bool IsMemberUser(std::int32_t id) const override { return id == 9; }
  bool IsRandomTableSeated() const override { return randomSeated; }
  // Tables count from 0, so 2 is shown as table 3.
  std::int32_t GetTableNO() const override { return 2; }
  std::int32_t GetChairCount() const override { return 4; }
  // The silver line mentions the base silver for records carrying 200 or 300, but not for 100,
  // which equals this value, nor for 0.
  std::int32_t GetBaseSilver() const override { return 100; }
  // Three different colours, so an expected string shows which of them the formatter picked.
  std::int32_t OwnNameColour() const override { return 11; }
  std::int32_t NameColour() const override { return 22; }
  std::int32_t TextColour() const override { return 33; }
  std::map<std::int32_t, std::string> names{{1, "me"}, {2, "<c=1>evil"}, {5, "gold"}, {9, "boss"}};
  bool randomSeated = false;
};

// The zero fill matters: fields left out read as 0, and a text shorter than its field is already
// terminated.
struct Record {
  explicit Record(std::size_t size) : bytes(size, 0) {}
  // Copies the four bytes as they lie in memory, whatever the alignment of the offset. The caller
  // keeps at + 4 within the size given to the constructor.
  Record& Word(std::size_t at, std::int32_t v) {
    std::memcpy(bytes.data() + at, &v, 4);
    return *this;
  }
  // Leaves out the terminating zero, so a text can be placed to end exactly at the end of the
  // record.
  Record& Text(std::size_t at, const char* s) {
    std::memcpy(bytes.data() + at, s, std::strlen(s));
    return *this;
  }
  NoticeBody Body() const { return NoticeBody(bytes.data(), bytes.size()); }
  std::vector<std::uint8_t> bytes;
};

TEST(SidePanelNotices, ArrivalsAndDeparturesNameTheTableAndQuoteNames) {
  People people;
  // User id at offset 0, table at 140. The stored 6 appears as table 7 in the lines below.
  const Record evil = Record(kUserRecordSize).Word(0, 2).Word(140, 6);
  const Record boss = Record(kUserRecordSize).Word(0, 9);
  const Record last = Record(kUserRecordSize).Word(0, 2).Word(140, 2147483647);
  struct Case {
    std::string got, want;
  };
  // The expected lines reuse the quoting function itself, so the check after the loop, that
  // quoting changes this name, is needed to give them meaning.
  const std::string quoted = QuoteRichText("<c=1>evil");
  const Case cases[] = {
      {side_notices::PlayerMoved(people, evil.Body(), true), " <c=255>" + quoted + "进入第7桌 \r\n"},
      {side_notices::PlayerMoved(people, evil.Body(), false), " <c=255>" + quoted + "离开第7桌 \r\n"},
      {side_notices::LookerMoved(people, evil.Body(), true), " <c=2906200>" + quoted + "进入旁观 \r\n"},
      {side_notices::LookerMoved(people, boss.Body(), false), ""},  // privileged: silent
      {side_notices::RandomTable(people), " <c=255>您已经被随机分配到第3桌\r\n"},
      {side_notices::TableChanged(people), " <c=255>您已经被换到第3桌\r\n"},
      // A record too short for the table number names none.
      {side_notices::PlayerMoved(people, NoticeBody(evil.bytes.data(), 8), true), " <c=255>" + quoted + "进入 \r\n"},
      {side_notices::PlayerMoved(people, NoticeBody(nullptr, 0), true), ""},
      // The largest table word counts on without overflowing.
      {side_notices::PlayerMoved(people, last.Body(), true), " <c=255>" + quoted + "进入第2147483648桌 \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_NE(quoted, "<c=1>evil");
  // From here the arrival line leaves out the table although the record still holds 6, and the
  // random table notice switches to a text without a number.
  people.randomSeated = true;
  EXPECT_EQ(side_notices::PlayerMoved(people, evil.Body(), true), " <c=255>" + quoted + "进入 \r\n");
  EXPECT_EQ(side_notices::RandomTable(people), " <c=255>随机分桌成功，游戏开始\r\n");
}

TEST(SidePanelNotices, SilverKindsAndTheBaseSilverLine) {
  People people;
  struct Case {
    std::int32_t kind, base;
    const char* contains;  // "" : no silver line
    bool baseLine;
  };
  const Case cases[] = {
      {1, 100, "从保险箱中取出<c=255>50<>两银子, 现有<c=255>700<>", false},
      {2, 0, "存入<c=255>50<>两银子到保险箱", false},
      {3, 200, "领取了低保到游戏, 共<c=255>50<>", true},
      {4, 100, "领取了<c=255>50<>两银子奖励到游戏", false},
      {7, 300, "", true},
  };
  for (const Case& c : cases) {
    // User at 0, kind at 8, amount at 12, silver now held at 16, base silver at 20. Kind 1 thus
    // shows 50 taken out and 700 held.
    const Record r = Record(kSilverRecordSize).Word(0, 5).Word(8, c.kind).Word(12, 50).Word(16, 700).Word(20, c.base);
    const std::string line = side_notices::Silver(people, r.Body());
    // Searching for an empty string succeeds at position 0, so kind 7 needs the opposite check: no
    // silver wording at all.
    if (*c.contains) {
      EXPECT_NE(line.find(c.contains), std::string::npos) << line;
    } else {
      EXPECT_EQ(line.find("两银子"), std::string::npos) << line;
    }
    EXPECT_EQ(line.find("当前基础银为") != std::string::npos, c.baseLine) << c.kind;
  }
  // Twelve bytes end right after the kind, before the amount.
  EXPECT_EQ(side_notices::Silver(people, Record(12).Body()), "");  // short record
}

TEST(SidePanelNotices, ChatLinesByKindAndSender) {
  People people;
  // Sender at 0, kind at 8, text at 36, which leaves 28 bytes of a 64-byte record for the text.
  const auto line = [&](std::int32_t sender, std::int32_t kind, const char* text) {
    return side_notices::ChatLine(people, Record(64).Word(0, sender).Word(8, kind).Text(36, text).Body());
  };
  EXPECT_EQ(line(1, 8, "hi"), "<c=11>我说: hi");
  EXPECT_EQ(line(5, 8, "hi"), " <m=zv青晶><c=22>gold说: hi");
  EXPECT_EQ(line(9, 8, "hi"), "<c=22>boss说: <c=255,e=b,s=240>hi");
  EXPECT_EQ(line(77, 8, "hi"), "");       // unknown sender: dropped
  EXPECT_EQ(line(2, 3, "hi"), "");        // other kinds ignored
  EXPECT_EQ(line(0, 2, "<c=1>sys"), "<c=1>sys");  // the server's own text
  // A peer's markup never opens a tag, nor does its name.
  const std::string hostile = line(2, 8, "<e=http://x>y");
  // Name and text go through different quoting functions. The next check makes sure that the
  // text's quoting really changes it.
  EXPECT_EQ(hostile, "<c=22>" + QuoteRichText("<c=1>evil") + "说: " + QuoteChatText("<e=http://x>y"));
  EXPECT_NE(QuoteChatText("<e=http://x>y"), "<e=http://x>y");

  const Record message = Record(80).Word(0, 5).Text(48, "yo");
  EXPECT_EQ(side_notices::ChatFrom(people, message.Body()), " <m=zv青晶><c=22>gold说: <c=33>yo\n");
  // A text running to the record's end is read only inside it.
  Record full(60);
  full.Word(0, 5);
  // Offsets 48 to 59 are filled, so no zero byte follows the text and the record's length alone
  // can end it.
  std::memset(full.bytes.data() + 48, 'a', 12);
  EXPECT_EQ(side_notices::ChatFrom(people, full.Body()), " <m=zv青晶><c=22>gold说: <c=33>aaaaaaaaaaaa\n");
}

TEST(SidePanelNotices, LotteryAndAmulet) {
  People people;
  EXPECT_EQ(side_notices::LotteryResult(Record(80).Text(32, "prize").Body()), " <z=zv系统通知> prize\r\n");
  const std::string won = side_notices::LotteryResult(
      Record(80).Word(4, 1).Word(8, 9).Word(12, 3).Word(16, 4).Word(20, 5).Word(24, 6).Word(28, 7).Text(32, "P").Body());
  // The 1 at offset 4 selects this winner's form; with 0 there, the case above gets the plain
  // system notice. The 9 from offset 8 follows the prize text.
  EXPECT_EQ(won, "抽中P9\r\n剩余次数：3, 已玩局数:5, 多少局一抽=6, 最大次数=7, 已使用=4\r\n");
  EXPECT_EQ(side_notices::LotteryBroadcast(Record(80).Word(16, 2).Body()), "");
  EXPECT_EQ(side_notices::LotteryState(people, Record(64).Text(40, "as sent").Body(), false), "as sent");
  EXPECT_EQ(side_notices::LotteryState(people, Record(64).Word(4, 8).Word(12, 2).Body(), true),
            "myID=1, ntfID=0, \r\n剩余：2, 已玩：0, 0局一抽, 最大：8, 已用：0\r\n");

  // Chair 1 holds the member with points; chair 2 a non-member with points.
  const Record amulet = Record(68).Word(0, 1).Word(8, 5).Word(12, 2).Word(40, 30).Word(44, 40);
  // Chair 1 has its id at 8 and its points at 40, chair 2 at 12 and 44. Both have points, but user
  // 2 gets no line.
  EXPECT_EQ(side_notices::Amulet(people, amulet.Body()),
            " <m=zv青晶><c=22>gold<>发动<c=22>会员积分护身符<>技能，补回<c=255>30<>分\r\n");
  EXPECT_EQ(side_notices::Amulet(people, Record(68).Word(8, 5).Word(40, 30).Body()), "");  // no flag
  EXPECT_EQ(side_notices::Amulet(people, Record(20).Word(0, 1).Body()), "");              // short
}

TEST(SidePanelNotices, ScreenshotNamesAndLines) {
  port::LocalTime t;
  t.year = 2026, t.month = 12, t.day = 1, t.hour = 0, t.minute = 0, t.second = 7;
  // Date and time parts read as plain numbers: 0:00:07 is just 7, and below, 9 March gives 309 and
  // 13:05:09 gives 130509.
  EXPECT_EQ(side_notices::ScreenshotFileName("cards", 55, t), "cards_55_20261201_7");
  t.month = 3, t.day = 9, t.hour = 13, t.minute = 5, t.second = 9;
  EXPECT_EQ(side_notices::ScreenshotFileName("cards", 55, t), "cards_55_2026309_130509");
  EXPECT_NE(side_notices::ScreenshotLine("/p/temp/", true).find("<url_text=/p/temp/,临时目录>"), std::string::npos);
  EXPECT_EQ(side_notices::ScreenshotLine("/p/temp/", false).find("url_text"), std::string::npos);
}

TEST(SidePanelNotices, OwnChatIsCutOnWholeCharactersAndGuarded) {
  // A cut at 60 would keep the first byte of the pair at 59 and 60, so the whole character goes
  // and 59 bytes remain.
  const std::string gbk = std::string(59, 'a') + "\xC4\xE3";  // 61 bytes, a two-byte character at 59
  EXPECT_EQ(CutOwnChat(gbk, 60), std::string(59, 'a'));
  EXPECT_EQ(CutOwnChat(gbk, 250), gbk);
  EXPECT_EQ(CutOwnChat(std::string(61, 'b'), 60), std::string(60, 'b'));

  CChatGuard guard;
  struct Step {
    std::uint32_t now;
    bool passes;
  };
  // One guard sees the steps in order, and a refused line does not restart the wait: 7000 passes
  // 2000 ms after 5000 despite the try at 6999. The clock wraps 256 ms after 0xFFFFFF00, so 500 is
  // 756 ms later and 1800 is 2056 ms later.
  const Step steps[] = {{5000, true}, {6999, false}, {7000, true}, {7000, false}, {0xFFFFFF00u, true},
                        {500, false},  // wrapped: only 1780 ms later
                        {1800, true}};
  for (const Step& s : steps) EXPECT_EQ(guard.Pass(s.now), s.passes) << s.now;
}

}  // namespace
