// The image button on a running engine, driven by mouse and key input fed
// to the input module: its frames follow the mouse, it plays its sounds,
// clicks on release (or on press), refuses clicks off its opaque pixels and
// while disabled, sticks when pushed, and sets the hand cursor.
#include "engine/widgets/button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "input_steps.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr EventType kClicked = 0x7001;

// A button that records the sounds it plays instead of playing them.
class SoundProbeButton : public Button {
 public:
  void PlaySound(const char* name, std::int32_t loops, const EventRecord* notify) override {
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(notify, nullptr);
    played.push_back(name);
  }
  std::vector<std::string> played;
};

// One step of a mouse or key sequence and what the button shows after it.
struct Step {
  InputAction input;
  std::int32_t frame;
  int clicks;  // clicks heard so far
  std::vector<std::string> sounds;  // played by this step
};

class ButtonTest : public WidgetTest {
 protected:
  ButtonTest() {
    AddImage("btn", 40, 20, 4);
    // The top-left 5 x 5 corner of every frame is transparent.
    ImageDesc* desc = Image("btn").desc;
    auto* pixels = reinterpret_cast<std::uint32_t*>(desc->pixels);
    for (std::int32_t row = 0; row < 20 * 4; ++row)
      for (std::int32_t col = 0; col < 5; ++col)
        if (row % 20 < 5) pixels[row * 40 + col] = 0;
  }
  // A button centred on (200, 100): x 180 .. 220, y 90 .. 110.
  SoundProbeButton* Make(std::uint32_t style, std::uint32_t spriteFlags = OBJ_PIXEL_HIT) {
    auto* button = Register(new SoundProbeButton);
    const ImageInfo info = Image("btn");
    const EventRecord click = MakeEvent(widget_->GetId(), kClicked, 0, 0);
    button->Create(&info, &click, style, spriteFlags);
    button->SetSound(BTN_SOUND_LEAVE, "Snd_Leave");
    button->SetSound(BTN_SOUND_ENTER, "Snd_Enter");
    button->SetSound(BTN_SOUND_PRESS, "Snd_Press");
    button->SetSound(BTN_SOUND_SPARE, "Snd_Spare");
    ShowAt(button, 200, 100);
    Tick();
    return button;
  }
  int Clicks() { return CountOf(widget_->heard, kClicked); }
  void Run(SoundProbeButton* button, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      button->played.clear();
      steps[i].input(*input_);
      Tick();
      EXPECT_EQ(button->GetFrame(), steps[i].frame);
      EXPECT_EQ(Clicks(), steps[i].clicks);
      EXPECT_EQ(button->played, steps[i].sounds);
    }
  }
};

TEST_F(ButtonTest, CreateSetsUpTheSprite) {
  SoundProbeButton* b = Make(BTN_STYLE_KEYBOARD, OBJ_PIXEL_HIT);
  SpriteObject* sprite = b->GetSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(b->GetType(), OBJTYPE_BUTTON);
  EXPECT_EQ(b->GetContentOrSelf(), sprite);
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
  EXPECT_EQ(sprite->GetLayer(), LAYER_TOPMOST);
  EXPECT_NE(sprite->GetFlags() & OBJ_PIXEL_HIT, 0u);
  EXPECT_NE(sprite->GetFlags() & OBJ_FOCUSABLE, 0u);
  EXPECT_EQ(sprite->IsInputEnabled(), 1);
  EXPECT_EQ(b->GetStyle(), BTN_STYLE_KEYBOARD);
  EXPECT_EQ(b->GetSound(BTN_SOUND_SPARE), "Snd_Spare");
  b->SetFrame(6);
  EXPECT_EQ(b->GetFrame(), 2);  // modulo the four frames
}

TEST_F(ButtonTest, ClickOnRelease) {
  Run(Make(0), {
                   {Move(200, 100), 1, 0, {"Snd_Enter"}},
                   {Down(200, 100), 2, 0, {"Snd_Press"}},
                   {Up(200, 100), 1, 1, {}},
                   {Move(300, 300), 0, 1, {"Snd_Leave"}},
               });
}

TEST_F(ButtonTest, ClickOnPressSendsOnPressAndNotAgainOnRelease) {
  Run(Make(BTN_STYLE_CLICK_ON_PRESS), {
                                          {Move(200, 100), 1, 0, {"Snd_Enter"}},
                                          {Down(200, 100), 2, 1, {"Snd_Press"}},
                                          {Up(200, 100), 1, 1, {}},
                                      });
}

TEST_F(ButtonTest, AReleaseOffTheButtonOrOnATransparentCornerDoesNotClick) {
  Run(Make(0), {
                   {Move(200, 100), 1, 0, {"Snd_Enter"}},
                   {Down(200, 100), 2, 0, {"Snd_Press"}},
                   {Move(300, 300), 2, 0, {}},  // dragged away: still pressed
                   {Up(300, 300), 0, 0, {"Snd_Leave"}},  // no click; the mouse has left
                   {Move(301, 300), 0, 0, {}},
                   {Move(200, 100), 1, 0, {"Snd_Enter"}},
                   {Down(200, 100), 2, 0, {"Snd_Press"}},
                   {Move(182, 92), 2, 0, {}},  // the transparent corner
                   {Up(182, 92), 0, 0, {"Snd_Leave"}},
               });
  // A click record whose release point is the corner is refused too.
  SoundProbeButton* b = Make(0);
  InputState state;
  state.x = 182, state.y = 92;
  b->OnEvent(MakeEvent(b->GetId(), EV_LBUTTON_CLICK, 0, ToParam(&state)));
  state.x = 200, state.y = 100;
  b->OnEvent(MakeEvent(b->GetId(), EV_LBUTTON_CLICK, 0, ToParam(&state)));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, ADisabledButtonKeepsFrameThreeAndRefusesClicks) {
  SoundProbeButton* b = Make(0);
  b->EnableInput(0);
  EXPECT_EQ(b->GetFrame(), 3);
  Run(b, {
             {Move(200, 100), 3, 0, {}},
             {Down(200, 100), 3, 0, {}},
             {Up(200, 100), 3, 0, {}},
         });
  InputState state;
  state.x = 200, state.y = 100;
  b->OnEvent(MakeEvent(b->GetId(), EV_LBUTTON_CLICK, 0, ToParam(&state)));
  b->OnEvent(MakeEvent(b->GetId(), EV_LBUTTON_DOWN, 0, ToParam(&state)));
  EXPECT_EQ(b->GetFrame(), 3);
  EXPECT_EQ(Clicks(), 0);
  // Enabled under the mouse it shows hover (the input module hovers it
  // again at the next move); elsewhere normal.
  b->EnableInput(1);
  EXPECT_EQ(b->GetFrame(), 0);
  Run(b, {{Move(201, 100), 1, 0, {"Snd_Enter"}}, {Down(201, 100), 2, 0, {"Snd_Press"}}, {Up(201, 100), 1, 1, {}}});
  b->EnableInput(0);
  b->EnableInput(1);
  EXPECT_EQ(b->GetFrame(), 1);
}

TEST_F(ButtonTest, AClickRecordOfTypeZeroIsNeverSent) {
  SoundProbeButton* b = Make(0);
  b->SetClickEvent(MakeEvent(widget_->GetId(), 0, 0, 0));
  Run(b, {{Move(200, 100), 1, 0, {"Snd_Enter"}}, {Down(200, 100), 2, 0, {"Snd_Press"}}, {Up(200, 100), 1, 0, {}}});
  b->FireClick();
  EXPECT_THAT(widget_->heard, IsEmpty());
  b->SetClickEvent(MakeEvent(widget_->GetId(), kClicked, 5, 6));
  b->FireClick();  // at once, no tick
  ASSERT_EQ(widget_->heard.size(), 1u);
  EXPECT_EQ(widget_->heard[0], MakeEvent(widget_->GetId(), kClicked, 5, 6));
}

TEST_F(ButtonTest, APushedButtonKeepsItsLookOnEnteringAndLeaving) {
  SoundProbeButton* b = Make(0);
  b->SetPushed(1);
  EXPECT_EQ(b->IsPushed(), 1);
  Run(b, {
             {Move(200, 100), 2, 0, {}},
             {Move(300, 300), 2, 0, {}},
             {Move(200, 100), 2, 0, {}},
             {Down(200, 100), 2, 0, {"Snd_Press"}},  // pressing and clicking still work
             {Up(200, 100), 1, 1, {}},
         });
  b->SetPushed(1);
  b->SetPushed(0);  // the mouse is over it
  EXPECT_EQ(b->GetFrame(), 1);
  input_->OnMouseMove(300, 300, 0);
  b->SetPushed(1);
  b->SetPushed(0);
  EXPECT_EQ(b->GetFrame(), 0);
  EXPECT_EQ(b->IsPushed(), 0);
}

TEST_F(ButtonTest, TheHandCursorGoesToTheSystemOrToTheCursorObject) {
  SoundProbeButton* b = Make(0);
  b->SetHandCursor(1);
  EXPECT_EQ(b->UsesHandCursor(), 1u);
  input_->OnMouseMove(200, 100, 0);
  Tick();
  EXPECT_EQ(input_->GetCursor(), port::IDC_HAND);
  input_->OnMouseMove(300, 300, 0);
  Tick();
  EXPECT_EQ(input_->GetCursor(), port::IDC_ARROW);

  widget_->SetName("object_cursor");
  input_->OnMouseMove(200, 100, 0);
  Tick();
  input_->OnMouseMove(300, 300, 0);
  Tick();
  std::vector<EventType> requests;
  for (EventType t : widget_->Types())
    if (t == EV_CURSOR_HAND || t == EV_CURSOR_ARROW) requests.push_back(t);
  EXPECT_THAT(requests, ElementsAre(EV_CURSOR_HAND, EV_CURSOR_ARROW));
  EXPECT_EQ(input_->GetCursor(), port::IDC_ARROW);
}

TEST_F(ButtonTest, TheKeyboardStyleClicksOnEnterOnly) {
  SoundProbeButton* b = Make(BTN_STYLE_KEYBOARD);
  widget_->SetFocus(b->GetSprite()->GetId());
  Run(b, {
             {Key('A'), 0, 0, {}},
             {Key(13), 1, 1, {}},
             {Key(13), 1, 2, {}},
         });
  b->EnableInput(0);
  Run(b, {{Key(13), 3, 2, {}}});
  // Without the style Enter does nothing.
  SoundProbeButton* plain = Make(0);
  widget_->SetFocus(plain->GetSprite()->GetId());
  Run(plain, {{Key(13), 0, 2, {}}});
}

TEST_F(ButtonTest, TheCaptionCanvasLiesOverTheSpriteAndFollowsIt) {
  SoundProbeButton* b = Make(0);
  CanvasObject* caption = b->GetCaptionCanvas();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(b->GetCaptionCanvas(), caption);
  EXPECT_EQ(caption->GetSurfaceWidth(), 40);
  EXPECT_EQ(caption->GetSurfaceHeight(), 20);
  EXPECT_EQ(caption->GetX(), 200);
  EXPECT_DOUBLE_EQ(caption->GetZ(), b->GetSprite()->GetZ() + 0.01);
  EXPECT_EQ(caption->GetParent(), b->GetSprite());
  EXPECT_EQ(caption->GetLayer(), LAYER_TOPMOST);
  b->MoveBy(10, 0);
  EXPECT_EQ(caption->GetX(), 210);
  b->SetCaption("OK", 0x0000FF, 12);
  TextRendererFont font;
  caption->GetTextState(&font);
  EXPECT_EQ(font.fontHeight, 12);
  EXPECT_EQ(caption->GetPenColor(), 0x0000FFu);
}

}  // namespace
}  // namespace widget_test
