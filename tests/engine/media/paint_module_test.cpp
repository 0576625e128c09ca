/*
 * Checks how the paint module stores decoded images and hands them out, using a back end that
 * records the frames it is asked to render. Small images are encoded, registered as .pps resources
 * and requested under the .imge type; the first request decodes one and gives it the next id, and
 * later requests find the same record. Those ids tell holders and animation cursors when a
 * released image has gone stale. Further tests cover the update rate, module messages and the
 * freeing of records.
 */
#include "engine/media/paint_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/media/pps_encoder.h"
#include "paint_fixture.h"
#include "pps_images.h"

namespace media_test {
namespace {

// A 2 x 1 32-bit ".pps" of `frames` frames, frame f's pixels all f + 1.
ByteVector PpsFile(std::uint16_t frames = 1) {
  // A frame is 2 x 1 pixels of 4 bytes, so 8 bytes are appended for each: two frames give eight
  // bytes of 1 and then eight of 2. Delays are set just for animations, which lets tests cover
  // records with and without that block.
  SourceImage image;
  image.width = 2;
  image.height = 1;
  image.frames = frames;
  if (frames > 1) {
    image.flags = IMAGE_OWNS_DELAYS;
    image.delays.assign(frames, 50);
  }
  for (int f = 0; f < frames; ++f) image.pixels.insert(image.pixels.end(), 8, static_cast<std::uint8_t>(f + 1));
  return EncodePps(image.desc(), nullptr, PPS_METHOD_BEST);
}

// A descriptor with heap blocks of its own, as a decoder makes them.
ImageDesc HeapDesc(std::uint8_t fill) {
  // The pixel block comes from malloc, and the tests do not free it: whoever receives the
  // descriptor takes it over. byteSize is 1 x 1 pixel of 4 bytes.
  ImageDesc d;
  d.width = 1;
  d.height = 1;
  d.frameCount = 1;
  d.byteSize = 4;
  d.pixels = static_cast<std::uint8_t*>(std::malloc(4));
  std::memset(d.pixels, fill, 4);
  return d;
}

bool AllZero(const ImageInfo& info) {
  static const ImageInfo zero;
  // Compares the whole object, padding included, so resetting the fields one by one might not be
  // enough to pass.
  return std::memcmp(&info, &zero, sizeof(ImageInfo)) == 0;
}

TEST_F(PaintModuleTest, IdentityAndDefaults) {
  EXPECT_EQ(paint_->GetId(), MODULE_ID_PAINT);
  EXPECT_STREQ(paint_->GetName(), "PaintModule");
  EXPECT_EQ(paint_->GetQueueLimit(), 999999u);
  EXPECT_EQ(paint_->GetUpdateInterval(), EngineModule::kDefaultInterval);
  EXPECT_EQ(paint_->GetScreenDepth(), 32);
  EXPECT_EQ(paint_->GetViewWidth(), 0);
  EXPECT_EQ(paint_->GetViewHeight(), 0);
  // The counter holds the id given last. Starting at 1 makes 2 the first image id and keeps 0 and
  // 1 apart from images.
  EXPECT_EQ(paint_->GetImageCounter(), 1u);
  EXPECT_EQ(paint_->GetFps(), 0.0);
  paint_->Resize(640, 480);
  EXPECT_EQ(paint_->GetViewWidth(), 640);
  EXPECT_EQ(paint_->GetViewHeight(), 480);
}

TEST(PaintModuleInit, FailsWithoutAResourceModule) {
  GameCore core;
  EXPECT_EQ(core.LoadModule(new RecordingPaintModule, true, true), KESTRION_RETURN_MODULE_INITIAL_FAILD);
}

TEST_F(PaintModuleTest, TheFirstImageGetsId2AndLaterRequestsFindTheSameRecord) {
  AddFile("btnThrow.pps", PpsFile());
  Tick(25);
  ImageDesc* record = paint_->GetImage("btnThrow.imge");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->id, 2u);
  EXPECT_EQ(paint_->GetImageCounter(), 2u);
  EXPECT_EQ(record->framesPerRow, 1u);
  EXPECT_EQ(record->loadTime, paint_->GetLastTick());
  EXPECT_EQ(record->width, 2);
  Tick(25);
  EXPECT_EQ(paint_->GetImage("btnThrow.imge"), record);
  EXPECT_EQ(paint_->GetImageCounter(), 2u);
  EXPECT_EQ(paint_->ImageCount(), 1u);
  EXPECT_EQ(paint_->GetImage("missing.imge"), nullptr);
  EXPECT_EQ(paint_->GetImage(nullptr), nullptr);
}

TEST_F(PaintModuleTest, ImageInfoNamesTheFrameModuloTheCountWithTheImagesKey) {
  AddFile("btnThrow.pps", PpsFile(4));
  struct Case {
    std::int32_t asked;
    std::int32_t frame;
  } cases[] = {{0, 0}, {5, 1}, {3, 3}, {-1, 3}, {-8, 0}};
  for (const Case& c : cases) {
    ImageInfo info;
    EXPECT_EQ(paint_->GetImageInfo(&info, "btnThrow", c.asked), &info);
    ASSERT_NE(info.desc, nullptr);
    EXPECT_EQ(info.imageId, info.desc->id);
    EXPECT_EQ(info.frame, c.frame) << c.asked;
    EXPECT_EQ(info.x, 0);
    EXPECT_EQ(info.y, 0);
    EXPECT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.tint, 0xFF00FFu);
    EXPECT_EQ(info.key, KeyOfName("btnThrow.imge"));
  }
}

TEST_F(PaintModuleTest, ImageInfoOfAMissingImageIsZerosAndEveryCallTriesAgain) {
  ImageInfo info;
  // A leftover value, so that the check below proves the record was cleared and not merely left
  // alone.
  info.imageId = 9;
  paint_->GetImageInfo(&info, "later", 2);
  EXPECT_TRUE(AllZero(info));
  // No memory of the failure: once the resource exists the next call has it.
  AddFile("later.pps", PpsFile());
  paint_->GetImageInfo(&info, "later", 0);
  EXPECT_NE(info.desc, nullptr);

  // A name that does not fit the store's name buffer is never looked up.
  const std::string longName(PaintModule::kMaxImageName + 1, 'a');
  const ByteVector file = PpsFile();
  ResourceBlock block(new std::uint8_t[file.size()]);
  std::memcpy(block.get(), file.data(), file.size());
  resources_->AddMemory(longName + ".pps", std::move(block), static_cast<std::uint32_t>(file.size()));
  // Shows that the resource is there under its key, so the zeros that follow come from the length
  // of the name and not from a missing image.
  ASSERT_TRUE(resources_->Exists(KeyOfName(longName + ".imge")));
  paint_->GetImageInfo(&info, longName.c_str(), 0);
  EXPECT_TRUE(AllZero(info));
  paint_->GetImageInfo(&info, nullptr, 0);
  EXPECT_TRUE(AllZero(info));
}

TEST_F(PaintModuleTest, ReleaseFreesTheRecordAndTheNextRequestDecodesAgainWithANewId) {
  AddFile("btnThrow.pps", PpsFile());
  ImageInfo held;
  paint_->GetImageInfo(&held, "btnThrow", 0);
  ASSERT_NE(held.desc, nullptr);
  EXPECT_EQ(held.imageId, 2u);

  paint_->ReleaseImage("btnThrow");
  EXPECT_EQ(paint_->ImageCount(), 0u);
  // The holder's pointer stays readable; its id no longer matches.
  EXPECT_EQ(held.desc->pixels, nullptr);
  // A holder finds out that its image is gone by comparing the id it kept with the one in the
  // descriptor, so a release has to change the latter.
  EXPECT_NE(held.desc->id, held.imageId);

  ImageDesc* again = paint_->GetImage("btnThrow.imge");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->id, 3u);
  EXPECT_EQ(again->pixels[0], 1);

  paint_->ReleaseImage("neverLoaded");
  paint_->ReleaseImage(nullptr);
  EXPECT_EQ(paint_->ImageCount(), 1u);
}

TEST_F(PaintModuleTest, AMemoryResourceGivesItsBytesToTheFirstDecodeOnly) {
  const ByteVector file = PpsFile();
  ResourceBlock block(new std::uint8_t[file.size()]);
  std::memcpy(block.get(), file.data(), file.size());
  resources_->AddMemory("fromMemory.pps", std::move(block), static_cast<std::uint32_t>(file.size()));
  ASSERT_NE(paint_->GetImage("fromMemory.imge"), nullptr);
  paint_->ReleaseImage("fromMemory");
  // The release dropped the decoded image and the first decode had used up the resource's bytes,
  // so nothing is left to decode. A loose file can be read again instead.
  EXPECT_EQ(paint_->GetImage("fromMemory.imge"), nullptr);
}

TEST_F(PaintModuleTest, ADuplicateAddKeepsTheRegisteredRecordAndFreesTheNewcomer) {
  const ResourceKey key = KeyOfName("made.imge");
  ImageDesc first = HeapDesc(1);
  paint_->AddImage(key, &first);
  ImageDesc* record = paint_->GetImage("made.imge");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->id, 2u);

  ImageDesc second = HeapDesc(2);  // its pixels would leak if kept nowhere
  paint_->AddImage(key, &second);
  // The rejected newcomer still used up id 3, which is why the image loaded further down gets 4.
  EXPECT_EQ(paint_->GetImageCounter(), 3u);
  EXPECT_EQ(paint_->GetImage("made.imge"), record);
  EXPECT_EQ(record->id, 2u);
  EXPECT_EQ(record->pixels[0], 1);
  EXPECT_EQ(paint_->ImageCount(), 1u);

  // Loading an image that is already there goes the same way.
  AddFile("loaded.pps", PpsFile());
  ImageDesc* loaded = paint_->GetImage("loaded.imge");
  paint_->PreloadImage("loaded.imge");
  EXPECT_EQ(paint_->GetImage("loaded.imge"), loaded);
  EXPECT_EQ(loaded->id, 4u);
}

TEST_F(PaintModuleTest, CopyImageRegistersADeepCopyUnderTheNewName) {
  AddFile("source.pps", PpsFile(2));
  ImageInfo info;
  paint_->GetImageInfo(&info, "source", 1);
  // The info names frame 1, yet the copy takes the whole image with both frames and their delays.
  paint_->CopyImage(&info, "copy");
  ImageDesc* copy = paint_->GetImage("copy.imge");
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, info.desc);
  EXPECT_NE(copy->pixels, info.desc->pixels);
  EXPECT_EQ(copy->id, 3u);
  EXPECT_EQ(copy->frameCount, 2);
  EXPECT_EQ(ByteVector(copy->pixels, copy->pixels + copy->byteSize),
            ByteVector(info.desc->pixels, info.desc->pixels + info.desc->byteSize));
  ASSERT_NE(copy->frameDelays, nullptr);
  EXPECT_NE(copy->frameDelays, info.desc->frameDelays);
  paint_->ReleaseImage("source");
  // The copy's pixels outlive the release of the source because they lie in a block of their own.
  EXPECT_EQ(copy->pixels[0], 1);

  // An info that names no image copies nothing.
  ImageInfo empty;
  paint_->CopyImage(&empty, "nothing");
  paint_->CopyImage(nullptr, "nothing");
  EXPECT_EQ(paint_->GetImage("nothing.imge"), nullptr);
}

TEST_F(PaintModuleTest, AStaleCursorIsRefreshedAtMostOncePerSecond) {
  AddFile("anim.pps", PpsFile(2));
  // Moves the tick time well past a second. A new cursor has refresh time 0, and the
  // once-per-second limit would otherwise hold back its first refresh.
  Tick(2000);
  ImageInfo header;
  paint_->GetImageInfo(&header, "anim", 0);
  ImageFrameCursor cursor;
  cursor.SetHeader(header);
  EXPECT_EQ(cursor.IsHeaderCurrent(), 1);

  paint_->ReleaseImage("anim");
  EXPECT_EQ(cursor.IsHeaderCurrent(), 0);
  // Loaded again by the refresh: drawn this frame.
  EXPECT_EQ(paint_->UpdateAnimatedImage(&cursor), 1);
  ImageDesc* reloaded = paint_->GetImage("anim.imge");
  EXPECT_EQ(cursor.GetDesc(), reloaded);
  EXPECT_EQ(cursor.GetRefreshTime(), paint_->GetLastTick());
  EXPECT_EQ(cursor.IsHeaderCurrent(), 0);  // the header keeps its old id

  // Within the second nothing happens, even for a released image.
  paint_->ReleaseImage("anim");
  Tick(500);
  EXPECT_EQ(paint_->UpdateAnimatedImage(&cursor), 0);
  EXPECT_EQ(paint_->ImageCount(), 0u);

  // Registered meanwhile by someone else: the cursor takes that record and
  // skips this frame.
  ImageDesc* current = paint_->GetImage("anim.imge");
  // 500 + 600 = 1100 ms since the last refresh, so the cursor may look again.
  Tick(600);
  EXPECT_EQ(paint_->UpdateAnimatedImage(&cursor), 0);
  EXPECT_EQ(cursor.GetDesc(), current);

  // An image that can no longer be had.
  paint_->ReleaseImage("anim");
  // Takes away the resource as well, so that the refresh cannot load the image again.
  resources_->Release(KeyOfName("anim.imge"));
  Tick(1100);
  EXPECT_EQ(paint_->UpdateAnimatedImage(&cursor), 0);
  EXPECT_EQ(paint_->UpdateAnimatedImage(nullptr), 0);
}

TEST_F(PaintModuleTest, CursorsOfCanvasSurfacesAndCutOutFramesAreNeverRefreshed) {
  AddFile("anim.pps", PpsFile());
  Tick(2000);
  // Image ids start at 2, so 0 and 1 mark headers that no stored image stands behind. The key
  // names an image that could be loaded, which leaves the id as the reason for doing nothing.
  for (std::uint32_t id : {0u, 1u}) {
    ImageInfo header;
    header.imageId = id;
    header.key = KeyOfName("anim.imge");
    ImageFrameCursor cursor;
    cursor.SetHeader(header);
    EXPECT_EQ(paint_->UpdateAnimatedImage(&cursor), 0);
    EXPECT_EQ(cursor.GetDesc(), nullptr);
    EXPECT_EQ(cursor.GetRefreshTime(), 0u);
  }
  EXPECT_EQ(paint_->ImageCount(), 0u);
}

TEST_F(PaintModuleTest, UpdateRateIsTheMeanOfTheFirst99ThenAMovingAverage) {
  // Ticks of 20 ms count as 1000 / 20 = 50 updates per second.
  for (int i = 0; i < 10; ++i) Tick(20);
  EXPECT_DOUBLE_EQ(paint_->GetFps(), 50.0);
  for (int i = 10; i < 99; ++i) Tick(20);
  EXPECT_DOUBLE_EQ(paint_->GetFps(), 50.0);
  // The 100th update first takes a hundredth off the sum.
  Tick(20);
  // The sum is 4950 after 99 updates. Taking off 49.5 and adding 50 gives 4950.5, and a hundredth
  // of that is 49.505.
  EXPECT_DOUBLE_EQ(paint_->GetFps(), (99 * 50.0 - 99 * 50.0 / 100.0 + 50.0) / 100.0);
}

TEST_F(PaintModuleTest, AnUpdateWithNoTimePassedCountsAs999_99) {
  Tick(20);
  paint_->Update();  // the same tick time again
  // The first update counted 50 and this one 999.99 in place of a division by zero, so the mean is
  // 524.995.
  EXPECT_DOUBLE_EQ(paint_->GetFps(), (50.0 + 999.99) / 2);
}

TEST_F(PaintModuleTest, MessagesRenderAFrameOrFreeAnImageAndAnswerZero) {
  // The descriptor itself is allocated as well, because it goes to the module with the message and
  // the test does not delete it.
  auto* desc = new ImageDesc(HeapDesc(3));
  EXPECT_FALSE(core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_FREE_IMAGE, ToParam(desc), 0));

  // Not a real display list. The recording back end keeps the pointer without reading through it.
  auto* list = reinterpret_cast<DisplayList*>(std::uintptr_t{0x1000});
  EXPECT_FALSE(core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER, ToParam(list), 0));
  ASSERT_EQ(paint_->rendered.size(), 1u);
  EXPECT_EQ(paint_->rendered[0], list);

  // Posted messages are handled at the module's next update.
  core_.PostModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_RENDER, ToParam(list), 0);
  EXPECT_EQ(paint_->rendered.size(), 1u);
  Tick(20);
  EXPECT_EQ(paint_->rendered.size(), 2u);
  EXPECT_FALSE(core_.SendModuleMessage(MODULE_ID_PAINT, MODMSG_PAINT_PRESENT, 0, 0));
}

TEST_F(PaintModuleTest, UnloadingFreesEveryRecord) {
  // One image with frame delays and one without, so both kinds of record are freed.
  AddFile("a.pps", PpsFile(2));
  AddFile("b.pps", PpsFile());
  ASSERT_NE(paint_->GetImage("a.imge"), nullptr);
  ASSERT_NE(paint_->GetImage("b.imge"), nullptr);
  EXPECT_EQ(core_.UnloadModule(MODULE_ID_PAINT), KESTRION_RETURN_OK);
  // The sanitizer build reports any block left behind.
}

TEST(PaintModuleLifetime, AModuleNeverShutDownFreesItsRecordsWhenDeleted) {
  GameCore core;
  core.LoadModule(new ResourceModule, true, true);
  RecordingPaintModule paint;
  // The module is never loaded into the core, so the test hands it the core itself; Init() needs
  // that to find the resource module. The core is declared first and outlives the module, whose
  // destructor has to free the record.
  paint.AddRef(&core);
  ASSERT_TRUE(paint.Init());
  ImageDesc desc = HeapDesc(4);
  paint.AddImage(KeyOfName("kept.imge"), &desc);
  EXPECT_EQ(paint.ImageCount(), 1u);
}

}  // namespace
}  // namespace media_test
