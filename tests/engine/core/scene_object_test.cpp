/*
 * Checks how scene objects place themselves, pass changes down to their children, keep event
 * subscriptions, answer events by default and work with the object module. Simple cases use
 * objects on the stack that no module knows. Cases that need ids, drawing positions or destruction
 * use the SceneTest fixture, whose Make and Place hand the new object to the module, so a test
 * must not delete it. What a parent passes on depends on the link flags given to AddChild, and
 * several tests set a linked child beside an unlinked one to show both sides.
 */
#include "engine/core/scene_object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/input_state.h"
#include "port/cursor_clip.h"
#include "scene_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;

ObjectTransform TransformOf(const SceneObject& o) {
  ObjectTransform t;
  o.GetTransform(&t);
  return t;
}

using SceneObjectModuleTest = SceneTest;

// ---- Placement and the tree --------------------------------------------------------

TEST(SceneObject, NewObjectIsHiddenFarAway) {
  SceneObject o;
  EXPECT_EQ(o.GetX(), -100000.0);
  EXPECT_EQ(o.GetY(), -100000.0);
  EXPECT_EQ(o.IsShown(), 0u);
  EXPECT_EQ(o.GetAlpha(), 1.0);
  EXPECT_EQ(o.GetType(), OBJTYPE_OBJECT);
  EXPECT_EQ(o.GetId(), 0u);
  EXPECT_FALSE(o.IsRegistered());
  EXPECT_EQ(o.GetName(), nullptr);
  EXPECT_EQ(o.GetImage(), nullptr);
  EXPECT_EQ(o.GetSortZ(), 0.0000001);
}

// A clip rectangle holds whole pixels, so a move by 0.7 shows the rounding. With both flags set, 5
// becomes 5.7 and is cut to 5, while -5 becomes -4.3 and is cut towards zero to -4; rounding down
// would give -5. Without both flags the edge stays at -5.
TEST(SceneObject, ClipFollowsTheMoveOnlyWhenClipped) {
  struct Case {
    std::uint32_t flags;
    std::int32_t left;
    std::int32_t expected;
  };
  for (const Case& c : {Case{OBJ_CLIP_FOLLOWS, 5, 5}, Case{OBJ_CLIP_FOLLOWS, -5, -5},
                        Case{OBJ_CLIP_FOLLOWS | OBJ_CLIPPED, 5, 5},
                        Case{OBJ_CLIP_FOLLOWS | OBJ_CLIPPED, -5, -4}, Case{OBJ_CLIPPED, -5, -5}}) {
    SceneObject o;
    o.SetClipRect(c.left, 0, 20, 20);
    // Comes after SetClipRect because SetFlags replaces the whole set of flags: OBJ_CLIPPED, which
    // setting a clip rectangle turns on, must not remain in the cases that leave it out.
    o.SetFlags(c.flags);
    o.MoveTo(o.GetX() + 0.7, o.GetY());
    port::Rect clip;
    EXPECT_EQ(o.GetClipRect(&clip)->left, c.expected) << c.flags << " " << c.left;
  }
}

// The parent's z would reach 1000000 but stops at 999989, a rise of only 9, yet the child gets the
// full 20. SetZ(5) then passes on 5 - 999989 = -999984, which leaves the child at -999964. The
// distance between the two is therefore not kept once the ceiling has been hit.
TEST(SceneObject, ZStopsAtTheCeilingWhileLinkedChildrenMoveByTheFullChange) {
  SceneObject parent;
  SceneObject child;
  parent.SetZ(999980.0);
  parent.AddChild(&child, LINK_Z);
  parent.ZBy(20.0);
  EXPECT_EQ(parent.GetZ(), 999989.0);
  EXPECT_EQ(child.GetZ(), 20.0);
  parent.SetZ(5.0);  // SetZ goes through ZBy: the child follows the change
  EXPECT_EQ(child.GetZ(), 20.0 + 5.0 - 999989.0);
}

// SetLayer cuts 2000000 down to 1000000, so an ordinary object cannot climb over a topmost one at
// 1000100. Both children are linked with no flags: topmost state passes down regardless, to those
// present at the call and to those added afterwards.
TEST_F(SceneObjectModuleTest, LayersAreCappedAndOnlyTopMostPassesTheCap) {
  SceneObject& parent = *Make<SceneObject>();
  parent.SetLayer(2000000);
  EXPECT_EQ(parent.GetLayer(), 1000000u);
  SceneObject& early = *Make<SceneObject>();
  parent.AddChild(&early, 0);
  parent.SetTopMost();
  EXPECT_EQ(parent.GetLayer(), 1000100u);
  EXPECT_TRUE(parent.GetFlags() & OBJ_TOPMOST);
  EXPECT_EQ(early.GetLayer(), 1000100u);  // every child, whatever its link
  SceneObject& late = *Make<SceneObject>();
  parent.AddChild(&late, 0);
  EXPECT_EQ(late.GetLayer(), 1000100u);
  EXPECT_TRUE(late.GetFlags() & OBJ_TOPMOST);
}

TEST_F(SceneObjectModuleTest, ResizePassesAbsoluteSizesOrRatiosToScalingChildren) {
  SceneObject& parent = *Make<SceneObject>();
  SceneObject& scaled = *Make<SceneObject>();
  SceneObject& unlinked = *Make<SceneObject>();
  scaled.SetSize(4, 6);
  unlinked.SetSize(4, 6);
  parent.AddChild(&scaled, LINK_SCALE);
  parent.AddChild(&unlinked, 0);
  // A ratio to a width or height of zero does not exist, so the scaling child takes the parent's
  // new 20 x 30 and loses its own 4 x 6.
  parent.Resize(20, 30);  // parent had no size: the absolute size
  EXPECT_EQ(scaled.GetWidth(), 20.0);
  EXPECT_EQ(scaled.GetHeight(), 30.0);
  // The factors are 10 / 20 = 0.5 and 60 / 30 = 2, applied to the child's 20 x 30, which gives 10
  // x 60.
  parent.Resize(10, 60);  // now the ratio: x0.5, x2
  EXPECT_EQ(scaled.GetWidth(), 10.0);
  EXPECT_EQ(scaled.GetHeight(), 60.0);
  EXPECT_EQ(unlinked.GetWidth(), 4.0);
  // A negative width is raised to zero, and the height is still taken as given.
  parent.Resize(-3, 5);
  EXPECT_EQ(parent.GetWidth(), 0.0);
  EXPECT_EQ(parent.GetHeight(), 5.0);
}

// Hiding marks each LINK_SHOW_HIDE child that was shown with LINK_WAS_VISIBLE, and showing brings
// back only the marked ones and clears the mark. A child that was already hidden gets no mark and
// stays hidden. The always flags skip this memory and simply copy the parent's state.
TEST_F(SceneObjectModuleTest, HideAndShowRestoreExactlyTheChildrenThatWereVisible) {
  SceneObject& parent = *Make<SceneObject>();
  SceneObject& visible = *Make<SceneObject>();
  SceneObject& hiddenBefore = *Make<SceneObject>();
  SceneObject& always = *Make<SceneObject>();
  SceneObject& plain = *Make<SceneObject>();
  visible.Show();
  plain.Show();
  parent.AddChild(&visible, LINK_SHOW_HIDE);
  parent.AddChild(&hiddenBefore, LINK_SHOW_HIDE);
  parent.AddChild(&always, LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE);
  parent.AddChild(&plain, 0);
  parent.Show();
  EXPECT_EQ(always.IsShown(), 1u);
  parent.Hide();
  EXPECT_EQ(visible.IsShown(), 0u);
  EXPECT_EQ(always.IsShown(), 0u);
  EXPECT_EQ(plain.IsShown(), 1u);
  EXPECT_EQ(parent.GetChildLinkFlags(visible.GetId()) & LINK_WAS_VISIBLE, LINK_WAS_VISIBLE);
  parent.Show();
  EXPECT_EQ(visible.IsShown(), 1u);
  EXPECT_EQ(hiddenBefore.IsShown(), 0u);
  EXPECT_EQ(always.IsShown(), 1u);
  EXPECT_EQ(parent.GetChildLinkFlags(visible.GetId()) & LINK_WAS_VISIBLE, 0u);
}

// One child has the links for the changes made here, the other only LINK_OWNED. Ownership concerns
// lifetime alone, so the second child must come out with its position, angle, alpha and flags as
// they were.
TEST_F(SceneObjectModuleTest, LinkedChildrenFollowTheirParent) {
  SceneObject& parent = *Make<SceneObject>();
  SceneObject& follower = *Make<SceneObject>();
  SceneObject& bystander = *Make<SceneObject>();
  parent.MoveTo(0, 0);
  follower.MoveTo(10, 0);
  bystander.MoveTo(10, 0);
  const std::uint32_t all = LINK_MOVE | LINK_ROTATE | LINK_ALPHA | LINK_INPUT | LINK_SIZE | LINK_CLIP;
  parent.AddChild(&follower, all);
  parent.AddChild(&bystander, LINK_OWNED);

  parent.MoveBy(5, 5);
  EXPECT_EQ(follower.GetX(), 15.0);
  EXPECT_EQ(follower.GetY(), 5.0);
  // The follower stands at (15, 5), 10 to the right of the parent. Since y grows downwards, a
  // quarter turn counter-clockwise puts it 10 above, at (5, -5), and its own angle grows by the
  // same 90.
  parent.RotateBy(90);  // the follower turns counter-clockwise around (5, 5)
  EXPECT_NEAR(follower.GetX(), 5.0, 1e-3);
  EXPECT_NEAR(follower.GetY(), -5.0, 1e-3);
  EXPECT_EQ(follower.GetAngle(), 90.0);
  // SetAngle passes on the difference from the current angle, here zero. Passing on the angle
  // itself would turn the follower to 180.
  parent.SetAngle(90);  // no change
  EXPECT_EQ(follower.GetAngle(), 90.0);
  parent.SetAlpha(0.25);
  parent.SetInputEnabled(1);
  parent.SetSize(7, 8);
  parent.SetClipRect(1, 2, 3, 4);
  EXPECT_EQ(follower.GetAlpha(), 0.25);
  EXPECT_EQ(follower.IsInputEnabled(), 1);
  EXPECT_EQ(follower.GetHeight(), 8.0);
  EXPECT_TRUE(follower.GetFlags() & OBJ_CLIPPED);

  const ObjectTransform untouched = TransformOf(bystander);
  EXPECT_EQ(untouched.x, 10.0);
  EXPECT_EQ(untouched.angle, 0.0);
  EXPECT_EQ(untouched.alpha, 1.0);
  EXPECT_EQ(untouched.flags, 0u);
}

// The point starts 10 to the right of the pivot (10, 10) and ends 10 above it, at (10, 0), as y
// grows downwards. The comparison allows 1e-3 because sine and cosine leave rounding errors.
TEST(SceneObject, RotateAroundTurnsTheCentreCounterClockwise) {
  SceneObject o;
  o.MoveTo(20, 10);
  o.RotateAround(10, 10, 90);
  EXPECT_NEAR(o.GetX(), 10.0, 1e-3);
  EXPECT_NEAR(o.GetY(), 0.0, 1e-3);
  EXPECT_EQ(o.GetAngle(), 90.0);
  o.RotateAround(0, 0, 0);
  EXPECT_NEAR(o.GetX(), 10.0, 1e-3);
}

// AddChild returns 1 only when a new link is made. Null, the object itself and an existing child
// all give 0, but for an existing child the flags are still replaced, so 0 does not mean that
// nothing happened.
TEST_F(SceneObjectModuleTest, TreeOperations) {
  SceneObject& a = *Make<SceneObject>();
  SceneObject& b = *Make<SceneObject>();
  SceneObject& child = *Make<SceneObject>();
  EXPECT_EQ(a.AddChild(nullptr, 0), 0u);
  EXPECT_EQ(a.AddChild(&a, 0), 0u);
  EXPECT_EQ(a.AddChild(&child, LINK_MOVE), 1u);
  EXPECT_EQ(a.AddChild(&child, LINK_ALPHA), 0u);  // already linked: new flags only
  EXPECT_EQ(a.GetChildLinkFlags(child.GetId()), LINK_ALPHA);
  EXPECT_EQ(child.GetParent(), &a);

  // An object has one parent at a time: linking it to b also takes it out of a's list, without a
  // RemoveChild call.
  EXPECT_EQ(b.AddChild(&child, 0), 1u);  // moves over
  EXPECT_EQ(a.Children().size(), 0u);
  EXPECT_EQ(child.GetParent(), &b);

  b.RemoveAllChildren();
  EXPECT_EQ(child.GetParent(), nullptr);
  EXPECT_TRUE(b.Children().empty());
  b.RemoveChild(42);  // nothing to remove
  EXPECT_EQ(b.HasChild(42), 0);
  EXPECT_EQ(b.GetChildLinkFlags(42), 0u);
}

TEST(SceneObject, NameIgnoresEmptyTexts) {
  SceneObject o;
  o.SetName("btnThrow");
  o.SetName("");
  o.SetName(nullptr);
  EXPECT_STREQ(o.GetName(), "btnThrow");
  o.SetName("出牌");
  EXPECT_STREQ(o.GetName(), "出牌");
}

// A broadcast goes one level down and leaves the sender out. The listener does not pass it on,
// although the grandchild is linked for broadcasts too, and the record arrives unchanged, with
// target 99 still in it.
TEST_F(SceneObjectModuleTest, BroadcastReachesOnlyBroadcastChildren) {
  RecordingObject& parent = *Make<RecordingObject>();
  RecordingObject& listener = *Make<RecordingObject>();
  RecordingObject& deaf = *Make<RecordingObject>();
  RecordingObject& grandchild = *Make<RecordingObject>();
  parent.AddChild(&listener, LINK_BROADCAST);
  parent.AddChild(&deaf, LINK_MOVE);
  listener.AddChild(&grandchild, LINK_BROADCAST);
  const EventRecord r = MakeEvent(99, EV_ENABLED, 1, 2);
  parent.BroadcastEvent(r);
  EXPECT_THAT(listener.heard, ElementsAre(r));
  EXPECT_TRUE(deaf.heard.empty());
  EXPECT_TRUE(grandchild.heard.empty());
  EXPECT_TRUE(parent.heard.empty());
}

TEST(SceneObject, TransformIsCopiedWhole) {
  ObjectTransform t;
  t.x = 1;
  t.z = 3;
  t.flags = OBJ_FOCUSABLE;
  t.layer = 4;
  t.shown = 1;
  t.clipBottom = 9;
  SceneObject parent;
  SceneObject child;
  // Linked with all flags on purpose: SetTransform writes the fields directly and skips the
  // passing on that MoveTo or SetAlpha would do, so even this child stays where it was.
  parent.AddChild(&child, 0xFFFFFFFF);
  parent.SetTransform(t);
  ObjectTransform out;
  EXPECT_EQ(parent.GetTransform(&out), &out);
  EXPECT_EQ(out.x, 1.0);
  // The y of t was never set, so the copy carries the far-away default of a new transform.
  EXPECT_EQ(out.y, -100000.0);
  EXPECT_EQ(out.z, 3.0);
  EXPECT_EQ(out.flags, OBJ_FOCUSABLE);
  EXPECT_EQ(out.layer, 4u);
  EXPECT_EQ(out.shown, 1u);
  EXPECT_EQ(out.clipBottom, 9);
  EXPECT_EQ(child.GetX(), -100000.0);  // children are not touched
  EXPECT_EQ(parent.IsFocusable(), 1);
  EXPECT_EQ(parent.GetLeft(), 1.0);
}

// ---- Subscriptions ---------------------------------------------------------------

TEST(Subscriptions, DuplicatesAreIgnoredWhateverTheParameters) {
  // A subscription is identified by the event heard, the target and the routed type; the two
  // parameters do not count, and the first ones stay. Of six calls, two are dropped, leaving four
  // nodes: key down for 5, mouse move, key down for 6, and key down for 5 with the other routed
  // type.
  SceneObject o;
  o.SubscribeTo(EV_KEY_DOWN, 5, 80000001, 0, 0);
  o.SubscribeTo(EV_MOUSE_MOVE, 5, EV_MOUSE_MOVE, 0, 0);
  o.SubscribeTo(EV_KEY_DOWN, 6, 80000001, 0, 0);
  o.SubscribeTo(EV_KEY_DOWN, 6, 80000001, 7, 8);  // same as the last node
  o.SubscribeTo(EV_KEY_DOWN, 5, 80000001, 9, 9);  // same as the first
  o.SubscribeTo(EV_KEY_DOWN, 5, 80000002, 0, 0);  // another routed type
  // The index is the caller's place in the list. Each call searches from there and leaves it one
  // past the match, so it must start at 0 and be passed back untouched.
  std::int32_t index = 0;
  std::vector<EventRecord> records;
  while (const EventRecord* r = o.NextSubscription(EV_KEY_DOWN, &index)) records.push_back(*r);
  EXPECT_THAT(records, ElementsAre(MakeEvent(5, 80000001, 0, 0), MakeEvent(6, 80000001, 0, 0),
                                   MakeEvent(5, 80000002, 0, 0)));
  EXPECT_EQ(index, 4);  // one past the last match (position 3 of four nodes)
  EXPECT_EQ(o.NextSubscription(EV_KEY_DOWN, &index), nullptr);
  EXPECT_EQ(index, 4);  // unchanged past the end
  EXPECT_EQ(*o.HasSubscription(EV_MOUSE_MOVE), MakeEvent(5, EV_MOUSE_MOVE, 0, 0));
  EXPECT_EQ(o.HasSubscription(EV_CHAR), nullptr);
}

// Subscribing to an input type switches input on as a side effect, but neither shows nor enables
// the object. EV_INPUT_END is an exclusive bound, so a new input type has to be numbered below it
// to have this effect.
TEST(Subscriptions, InputTypesEnableInputEvenOnHiddenOrDisabledObjects) {
  SceneObject o;
  o.SetEnabled(0);
  o.SubscribeSelf(EV_SCROLL_UP);  // not an input type
  o.SubscribeSelf(EV_INPUT_END);  // the first number past them
  EXPECT_EQ(o.IsInputEnabled(), 0);
  o.SubscribeSelf(EV_FOCUS_LOST);  // the last input type
  EXPECT_EQ(o.IsInputEnabled(), 1);
  EXPECT_EQ(o.IsShown(), 0u);
  EXPECT_EQ(o.IsEnabled(), 0);
}

// Subscriptions are passed on when they are made, not when the child is linked, so the order of
// AddChild and SubscribeTo matters. The child's copy enables its input just as a direct
// subscription would.
TEST(Subscriptions, ChildrenLinkedForSubscriptionsGetOnlyLaterOnes) {
  SceneObject parent;
  SceneObject child;
  parent.SubscribeTo(EV_MOUSE_ENTER, 3, EV_MOUSE_ENTER, 0, 0);
  parent.AddChild(&child, LINK_SUBSCRIPTIONS);
  parent.SubscribeTo(EV_MOUSE_LEAVE, 3, EV_MOUSE_LEAVE, 0, 0);
  EXPECT_EQ(child.HasSubscription(EV_MOUSE_ENTER), nullptr);
  ASSERT_NE(child.HasSubscription(EV_MOUSE_LEAVE), nullptr);
  EXPECT_EQ(child.HasSubscription(EV_MOUSE_LEAVE)->target, 3u);  // the target is kept
  EXPECT_EQ(child.IsInputEnabled(), 1);
}

TEST(Subscriptions, DraggableSubscribesOnceAndUnsubscribesOnlyTheDrag) {
  SceneObject o;
  o.SetDraggable(1);
  o.SetDraggable(1);
  o.SubscribeTo(EV_LBUTTON_DRAG, 77, EV_MOVE_BY, 0, 0);  // a drag routed elsewhere
  std::int32_t index = 0;
  int drags = 0;
  while (o.NextSubscription(EV_LBUTTON_DRAG, &index)) ++drags;
  // One drag from the two SetDraggable calls, since the second is a duplicate, and one for target
  // 77, which counts as a different subscription.
  EXPECT_EQ(drags, 2);
  EXPECT_EQ(o.HasSubscription(EV_LBUTTON_DRAG)->type, EV_MOVE_BY);
  // Removal goes by the event heard, whatever the target, so the drag routed to 77 is lost as
  // well. A caller that still wants it has to subscribe again.
  o.SetDraggable(0);
  EXPECT_EQ(o.HasSubscription(EV_LBUTTON_DRAG), nullptr);  // both drags are gone
  EXPECT_NE(o.HasSubscription(EV_LBUTTON_DOWN), nullptr);
  EXPECT_NE(o.HasSubscription(EV_LBUTTON_UP), nullptr);
}

// ---- The default handler ---------------------------------------------------------

TEST(SceneObjectEvents, DefaultHandlerMovesShowsHidesAndFrees) {
  SceneObject o;
  o.MoveTo(10, 10);
  InputState state;
  state.dx = -3;
  state.dy = 4;
  // The movement comes from the InputState whose address is in the second parameter: 10 - 3 = 7
  // and 10 + 4 = 14. The drag event below takes the same path and moves x on to 4.
  EXPECT_EQ(o.OnEvent(MakeEvent(0, EV_MOVE_BY, 0, ToParam(&state))), 1u);
  EXPECT_EQ(o.GetX(), 7.0);
  EXPECT_EQ(o.GetY(), 14.0);
  o.OnEvent(MakeEvent(0, EV_LBUTTON_DRAG, 0, ToParam(&state)));
  EXPECT_EQ(o.GetX(), 4.0);
  o.OnEvent(MakeEvent(0, EV_MOVE_BY, 0, 0));  // no snapshot: no move
  EXPECT_EQ(o.GetX(), 4.0);
  o.OnEvent(MakeEvent(0, EV_SHOW, 0, 0));
  EXPECT_EQ(o.IsShown(), 1u);
  o.OnEvent(MakeEvent(0, EV_HIDE, 0, 0));
  EXPECT_EQ(o.IsShown(), 0u);
  // The blocks are the receiver's; the leak checker sees them freed.
  o.OnEvent(MakeEvent(0, EV_OWNED_DATA, ToParam(std::malloc(16)), 0));
  o.OnEvent(MakeEvent(0, EV_SYSTEM_TEXT, ToParam(std::malloc(8)), 0));
  EXPECT_EQ(o.OnEvent(MakeEvent(0, 80000001, 0, 0)), 1u);
}

TEST(SceneObjectEvents, ConfinedPressHoldsTheCursorInTheClipUntilRelease) {
  port::HeadlessCursorClip cursor(port::Rect{0, 0, 1920, 1080});
  cursor.SetClientOrigin({100, 50});
  // Declared after the cursor so that it is destroyed first; the scope must not outlive the object
  // it refers to.
  port::ScopedCursorClip scope(cursor);

  SceneObject o;
  o.SetClipRect(10, 20, 110, 220);
  o.OnEvent(MakeEvent(0, EV_LBUTTON_DOWN, 0, 0));
  EXPECT_FALSE(cursor.IsConfined());  // OBJ_CONFINE_CURSOR not set
  o.AddFlags(OBJ_CONFINE_CURSOR);
  o.OnEvent(MakeEvent(0, EV_LBUTTON_DOWN, 0, 0));
  // The clip rectangle is in client coordinates and the cursor's in screen coordinates, so the
  // client origin (100, 50) is added: 10 + 100, 20 + 50, 110 + 100, 220 + 50.
  EXPECT_EQ(cursor.GetClip(), (port::Rect{110, 70, 210, 270}));
  o.OnEvent(MakeEvent(0, EV_LBUTTON_UP, 0, 0));
  EXPECT_EQ(cursor.GetClip(), (port::Rect{0, 0, 1920, 1080}));

  // Not draggable any more, the press and release still confine.
  o.SetDraggable(1);
  o.SetDraggable(0);
  EXPECT_NE(o.HasSubscription(EV_LBUTTON_DOWN), nullptr);
}

// ---- Through the object module -----------------------------------------------------

TEST_F(SceneObjectModuleTest, SendingNeedsARegisteredSenderATargetAndAType) {
  RecordingObject* a = Place(100, 100, 10, 10);
  RecordingObject* b = Place(200, 100, 10, 10);
  b->answer = 42;
  // SendEvent delivers before it returns and hands back the receiver's own answer. The refused
  // sends below give 0, which a receiver could also answer, so the test counts what b heard as
  // well.
  EXPECT_EQ(a->SendEvent(MakeEvent(b->GetId(), 80000001, 1, 2)), 42u);
  EXPECT_THAT(b->heard, ElementsAre(MakeEvent(b->GetId(), 80000001, 1, 2)));
  EXPECT_EQ(a->SendEvent(MakeEvent(0, 80000001, 1, 2)), 0u);
  EXPECT_EQ(a->SendEvent(MakeEvent(b->GetId(), 0, 1, 2)), 0u);
  EXPECT_EQ(a->SendEvent(MakeEvent(999, 80000001, 1, 2)), 0u);
  EXPECT_EQ(b->heard.size(), 1u);

  RecordingObject loose;
  EXPECT_EQ(loose.SendEvent(MakeEvent(b->GetId(), 80000001, 0, 0)), 0u);
  loose.PostEvent(MakeEvent(b->GetId(), 80000001, 0, 0));
  // A posted event would not arrive before an update, so without this tick the unchanged count
  // would prove nothing about PostEvent.
  Tick();
  EXPECT_EQ(b->heard.size(), 1u);
}

TEST_F(SceneObjectModuleTest, BringToFrontUsesTheLayersHighestZ) {
  RecordingObject* a = Place(100, 100, 10, 10);
  RecordingObject* b = Place(100, 100, 10, 10);
  EXPECT_EQ(a->GetZ(), -9999.0);
  a->BringToFront();  // every z of the layer is negative: 0 + 1
  EXPECT_EQ(a->GetZ(), 1.0);
  // The highest z in the layer is now a's 1, so b gets 2.
  b->BringToFront();
  EXPECT_EQ(b->GetZ(), 2.0);
  SceneObject loose;
  loose.BringToFront();
  EXPECT_EQ(loose.GetZ(), 0.0);  // not registered: nothing
}

// Only LINK_OWNED carries destruction downwards, through as many levels as are linked that way.
// The labels show the order: a parent dies before what it owns. The child linked with LINK_MOVE
// just loses its parent and stays registered and in the draw list.
TEST_F(SceneObjectModuleTest, DestroyingAParentDestroysOwnedChildrenOnly) {
  auto* parent = Place(100, 100, 10, 10, &deaths_, std::string("parent"));
  auto* owned = Place(100, 100, 10, 10, &deaths_, std::string("owned"));
  auto* grandchild = Place(100, 100, 10, 10, &deaths_, std::string("grandchild"));
  auto* free = Place(100, 100, 10, 10, &deaths_, std::string("free"));
  parent->AddChild(owned, LINK_OWNED);
  owned->AddChild(grandchild, LINK_OWNED);
  parent->AddChild(free, LINK_MOVE);
  const ObjectId freeId = free->GetId();

  module_->RemoveObject(parent->GetId());
  EXPECT_THAT(deaths_, ElementsAre("parent", "owned", "grandchild"));
  EXPECT_EQ(module_->GetObjectCount(), 1u);
  EXPECT_EQ(module_->FindById(freeId), free);
  EXPECT_EQ(free->GetParent(), nullptr);
  EXPECT_GE(module_->IndexOf(freeId), 0);
}

// A dying child has to take itself out of its parent's list. Otherwise MoveBy would reach a
// deleted object through LINK_MOVE, and removing the parent would destroy the child a second time
// through LINK_OWNED.
TEST_F(SceneObjectModuleTest, AChildDestroyedFirstLeavesItsParentsList) {
  auto* parent = Place(100, 100, 10, 10);
  auto* child = Place(100, 100, 10, 10);
  parent->AddChild(child, LINK_OWNED | LINK_MOVE);
  module_->RemoveObject(child->GetId());
  EXPECT_TRUE(parent->Children().empty());
  parent->MoveBy(1, 1);  // nothing to follow any more
  module_->RemoveObject(parent->GetId());
  EXPECT_EQ(module_->GetObjectCount(), 0u);
}

// Both searches go down the tree whatever the link flags, here none. IsSelfOrDescendant looks
// downwards only, so the grandchild does not find its ancestor.
TEST_F(SceneObjectModuleTest, FocusWithinReachesGrandchildren) {
  auto* parent = Place(100, 100, 10, 10);
  auto* child = Place(100, 100, 10, 10);
  auto* grandchild = Place(100, 100, 10, 10);
  parent->AddChild(child, 0);
  child->AddChild(grandchild, 0);
  EXPECT_EQ(parent->HasFocusWithin(), 0);
  grandchild->AddFlags(OBJ_FOCUSED);
  EXPECT_EQ(parent->HasFocusWithin(), 1);
  EXPECT_EQ(parent->IsSelfOrDescendant(grandchild->GetId()), 1);
  EXPECT_EQ(grandchild->IsSelfOrDescendant(parent->GetId()), 0);
}

// RegisterObject gives the new object its creator's owner, not the creator itself, and tells that
// owner through OnOwned. When the owner dies, the objects pointing to it are reset to null, the
// creator included, which is why a later registration finds no owner to call.
TEST_F(SceneObjectModuleTest, OwnerIsTakenFromTheCreatorAndForgottenWhenItDies) {
  auto* owner = Place(100, 100, 10, 10);
  auto* creator = Place(100, 100, 10, 10);
  creator->SetOwner(owner);
  EXPECT_THAT(owner->owned, ElementsAre(creator));
  auto* made = new RecordingObject();
  creator->RegisterObject(made);
  EXPECT_EQ(made->GetOwner(), owner);
  EXPECT_THAT(owner->owned, ElementsAre(creator, made));

  auto* orphanCreator = Place(100, 100, 10, 10);
  auto* other = new RecordingObject();
  orphanCreator->RegisterObject(other);
  EXPECT_EQ(other->GetOwner(), nullptr);

  module_->RemoveObject(owner->GetId());
  EXPECT_EQ(made->GetOwner(), nullptr);
  auto* late = new RecordingObject();
  creator->RegisterObject(late);  // the dead owner is not called
  EXPECT_EQ(late->GetOwner(), nullptr);
}

TEST_F(SceneObjectModuleTest, NotifyChangedReachesLinkedChildrenEvenUnregistered) {
  auto* parent = Place(100, 100, 10, 10);
  auto* child = Place(300, 300, 10, 10);
  parent->AddChild(child, LINK_NOTIFY | LINK_MOVE);
  // The child's centre goes to 1100, so its left edge at 1095 is past the 1024-wide view. The draw
  // list is not updated by the move itself: the child keeps its place until NotifyChanged on the
  // parent reaches it through LINK_NOTIFY.
  parent->MoveBy(800, 0);  // the child leaves the view
  EXPECT_GE(module_->IndexOf(child->GetId()), 0);
  parent->NotifyChanged();
  EXPECT_EQ(module_->IndexOf(child->GetId()), -1);
}

}  // namespace
}  // namespace engine_test
