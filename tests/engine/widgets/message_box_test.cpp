// The engine's message box as ShowMessageBox opens it: sized to its text,
// centred and faded in, answering once with the caller's record (by button
// or by running out of its countdown), then fading out and going; dragged
// by its body with everything on it.
#include "engine/widgets/engine_message_box.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/widgets/text_button.h"
#include "input_steps.h"
#include "port/glyphs.h"
#include "testing/fake_glyph_rasterizer.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

constexpr EventType kYes = 0x7301;
constexpr EventType kNo = 0x7302;

// Yes and No differ in type and in both parameters, so comparing a whole record proves that the
// caller's own record came back, not merely one of the right type.
class MessageBoxTest : public WidgetTest {
 protected:
  EventRecord yes_ = MakeEvent(0, kYes, 11, 12);
  EventRecord no_ = MakeEvent(0, kNo, 21, 22);

  // Both records are addressed to the fixture's widget, so an answer turns up in widget_->heard,
  // where Answers() looks.
  MessageBoxTest() {
    yes_.target = widget_->GetId();
    no_.target = widget_->GetId();
  }
  // Opens a box and answers it (the object module's newest message box).
  EngineMessageBox* Open(const char* text, const EventRecord* ok, const EventRecord* cancel, int countdown) {
    const std::uint32_t before = objects_->GetObjectCount();
    widget_->ShowMessageBox(text, ok, cancel, countdown);
    EngineMessageBox* box = nullptr;
    // Ids are scanned upwards and the last unseen box wins. seen_ keeps boxes from earlier calls
    // out, so a test can hold several open at once.
    for (ObjectId id = 1; id < 10000; ++id)
      if (auto* b = dynamic_cast<EngineMessageBox*>(objects_->FindById(id)); b && !seen_.contains(id)) {
        box = b;
        seen_.insert(id);
      }
    EXPECT_GT(objects_->GetObjectCount(), before);
    return box;
  }
  bool Alive(ObjectId id) { return objects_->FindById(id) != nullptr; }
  // Ticks of 100 ms for `ms` milliseconds.
  void Run(std::uint32_t ms) {
    // Rounds up to whole ticks: 250 would run three.
    for (std::uint32_t t = 0; t < ms; t += 100) Tick(100);
  }
  // Goes through the input module at the target's current position, so the target must still
  // exist. It ends with a tick, so time moves on with each click.
  void Click(SceneObject* target) {
    const int x = static_cast<int>(target->GetX()), y = static_cast<int>(target->GetY());
    input_->OnMouseMove(x, y, 0);
    input_->OnLButtonDown(x, y, 0);
    input_->OnLButtonUp(x, y, 0);
    Tick();
  }
  std::vector<EventRecord> Answers() {
    std::vector<EventRecord> answers;
    // The widget may hear other records too; only the two answer types are kept, in the order
    // heard.
    for (const EventRecord& r : widget_->heard)
      if (r.type == kYes || r.type == kNo) answers.push_back(r);
    return answers;
  }

  std::set<ObjectId> seen_;
  // Declared before the scope that refers to it, so it is destroyed after that scope has ended.
  ksl_testing::FakeGlyphRasterizer glyphs_;
  port::ScopedGlyphRasterizer glyphScope_{glyphs_};
};

TEST_F(MessageBoxTest, AOneLineBoxIsCentredAndFadesIn) {
  EngineMessageBox* box = Open("你好", &yes_, &no_, 0);
  ASSERT_NE(box, nullptr);
  CanvasObject* canvas = box->GetCanvas();
  EXPECT_EQ(canvas->GetSurfaceWidth(), 200);
  EXPECT_EQ(box->GetWidth(), 200);
  EXPECT_GT(box->GetHeight(), 70);
  EXPECT_EQ(box->GetX(), kViewWidth / 2);
  EXPECT_EQ(box->GetY(), kViewHeight / 2);
  EXPECT_EQ(box->GetCountdownCanvas(), nullptr);  // a countdown of 0 shows no number
  EXPECT_EQ(box->GetTextObject(), nullptr);
  // Colours from the settings: the default green inside, a black frame.
  EXPECT_EQ(canvas->GetPixel(0, 0), 0u);
  EXPECT_EQ(canvas->GetPixel(100, 5), 0x008000u);
  // Both buttons on one row near the bottom, either side of the middle.
  TextButton* ok = box->GetOkButton();
  TextButton* cancel = box->GetCancelButton();
  ASSERT_TRUE(ok && cancel);
  EXPECT_EQ(ok->GetY(), cancel->GetY());
  // The height is cut to an int before halving, so an odd height rounds down: 75 gives 37, and the
  // buttons sit 17 below the centre.
  EXPECT_EQ(ok->GetY(), box->GetY() + static_cast<int>(box->GetHeight()) / 2 - 20);
  EXPECT_EQ(ok->GetX(), box->GetX() - 40 - 10);
  EXPECT_EQ(cancel->GetX(), box->GetX() + 40 + 10);
  EXPECT_GT(ok->GetZ(), box->GetZ());
  EXPECT_EQ(box->GetAlpha(), 0.0);
  Run(1000);
  EXPECT_DOUBLE_EQ(box->GetAlpha(), 1.0);
}

TEST_F(MessageBoxTest, LongTextGrowsTheBoxInStepsOfFifty) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += std::string(60, 'a') + "\n";
  EngineMessageBox* box = Open(text.c_str(), &yes_, nullptr, 0);
  const auto width = static_cast<int>(box->GetWidth());
  EXPECT_GT(width, 200);
  EXPECT_EQ((width - 200) % 50, 0);
  // Growth stops once the box is at least as wide as it is high, or at the cap of 500.
  EXPECT_TRUE(width >= box->GetHeight() || width == 500) << width << " x " << box->GetHeight();
  // One step less would have been narrower than high.
  std::string tall;
  // Forty lines keep the box higher than wide at each step, which drives it to the cap.
  for (int i = 0; i < 40; ++i) tall += std::string(80, 'b') + "\n";
  EXPECT_EQ(Open(tall.c_str(), &yes_, nullptr, 0)->GetWidth(), 500);
}

TEST_F(MessageBoxTest, OkPostsTheCallersRecordOnceThenTheBoxFadesAndGoes) {
  EngineMessageBox* box = Open("?", &yes_, &no_, 0);
  Run(500);  // answered while still fading in
  // The ids are taken now because the pointers can't be used once the box has gone.
  const ObjectId id = box->GetId();
  const ObjectId okId = box->GetOkButton()->GetId();
  Click(box->GetOkButton());
  // Clicks during the fade-out are not answers.
  Click(box->GetCancelButton());
  Click(box->GetOkButton());
  Tick();
  ASSERT_EQ(Answers().size(), 1u);
  EXPECT_EQ(Answers()[0], yes_);
  EXPECT_LT(box->GetAlpha(), 1.0);
  Run(1500);
  // Alive is asked first, so the box is read only while it still exists.
  EXPECT_TRUE(!Alive(id) || box->GetAlpha() == 0.0) << box->GetAlpha();
  EXPECT_FALSE(Alive(id));
  EXPECT_FALSE(Alive(okId));
  EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(MessageBoxTest, TheCountdownShowsEachSecondAndAnswersCancel) {
  EngineMessageBox* box = Open("wait", &yes_, &no_, 2);
  ASSERT_NE(box->GetCountdownCanvas(), nullptr);
  const ObjectId id = box->GetId();
  // Starts with the number and time at opening, so the two vectors stay in step, entry for entry.
  std::vector<int> shown{box->GetCountdown()};
  std::vector<std::uint32_t> times{clock_.TickCount()};
  std::uint32_t answeredAt = 0;
  // At most 50 ticks, five seconds, so a box that never answers fails the test rather than hanging
  // it.
  for (int t = 0; t < 50 && !box->IsAnswered(); ++t) {
    Tick(100);
    // Checked before the number, so the answering tick adds no entry to shown.
    if (box->IsAnswered()) answeredAt = clock_.TickCount();
    else if (box->GetCountdown() != shown.back()) {
      shown.push_back(box->GetCountdown());
      times.push_back(clock_.TickCount());
    }
  }
  Tick();
  EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[2] - times[1], 1000.0, 100.0);
  // The 0 stays up for a full second before the answer, so a countdown of 2 lasts about three
  // seconds. The tolerance is one tick.
  EXPECT_NEAR(answeredAt - times[2], 1000.0, 100.0);
  ASSERT_EQ(Answers().size(), 1u);
  EXPECT_EQ(Answers()[0], no_);
  Run(2000);
  EXPECT_FALSE(Alive(id));
}

TEST_F(MessageBoxTest, CountdownEdges) {
  // Countdowns are capped at 99. This box stays open beside the next two, far from running out in
  // the four seconds below.
  EXPECT_EQ(Open("x", &yes_, &no_, 150)->GetCountdown(), 99);
  // Without a Cancel record running out posts nothing, and the box closes.
  EngineMessageBox* box = Open("x", &yes_, nullptr, 1);
  const ObjectId id = box->GetId();
  // A negative countdown never answers.
  EngineMessageBox* forever = Open("x", nullptr, nullptr, -5);
  EXPECT_EQ(forever->GetCountdownCanvas(), nullptr);
  // A null record means no button for it.
  EXPECT_EQ(forever->GetOkButton(), nullptr);
  EXPECT_EQ(forever->GetCancelButton(), nullptr);
  // A countdown of 1 runs out after about two seconds, which leaves two more for the fade-out.
  Run(4000);
  EXPECT_FALSE(Alive(id));
  EXPECT_TRUE(Alive(forever->GetId()));
  EXPECT_FALSE(forever->IsAnswered());
}

TEST_F(MessageBoxTest, AnAnswerStopsTheCountdown) {
  EngineMessageBox* box = Open("x", &yes_, &no_, 1);
  Tick();
  Click(box->GetOkButton());
  // Longer than the two seconds the countdown would have needed, so a late Cancel would show up as
  // a second answer.
  Run(3000);
  ASSERT_EQ(Answers().size(), 1u);
  EXPECT_EQ(Answers()[0], yes_);
}

TEST_F(MessageBoxTest, DraggingTheBodyMovesEverything) {
  EngineMessageBox* box = Open("drag me", &yes_, nullptr, 5);
  // Lets the fade-in finish; the countdown of 5 is still running during the drag.
  Run(1000);
  const double x = box->GetX(), y = box->GetY();
  TextButton* ok = box->GetOkButton();
  CanvasObject* number = box->GetCountdownCanvas();
  const double okX = ok->GetX(), numberX = number->GetX(), numberY = number->GetY();
  // Five pixels inside the top left corner: on the body, clear of the button near the bottom.
  const int sx = static_cast<int>(box->GetLeft()) + 5, sy = static_cast<int>(box->GetTop()) + 5;
  input_->OnMouseMove(sx, sy, 0);
  input_->OnLButtonDown(sx, sy, 0);
  input_->OnMouseMove(sx + 30, sy + 20, 0);
  input_->OnLButtonUp(sx + 30, sy + 20, 0);
  Tick();
  // The box moves by the mouse's travel, 30 and 20, and does not jump to the pointer.
  EXPECT_EQ(box->GetX(), x + 30);
  EXPECT_EQ(box->GetY(), y + 20);
  EXPECT_EQ(ok->GetX(), okX + 30);
  EXPECT_EQ(number->GetX(), numberX + 30);
  EXPECT_EQ(number->GetY(), numberY + 20);
  EXPECT_TRUE(Answers().empty());
}

}  // namespace
}  // namespace widget_test
