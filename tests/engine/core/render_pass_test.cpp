// The render pass: which dirty rectangles and which objects reach the paint
// module, in which coordinates and order, and who frees the list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/display_list.h"
#include "engine/core/memory_pool.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "scene_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// One display list as the paint module received it.
struct Frame {
  std::int32_t centreX = 0;
  std::int32_t centreY = 0;
  MemoryPool* pool = nullptr;
  std::vector<port::Rect> rects;
  std::vector<DisplayRecord> records;  // copies; their next pointers are stale
  bool hasChanged = false;             // the list named the areas the changes left
  std::vector<port::Rect> changed;
};

class WindowState : public HostWindowState {
 public:
  bool IsMinimised() const override { return minimised; }
  bool minimised = false;
};

void ExpectTransform(const ObjectTransform& got, const ObjectTransform& want) {
  EXPECT_EQ(got.x, want.x);
  EXPECT_EQ(got.y, want.y);
  EXPECT_EQ(got.z, want.z);
  EXPECT_EQ(got.angle, want.angle);
  EXPECT_EQ(got.alpha, want.alpha);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_EQ(got.flags, want.flags);
  EXPECT_EQ(got.layer, want.layer);
  EXPECT_EQ(got.shown, want.shown);
  EXPECT_EQ(got.clipLeft, want.clipLeft);
  EXPECT_EQ(got.clipTop, want.clipTop);
  EXPECT_EQ(got.clipRight, want.clipRight);
  EXPECT_EQ(got.clipBottom, want.clipBottom);
}

// A scene with a stand-in paint module that copies every list it receives
// and frees it as the real one must.
class RenderPassTest : public SceneTest {
 protected:
  RenderPassTest() {
    paint_ = new TestModule(MODULE_ID_PAINT, "PaintModule");
    paint_->answer = 0;  // the paint module answers 0 to everything
    paint_->onMessage = [this](const Seen& seen) {
      if (seen.message != MODMSG_PAINT_RENDER) return;
      auto* list = FromParam<DisplayList>(seen.p1);
      Frame frame{list->centreX, list->centreY, list->pool, {list->rects, list->rects + list->rectCount}, {}, false, {}};
      if (list->changed) {
        frame.hasChanged = true;
        frame.changed.assign(list->changed, list->changed + list->changedCount);
      }
      for (const DisplayRecord* r = list->first; r; r = r->next) frame.records.push_back(*r);
      frames_.push_back(frame);
      FreeDisplayList(list);
    };
    EXPECT_EQ(core_.LoadModule(paint_, true, false), KESTRION_RETURN_OK);
    module_->SetHostWindow(&window_);
    module_->ClearDirtyRects();
  }
  ~RenderPassTest() override { module_->SetHostWindow(nullptr); }

  SpriteObject* Sprite(double x, double y, double w, double h) { return Place<SpriteObject>(x, y, w, h); }

  static std::vector<ImageFrameCursor*> Images(const Frame& frame) {
    std::vector<ImageFrameCursor*> images;
    for (const DisplayRecord& r : frame.records) images.push_back(r.image);
    return images;
  }

  WindowState window_;
  TestModule* paint_ = nullptr;  // owned by the core
  std::vector<Frame> frames_;
};

TEST_F(RenderPassTest, AListGoesOnlyWhenSomethingIsDirty) {
  Tick();
  EXPECT_THAT(frames_, IsEmpty());
  SpriteObject* card = Sprite(100, 100, 10, 10);
  Tick();
  ASSERT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(frames_[0].rects, ElementsAre(port::Rect{95, 95, 105, 105}));
  EXPECT_THAT(Images(frames_[0]), ElementsAre(card->GetImage()));
  EXPECT_THAT(module_->GetDirtyRects(), IsEmpty());
  Tick();  // the pass emptied the dirty list
  EXPECT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(paint_->seen, ElementsAre(Seen{MODMSG_PAINT_RENDER, paint_->seen[0].p1, 0}));
}

TEST_F(RenderPassTest, TheListIsInViewCoordinatesAndCopiesTheTransform) {
  module_->SetViewCentre(1000, 600);
  module_->SetViewSize(800, 600);  // scene (600, 300) is the window's top-left pixel
  SpriteObject* card = Sprite(700, 400, 20, 10);
  card->SetZ(5.5);
  card->SetAlpha(0.25);
  card->SetLayer(3);
  card->SetClipRect(650, 350, 705, 420);
  card->NotifyChanged();
  Sprite(1300, 800, 20, 10);               // in view, away from the dirty area
  Place(700, 400, 20, 10);                 // meets it, but has no image
  module_->ClearDirtyRects();
  module_->AddDirtyRect({680, 390, 720, 410});
  module_->AddDirtyRect({590, 500, 610, 520});  // not the first: kept unclipped
  module_->RenderPass();

  ASSERT_THAT(frames_, SizeIs(1));
  const Frame& frame = frames_[0];
  EXPECT_EQ(frame.centreX, 1000);
  EXPECT_EQ(frame.centreY, 600);
  EXPECT_EQ(frame.pool, module_->GetDisplayPool());
  EXPECT_THAT(frame.rects, ElementsAre(port::Rect{80, 90, 120, 110}, port::Rect{-10, 200, 10, 220}));
  ASSERT_THAT(frame.records, SizeIs(1));
  EXPECT_EQ(frame.records[0].image, card->GetImage());
  ObjectTransform want;
  card->GetTransform(&want);
  want.x = 100;  // the clip rectangle stays in scene coordinates
  want.y = 100;
  ExpectTransform(frame.records[0].transform, want);
}

// Besides the merged dirty rectangles the list names each area a change
// left, cut to the view, in view coordinates; none with the full-view flag,
// nor after more changes than the module keeps between two passes.
TEST_F(RenderPassTest, TheListNamesTheAreasTheChangesLeft) {
  module_->SetViewCentre(1000, 600);
  module_->SetViewSize(800, 600);  // scene (600, 300) is the window's top-left pixel
  module_->ClearDirtyRects();
  module_->AddDirtyRect({700, 400, 720, 410});
  module_->AddDirtyRect({750, 400, 790, 410});  // same rows: merged into the first
  module_->AddDirtyRect({590, 500, 610, 520});  // past the view's left edge
  module_->AddDirtyRect({100, 100, 110, 110});  // outside the view: nothing
  module_->RenderPass();
  ASSERT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(frames_[0].rects, ElementsAre(port::Rect{100, 100, 190, 110}, port::Rect{-10, 200, 10, 220}));
  EXPECT_TRUE(frames_[0].hasChanged);
  EXPECT_THAT(frames_[0].changed, ElementsAre(port::Rect{100, 100, 120, 110}, port::Rect{150, 100, 190, 110},
                                              port::Rect{0, 200, 10, 220}));

  module_->SetFullViewDirty(1);
  module_->AddDirtyRect({700, 400, 720, 410});
  module_->RenderPass();
  module_->SetFullViewDirty(0);
  for (int i = 0; i < 5000; ++i) module_->AddDirtyRect({700 + i % 100, 400, 701 + i % 100, 401});
  module_->RenderPass();
  module_->AddDirtyRect({700, 400, 720, 410});  // kept again after a pass
  module_->RenderPass();
  ASSERT_THAT(frames_, SizeIs(4));
  EXPECT_FALSE(frames_[1].hasChanged);
  EXPECT_FALSE(frames_[2].hasChanged);
  EXPECT_TRUE(frames_[3].hasChanged);
  EXPECT_THAT(frames_[3].changed, ElementsAre(port::Rect{100, 100, 120, 110}));
}

TEST_F(RenderPassTest, RecordsFollowTheDrawOrderAndGoBackToThePool) {
  SpriteObject* top = Sprite(200, 200, 50, 50);
  SpriteObject* middle = Sprite(210, 210, 50, 50);
  SpriteObject* bottom = Sprite(220, 220, 50, 50);
  Place(200, 200, 50, 50);  // no image: never listed
  top->SetLayer(2);
  top->SetZ(-500);
  middle->SetLayer(1);
  middle->SetZ(900);
  bottom->SetLayer(1);
  bottom->SetZ(100);
  for (SceneObject* o : {top, middle, bottom}) o->NotifyChanged();
  MemoryPool* pool = module_->GetDisplayPool();
  std::uint32_t freeWhileDrawing = 0;
  paint_->onMessage = [&, capture = paint_->onMessage](const Seen& seen) {
    freeWhileDrawing = pool->FreeBytes();
    capture(seen);
  };
  Tick();
  ASSERT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(Images(frames_[0]), ElementsAre(bottom->GetImage(), middle->GetImage(), top->GetImage()));
  EXPECT_EQ(freeWhileDrawing, pool->TotalBytes() - 3 * sizeof(DisplayRecord));
  EXPECT_EQ(pool->FreeBytes(), pool->TotalBytes());
}

TEST_F(RenderPassTest, AnObjectMeetingTwoRectanglesIsListedOnce) {
  SpriteObject* card = Sprite(300, 300, 100, 100);
  module_->ClearDirtyRects();
  module_->AddDirtyRect({240, 240, 260, 260});
  module_->AddDirtyRect({340, 340, 360, 360});
  Tick();
  ASSERT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(frames_[0].rects, SizeIs(2));
  EXPECT_THAT(Images(frames_[0]), ElementsAre(card->GetImage()));
}

TEST_F(RenderPassTest, ObjectsAreListedWhenTheirAreaMeetsADirtyRectangle) {
  // 100 x 100 centred on (500, 500). Unturned it covers 450..549 on both
  // axes; at 45 degrees its bounds are 430..570 and the tested area is a
  // diamond reaching 99 pixels from the centre along the axes.
  SpriteObject* card = Sprite(500, 500, 100, 100);
  struct Case {
    double angle;
    port::Rect dirty;
    std::size_t listed;
  };
  const Case cases[] = {
      {0, {550, 450, 560, 460}, 0},   // touches the right edge only
      {0, {549, 549, 560, 560}, 1},   // shares the bottom-right pixel
      {0, {300, 300, 400, 400}, 0},
      {45, {562, 562, 568, 568}, 0},  // inside the bounds' corner, off the diamond
      {45, {495, 405, 505, 410}, 1},  // near the diamond's tip
  };
  for (const Case& c : cases) {
    card->SetAngle(c.angle);
    card->NotifyChanged();
    module_->ClearDirtyRects();
    frames_.clear();
    module_->AddDirtyRect(c.dirty);
    module_->RenderPass();
    ASSERT_THAT(frames_, SizeIs(1));
    EXPECT_THAT(frames_[0].records, SizeIs(c.listed)) << c.angle << " " << c.dirty.left << "," << c.dirty.top;
  }
}

TEST_F(RenderPassTest, AnObjectHiddenAsItMovedLeavesBothAreasWithoutARecord) {
  SpriteObject* card = Sprite(100, 100, 10, 10);
  Tick();
  frames_.clear();
  card->MoveTo(300, 300);
  card->Hide();
  card->NotifyChanged();
  Tick();
  ASSERT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(frames_[0].rects, ElementsAre(port::Rect{95, 95, 105, 105}, port::Rect{295, 295, 305, 305}));
  EXPECT_THAT(frames_[0].records, IsEmpty());
}

TEST_F(RenderPassTest, TheFullViewFlagListsEverythingDrawnOverTheWholeView) {
  module_->SetViewCentre(1000, 600);
  module_->SetViewSize(800, 600);
  SpriteObject* left = Sprite(610, 310, 10, 10);
  SpriteObject* right = Sprite(1390, 890, 10, 10);
  Sprite(100, 100, 10, 10);  // outside the view: not in the draw list
  SpriteObject* hidden = Sprite(1000, 600, 10, 10);
  hidden->Hide();
  hidden->NotifyChanged();
  Place(1000, 600, 10, 10);  // no image
  module_->SetFullViewDirty(1);
  module_->ClearDirtyRects();
  Tick();
  EXPECT_THAT(frames_, IsEmpty());  // the flag alone dirties nothing

  module_->AddDirtyRect({1000, 600, 1001, 601});  // meets none of them
  Tick();
  module_->AddDirtyRect({1000, 600, 1001, 601});
  Tick();  // the flag holds until it is cleared
  ASSERT_THAT(frames_, SizeIs(2));
  for (const Frame& frame : frames_) {
    EXPECT_THAT(frame.rects, ElementsAre(port::Rect{0, 0, 800, 600}));
    EXPECT_THAT(Images(frame), ElementsAre(left->GetImage(), right->GetImage()));
  }
  module_->SetFullViewDirty(0);
  module_->AddDirtyRect({1000, 600, 1001, 601});
  Tick();
  ASSERT_THAT(frames_, SizeIs(3));
  EXPECT_THAT(frames_[2].rects, ElementsAre(port::Rect{400, 300, 401, 301}));
  EXPECT_THAT(frames_[2].records, IsEmpty());
}

TEST_F(RenderPassTest, AMinimisedWindowGetsNothingAndTheDirtyAreasWait) {
  window_.minimised = true;
  SpriteObject* card = Sprite(100, 100, 10, 10);
  // Along one row: each new area shares top and bottom with the stored one.
  card->MoveTo(120, 100);
  card->NotifyChanged();
  Tick();
  card->MoveTo(400, 100);
  card->NotifyChanged();
  Tick();
  EXPECT_THAT(frames_, IsEmpty());
  EXPECT_THAT(module_->GetDirtyRects(), ElementsAre(port::Rect{95, 95, 405, 105}));
  window_.minimised = false;
  Tick();  // everything gathered arrives in the first pass
  ASSERT_THAT(frames_, SizeIs(1));
  EXPECT_THAT(frames_[0].rects, ElementsAre(port::Rect{95, 95, 405, 105}));
  EXPECT_THAT(Images(frames_[0]), ElementsAre(card->GetImage()));

  window_.minimised = true;
  module_->RedrawAll();  // its own pass is held back too
  EXPECT_THAT(frames_, SizeIs(1));
  window_.minimised = false;
  Tick();
  ASSERT_THAT(frames_, SizeIs(2));
  EXPECT_THAT(frames_[1].rects, ElementsAre(port::Rect{0, 0, 1024, 768}));
  EXPECT_THAT(Images(frames_[1]), ElementsAre(card->GetImage()));
}

TEST_F(RenderPassTest, RedrawAllSendsTheWholeViewAtOnce) {
  SpriteObject* a = Sprite(100, 100, 10, 10);
  SpriteObject* b = Sprite(900, 700, 10, 10);
  module_->ClearDirtyRects();
  core_.SendModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_REDRAW_ALL, 0, 0);
  ASSERT_THAT(frames_, SizeIs(1));  // without waiting for a tick
  EXPECT_THAT(frames_[0].rects, ElementsAre(port::Rect{0, 0, 1024, 768}));
  EXPECT_THAT(Images(frames_[0]), ElementsAre(a->GetImage(), b->GetImage()));
}

TEST_F(RenderPassTest, WithoutAPaintModuleThePassFreesItsOwnList) {
  ASSERT_EQ(core_.UnloadModule(MODULE_ID_PAINT), KESTRION_RETURN_OK);
  Sprite(100, 100, 10, 10);
  Sprite(110, 110, 10, 10);
  Tick();  // the sanitizer build sees the list and its rectangles freed
  EXPECT_THAT(module_->GetDirtyRects(), IsEmpty());
  MemoryPool* pool = module_->GetDisplayPool();
  EXPECT_EQ(pool->FreeBytes(), pool->TotalBytes());

  ObjectModule bare;  // no core and no pools
  bare.SetViewSize(100, 100);
  bare.AddDirtyRect({0, 0, 10, 10});
  bare.RenderPass();
  EXPECT_THAT(bare.GetDirtyRects(), IsEmpty());
  FreeDisplayList(nullptr);
}

}  // namespace
}  // namespace engine_test
