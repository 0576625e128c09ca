// The widget base on a running engine: settings with and without a core,
// images and their run-log line, direct draws, saving an image, resources,
// creating, finding and destroying objects (at once and deferred), and the
// input operations as the input module carries them out (a cursor file
// included).
#include "engine/widgets/widget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/media/pps_format.h"
#include "tests/support/cursor_bytes.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::HasSubstr;

// Counts occurrences of part in text. The search resumes one character after each hit, so
// overlapping matches count too: "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(WidgetTest, SettingsAreTheCoresAndAnUnregisteredWidgetAnswersMinusTwo) {
  EXPECT_EQ(widget_->GetIntSetting(17), 19840388);
  EXPECT_EQ(widget_->GetIntSetting(16), 0);
  EXPECT_EQ(widget_->GetIntSetting(8), 0xFFFFFF);
  // A key the core does not hold reads as -1, which differs from the -2 of a widget without a
  // core; strings give nullptr in both cases.
  EXPECT_EQ(widget_->GetIntSetting(4711), -1);
  widget_->SetIntSetting(4711, 9);
  EXPECT_EQ(core_.GetInt(4711), 9);
  EXPECT_STREQ(widget_->GetStringSetting(22), "ScrollBar_VertBack");
  EXPECT_EQ(widget_->GetStringSetting(4711), nullptr);
  widget_->SetStringSetting(4711, "x");
  EXPECT_STREQ(core_.GetString(4711), "x");

  // Built on the stack and not passed to Register, so it has no core to ask. Even key 17, which
  // the core holds, answers -2.
  ProbeWidget loose;  // never registered
  for (std::int32_t key : {5, 16, 17, 4711}) EXPECT_EQ(loose.GetIntSetting(key), -2) << key;
  EXPECT_EQ(loose.GetStringSetting(22), nullptr);
  // Key 4712 is used because 4711 was set above. The core must still report it as unset
  // afterwards, which shows that the writes were dropped.
  loose.SetIntSetting(4712, 1);
  loose.SetStringSetting(4712, "y");
  EXPECT_EQ(core_.GetInt(4712), -1);
  EXPECT_EQ(core_.GetString(4712), nullptr);
  // The other operations find no module and do nothing.
  EXPECT_EQ(loose.GetObjectModule(), nullptr);
  EXPECT_EQ(loose.CreateObject(), nullptr);
  EXPECT_EQ(loose.StartWaitEffect(10, nullptr), 0u);
}

// The getters must return the very modules the fixture loaded, compared by pointer, and the view
// size the fixture set.
TEST_F(WidgetTest, TheModulesAndTheViewAreTheEnginesOwn) {
  EXPECT_EQ(widget_->GetObjectModule(), objects_);
  EXPECT_EQ(widget_->GetPaintModule(), paint_);
  EXPECT_EQ(widget_->GetResourceModule(), resources_);
  EXPECT_EQ(widget_->GetMusicModule(), music_);
  EXPECT_EQ(widget_->GetInputModule(), input_);
  EXPECT_EQ(widget_->GetViewWidth(), kViewWidth);
  EXPECT_EQ(widget_->GetViewHeight(), kViewHeight);
  port::Rect view;
  EXPECT_EQ(widget_->GetViewRect(&view), &view);
  EXPECT_EQ(view, (port::Rect{0, 0, kViewWidth, kViewHeight}));
  // Only the clock moves here and no tick runs, so GetTime must follow the clock itself and not a
  // value stored at the last update.
  const std::uint32_t before = widget_->GetTime();
  clock_.Advance(250);
  EXPECT_EQ(widget_->GetTime() - before, 250u);
  EXPECT_EQ(widget_->GetMinEffectInterval(), 30u);
}

TEST_F(WidgetTest, AnImageThatIsMissingIsLoggedAtEveryLookUp) {
  AddImage("face", 8, 6);
  ImageInfo info;
  EXPECT_EQ(widget_->GetImageInfo(&info, "face", 0), &info);
  ASSERT_NE(info.desc, nullptr);
  EXPECT_EQ(info.width, 8);
  EXPECT_EQ(info.height, 6);
  EXPECT_EQ(Count(RunLog(), "does not exists"), 0u);

  // info still holds "face" from the look-up above, so the null desc checked next shows that a
  // failed look-up overwrites the old result.
  widget_->GetImageInfo(&info, "nowhere", 0);
  EXPECT_EQ(info.desc, nullptr);
  widget_->GetImageInfo(&info, "nowhere", 0);
  // Two failed look-ups leave two lines: the miss is reported each time and not just once per
  // name.
  EXPECT_EQ(Count(RunLog(), "res \"nowhere\" does not exists!"), 2u);
}

TEST_F(WidgetTest, DrawImageStretchesOverTheViewForSizesBelowOne) {
  AddImage("face", 8, 6);
  const ImageInfo info = Image("face");
  // Width 0 and height -5 are both below one, so they become the view's 640 and 480, while the
  // position (3, 4) stays as given.
  widget_->DrawImage(info, 3, 4, 0, -5, 0.0);
  widget_->DrawImage(info, 3, 4, 20, 10, 90.0);
  widget_->ClearView(0x123456);
  // ElementsAre fixes the number and order of the draws as well as their values, so an extra draw
  // would fail too.
  EXPECT_THAT(paint_->draws, ::testing::ElementsAre(RecordingPaint::Draw{3, 4, kViewWidth, kViewHeight, 0.0},
                                                    RecordingPaint::Draw{3, 4, 20, 10, 90.0}));
  EXPECT_THAT(paint_->clears, ::testing::ElementsAre(0x123456u));
}

TEST_F(WidgetTest, SaveImageAsPpsWritesADecodableFileAndRefusesAMissingImage) {
  AddImage("face", 8, 6, 1, 100, 0xFF102030);
  const std::string path = dir_.path() + "face.pps";
  // A missing image is refused with 0; success is 1.
  EXPECT_EQ(widget_->SaveImageAsPps("nowhere", path.c_str()), 0);
  ASSERT_EQ(widget_->SaveImageAsPps("face", path.c_str()), 1);
  std::string bytes;
  ASSERT_TRUE(port::ReadWholeFile(path, bytes));
  ImageDesc decoded;
  // DecodePps answers 0 on failure, so the fields of decoded are read only after this check.
  ASSERT_NE(DecodePps(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &decoded, nullptr), 0u);
  EXPECT_EQ(decoded.width, 8);
  EXPECT_EQ(decoded.height, 6);
  // The mask drops the top byte, so only the colour 0x102030 is compared and not the alpha. The
  // pixels must be read before ReleasePpsImage is called.
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(decoded.pixels)[0] & 0xFFFFFF, 0x102030u);
  ReleasePpsImage(&decoded);
  // A path where no file can be written is no success.
  EXPECT_EQ(widget_->SaveImageAsPps("face", (dir_.path() + "no/such/folder/x.pps").c_str()), 0);
}

TEST_F(WidgetTest, ReleaseImageDropsThePaintModulesRecord) {
  AddImage("face", 8, 6);
  // The count is compared with its value before the release, so the test does not depend on how
  // many images the module holds otherwise.
  const std::size_t before = paint_->ImageCount();
  widget_->ReleaseImage("face", 1);
  EXPECT_EQ(paint_->ImageCount(), before - 1);
  widget_->ReleaseImage("face", 1);  // nothing left to release
  EXPECT_EQ(paint_->ImageCount(), before - 1);
}

TEST_F(WidgetTest, ResourcesAreRegisteredAndReadByName) {
  const std::string path = dir_.path() + "notes.wav";
  ASSERT_TRUE(port::WriteWholeFile(path, "hello"));
  EXPECT_EQ(widget_->AddResourceFile((dir_.path() + "missing.wav").c_str(), nullptr), 0u);
  EXPECT_NE(widget_->AddResourceFile(path.c_str(), "greeting"), 0u);
  // One record after two calls: the missing file answered 0 and left nothing behind.
  EXPECT_EQ(resources_->RecordCount(), 1u);
  EXPECT_EQ(widget_->GetResourceData("nothing.sound"), nullptr);
  // Registered under the alias with the category of its extension.
  const std::uint8_t* data = widget_->GetResourceData("greeting.sound");
  ASSERT_NE(data, nullptr);
  // The length is given explicitly, so the check does not rely on a terminating zero after the
  // data.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 5), "hello");
}

TEST_F(WidgetTest, ObjectsAreCreatedWithTheWidgetAsCreatorAndFound) {
  SceneObject* plain = widget_->CreateObject();
  AddImage("face", 8, 6);
  const ImageInfo info = Image("face");
  SpriteObject* sprite = widget_->CreateSprite(&info);
  CanvasObject* canvas = widget_->CreateCanvas(30, 20, 0xFF00FF);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(canvas, nullptr);
  // The sprite takes its size from the image, 8 x 6, whereas the canvas gets the size passed to
  // it.
  EXPECT_EQ(sprite->GetWidth(), 8);
  EXPECT_EQ(sprite->GetHeight(), 6);
  EXPECT_EQ(canvas->GetSurfaceWidth(), 30);
  EXPECT_EQ(canvas->GetSurfaceHeight(), 20);
  sprite->SetName("the sprite");
  // The name was set after creation, so the look-up must go by the object's current name. Unknown
  // names and ids give nullptr.
  EXPECT_EQ(widget_->FindObjectByName("the sprite"), sprite);
  EXPECT_EQ(widget_->FindObjectByName("nobody"), nullptr);
  EXPECT_EQ(widget_->FindObjectById(canvas->GetId()), canvas);
  EXPECT_EQ(widget_->FindObjectById(9999), nullptr);
  // Without an image no sprite is created and the caller gets nullptr.
  EXPECT_EQ(widget_->CreateSprite(nullptr), nullptr);
}

TEST_F(WidgetTest, DestroyObjectAtOnceOrDeferredToTheNextEffectRun) {
  // A null object is accepted in both modes and does nothing.
  widget_->DestroyObject(nullptr, 0);
  widget_->DestroyObject(nullptr, 1);

  SceneObject* now = Place(100, 100, 10, 10);
  // The id is saved first, because the pointer must not be used once the object has been
  // destroyed.
  const ObjectId nowId = now->GetId();
  widget_->DestroyObject(now, 0);
  // With 0 as the second argument the object is gone when the call returns, without a tick.
  EXPECT_EQ(objects_->FindById(nowId), nullptr);

  SceneObject* later = Place(200, 100, 10, 10);
  const ObjectId laterId = later->GetId();
  // Destroyed from inside its own handler: it leaves the view at once and
  // the engine at the next tick.
  widget_->onEvent = [&](const EventRecord& r) {
    // Reacts to 0x7001 only, so other events the probe hears do not ask for the destruction again.
    if (r.type == 0x7001) widget_->DestroyObject(later, 1);
  };
  widget_->SendEvent(MakeEvent(widget_->GetId(), 0x7001, 0, 0));
  // Between the request and the ticks the object is hidden but can still be found by id, so code
  // already holding the pointer can finish with it.
  EXPECT_EQ(objects_->FindById(laterId), later);
  EXPECT_EQ(later->IsShown(), 0u);
  Tick();  // the destroy effect runs and asks for the removal
  // After the first tick the effect is no longer active; the object is checked as gone only after
  // the second, so a single tick must not be relied on.
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
  Tick();
  EXPECT_EQ(objects_->FindById(laterId), nullptr);
}

TEST_F(WidgetTest, InputOperationsReachTheInputModule) {
  SceneObject* a = Place(100, 100, 40, 40);
  a->SetFocusable(1);
  a->SetInputEnabled(1);
  EXPECT_EQ(widget_->SetFocus(a->GetId()), 0u);
  InputState state;
  EXPECT_EQ(widget_->GetInputState(&state), &state);
  EXPECT_EQ(state.focused, a->GetId());

  EXPECT_EQ(widget_->SetKeyListener(widget_->GetId()), 0u);
  // ReplaceKeyListener returns the listener it displaced, here the probe's own id, so a caller can
  // put it back later.
  EXPECT_EQ(widget_->ReplaceKeyListener(a->GetId()), widget_->GetId());
  EXPECT_EQ(input_->GetKeyListener(), a->GetId());
  widget_->SetKeyListener(widget_->GetId());

  // The key listener hears a typed key besides the focused object.
  widget_->SubscribeKeyListener(EV_KEY_DOWN, MakeEvent(widget_->GetId(), 0x7002, 0, 0));
  // The focus is on a, not on the probe, so 0x7002 can reach the probe only through its key
  // listener subscription.
  input_->OnKeyDown(13, 1, 0);
  Tick();
  // Types also empties heard. Without that, the 0x7002 of this key press would still be there and
  // fail the check after unsubscribing.
  EXPECT_THAT(widget_->Types(), ::testing::Contains(0x7002u));
  widget_->UnsubscribeKeyListener(EV_KEY_DOWN);
  input_->OnKeyDown(13, 1, 0);
  Tick();
  EXPECT_THAT(widget_->Types(), ::testing::Not(::testing::Contains(0x7002u)));

  widget_->SetModalObject(a->GetId());
  EXPECT_EQ(input_->GetModalObject(), a->GetId());
  // Id 0 clears the modal object, so it does not affect the rest of the test.
  widget_->SetModalObject(0);
  // 32649 is the Windows IDC_HAND value. The failed loads below must leave it in place.
  widget_->SetCursor(32649);
  EXPECT_EQ(input_->GetCursor(), 32649u);
  // A file that is no cursor leaves the cursor and says so in the run log.
  port::WriteWholeFile(dir_.path() + "broken.cur", "not a cursor");
  EXPECT_EQ(widget_->SetCursorFile((dir_.path() + "missing.cur").c_str()), 0);
  EXPECT_EQ(widget_->SetCursorFile((dir_.path() + "broken.cur").c_str()), 0);
  EXPECT_EQ(input_->GetCursor(), 32649u);
  EXPECT_THAT(RunLog(), HasSubstr("broken.cur\" cannot be loaded: not a cursor file"));
  // A cursor file's cursor becomes the engine's and the desktop's.
  port::WriteWholeFile(dir_.path() + "pen.cur", testing_support::OnePixelCursor(0xFFFF0000));
  EXPECT_EQ(widget_->SetCursorFile((dir_.path() + "pen.cur").c_str()), 1);
  // Loading the same file again must give an equal handle, which is how the cursor is recognised
  // here.
  EXPECT_EQ(input_->GetCursor(), port::LoadCursorFromFile(dir_.path() + "pen.cur"));
  EXPECT_EQ(desktop_.CursorShape(), input_->GetCursor());
  port::CursorImage image;
  ASSERT_TRUE(port::GetFileCursorImage(input_->GetCursor(), image));
  // The handle leads back to the file's picture: one pixel with the colour that was written into
  // it.
  EXPECT_EQ(image.pixels, std::vector<std::uint32_t>{0xFFFF0000});
  widget_->ShowSystemCursor(0);
  EXPECT_EQ(input_->IsCursorShown(), 0u);
  widget_->ShowSystemCursor(1);
}

}  // namespace
}  // namespace widget_test
