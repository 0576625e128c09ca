// Effect tasks and groups in the object module: running at their interval,
// completion records, chained groups that wait for their predecessor,
// group brackets and their counts, cancelling, and groups that retire
// without leaving links behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/object_module.h"
#include "scene_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What a test task does: it logs "<name>@<elapsed>" at every run and ends
// after its runs.
struct Script {
  // The script travels bytewise inside a task's params, so it holds only plain pointers and a
  // number. The name is not copied: it must outlive the task, as the string literals of the tests
  // do.
  std::vector<std::string>* log;
  const char* name;
  int runs;
};

// The countdown lives in the task's params, not here: the script is copied out, lowered and copied
// back, so each task keeps its own count. A result of 1 ends the task, 0 keeps it. With runs = 2
// the first call leaves 1 and returns 0, the second leaves 0 and returns 1.
std::int32_t RunScript(SceneObject*, void* params, GameCore*, std::uint32_t elapsed) {
  Script script;
  std::memcpy(&script, params, sizeof script);
  script.log->push_back(std::string(script.name) + "@" + std::to_string(elapsed));
  --script.runs;
  std::memcpy(params, &script, sizeof script);
  return script.runs <= 0 ? 1 : 0;
}

class EffectTest : public SceneTest {
 protected:
  // Fills a task but does not add it. The caller still has to pass it to AddEffectTask or post it,
  // and until then may swap the callback or other fields.
  EffectTask* Task(const char* name, int runs, std::uint32_t interval = 0, SceneObject* object = nullptr,
                   EventRecord completion = {}) {
    EffectTask* task = module_->AllocTask();
    EXPECT_NE(task, nullptr);
    const Script script{&log_, name, runs};
    // The copy below writes straight into the fixed params of the task; a script grown beyond them
    // must fail the build, not overrun the task.
    static_assert(sizeof script <= sizeof task->params);
    std::memcpy(task->params, &script, sizeof script);
    task->callback = &RunScript;
    task->interval = interval;
    task->object = object;
    task->completion = completion;
    return task;
  }
  // Adds a task to the chain (in the open group, if any).
  EffectTask* Add(const char* name, int runs, std::uint32_t interval = 0, SceneObject* object = nullptr,
                  EventRecord completion = {}) {
    EffectTask* task = Task(name, runs, interval, object, completion);
    module_->AddEffectTask(task);
    return task;
  }
  // Opens a group inside the one already open, if there is one. Tasks added from here on belong to
  // it until Next or EndGroup.
  EffectGroup* Begin() {
    EffectGroup* group = module_->AllocGroup();
    module_->BeginGroup(group);
    return group;
  }
  // Closes the open group and opens its successor in the same chain. One EndGroup then ends the
  // whole chain, however many Next calls came before it.
  EffectGroup* Next() {
    EffectGroup* group = module_->AllocGroup();
    module_->NextGroup(group);
    return group;
  }
  // The log of one update, emptied.
  std::vector<std::string> Step() {
    // Cleared before the update, so the answer holds the runs of this one update in the order they
    // happened.
    log_.clear();
    Tick();
    return log_;
  }
  // Bytes handed out and not yet returned. Zero proves that every task or group went back to its
  // pool, and two equal readings that nothing was kept in between.
  static std::uint32_t InUse(MemoryPool* pool) { return pool->TotalBytes() - pool->FreeBytes(); }
  std::uint32_t TasksInUse() const { return InUse(module_->GetTaskPool()); }
  std::uint32_t GroupsInUse() const { return InUse(module_->GetGroupPool()); }

  // Each scripted task holds a pointer to this vector, so it is emptied in place and never
  // replaced.
  std::vector<std::string> log_;
};

// Tasks and groups draw from one counter, so a key names one or the other without overlap: task 1,
// group 2, task 3.
TEST_F(EffectTest, KeysCountUpAcrossTasksAndGroups) {
  EXPECT_EQ(module_->AllocTask()->key, 1u);
  EXPECT_EQ(module_->AllocGroup()->key, 2u);
  EffectTask* task = module_->AllocTask();
  EXPECT_EQ(task->key, 3u);
  EXPECT_EQ(task->startTime, 0u);
  EXPECT_EQ(task->callback, nullptr);
}

TEST_F(EffectTest, TasksRunAtOnceAndThenWhenTheirIntervalHasPassed) {
  Add("zero", 3, 0);
  Add("slow", 3, 25);
  // Updates come every 11 ms: elapsed 0, 11, 22, 33, ...
  EXPECT_THAT(Step(), ElementsAre("zero@0", "slow@0"));
  // Only 11 ms have passed since the first run of "slow", short of its 25; the run comes at 33,
  // the first update beyond them.
  EXPECT_THAT(Step(), ElementsAre("zero@11"));
  EXPECT_THAT(Step(), ElementsAre("zero@22"));
  EXPECT_THAT(Step(), ElementsAre("slow@33"));
  EXPECT_EQ(module_->GetActiveTaskCount(), 1u);
  Step();
  Step();
  // The interval is counted from the last run, not in multiples from the start. After the run at
  // 33, the updates at 44 and 55 are only 11 and 22 ms later; 66 is 33 ms later. Counting
  // multiples of 25 would have given a run at 55.
  EXPECT_THAT(Step(), ElementsAre("slow@66"));
  EXPECT_EQ(module_->GetActiveTaskCount(), 0u);
  EXPECT_EQ(TasksInUse(), 0u);
}

TEST_F(EffectTest, APostedTaskRunsInTheFirstUpdateAfterItAndDeliversItsCompletion) {
  auto* target = Place(100, 100, 10, 10);
  const EventRecord done = MakeEvent(target->GetId(), 80000001, 5, 6);
  EffectTask* task = Task("once", 1, 0, nullptr, done);
  // The message carries the task's address as its first parameter. The update that dispatches it
  // also runs the task, hence the elapsed time of 0 in the first step.
  core_.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_ADD_TASK, ToParam(task), 0);
  EXPECT_THAT(Step(), ElementsAre("once@0"));
  EXPECT_THAT(target->heard, ElementsAre(done));
  EXPECT_THAT(target->preHeard, ElementsAre(done));
  EXPECT_EQ(TasksInUse(), 0u);
}

TEST_F(EffectTest, AChainedGroupWaitsForItsPredecessorAndStartsInTheSamePass) {
  EffectGroup* a = Begin();
  Add("t1", 2);
  EffectGroup* b = Next();
  Add("t2", 1);
  // The link is kept at both ends: the successor knows whom it waits for, and the predecessor whom
  // to release when it ends.
  EXPECT_EQ(b->predecessor, a);
  EXPECT_EQ(a->successor, b);
  module_->EndGroup();
  EXPECT_EQ(module_->GetOpenGroup(), nullptr);
  EXPECT_EQ(module_->GetActiveTaskCount(), 2u);  // the waiting one counts
  EXPECT_THAT(Step(), ElementsAre("t1@0"));
  // The last run of t1 ends group a, which releases b while the pass is still going on. The clock
  // of t2 starts with its own first run, so it logs 0 and not 11.
  EXPECT_THAT(Step(), ElementsAre("t1@11", "t2@0"));
  EXPECT_EQ(TasksInUse(), 0u);
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, AParentCountsAChainOnceAndRetiresWhenAllItsEntriesEnd) {
  EffectGroup* parent = Begin();
  Begin();
  Add("a", 1);
  Next();
  Add("b", 1);
  module_->EndGroup();
  Add("p", 3);
  EXPECT_EQ(module_->GetOpenGroup(), parent);
  EXPECT_EQ(parent->pending, 2);  // the chain a-b, and the task p
  module_->EndGroup();
  // a ends and releases b, which runs later in the same pass.
  EXPECT_THAT(Step(), ElementsAre("a@0", "b@0", "p@0"));
  // Both groups of the chain ended in that update, yet the count fell by one only, from 2 to 1: a
  // chain is a single entry of its parent. Task p has two runs left and keeps the parent alive.
  EXPECT_EQ(parent->pending, 1);
  EXPECT_EQ(parent->firstChild, nullptr);  // the chain has gone from its list
  EXPECT_THAT(Step(), ElementsAre("p@11"));
  EXPECT_THAT(Step(), ElementsAre("p@22"));
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, NextGroupOnAnEmptyGroupReplacesItAndTakesItsKey) {
  EffectGroup* parent = Begin();
  EffectGroup* empty = Begin();
  // Taken by value now, because Next gives the empty group back to the pool and its fields may not
  // be read afterwards.
  const std::uint64_t key = empty->key;
  const std::uint32_t groupsBefore = GroupsInUse();
  EffectGroup* taker = Next();
  EXPECT_EQ(taker->key, key);
  EXPECT_EQ(parent->firstChild, taker);
  EXPECT_EQ(taker->parent, parent);
  EXPECT_EQ(GroupsInUse(), groupsBefore);  // the empty one went back
  Add("t", 1);
  module_->EndGroup();
  module_->EndGroup();
  EXPECT_THAT(Step(), ElementsAre("t@0"));
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, EndingAnEmptyGroupFreesItAtOnce) {
  EffectGroup* parent = Begin();
  // Only the key is kept, since this group is freed by the EndGroup that follows. The new child's
  // different key shows below that the parent's list holds a fresh group and no leftover.
  const std::uint64_t firstKey = Begin()->key;
  module_->EndGroup();
  EXPECT_EQ(parent->pending, 0);
  EXPECT_EQ(parent->firstChild, nullptr);
  Begin();
  Add("t", 1);
  module_->EndGroup();
  EXPECT_EQ(parent->pending, 1);
  EXPECT_NE(parent->firstChild->key, firstKey);
  EXPECT_EQ(parent->firstChild->nextSibling, nullptr);
  // An empty group chained after a busy one just ends the chain; the parent
  // is open again.
  EffectGroup* busy = Begin();
  Add("u", 1);
  Next();
  module_->EndGroup();
  // The empty successor has been freed, so a link left here would lead "busy" to a dead group once
  // its task ends.
  EXPECT_EQ(busy->successor, nullptr);
  EXPECT_EQ(module_->GetOpenGroup(), parent);
  // The two entries are the group of "t" and the chain that began with "busy"; the empty group
  // added nothing.
  EXPECT_EQ(parent->pending, 2);
  module_->EndGroup();
  EXPECT_THAT(Step(), ElementsAre("t@0", "u@0"));
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, BracketsWithoutAnOpenGroupAreReportedAndChangeNothing) {
  EffectGroup* stray = module_->AllocGroup();
  // With no open group there is nothing to chain to, so the stray group must not become the open
  // one either. Both refused calls leave their text in the daily log.
  module_->NextGroup(stray);
  module_->EndGroup();
  EXPECT_EQ(module_->GetOpenGroup(), nullptr);
  Tick();
  EXPECT_NE(DailyLog().find("can't NextGroup without BeginGroup!"), std::string::npos);
  EXPECT_NE(DailyLog().find("can't EndGroup without BeginGroup!"), std::string::npos);
}

TEST_F(EffectTest, CancellingAGroupCancelsItsChildrenAndItsChainWithoutDelivery) {
  auto* target = Place(100, 100, 10, 10);
  auto done = [&](EventType type) { return MakeEvent(target->GetId(), type, 0, 0); };
  EffectGroup* a = Begin();
  Begin();
  Add("child", 5, 0, nullptr, done(80000001));
  module_->EndGroup();
  Add("a", 5, 0, nullptr, done(80000002));
  Next();
  Add("b", 5, 0, nullptr, done(80000003));
  module_->EndGroup();
  Add("outside", 1);
  // Cancelling reaches down to the child group and forward along the chain to b, but not to
  // "outside", which was added after the bracket closed.
  module_->CancelGroup(a);
  EXPECT_EQ(module_->GetActiveTaskCount(), 1u);  // at once, before they are retired
  EXPECT_THAT(Step(), ElementsAre("outside@0"));
  EXPECT_THAT(target->heard, IsEmpty());
  // Completions of cancelled tasks still pass the target's first hearing, in the order the tasks
  // were added, but never arrive in heard.
  EXPECT_THAT(target->preHeard, ElementsAre(done(80000001), done(80000002), done(80000003)));
  EXPECT_EQ(TasksInUse(), 0u);
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, CancellingByKeyAndByObject) {
  auto* fading = Place(100, 100, 10, 10);
  auto* other = Place(200, 100, 10, 10);
  EffectTask* byKey = Add("key", 5);
  Add("fade", 5, 0, fading, MakeEvent(fading->GetId(), 80000001, 0, 0));
  Add("keep", 2, 0, other);
  module_->CancelTask(static_cast<std::int64_t>(byKey->key));
  // Removing an object also cancels the tasks bound to it, so no callback is left running on an
  // object that is gone. "keep" belongs to another object and goes on.
  module_->RemoveObject(fading->GetId());
  EXPECT_EQ(module_->GetActiveTaskCount(), 1u);
  EXPECT_THAT(Step(), ElementsAre("keep@0"));
  EXPECT_THAT(Step(), ElementsAre("keep@11"));
  EXPECT_EQ(TasksInUse(), 0u);
  // A key above 2147483647 cannot travel in the message.
  EffectTask* far = Add("far", 2);
  module_->OnMessage(MODMSG_OBJECT_CANCEL_TASK, static_cast<ModuleParam>(far->key | 0x80000000u), 0);
  // The lower bits still spell the key of "far". A handler that dropped the top bit would cancel
  // it and leave 0 active tasks.
  EXPECT_EQ(module_->GetActiveTaskCount(), 1u);
}

TEST_F(EffectTest, AGroupFinishingBeforeTheNextIsClosedLeavesNoLinkToIt) {
  EffectGroup* parent = Begin();
  Begin();
  Add("first", 1);
  EffectGroup* late = Next();
  // The bracket spans updates: the first group ends before this one closes.
  EXPECT_THAT(Step(), ElementsAre("first@0"));
  // The ended group unhooks itself from its successor, which is still open. Otherwise "second",
  // added afterwards, would wait for a group that can no longer end.
  EXPECT_EQ(late->predecessor, nullptr);
  EXPECT_EQ(parent->firstChild, late);
  Add("second", 1);
  EXPECT_EQ(module_->GetActiveTaskCount(), 1u);
  EXPECT_THAT(Step(), ElementsAre("second@0"));  // did not wait for good
  module_->EndGroup();
  EXPECT_EQ(parent->firstChild, nullptr);
  EXPECT_EQ(parent->pending, 0);
  module_->EndGroup();
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, AnOpenGroupWhoseTasksEndedIsFreedWhenClosed) {
  EffectGroup* parent = Begin();
  EffectGroup* open = Begin();
  Add("t", 1);
  Step();
  EXPECT_EQ(module_->GetOpenGroup(), open);
  // Having no pending entries does not free a group that is still open, since more tasks may come.
  // Its parent goes on counting it until EndGroup.
  EXPECT_EQ(open->pending, 0);
  EXPECT_EQ(parent->pending, 1);
  module_->EndGroup();
  EXPECT_EQ(parent->pending, 0);
  EXPECT_EQ(parent->firstChild, nullptr);
  module_->EndGroup();
  EXPECT_EQ(GroupsInUse(), 0u);
}

TEST_F(EffectTest, AChildGroupThatRetiresLeavesItsParentsList) {
  EffectGroup* parent = Begin();
  Begin();
  Add("quick", 1);
  module_->EndGroup();
  // This longer task keeps the parent alive after the quick child has retired, so the pointer is
  // still valid for CancelGroup below.
  Add("slow", 3);
  module_->EndGroup();
  Step();
  EXPECT_EQ(parent->firstChild, nullptr);
  // Cancelling the parent now walks no freed group.
  module_->CancelGroup(parent);
  // Cancelling only marks the tasks; the next pass returns them and their group to the pools.
  Step();
  EXPECT_EQ(TasksInUse(), 0u);
  EXPECT_EQ(GroupsInUse(), 0u);
}

// A callback that runs a tick of its own, as a modal loop inside it would.
GameCore* g_nestedCore = nullptr;
// Counts the calls over all updates. The callback sees neither the fixture nor its script, so this
// state is global and each test resets it.
int g_nestedRuns = 0;
// On its first run it asks for another pass from within the pass that called it. If that inner
// pass ran tasks, this same task would be entered again and the count would be 2 after a single
// update.
std::int32_t TickInside(SceneObject*, void*, GameCore* core, std::uint32_t) {
  ++g_nestedRuns;
  EXPECT_EQ(core, g_nestedCore);
  if (g_nestedRuns == 1) static_cast<ObjectModule*>(core->GetModule(MODULE_ID_OBJECT))->RunEffects();
  return g_nestedRuns >= 2 ? 1 : 0;
}

TEST_F(EffectTest, APassInsideARunningPassDoesNothing) {
  g_nestedCore = &core_;
  g_nestedRuns = 0;
  EffectTask* task = Task("nested", 1);
  // Replaces the scripted callback, so the name and run count given to Task go unused; the task
  // ends at its second call instead.
  task->callback = &TickInside;
  module_->AddEffectTask(task);
  Step();
  EXPECT_EQ(g_nestedRuns, 1);
  Step();
  EXPECT_EQ(g_nestedRuns, 2);
  EXPECT_EQ(TasksInUse(), 0u);
}

TEST_F(EffectTest, ATaskWithoutACallbackEndsAtOnceAndShutdownDropsTheRest) {
  auto* target = Place(100, 100, 10, 10);
  EffectTask* bare = module_->AllocTask();
  bare->completion = MakeEvent(target->GetId(), 80000009, 0, 0);
  // With no callback there is nothing to wait for: the first pass retires the task and still
  // delivers its completion.
  module_->AddEffectTask(bare);
  Begin();
  Add("long", 100);
  Step();
  EXPECT_THAT(target->heard, ElementsAre(MakeEvent(target->GetId(), 80000009, 0, 0)));
  core_.UnloadAll();  // the open group and the running task go with the pools
  EXPECT_EQ(core_.ModuleCount(), 0u);
}

}  // namespace
}  // namespace engine_test
