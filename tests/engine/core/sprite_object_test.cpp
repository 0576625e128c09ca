/*
 * Checks how a sprite takes its size, frame delays and current frame from an image. Most tests
 * build a ThreeFrames, pass its Info() to SetImage or CreateSprite and read back what the sprite
 * reports. The sprite keeps a pointer to the fixture's description, so the image is declared
 * before the sprite and outlives it. The last test goes through the module, because the index
 * lookup belongs there.
 */
#include "engine/core/sprite_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "scene_fixture.h"

namespace engine_test {
namespace {

// A 4 x 2 image of three frames with the given delays (none when empty).
struct ThreeFrames {
  // Width 4, height 2, 3 frames, 4 bytes a pixel: 96 bytes, whatever frame count the constructor
  // is given. desc points into this vector and into delays, so a copied fixture would still refer
  // to the source's buffers.
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4 * 2 * 3 * 4, 255);
  std::vector<std::uint32_t> delays;
  ImageDesc desc;
  explicit ThreeFrames(std::vector<std::uint32_t> d = {100, 200, 300}, int frames = 3) : delays(std::move(d)) {
    desc.id = 5;
    desc.width = 4;
    desc.height = 2;
    desc.frameCount = static_cast<std::uint16_t>(frames);
    desc.pixels = pixels.data();
    desc.byteSize = static_cast<std::uint32_t>(pixels.size());
    desc.frameDelays = delays.empty() ? nullptr : delays.data();
  }
  ImageInfo Info() {
    ImageInfo info;
    info.imageId = desc.id;
    info.desc = &desc;
    info.width = desc.width;
    info.height = desc.height;
    info.tint = IMAGE_DEFAULT_COLOR_KEY;
    return info;
  }
};

TEST(SpriteObject, IsASceneObjectWithItsOwnCursor) {
  SpriteObject s;
  EXPECT_EQ(s.GetType(), OBJTYPE_SPRITE);
  ASSERT_NE(s.GetImage(), nullptr);
  EXPECT_EQ(s.GetImage()->GetDesc(), nullptr);
  EXPECT_EQ(s.GetFrameCount(), 0);
  // Selecting a frame returns that frame's delay; with no image there is none to return, hence 0.
  EXPECT_EQ(s.SetFrame(1), 0u);
  s.SetImageUserValue(0x123456);
  EXPECT_EQ(s.GetImage()->GetUserValue(), 0x123456u);
}

TEST(SpriteObject, SetImageResizesOnlyWhenAsked) {
  ThreeFrames image;
  SpriteObject keep;
  keep.SetSize(40, 20);
  keep.SetImage(image.Info(), 0);
  EXPECT_EQ(keep.GetWidth(), 40.0);
  EXPECT_EQ(keep.GetImage()->GetDesc(), &image.desc);

  SpriteObject sized;
  SceneObject follower;
  follower.SetSize(2, 2);
  sized.SetSize(8, 8);
  sized.AddChild(&follower, LINK_SCALE);
  sized.SetImage(image.Info(), 1);
  EXPECT_EQ(sized.GetWidth(), 4.0);
  EXPECT_EQ(sized.GetHeight(), 2.0);
  EXPECT_EQ(follower.GetWidth(), 1.0);  // scaled by 4 / 8
  // Each axis follows its own ratio: 2 * 2 / 8 = 0.5.
  EXPECT_EQ(follower.GetHeight(), 0.5);
}

TEST(SpriteObject, FrameNumbersAreCutTo16Bits) {
  ThreeFrames image;
  SpriteObject s;
  s.SetImage(image.Info(), 1);
  EXPECT_EQ(s.SetFrame(65537), 200u);  // 65537 -> 1
  EXPECT_EQ(s.GetCurrentFrame(), 1);
  EXPECT_EQ(s.GetFrameDelay(65538), 300u);
  // Reading a delay left the cursor on frame 1, so this steps to frame 2.
  EXPECT_EQ(s.NextFrame(), 300u);
  EXPECT_EQ(s.GetTotalDuration(), 600u);
  // Frame 0 covers times 0 to 99 and frame 1 covers 100 to 299, so 150 moves the cursor back from
  // 2 to 1.
  s.FrameAtTime(150, 0);
  EXPECT_EQ(s.GetCurrentFrame(), 1);
}

TEST(SpriteObject, RangeDurationWrapsPastTheLastFrame) {
  ThreeFrames image;
  SpriteObject s;
  s.SetImage(image.Info(), 1);
  struct Case {
    std::int32_t from;
    std::int32_t to;
    std::uint32_t sum;
  };
  // The end frame is not counted: 1 to 3 is 200 + 300, and 2 to 1 wraps as 300 + 100. Equal ends
  // give 0, not a full cycle.
  for (const Case& c : {Case{1, 3, 500}, Case{2, 1, 400}, Case{0, 0, 0}, Case{0, 3, 600}, Case{2, 0, 300}})
    EXPECT_EQ(s.GetRangeDuration(c.from, c.to), c.sum) << c.from << ".." << c.to;

  ThreeFrames still({}, 1);
  SpriteObject one;
  one.SetImage(still.Info(), 1);
  EXPECT_EQ(one.GetRangeDuration(0, 1), 0u);
  SpriteObject none;
  EXPECT_EQ(none.GetRangeDuration(3, 1), 0u);  // no frames to wrap over: no endless walk
}

using SpriteModuleTest = SceneTest;

TEST_F(SpriteModuleTest, CreateSpriteTakesTheImageSizeAndAnnouncesImageChanges) {
  ThreeFrames image;
  SpriteObject* s = module_->CreateSprite(image.Info(), nullptr);
  EXPECT_EQ(s->GetId(), 1u);
  EXPECT_EQ(s->GetWidth(), 4.0);
  EXPECT_EQ(s->GetZ(), -9999.0);
  s->MoveTo(100, 100);
  s->Show();
  // Moving and showing do not enter the sprite in the index; the SetImage below does, even with
  // the same image and no resize.
  EXPECT_EQ(module_->IndexOf(s->GetId()), -1);
  s->SetImage(image.Info(), 0);  // announces itself
  EXPECT_EQ(module_->IndexOf(s->GetId()), 0);
}

}  // namespace
}  // namespace engine_test
