/*
 * Drives the object module through its public calls and checks ids, draw order, picking, dirty
 * rectangles and deletion. Setters on an object mostly leave the module's lists as they were until
 * NotifyChanged announces the change, so many tests set values first, announce, and then ask. An
 * object's position is its centre: one of size 10 at 100 covers 95 to 105. The view starts as 0,
 * 0, 1024, 768, and objects outside it are not in the draw list.
 */
#include "engine/core/object_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

#include "engine/core/sprite_object.h"
#include "scene_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

using ObjectModuleTest = SceneTest;

// The ids of the draw list from the bottom.
std::vector<ObjectId> DrawOrder(ObjectModule& module, const std::vector<SceneObject*>& objects) {
  // The order is rebuilt from IndexOf, which answers -1 for an object that is not in the list.
  // Just the objects passed in are looked at, so a caller must pass all it wants compared.
  std::vector<std::pair<std::int32_t, ObjectId>> placed;
  for (SceneObject* o : objects)
    if (module.IndexOf(o->GetId()) >= 0) placed.emplace_back(module.IndexOf(o->GetId()), o->GetId());
  std::sort(placed.begin(), placed.end());
  std::vector<ObjectId> ids;
  for (auto& p : placed) ids.push_back(p.second);
  return ids;
}

TEST_F(ObjectModuleTest, IdsStartAtOneAndAreNeverReused) {
  SceneObject* a = module_->CreateObject(nullptr);
  SceneObject* b = module_->CreateObject(nullptr);
  EXPECT_EQ(a->GetId(), 1u);
  // The starting z is the id minus 10000, so a newer object starts above the older ones.
  EXPECT_EQ(a->GetZ(), -9999.0);
  EXPECT_EQ(b->GetId(), 2u);
  EXPECT_EQ(b->GetZ(), -9998.0);
  EXPECT_TRUE(a->IsRegistered());
  EXPECT_EQ(a->GetCore(), &core_);
  EXPECT_EQ(a->GetObjectModule(), module_);
  module_->RemoveObject(2);
  // The counter moves on after a removal, so an id kept by someone cannot come to mean another
  // object.
  EXPECT_EQ(module_->CreateObject(nullptr)->GetId(), 3u);
  EXPECT_EQ(module_->GetObjectCount(), 2u);
  module_->RemoveObject(2);  // gone already: nothing
  module_->AddObject(a, nullptr);  // registered already: nothing
  EXPECT_EQ(a->GetId(), 1u);
  EXPECT_EQ(module_->GetObjectCount(), 2u);
}

TEST_F(ObjectModuleTest, DrawOrderIsLayerThenZThenId) {
  auto* low = Place(100, 100, 10, 10);
  auto* high = Place(100, 100, 10, 10);
  auto* front = Place(100, 100, 10, 10);
  auto* overlay = Place(100, 100, 10, 10);
  // Equal layer and z: the older below the newer.
  low->SetZ(7);
  high->SetZ(7);
  front->SetZ(8);
  overlay->SetLayer(5);
  overlay->SetZ(-500);
  // The announcements come in mixed order to show that the result depends on layer, z and id, not
  // on who announced first. The overlay ends on top despite its z of -500, because its layer is
  // compared first.
  for (SceneObject* o : {front, overlay, high, low}) o->NotifyChanged();
  const std::vector<SceneObject*> all{low, high, front, overlay};
  EXPECT_THAT(DrawOrder(*module_, all), ElementsAre(low->GetId(), high->GetId(), front->GetId(), overlay->GetId()));
  EXPECT_EQ(module_->IsSorted(), 1);

  // Moving one below all others re-sorts it at its announcement.
  front->SetZ(-20000);
  EXPECT_EQ(module_->IndexOf(front->GetId()), 2);  // not announced yet
  front->NotifyChanged();
  EXPECT_EQ(module_->IndexOf(front->GetId()), 0);
  EXPECT_EQ(module_->IsSorted(), 1);
}

// Announced changes of every kind, at random: after each the draw list
// holds the shown objects within the view in (layer, z, id) order, whether
// the change moved the object past its neighbours or left it between them.
TEST_F(ObjectModuleTest, EveryAnnouncedChangeKeepsTheDrawOrder) {
  std::vector<SceneObject*> all;
  for (int i = 0; i < 12; ++i) all.push_back(Place(100 + i * 10, 100, 20, 20));
  // The fixed seed gives the same steps on each run, so the step number in a failure message can
  // be reproduced.
  std::mt19937 rng(5);
  // Four z values and three layers for twelve objects make ties frequent. One object is announced
  // per step, so the list has to be right after each single change and not just at the end of a
  // batch.
  for (int step = 0; step < 2000; ++step) {
    SceneObject* o = all[rng() % all.size()];
    switch (rng() % 6) {
      case 0: o->SetZ(static_cast<double>(rng() % 4)); break;  // ties decided by id
      case 1: o->SetLayer(rng() % 3); break;
      case 2: rng() % 4 ? o->Show() : o->Hide(); break;
      case 3: o->MoveTo(rng() % 2 ? 2000 : 150, 100); break;  // out of the view and back
      default: o->MoveTo(100 + rng() % 200, 100 + rng() % 200); break;  // a plain move
    }
    o->NotifyChanged();
    std::vector<SceneObject*> seen;
    // The positions used are either below 300 or exactly 2000, so comparing with 1000 separates
    // the objects inside the 1024 wide view from those outside it.
    for (SceneObject* s : all)
      if (s->IsShown() && s->GetX() < 1000) seen.push_back(s);
    std::sort(seen.begin(), seen.end(), [](const SceneObject* a, const SceneObject* b) {
      return std::make_tuple(a->GetLayer(), a->GetZ(), a->GetId()) < std::make_tuple(b->GetLayer(), b->GetZ(), b->GetId());
    });
    std::vector<ObjectId> want;
    for (const SceneObject* s : seen) want.push_back(s->GetId());
    ASSERT_EQ(DrawOrder(*module_, all), want) << "step " << step;
    ASSERT_EQ(module_->IsSorted(), 1);
  }
}

TEST_F(ObjectModuleTest, PickingPrefersLayerThenZThenTheOlderObject) {
  auto* older = Place(100, 100, 20, 20);
  auto* newer = Place(100, 100, 20, 20);
  older->SetZ(3);
  newer->SetZ(3);
  older->NotifyChanged();
  newer->NotifyChanged();
  // Ties go the opposite way to drawing: the newer object is drawn on top, yet the older one is
  // picked.
  EXPECT_EQ(module_->PickObjectAt(100, 100), older);

  auto* bottomLayerHighZ = Place(300, 300, 20, 20);
  auto* highLayerLowZ = Place(300, 300, 20, 20);
  bottomLayerHighZ->SetZ(1000);
  highLayerLowZ->SetLayer(5);
  highLayerLowZ->SetZ(-500);
  bottomLayerHighZ->NotifyChanged();
  highLayerLowZ->NotifyChanged();
  EXPECT_EQ(module_->PickObjectAt(300, 300), highLayerLowZ);
  EXPECT_EQ(module_->PickObjectAt(500, 500), nullptr);
}

TEST_F(ObjectModuleTest, PickingSkipsObjectsWithoutInputOrWithContent) {
  auto* below = Place(100, 100, 20, 20);
  auto* above = Place(100, 100, 20, 20);
  // Input and content flags count at the next pick without NotifyChanged. The upper object then
  // lets the pick through to the one below instead of ending it.
  above->SetInputEnabled(0);
  EXPECT_EQ(module_->PickObjectAt(100, 100), below);
  above->SetInputEnabled(1);
  above->AddFlags(OBJ_HAS_CONTENT);
  EXPECT_EQ(module_->PickObjectAt(100, 100), below);
  above->RemoveFlags(OBJ_HAS_CONTENT);
  EXPECT_EQ(module_->PickObjectAt(100, 100), above);
}

TEST_F(ObjectModuleTest, ThePickFloorHoldsOnlyInLayerZero) {
  auto* deep = Place(100, 100, 20, 20);
  // This z is just below the default floor of -9999999.99999. The two differ by less than a
  // hundred-thousandth, which a float cannot hold at this size, so z and floor have to stay
  // doubles.
  deep->SetZ(-9999999.999999);
  deep->NotifyChanged();
  EXPECT_EQ(module_->PickObjectAt(100, 100), nullptr);
  EXPECT_EQ(module_->GetPickMinZ(), -9999999.99999);

  auto* deepInLayer = Place(300, 100, 20, 20);
  deepInLayer->SetLayer(1);
  deepInLayer->SetZ(-9999999.999999);
  deepInLayer->NotifyChanged();
  EXPECT_EQ(module_->PickObjectAt(300, 100), deepInLayer);

  // Lowering the floor makes the object pickable at once; it needs no new announcement.
  module_->SetPickMinZ(-1e8);
  EXPECT_EQ(module_->PickObjectAt(100, 100), deep);
}

TEST_F(ObjectModuleTest, PickingIsInWindowCoordinatesOfTheView) {
  auto* o = Place(1100, 100, 20, 20);  // beyond the view's right edge
  EXPECT_EQ(module_->IndexOf(o->GetId()), -1);
  // 812 - 512 = 300 is the new left edge. Moving the view lists the object again by itself,
  // although nothing about the object changed.
  module_->SetViewCentre(812, 384);  // the view now shows x 300 .. 1324
  EXPECT_EQ(module_->IndexOf(o->GetId()), 0);
  EXPECT_EQ(module_->PickObjectAt(800, 100), o);  // window 800 is scene 1100
  // Window 1100 now means scene 1400, where nothing lies.
  EXPECT_EQ(module_->PickObjectAt(1100, 100), nullptr);
}

TEST_F(ObjectModuleTest, RotatedObjectsArePickedByTheirTurnedArea) {
  auto* bar = Place(200, 200, 40, 10);
  bar->SetAngle(90);
  bar->NotifyChanged();
  // Turned by 90 degrees the 40 by 10 bar covers x 195 to 205 and y 180 to 220. The first point
  // lies inside only after the turn, the second only before it.
  EXPECT_EQ(module_->PickObjectAt(200, 215), bar);
  EXPECT_EQ(module_->PickObjectAt(215, 200), nullptr);
}

TEST_F(ObjectModuleTest, HiddenObjectsAreNotDrawnUntilShownAndAnnounced) {
  auto* o = new RecordingObject();
  module_->AddObject(o, nullptr);
  o->SetSize(10, 10);
  o->MoveTo(100, 100);
  EXPECT_EQ(module_->IndexOf(o->GetId()), -1);

  const std::size_t before = module_->GetDirtyRects().size();
  module_->AddObject(new RecordingObject(), nullptr);  // hidden and far away: no dirt
  // Registering a hidden object changes nothing on screen, so it must not cause a redraw.
  EXPECT_EQ(module_->GetDirtyRects().size(), before);

  o->Show();
  EXPECT_EQ(module_->IndexOf(o->GetId()), -1);
  o->NotifyChanged();
  EXPECT_EQ(module_->IndexOf(o->GetId()), 0);
  EXPECT_THAT(module_->GetDirtyRects(), ::testing::Contains(port::Rect{95, 95, 105, 105}));

  // Disabling takes the object out of both drawing and picking, with no NotifyChanged from the
  // caller.
  o->SetEnabled(0);  // announces itself
  EXPECT_EQ(module_->IndexOf(o->GetId()), -1);
  EXPECT_EQ(module_->PickObjectAt(100, 100), nullptr);
}

TEST_F(ObjectModuleTest, LookUps) {
  auto* first = Place(100, 100, 10, 10);
  auto* second = Place(100, 100, 10, 10);
  auto* unnamed = Place(100, 100, 10, 10);
  first->SetName("ScoreBar");
  second->SetName("ScoreBar");
  EXPECT_EQ(module_->FindByName("ScoreBar"), first);
  EXPECT_EQ(module_->FindByName("scorebar"), nullptr);
  // The third object was given no name, yet an empty or null name finds nothing, so unnamed
  // objects cannot be reached this way.
  EXPECT_EQ(module_->FindByName(""), nullptr);
  EXPECT_EQ(module_->FindByName(nullptr), nullptr);
  EXPECT_EQ(module_->FindById(unnamed->GetId()), unnamed);
  EXPECT_EQ(module_->FindById(0), nullptr);
  module_->RemoveObject(first->GetId());
  // Of two objects with the same name the older was found first. Once it is removed the name leads
  // to the other.
  EXPECT_EQ(module_->FindByName("ScoreBar"), second);

  // The nearest focusable object up the parent chain.
  auto* panel = Place(100, 100, 10, 10);
  auto* box = Place(100, 100, 10, 10);
  auto* label = Place(100, 100, 10, 10);
  panel->AddChild(box, 0);
  box->AddChild(label, 0);
  // The answer is an id, with 0 for a chain without a focusable object and also for an unknown
  // starting id. That works because ids start at 1.
  EXPECT_EQ(module_->FindFocusable(label->GetId()), 0u);
  panel->SetFocusable(1);
  EXPECT_EQ(module_->FindFocusable(label->GetId()), panel->GetId());
  box->SetFocusable(1);
  EXPECT_EQ(module_->FindFocusable(label->GetId()), box->GetId());
  EXPECT_EQ(module_->FindFocusable(12345), 0u);
}

TEST_F(ObjectModuleTest, MaxZAndIndexOf) {
  auto* a = Place(100, 100, 10, 10);
  auto* b = Place(100, 100, 10, 10);
  auto* hidden = Place(100, 100, 10, 10);
  hidden->Hide();
  hidden->NotifyChanged();
  EXPECT_EQ(module_->MaxZInLayer(0), 0.0);
  b->SetLayer(3);
  b->SetZ(12.5);
  // The new layer and z were not announced, so the maximum is taken from the objects themselves
  // and not from the draw list.
  EXPECT_EQ(module_->MaxZInLayer(3), 12.5);  // every registered object counts
  // An empty layer answers 0 as well, so the result alone does not tell whether the layer holds
  // anything.
  EXPECT_EQ(module_->MaxZInLayer(4), 0.0);
  EXPECT_EQ(module_->IndexOf(a->GetId()), 0);
  EXPECT_EQ(module_->IndexOf(hidden->GetId()), -1);
  EXPECT_EQ(module_->IndexOf(999), -1);
}

TEST_F(ObjectModuleTest, ShutdownDeletesEveryObjectOnce) {
  auto* root = Place(100, 100, 10, 10, &deaths_, std::string("root"));
  auto* child = Place(100, 100, 10, 10, &deaths_, std::string("child"));
  auto* grandchild = Place(100, 100, 10, 10, &deaths_, std::string("grandchild"));
  Place(100, 100, 10, 10, &deaths_, std::string("alone"));
  // These two children can be reached both through their parent and through the module's own list.
  // Each name must still appear once in deaths_, since a second delete would be an error. The
  // order of deletion is left open.
  root->AddChild(child, LINK_OWNED);
  child->AddChild(grandchild, LINK_OWNED);
  core_.UnloadModule(MODULE_ID_OBJECT);
  EXPECT_THAT(deaths_, UnorderedElementsAre("root", "child", "grandchild", "alone"));
}

TEST_F(ObjectModuleTest, ViewSizeRoundsTheLeftHalfUp) {
  port::Rect view;
  EXPECT_EQ(*module_->GetViewRect(&view), (port::Rect{0, 0, 1024, 768}));
  module_->SetViewCentre(2, 2);
  module_->SetViewSize(5, 4);
  // Width 5 splits into 3 left of the centre and 2 right of it: 2 - 3 = -1 and 2 + 2 = 4. Height 4
  // splits evenly into 0 to 4. The centre stays put when the size changes.
  EXPECT_EQ(*module_->GetViewRect(&view), (port::Rect{-1, 0, 4, 4}));
}

TEST_F(ObjectModuleTest, DirtyRectanglesMergeAsDocumented) {
  struct Case {
    const char* what;
    std::vector<port::Rect> added;
    std::vector<port::Rect> stored;
  };
  // Rectangles merge when they share both edges in one direction, even across a gap, so the stored
  // area can be larger than what was added. The stored rectangles may also overlap: after 0, 0,
  // 30, 30 replaces the first one, 20, 20, 24, 24 stays although it is covered. Code that reads
  // the list must not expect separate areas.
  const Case cases[] = {
      {"same columns merge across the gap", {{0, 0, 10, 10}, {0, 20, 10, 30}}, {{0, 0, 10, 30}}},
      {"same rows merge", {{0, 0, 10, 10}, {30, 0, 40, 10}}, {{0, 0, 40, 10}}},
      {"overlapping, unaligned: both kept", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 10, 10}, {5, 5, 20, 20}}},
      {"inside: nothing changes", {{0, 0, 10, 10}, {2, 2, 5, 5}}, {{0, 0, 10, 10}}},
      {"containing: replaces the first only",
       {{0, 0, 4, 4}, {20, 20, 24, 24}, {0, 0, 30, 30}},
       {{0, 0, 30, 30}, {20, 20, 24, 24}}},
      {"outside the view: dropped", {{2000, 0, 2010, 10}}, {}},
      {"the first is clipped to the view", {{-5, -5, 10, 10}}, {{0, 0, 10, 10}}},
      {"later ones are not", {{0, 0, 10, 10}, {-5, 40, 3, 50}}, {{0, 0, 10, 10}, {-5, 40, 3, 50}}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh module, because the first rectangle added to an empty list is
    // treated differently from later ones.
    ObjectModule module;  // a bare module: its own view, no objects
    module.SetViewSize(1024, 768);
    module.SetViewCentre(512, 384);
    for (const port::Rect& r : c.added) module.AddDirtyRect(r);
    EXPECT_EQ(module.GetDirtyRects(), c.stored) << c.what;
  }
}

TEST_F(ObjectModuleTest, ChangesDirtyTheOldAndTheNewArea) {
  auto* o = Place(100, 100, 10, 10);
  module_->ClearDirtyRects();
  o->MoveTo(300, 300);
  o->NotifyChanged();
  // The old area comes first, so that what was behind the object is redrawn there, then the new
  // one. They share no edges and stay separate.
  EXPECT_THAT(module_->GetDirtyRects(), ElementsAre(port::Rect{95, 95, 105, 105}, port::Rect{295, 295, 305, 305}));
  module_->ClearDirtyRects();
  o->SetAlpha(0.5);  // the placement is the same: only the new area
  o->NotifyChanged();
  EXPECT_THAT(module_->GetDirtyRects(), ElementsAre(port::Rect{295, 295, 305, 305}));
  module_->ClearDirtyRects();
  o->SetClipRect(0, 0, 298, 298);  // drawn bounds are cut to the clip
  o->NotifyChanged();
  EXPECT_THAT(module_->GetDirtyRects(), ElementsAre(port::Rect{295, 295, 298, 298}));
  module_->ClearDirtyRects();
  module_->RemoveObject(o->GetId());
  // Removal dirties the area as last drawn, already cut to the clip, and not the full 10 by 10
  // bounds.
  EXPECT_THAT(module_->GetDirtyRects(), ElementsAre(port::Rect{295, 295, 298, 298}));
  module_->ClearDirtyRects();
  auto* gone = Place(100, 100, 10, 10);
  gone->Hide();
  // Clearing here leaves just what the removal itself adds to be checked.
  module_->ClearDirtyRects();
  module_->RemoveObject(gone->GetId());  // hidden: nothing to restore
  EXPECT_THAT(module_->GetDirtyRects(), IsEmpty());
}

TEST_F(ObjectModuleTest, PoolsExistBetweenInitAndShutdown) {
  EXPECT_NE(module_->GetEventPool(), nullptr);
  EffectTask* task = module_->AllocTask();
  EffectGroup* group = module_->AllocGroup();
  ASSERT_NE(task, nullptr);
  ASSERT_NE(group, nullptr);
  // Keys come from a counter of their own that starts at 1, and a task and a group never get the
  // same key from it.
  EXPECT_EQ(task->key, 1u);
  EXPECT_EQ(group->key, 2u);  // tasks and groups share the key counter
  EXPECT_EQ(task->object, nullptr);
  // Without Init there are no pools, so allocation answers null instead of failing. The text
  // renderer is ready from construction.
  ObjectModule bare;
  EXPECT_EQ(bare.AllocTask(), nullptr);
  EXPECT_EQ(bare.AllocGroup(), nullptr);
  EXPECT_TRUE(bare.GetTextRenderer().IsInitialised());
}

TEST(ObjectModuleAlone, DestroyingAModuleThatStillHoldsObjectsDeletesThem) {
  // The list is declared outside the inner scope because the object holds a pointer to it and
  // reports its end while the module is being destroyed. No core is involved here, so the
  // destructor alone has to delete the object.
  std::vector<std::string> deaths;
  {
    ObjectModule module;
    module.Init();
    module.AddObject(new RecordingObject(&deaths, "a"), nullptr);
  }
  EXPECT_THAT(deaths, ElementsAre("a"));
}

}  // namespace
}  // namespace engine_test
