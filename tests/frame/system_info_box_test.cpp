// The frame's system box: sized to its text, answering once with the
// caller's record by OK, Cancel, the close button (as its style says) or
// its countdown running out, then gone.
#include "frame/system_info_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "tests/engine/widgets/widget_fixture.h"

namespace {

using widget_test::WidgetTest;

// Each test opens a box, sends it button events or lets the clock run through Tick, and then reads
// what reached the fixture's widget. The two event types here mark the caller's records, so an
// answer can be told from other events the widget hears. A box that has answered disappears only
// on a later Tick, so tests keep its id and look that up afterwards. The second half extends the
// same fixture to the request boxes, which answer with the same two records and may add a typed
// reason.
constexpr EventType kYes = 0x7401;
constexpr EventType kNo = 0x7402;

// Both records are addressed to widget_, so answers end up in widget_->heard. That list keeps
// growing within a test; loops that count answers clear it first.
class SystemInfoBoxTest : public WidgetTest {
 protected:
  SystemInfoBoxTest() {
    AddImage("系统信息框模板", 60, 60, 2);
    AddImage("系统信息框_确定", 40, 20);
    AddImage("系统信息框_取消", 40, 20);
    AddImage("系统信息框_关闭", 12, 12);
    AddImage("头像", 30, 30, 3);
    yes_ = MakeEvent(widget_->GetId(), kYes, 5, 6);
    no_ = MakeEvent(widget_->GetId(), kNo, 7, 8);
  }
  CSystemInfoBox* Open(const char* text, bool records, std::int32_t seconds, std::uint32_t style,
                       const char* picture = nullptr) {
    auto* box = Register(new CSystemInfoBox);
    box->MoveTo(320, 240);
    box->SetZ(100);
    box->CreateBox(text, records ? &yes_ : nullptr, records ? &no_ : nullptr, seconds, style, picture, nullptr,
                   nullptr);
    box->Show();
    return box;
  }
  // Keeps the order and any repeats, so a box that answered twice would show as two entries.
  std::vector<EventType> Answers() {
    std::vector<EventType> answers;
    for (const EventRecord& r : widget_->heard)
      if (r.type == kYes || r.type == kNo) answers.push_back(r.type);
    return answers;
  }
  // Takes an id and not a pointer, because the box may already be destroyed when this is asked;
  // read the id while the box is still there.
  bool Alive(ObjectId id) {
    return objects_->FindById(id) != nullptr;
  }

  EventRecord yes_{};
  EventRecord no_{};
  ksl_testing::FakeGlyphRasterizer glyphs_;
  // Must stay declared after glyphs_: members are built in order and destroyed in reverse, so the
  // rasterizer exists for the whole life of the scope that refers to it.
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

enum class Act { Ok, Cancel, Close, Ticks };

// One way of ending a box: how it is opened, what is done to it, which answers must arrive and
// whether it must be gone.
struct Case {
  const char* name;
  std::uint32_t style;
  std::int32_t seconds;
  bool records;
  Act act;
  std::int32_t ticks;  // with Act::Ticks: seconds of ticking
  std::vector<EventType> sent;
  bool gone;
};

TEST_F(SystemInfoBoxTest, AnswersByTheTable) {
  const std::vector<Case> cases = {
      {"ok", 0, 0, true, Act::Ok, 0, {kYes}, true},
      {"cancel button", 0x1, 0, true, Act::Cancel, 0, {kNo}, true},
      {"close without cancel style answers ok", 0, 0, true, Act::Close, 0, {kYes}, true},
      {"close with cancel style answers cancel", 0x1, 0, true, Act::Close, 0, {kNo}, true},
      {"no records: closes silently", 0x1, 0, false, Act::Ok, 0, {}, true},
      {"countdown 3 still open after three ticks", 0, 3, true, Act::Ticks, 3, {}, false},
      {"countdown 3 answers ok at the fourth tick", 0, 3, true, Act::Ticks, 4, {kYes}, true},
      {"countdown with 0x4 answers cancel", 0x5, 3, true, Act::Ticks, 4, {kNo}, true},
      {"spare ticks never answer twice", 0x5, 2, true, Act::Ticks, 10, {kNo}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget_->heard.clear();
    CSystemInfoBox* box = Open("消息", c.records, c.seconds, c.style);
    const ObjectId id = box->GetId();
    switch (c.act) {
      case Act::Ok:
        // Both events arrive before any Tick, so the box still exists for the second one and has
        // to remember that it has answered.
        box->OnEvent(MakeEvent(id, SYSBOX_OK, 0, 0));
        box->OnEvent(MakeEvent(id, SYSBOX_OK, 0, 0));  // a second click is ignored
        break;
      case Act::Cancel:
        ASSERT_NE(box->GetCancelButton(), nullptr);
        box->OnEvent(MakeEvent(id, SYSBOX_CANCEL, 0, 0));
        break;
      case Act::Close: {
        Button* close = box->GetCloseButton();
        ASSERT_NE(close, nullptr);
        // The close button's click record goes to the box.
        box->OnEvent(MakeEvent(id, (c.style & 1) ? SYSBOX_CANCEL : SYSBOX_OK, 0, 0));
        break;
      }
      // Ten updates of 100 ms make one second, plus one for the start. With a countdown of 3,
      // ticks = 3 gives 31 updates, or 3000 ms counted, and the box is still open; ticks = 4 gives
      // 41 updates, or 4000 ms, and it has answered.
      case Act::Ticks:
        // The first update starts the countdown's clock.
        for (int s = 0; s < c.ticks * 10 + 1; ++s) Tick(100);
        break;
    }
    for (int i = 0; i < 3; ++i) Tick(20);
    EXPECT_EQ(Answers(), c.sent);
    EXPECT_EQ(!Alive(id), c.gone);
    // Closes a box that outlived its row, so that it cannot answer during the next one. The cancel
    // answer this sends is wiped by the clear at the top of the loop.
    if (Alive(id)) box->OnEvent(MakeEvent(id, SYSBOX_CANCEL, 0, 0));
    Tick(20);
  }
}

TEST_F(SystemInfoBoxTest, ShortTextKeepsFourLinesAndTheButtonsSitSideBySide) {
  CSystemInfoBox* box = Open("好", true, 0, 0x1);
  const std::int32_t fs = box->GetFontSize();
  // The box does not shrink to its text: a single character still gets a text area 17 font sizes
  // wide and four high.
  EXPECT_EQ(box->GetTextWidth(), fs * 17);
  EXPECT_EQ(box->GetTextHeight(), fs * 4);
  Button* ok = box->GetOkButton();
  Button* cancel = box->GetCancelButton();
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  // The buttons keep a gap of 20 around the box's x, 10 to each side.
  EXPECT_DOUBLE_EQ(ok->GetRight(), box->GetX() - 10);
  EXPECT_DOUBLE_EQ(cancel->GetLeft(), box->GetX() + 10);
  EXPECT_DOUBLE_EQ(ok->GetY(), cancel->GetY());
}

// Button pictures the caller names are used when the skin has them; a name
// the skin lacks gives the box's own picture, so that the box can still be
// answered (the game's result names two the skin may not have).
TEST_F(SystemInfoBoxTest, NamedButtonPicturesTheSkinLacksGiveTheBoxsOwn) {
  // The named picture is 64 wide and the box's own are 40, so the width alone tells which one a
  // button took. In the first row the skin has just one of the two names, which shows that each
  // button falls back by itself.
  AddImage("查看成绩", 64, 24);
  const struct {
    const char* ok;
    const char* cancel;
    double okWidth, cancelWidth;
  } cases[] = {{"查看成绩", "退出", 64, 40}, {"没有的图", "也没有", 40, 40}, {nullptr, nullptr, 40, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ok ? c.ok : "none");
    auto* box = Register(new CSystemInfoBox);
    box->MoveTo(320, 240);
    box->CreateBox("消息", &yes_, &no_, 60, SYSBOX_STYLE_CANCEL, nullptr, c.ok, c.cancel);
    box->Show();
    ASSERT_NE(box->GetOkButton(), nullptr);
    ASSERT_NE(box->GetCancelButton(), nullptr);
    EXPECT_EQ(box->GetOkButton()->GetWidth(), c.okWidth);
    EXPECT_EQ(box->GetCancelButton()->GetWidth(), c.cancelWidth);
  }
}

TEST_F(SystemInfoBoxTest, PictureWidensTheBoxAndCountdownShows) {
  CSystemInfoBox* plain = Open("消息", true, 0, 0);
  CSystemInfoBox* pictured = Open("消息", true, 5, 0x30, "头像");
  ASSERT_NE(pictured->GetIcon(), nullptr);
  EXPECT_EQ(pictured->GetIconWidth(), 30);
  EXPECT_EQ(plain->GetIconWidth(), 0);
  const std::int32_t mx = plain->GetMarginX();
  port::Rect a{}, b{};
  plain->GetClientArea(&a);
  pictured->GetClientArea(&b);
  // The picture adds its 30 pixels, and half a margin takes the place of a full one. With a margin
  // of 10, for instance, the box would grow by 30 - 10 + 5 = 25. The halving is integer division,
  // so keep the expression as it is for odd margins.
  EXPECT_EQ((b.right - b.left) - (a.right - a.left), 30 - mx + mx / 2);
  EXPECT_NE(pictured->GetCountdownCanvas(), nullptr);
  EXPECT_EQ(plain->GetCountdownCanvas(), nullptr);
  EXPECT_EQ(pictured->GetCountdown(), 5);
  Tick();  // starts the countdown's clock
  Tick(1001);
  EXPECT_EQ(pictured->GetCountdown(), 4);
}

// The seconds left are shown whole: the number is centred in its canvas,
// not cut at its top edge, before and after a tick.
TEST_F(SystemInfoBoxTest, TheCountdownNumberIsDrawnWholeInItsCanvas) {
  CSystemInfoBox* box = Open("确定退出吗？", true, 5, 0x35);
  CanvasObject* number = box->GetCountdownCanvas();
  ASSERT_NE(number, nullptr);
  // Looks for any non-zero pixel in the rows from fromRow up to but not including toRow. Pixels
  // lie row by row, so the index is y * w + x.
  auto inked = [&](std::int32_t fromRow, std::int32_t toRow) {
    const std::int32_t w = number->GetSurfaceWidth();
    for (std::int32_t y = fromRow; y < toRow; ++y)
      for (std::int32_t x = 0; x < w; ++x)
        if (number->GetPixels()[y * w + x] != 0) return true;
    return false;
  };
  const std::int32_t h = number->GetSurfaceHeight();
  ASSERT_EQ(h, box->GetFontSize());
  for (int shown = 5; shown >= 4; --shown) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(box->GetCountdown(), shown);
    // Ink in both the top and the bottom quarter means the digit spans the canvas; one shifted up
    // or down would leave a quarter empty.
    EXPECT_TRUE(inked(0, h / 4));
    EXPECT_TRUE(inked(h - h / 4, h));
    Tick();
    // Just over one second, so the number goes from 5 to 4 for the second pass. The Tick before it
    // starts the clock on the first pass.
    Tick(1001);
  }
}

TEST_F(SystemInfoBoxTest, LinkOpensOnlyOnOkAndOnlyWhenSet) {
  struct LinkCase {
    const char* link;
    EventType answer;
    int opened;
  };
  // The rows separate the two conditions: a link with OK opens, the same link with Cancel does
  // not, and an empty link opens nothing even on OK.
  for (const LinkCase& c : std::vector<LinkCase>{{"http://a.example/x", SYSBOX_OK, 1},
                                                 {"http://a.example/x", SYSBOX_CANCEL, 0},
                                                 {"", SYSBOX_OK, 0}}) {
    widget_->heard.clear();
    CSystemInfoBox* box = Open("消息", true, 0, 0x1);
    int opened = 0;
    std::int32_t kind = 0;
    box->SetLinkOpener([&](const std::string& url, std::int32_t k) {
      ++opened;
      kind = k;
      EXPECT_EQ(url, c.link);
    });
    box->SetLink(c.link, 3);
    box->OnEvent(MakeEvent(box->GetId(), c.answer, 0, 0));
    // A late OK after the answer must change nothing: in the Cancel row it would otherwise open
    // the link, and in the others add a second answer.
    box->OnEvent(MakeEvent(box->GetId(), SYSBOX_OK, 0, 0));
    EXPECT_EQ(opened, c.opened);
    if (opened) {
      EXPECT_EQ(kind, 3);
    }
    EXPECT_EQ(Answers().size(), 1u);
    Tick(20);
  }
}

}  // namespace

#include "engine/widgets/rich_edit_box.h"
#include "frame/request_boxes.h"

namespace {

// Inherits the records and the skin of the box tests and adds a hook that collects reason texts.
class RequestBoxTest : public SystemInfoBoxTest {
 protected:
  RequestBoxTest() {
    AddImage("系统通知框模板", 60, 60, 2);
    AddImage("系统通知框_头像背景", 34, 34);
    AddImage("同意", 40, 20);
    AddImage("拒绝", 40, 20);
    widget_->onEvent = [this](const EventRecord& r) {
      // For a yes answer a non-zero param1 is taken as the address of a text and copied at once.
      // The plain yes_ record carries 5 there, which is no address, so a test whose box sends that
      // record unchanged must remove the hook first.
      if (r.type == kYes && r.param1) reasons_.emplace_back(FromParam<const char>(r.param1));
    };
  }
  template <typename T>
  T* Make() {
    auto* box = Register(new T);
    box->MoveTo(320, 240);
    box->SetZ(100);
    return box;
  }
  std::vector<std::string> reasons_;
};

TEST_F(RequestBoxTest, RequestBoxesSizeToTheNameAndHaveNoCloseButton) {
  struct NameCase {
    const char* name;
    std::int32_t chars;  // width in font sizes
  };
  // The width follows the name: two letters give 12 font sizes, sixteen Chinese characters give
  // 21. Both kinds of box must arrive at the same width for the same name.
  for (const NameCase& c : std::vector<NameCase>{{"ab", 12}, {"一二三四五六七八九十一二三四五六", 21}}) {
    SCOPED_TRACE(c.name);
    auto* cards = Make<CViewCardsRequestBox>();
    cards->SetRequest(c.name, "头像", &yes_, &no_);
    const std::int32_t fs = cards->GetFontSize();
    EXPECT_EQ(cards->GetTextWidth(), fs * c.chars);
    EXPECT_EQ(cards->GetTextHeight(), 2 * fs);
    EXPECT_EQ(cards->GetCloseButton(), nullptr);
    EXPECT_NE(cards->GetCancelButton(), nullptr);
    EXPECT_EQ(cards->GetTitle(), "");
    auto* quit = Make<CQuitRequestBox>();
    quit->SetRequest(c.name, "家里有事", "头像", &yes_, &no_, 30);
    EXPECT_EQ(quit->GetTextWidth(), fs * c.chars);
    EXPECT_GT(quit->GetTextHeight(), 2 * fs);
    EXPECT_EQ(quit->GetCountdownCanvas(), nullptr);  // no number shown
  }
}

TEST_F(RequestBoxTest, CaptionedButtonsAnswerAsTheirNamesSay) {
  AddImage("系统通知框_按钮", 40, 20, 4);
  widget_->onEvent = nullptr;  // these records carry no reason text
  // Hides the file's other Case within this test.
  struct Case {
    const char* name;
    bool cards;
    bool agree;
    EventType answer;
  };
  const Case cases[] = {{"cards: accept", true, true, kYes},
                        {"cards: refuse", true, false, kNo},
                        {"quit: agree", false, true, kYes},
                        {"quit: refuse", false, false, kNo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget_->heard.clear();
    CPlayerRequestBox* box;
    if (c.cards) {
      auto* cards = Make<CViewCardsRequestBox>();
      cards->SetRequest("ab", "头像", &yes_, &no_);
      box = cards;
    } else {
      auto* quit = Make<CQuitRequestBox>();
      quit->SetRequest("ab", "", "头像", &yes_, &no_, 30);
      box = quit;
    }
    const ObjectId id = box->GetId();
    Button* button = c.agree ? box->CreateAgreeButton() : box->CreateRefuseButton();
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetCaptionCanvas(), nullptr);
    // Goes through the button's own click, unlike the tests that hand the box an event, so it also
    // covers which answer each button was wired to.
    button->FireClick();
    for (int i = 0; i < 3; ++i) Tick(20);  // the box goes at a later run
    EXPECT_EQ(Answers(), std::vector<EventType>{c.answer});
    EXPECT_FALSE(Alive(id));
  }
}

TEST_F(RequestBoxTest, AnUnansweredQuitRequestIsRefused) {
  auto* quit = Make<CQuitRequestBox>();
  quit->SetRequest("ab", "", "头像", &yes_, &no_, 2);
  const ObjectId id = quit->GetId();
  // Sixty updates of 100 ms are about six seconds, well past the countdown of 2, so the box has
  // both answered and gone.
  for (int s = 0; s < 60; ++s) Tick(100);
  EXPECT_EQ(Answers(), std::vector<EventType>{kNo});
  EXPECT_FALSE(Alive(id));
}

TEST_F(RequestBoxTest, ReasonBoxSendsTheTypedReasonCutOnAWholeCharacter) {
  struct ReasonCase {
    std::int32_t max;
    const char* typed;
    const char* sent;
  };
  for (const ReasonCase& c : std::vector<ReasonCase>{{60, "掉线了", "掉线了"}, {5, "掉线了", "掉线"}, {60, "", ""}}) {
    SCOPED_TRACE(c.typed);
    widget_->heard.clear();
    reasons_.clear();
    auto* box = Make<CForceQuitReasonBox>();
    box->SetPrompt("请输入强退理由", &yes_, &no_, 3);
    // The limit is generous while the text goes in and is lowered only afterwards, so the cut
    // under test happens when the answer is sent and not while typing.
    box->SetMaxLength(60);
    RichEditBox* edit = box->GetReasonEdit();
    ASSERT_NE(edit, nullptr);
    edit->AppendText(c.typed);
    box->SetMaxLength(c.max);
    box->OnEvent(MakeEvent(box->GetId(), SYSBOX_OK, 0, 0));
    // Holds for the empty reason too: the hook skips a zero param1, so the box must send the
    // address of an empty text. In the row with a limit of 5, the three characters take six bytes;
    // the third would be split, so four bytes remain.
    ASSERT_EQ(reasons_.size(), 1u);
    EXPECT_EQ(reasons_[0], c.sent);
    for (int i = 0; i < 3; ++i) Tick(20);
  }
}

}  // namespace
