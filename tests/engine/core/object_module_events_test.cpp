// Delivery of EventRecords by the object module: sent, posted, input and
// sound-end records, and the module messages around them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/input_state.h"
#include "engine/core/object_module.h"
#include "scene_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ObjectEventsTest : public SceneTest {
 protected:
  // Bytes of the event pool handed out and not returned.
  std::uint32_t EventPoolInUse() const {
    // The pool counts its chunk headers as free, so the difference is the item bytes alone, and it
    // returns to 0 once every posted copy has been freed.
    MemoryPool* pool = module_->GetEventPool();
    return pool->TotalBytes() - pool->FreeBytes();
  }
};

TEST_F(ObjectEventsTest, PostedRecordsArriveAtTheNextUpdateInPostingOrder) {
  auto* a = Place(100, 100, 10, 10);
  auto* b = Place(200, 100, 10, 10);
  a->PostEvent(MakeEvent(b->GetId(), 80000001, 1, 0));
  a->PostEvent(MakeEvent(a->GetId(), 80000002, 2, 0));
  // The record for the first object sits between the two for the second, so delivery has to pick
  // the target record by record and still keep the order within one target.
  a->PostEvent(MakeEvent(b->GetId(), 80000003, 3, 0));
  EXPECT_THAT(b->heard, IsEmpty());
  Tick();
  EXPECT_THAT(b->heard, ElementsAre(MakeEvent(b->GetId(), 80000001, 1, 0), MakeEvent(b->GetId(), 80000003, 3, 0)));
  EXPECT_THAT(a->heard, ElementsAre(MakeEvent(a->GetId(), 80000002, 2, 0)));
  EXPECT_EQ(EventPoolInUse(), 0u);
}

TEST_F(ObjectEventsTest, RecordsPostedDuringDeliveryWaitForTheFollowingUpdate) {
  auto* a = Place(100, 100, 10, 10);
  // A handler that answers a record with a new post cannot keep one update running for ever, since
  // the new record waits for the next Tick.
  a->onEvent = [a](const EventRecord& r) {
    if (r.type == 80000001) a->PostEvent(MakeEvent(a->GetId(), 80000002, 0, 0));
  };
  a->PostEvent(MakeEvent(a->GetId(), 80000001, 0, 0));
  Tick();
  ASSERT_EQ(a->heard.size(), 1u);
  Tick();
  ASSERT_EQ(a->heard.size(), 2u);
  EXPECT_EQ(a->heard[1].type, 80000002u);
}

TEST_F(ObjectEventsTest, APostToAnObjectDestroyedBeforeDeliveryFreesItsCopy) {
  auto* a = Place(100, 100, 10, 10);
  auto* doomed = Place(200, 100, 10, 10, &deaths_, std::string("doomed"));
  // The id is taken now because the object may be deleted once it is removed. Delivery finds its
  // target by id, so a record for a lost target is dropped instead of reaching a dead pointer.
  const ObjectId doomedId = doomed->GetId();
  a->PostEvent(MakeEvent(doomedId, 80000001, 0, 0));
  EXPECT_GT(EventPoolInUse(), 0u);
  module_->RemoveObject(doomedId);
  Tick();
  EXPECT_THAT(deaths_, ElementsAre("doomed"));
  EXPECT_EQ(EventPoolInUse(), 0u);
}

TEST_F(ObjectEventsTest, SendAndPreEventAnswerWhatTheTargetAnswers) {
  auto* a = Place(100, 100, 10, 10);
  a->answer = 7;
  EventRecord r = MakeEvent(a->GetId(), 80000001, 0, 0);
  EXPECT_EQ(module_->SendEvent(r), 7u);
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_SEND_EVENT, ToParam(&r), 0), 7);
  EXPECT_EQ(module_->PreEvent(r), 1u);
  EXPECT_THAT(a->preHeard, ElementsAre(r));
  // An id that nobody has answers 0, which a caller cannot tell from a target that answers 0
  // itself.
  r.target = 999;
  EXPECT_EQ(module_->SendEvent(r), 0u);
  EXPECT_EQ(module_->PreEvent(r), 0u);
  // Through the core a send is handled, but the core reads 7 as not handled.
  r.target = a->GetId();
  EXPECT_FALSE(core_.SendModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_SEND_EVENT, ToParam(&r), 0));
  // Three sends reached the object: SendEvent, OnMessage and the one through the core. PreEvent is
  // recorded in preHeard and does not count here.
  EXPECT_EQ(a->heard.size(), 3u);
}

TEST_F(ObjectEventsTest, MessageResults) {
  auto* a = Place(100, 100, 10, 10);
  EventRecord r = MakeEvent(a->GetId(), 80000001, 0, 0);
  // Posting is the one message here that answers 1. The others answer 0, whether the module knows
  // the number or not.
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_POST_EVENT, ToParam(&r), 0), 1);
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_CHANGED, ToParam(a), 0), 0);
  EXPECT_EQ(module_->OnMessage(1022, 0, 0), 0);
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_REDRAW_ALL, 0, 0), 0);
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_CANCEL_TASK, 0xFFFFFFFFu, 0), 0);
  EXPECT_EQ(module_->OnMessage(4242, 1, 2), 0);
  Tick();
  EXPECT_EQ(a->heard.size(), 1u);
}

TEST_F(ObjectEventsTest, DestroyMessageIgnoresObjectsThatAreNotRegistered) {
  auto* a = Place(100, 100, 10, 10);
  // This object lives on the stack and was never added, so a module that deleted whatever pointer
  // it was given would crash here.
  SceneObject loose;
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_DESTROY, ToParam(&loose), 0), 0);
  EXPECT_EQ(module_->OnMessage(MODMSG_OBJECT_DESTROY, 0, 0), 0);
  EXPECT_EQ(module_->GetObjectCount(), 1u);

  // A destroy posted twice for one object: the second finds it gone.
  core_.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DESTROY, ToParam(a), 0);
  core_.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DESTROY, ToParam(a), 0);
  // By the time this message is handled the pointer may be stale, so the module has to look it up
  // among its registered objects before reading through it.
  core_.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_CHANGED, ToParam(a), 0);
  Tick();
  EXPECT_EQ(module_->GetObjectCount(), 0u);
}

TEST_F(ObjectEventsTest, SoundEndRecordsAreDeletedOrHandedToTheCompletion) {
  auto* a = Place(100, 100, 10, 10);
  // Without a completion the module owns the record and deletes it after delivery, so the record
  // must come from new.
  module_->OnMessage(MODMSG_OBJECT_SOUND_FINISHED, ToParam(new EventRecord{a->GetId(), 80000009, 0, 0}), 0);
  EXPECT_EQ(a->heard.size(), 1u);  // the leak checker sees the record deleted

  // The variable is static so that the lambda needs no capture. A lambda with captures would not
  // convert to the plain function pointer that travels in the message parameter.
  static EventRecord* taken = nullptr;
  SoundCompletionFn completion = [](std::uintptr_t first, EventRecord* record, std::uintptr_t last) {
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(last, 0u);
    taken = record;
  };
  // The completion receives the record even when its target does not exist, and from then on the
  // receiver has to delete it.
  auto* record = new EventRecord{999, 80000009, 0, 0};  // nobody has that id
  module_->OnMessage(MODMSG_OBJECT_SOUND_FINISHED, ToParam(record), reinterpret_cast<ModuleParam>(completion));
  EXPECT_EQ(taken, record);
  delete taken;
}

TEST_F(ObjectEventsTest, InputRecordsGoBackToTheInputModuleAfterDelivery) {
  auto* input = new TestModule(MODULE_ID_INPUT, "InputModule");
  ASSERT_EQ(core_.LoadModule(input, true, false), KESTRION_RETURN_OK);
  auto* a = Place(100, 100, 10, 10);
  a->SetDraggable(1);

  // A drag routed as a move: the object moves by the snapshot's deltas and
  // its new place is taken into account at once.
  InputState state;
  state.dx = 300;
  state.dy = 0;
  // The record is a copy of the subscription that SetDraggable made. It carries a pointer to the
  // snapshot, so both locals must live until the Tick that delivers them.
  EventRecord record = *a->HasSubscription(EV_LBUTTON_DRAG);
  record.param2 = ToParam(&state);
  core_.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DELIVER_INPUT, ToParam(&record), 0);
  Tick();
  // 100 + 300 = 400. The pick on the next line finds the object there although the test never
  // calls NotifyChanged.
  EXPECT_EQ(a->GetX(), 400.0);
  EXPECT_EQ(module_->PickObjectAt(400, 100), a);
  Tick();  // the release travels to the input module
  ASSERT_FALSE(input->seen.empty());
  // The release carries the address that was delivered, not a copy, so the input module can tell
  // which of its records is free again.
  EXPECT_EQ(input->seen.back(), (Seen{MODMSG_INPUT_RELEASE_EVENT, ToParam(&record), 0}));

  // A record for an object that is gone is released all the same.
  EventRecord stale = MakeEvent(999, EV_MOUSE_MOVE, 0, 0);
  module_->OnMessage(MODMSG_OBJECT_DELIVER_INPUT, ToParam(&stale), 0);
  // One Tick is enough here because OnMessage was called directly, so only the release had to wait
  // in the queue.
  Tick();
  EXPECT_EQ(input->seen.back(), (Seen{MODMSG_INPUT_RELEASE_EVENT, ToParam(&stale), 0}));
}

TEST_F(ObjectEventsTest, ShowAndHideEventsReachTheDrawList) {
  auto* a = Place(100, 100, 10, 10);
  auto* b = Place(100, 100, 10, 10);
  a->SendEvent(MakeEvent(b->GetId(), EV_HIDE, 0, 0));
  // The events bring the draw list up to date by themselves. Calling Hide or Show directly would
  // also need NotifyChanged.
  EXPECT_EQ(module_->IndexOf(b->GetId()), -1);
  a->SendEvent(MakeEvent(b->GetId(), EV_SHOW, 0, 0));
  EXPECT_EQ(module_->IndexOf(b->GetId()), 1);
}

}  // namespace
}  // namespace engine_test
