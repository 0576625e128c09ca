/*
 * Drives a GameCore with TestModule objects that write their init, update, shutdown and delete
 * steps to a shared journal. Tick moves the fake clock and calls Update, which goes through the
 * modules in load order: each collects the messages posted to it, then handles them and steps if
 * it is enabled and its interval has passed. Core commands and leftover notices are dealt with
 * after the modules, and modules unloaded during the tick are deleted last. Sent messages skip all
 * this and are answered at once. Failures are checked through the notice sink, the log and the
 * recorded message boxes.
 */
#include "engine/core/game_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "engine_fixture.h"

namespace engine_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class GameCoreTest : public EngineTest {
 protected:
  // A module the core owns; the pointer stays valid while it is loaded.
  TestModule* Load(ModuleId id, const std::string& name, bool enable = true, bool guarded = true) {
    auto* module = new TestModule(id, name, &journal_);
    // The id must not be in use yet. A refused new module is deleted by the core, so if this
    // expectation fails the pointer returned below dangles.
    EXPECT_EQ(core_.LoadModule(module, enable, guarded), KESTRION_RETURN_OK);
    return module;
  }
  // A sink answering MODULE_ID_NOTICE, recording the id a notice points to.
  TestModule* LoadNoticeSink() {
    // The sink is loaded disabled, so it never steps, yet sent notices still reach it because
    // sending does not depend on the enabled flag.
    TestModule* sink = Load(MODULE_ID_NOTICE, "Sink", false, false);
    sink->onMessage = [this](const Seen& s) {
      // An overflow notice carries the module id itself in p1, not a pointer to one, so reading
      // through it would crash. The id is copied here because the notice may point to a module
      // that is about to be deleted.
      if (s.message != MODMSG_NOTICE_QUEUE_OVERFLOW && s.p1) notedIds_.push_back(*FromParam<const ModuleId>(s.p1));
    };
    return sink;
  }
  // A module runs only when more than 10 ms have passed since its last step, so the default of 11
  // is the shortest tick that makes each enabled module with the default interval run.
  void Tick(std::uint32_t ms = 11) {
    clock_.Advance(ms);
    core_.Update();
  }

  std::vector<std::string> journal_;
  std::vector<ModuleId> notedIds_;
  // Declared last and so destroyed first: a module deleted along with the core can still write to
  // journal_.
  GameCore core_;
};

// ---- Loading ---------------------------------------------------------------

TEST_F(GameCoreTest, ModulesLoadAndStepInLoadOrder) {
  const char* names[] = {"ResourceModule", "ObjectModule", "PaintModule", "MusicModule", "InputModule"};
  // This relies on the five ids being consecutive from MODULE_ID_RESOURCE; the lookup of
  // MODULE_ID_PAINT below confirms it for the third one.
  for (int i = 0; i < 5; ++i) Load(MODULE_ID_RESOURCE + i, names[i]);
  EXPECT_EQ(core_.ModuleCount(), 5u);
  EXPECT_STREQ(core_.GetModule(MODULE_ID_PAINT)->GetName(), "PaintModule");
  EXPECT_EQ(core_.GetModule(MODULE_ID_NOTICE), nullptr);
  journal_.clear();
  Tick();
  EXPECT_THAT(journal_, ElementsAre("update ResourceModule", "update ObjectModule", "update PaintModule",
                                    "update MusicModule", "update InputModule"));
}

TEST_F(GameCoreTest, LoadSetsEnabledAndGuardedFlagsAsAsked) {
  TestModule* a = Load(1001, "A", true, false);
  TestModule* b = Load(1002, "B", false, true);
  EXPECT_EQ(a->GetFlags(), MODULE_FLAG_INITIAL | MODULE_FLAG_ENABLED);
  EXPECT_EQ(b->GetFlags(), MODULE_FLAG_INITIAL | MODULE_FLAG_GUARDED);
  EXPECT_EQ(a->GetCore(), &core_);
  EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(GameCoreTest, DuplicateIdIsRefusedAndTheNewModuleDeleted) {
  TestModule* first = Load(MODULE_ID_OBJECT, "First");
  auto* second = new TestModule(MODULE_ID_OBJECT, "Second", &journal_);
  // Ownership passes to the core even when loading is refused, so second must not be touched after
  // this call.
  EXPECT_EQ(core_.LoadModule(second, true, true), KESTRION_RETURN_MODULE_CRASH);
  EXPECT_EQ(journal_.back(), "delete Second");
  EXPECT_EQ(core_.GetModule(MODULE_ID_OBJECT), first);
  EXPECT_EQ(core_.ModuleCount(), 1u);
  EXPECT_EQ(DailyLog(), "2015/01/20     09:05:03      GameCore::LoadModule---->KESTRION_RETURN_MODULE_CRASH\r\n");

  // The module already loaded, offered again, is refused but not deleted.
  EXPECT_EQ(core_.LoadModule(first, true, true), KESTRION_RETURN_MODULE_CRASH);
  EXPECT_EQ(core_.GetModule(MODULE_ID_OBJECT), first);
  // Had the core deleted first as it does other refused modules, this read would use freed memory
  // and the list would hold a dead pointer.
  EXPECT_STREQ(first->GetName(), "First");
}

TEST_F(GameCoreTest, FailedInitDeletesTheModuleAndLogsTwoLines) {
  auto* bad = new TestModule(MODULE_ID_PAINT, "PaintModule", &journal_);
  bad->initResult = false;
  EXPECT_EQ(core_.LoadModule(bad, true, true), KESTRION_RETURN_MODULE_INITIAL_FAILD);
  // A module whose init failed is deleted without a shutdown call, so init has to leave nothing
  // that only shutdown would release.
  EXPECT_THAT(journal_, ElementsAre("init PaintModule", "delete PaintModule"));
  EXPECT_EQ(core_.ModuleCount(), 0u);
  EXPECT_EQ(DailyLog(),
            "2015/01/20     09:05:03      GameCore::LoadModule---->KESTRION_RETURN_MODULE_INITIAL_FAILD\r\n"
            "2015/01/20     09:05:03      ErrorModulePaintModule\r\n");
}

TEST_F(GameCoreTest, ANoticeReceiverReplacesTheLogLines) {
  LoadNoticeSink();
  EXPECT_EQ(core_.LoadModule(new TestModule(MODULE_ID_NOTICE, "Again"), true, true), KESTRION_RETURN_MODULE_CRASH);
  auto* bad = new TestModule(MODULE_ID_INPUT, "InputModule");
  bad->initResult = false;
  EXPECT_EQ(core_.LoadModule(bad, true, true), KESTRION_RETURN_MODULE_INITIAL_FAILD);
  EXPECT_THAT(notedIds_, ElementsAre(MODULE_ID_NOTICE, MODULE_ID_INPUT));
  EXPECT_EQ(DailyLog(), "");
}

TEST_F(GameCoreTest, SkipInitFlagLoadsWithoutInit) {
  auto* module = new TestModule(1001, "Ready", &journal_);
  module->SetSkipInit(true);
  // Init would now fail the load, so KESTRION_RETURN_OK proves that it was not called.
  module->initResult = false;
  EXPECT_EQ(core_.LoadModule(module, true, true), KESTRION_RETURN_OK);
  EXPECT_TRUE(journal_.empty());
}

TEST_F(GameCoreTest, UnloadShutsDownDeletesAndReportsMissingIds) {
  Load(1001, "A");
  Load(1002, "B");
  Load(1003, "C");
  journal_.clear();
  // Outside a tick the module is deleted before the call returns; during a tick the deletion
  // waits, as AModuleMayUnloadItselfDuringItsStep shows.
  EXPECT_EQ(core_.UnloadModule(1002), KESTRION_RETURN_OK);
  EXPECT_THAT(journal_, ElementsAre("shutdown B", "delete B"));
  EXPECT_EQ(core_.UnloadModule(1002), KESTRION_RETURN_MODULE_NOT_FOUND);
  journal_.clear();
  core_.UnloadAll();
  EXPECT_THAT(journal_, ElementsAre("shutdown A", "delete A", "shutdown C", "delete C"));
  EXPECT_EQ(core_.ModuleCount(), 0u);
}

// ---- Sending and core commands ---------------------------------------------

TEST_F(GameCoreTest, SendSucceedsOnlyWhenTheReceiverAnswersOk) {
  TestModule* a = Load(1001, "A");
  TestModule* b = Load(1002, "B");
  // Enable, disable and unload commands take a pointer to an id, not the id itself.
  ModuleId aId = 1001;
  // B still receives its message; only the result of the send turns false, because 0 is not the OK
  // answer.
  b->answer = 0;
  struct Case {
    ModuleId target;
    ModuleMessage message;
    ModuleParam p1;
    bool handled;
  } cases[] = {
      {1002, MODMSG_OBJECT_REDRAW_ALL, 7, false},                     // answered, not OK
      {1001, MODMSG_RESOURCE_ADD_FILE, 9, true},                      // answered OK
      {MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, 0, false},              // nothing carries the id
      {1004, MODMSG_INPUT_ENABLE, 0, false},                          // not loaded
      {MODULE_ID_CORE, MODMSG_CORE_DISABLE_MODULE, ToParam(&aId), true},  // core command
      {MODULE_ID_CORE, 4242, 0, true},                                // unknown command, still handled
  };
  for (const Case& c : cases)
    EXPECT_EQ(core_.SendModuleMessage(c.target, c.message, c.p1, 0), c.handled) << c.target << "/" << c.message;
  EXPECT_THAT(a->seen, ElementsAre(Seen{MODMSG_RESOURCE_ADD_FILE, 9, 0}));
  EXPECT_THAT(b->seen, ElementsAre(Seen{MODMSG_OBJECT_REDRAW_ALL, 7, 0}));
  EXPECT_FALSE(a->IsEnabled());
  core_.SendModuleMessage(MODULE_ID_CORE, MODMSG_CORE_ENABLE_MODULE, ToParam(&aId), 0);
  EXPECT_TRUE(a->IsEnabled());
}

TEST_F(GameCoreTest, LoadAndUnloadCommands) {
  auto* late = new TestModule(1004, "Late", &journal_);
  // Here the parameter is the module pointer itself, and ownership goes to the core as with
  // LoadModule.
  EXPECT_TRUE(core_.SendModuleMessage(MODULE_ID_CORE, MODMSG_CORE_LOAD_MODULE, ToParam(late), 0));
  ASSERT_EQ(core_.GetModule(1004), late);
  EXPECT_EQ(late->GetFlags(), MODULE_FLAG_INITIAL | MODULE_FLAG_GUARDED);  // disabled and guarded
  ModuleId id = 1004;
  EXPECT_TRUE(core_.SendModuleMessage(MODULE_ID_CORE, MODMSG_CORE_UNLOAD_MODULE, ToParam(&id), 0));
  EXPECT_EQ(core_.GetModule(1004), nullptr);
  EXPECT_EQ(journal_.back(), "delete Late");
  // Null parameters are ignored.
  for (ModuleMessage m : {MODMSG_CORE_ENABLE_MODULE, MODMSG_CORE_DISABLE_MODULE, MODMSG_CORE_LOAD_MODULE,
                          MODMSG_CORE_UNLOAD_MODULE})
    core_.RunCommand(m, 0, 0);
}

// ---- The tick --------------------------------------------------------------

TEST_F(GameCoreTest, EveryModuleSeesOneTimeValuePerTick) {
  TestModule* a = Load(1001, "A");
  TestModule* b = Load(1002, "B");
  // Update reads the time once, before the first module. A pushes the clock from 20 to 50 while it
  // runs, and B must still be given 20.
  a->onUpdate = [this](TestModule&) { clock_.Advance(30); };  // a slow step
  Tick(20);
  EXPECT_EQ(a->GetLastTick(), 20u);
  EXPECT_EQ(b->GetLastTick(), 20u);
  EXPECT_EQ(core_.GetTime(), 50u);
}

TEST_F(GameCoreTest, ModulesRunOnlyWhenMoreThanTheirIntervalPassed) {
  TestModule* fast = Load(1001, "Fast");
  TestModule* slow = Load(1005, "Slow");
  // The interval has to be exceeded, not just reached: at 100 ms the module still waits, and the
  // next 5 ms tick runs it at 105.
  slow->SetUpdateInterval(100);
  for (int i = 0; i < 40; ++i) Tick(5);  // 200 ms of 5 ms ticks
  // Fast runs at 15, 30, ... (every third tick: 10 ms is not enough);
  // slow at 105 and 210 would be next.
  EXPECT_EQ(fast->updates, 13);
  EXPECT_EQ(slow->updates, 1);
  EXPECT_EQ(slow->GetLastTick(), 105u);
}

TEST_F(GameCoreTest, PostedMessagesReachLaterModulesThisTickAndEarlierOnesNext) {
  TestModule* object = Load(MODULE_ID_OBJECT, "ObjectModule");
  TestModule* input = Load(MODULE_ID_INPUT, "InputModule");
  object->onUpdate = [](TestModule& self) {
    if (self.updates != 1) return;
    // The object module has already collected its messages when it steps, so this one stays posted
    // until the next tick. The input module comes later in load order and collects its three
    // messages in this tick.
    self.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DELIVER_POSTED, 1, 0);  // to itself
    for (ModuleParam i = 1; i <= 3; ++i) self.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, i, 0);
  };
  input->onUpdate = [](TestModule& self) {
    if (self.updates == 1) self.PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_CHANGED, 5, 0);  // earlier
  };
  Tick();
  EXPECT_TRUE(object->seen.empty());
  EXPECT_THAT(input->seen, ElementsAre(Seen{MODMSG_INPUT_RELEASE_EVENT, 1, 0}, Seen{MODMSG_INPUT_RELEASE_EVENT, 2, 0},
                                       Seen{MODMSG_INPUT_RELEASE_EVENT, 3, 0}));
  // Both messages for the object module are collected now, in the order they were posted: its own
  // first, then the one from the input module.
  Tick();
  EXPECT_THAT(object->seen,
              ElementsAre(Seen{MODMSG_OBJECT_DELIVER_POSTED, 1, 0}, Seen{MODMSG_OBJECT_CHANGED, 5, 0}));
  EXPECT_TRUE(core_.Posted().empty());
}

TEST_F(GameCoreTest, MessagesWaitInTheQueueUntilTheModuleRuns) {
  TestModule* input = Load(MODULE_ID_INPUT, "InputModule");
  input->SetUpdateInterval(100);
  core_.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_DISABLE, 0, 0);
  Tick(50);  // collected, not yet handled
  EXPECT_EQ(input->Queue().Count(), 1u);
  EXPECT_TRUE(input->seen.empty());
  // The clock stands at 101, just over the interval of 100, so the message collected at 50 is
  // handled now.
  Tick(51);
  EXPECT_EQ(input->seen.size(), 1u);
  EXPECT_EQ(input->Queue().Count(), 0u);
}

TEST_F(GameCoreTest, PostedCoreCommandsRunAtTheEndOfTheTick) {
  TestModule* a = Load(1001, "A");
  TestModule* b = Load(1002, "B");
  // The command holds only a pointer to the id and is read at the end of the tick, after the
  // lambda has returned, so the id must outlive the step. Static storage also lets a lambda
  // without captures take its address.
  static const ModuleId kB = 1002;
  a->onUpdate = [](TestModule& self) {
    if (self.updates == 1) self.PostModuleMessage(MODULE_ID_CORE, MODMSG_CORE_DISABLE_MODULE, ToParam(&kB), 0);
  };
  Tick();
  EXPECT_EQ(b->updates, 1);  // ran in the tick the command was posted in
  EXPECT_FALSE(b->IsEnabled());
  EXPECT_TRUE(core_.Posted().empty());
  Tick();
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(a->updates, 2);
}

TEST_F(GameCoreTest, AGuardedModuleThatThrowsIsDisabledShownAndLogged) {
  // The title becomes the caption of the failure box. It is set outside the fixture's members, so
  // it is put back after the tick.
  port::SetApplicationTitle("牌局");
  TestModule* resource = Load(MODULE_ID_RESOURCE, "ResourceModule");
  TestModule* input = Load(MODULE_ID_INPUT, "InputModule");
  TestModule* after = Load(1006, "After", true, false);
  input->onUpdate = [](TestModule&) { throw std::runtime_error("broken"); };
  Tick();
  port::SetApplicationTitle("");

  EXPECT_FALSE(input->IsEnabled());
  EXPECT_EQ(core_.GetModule(MODULE_ID_INPUT), input);  // stays loaded
  // Modules after the failing one still step in the same tick.
  EXPECT_EQ(after->updates, 1);
  EXPECT_EQ(resource->updates, 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "模块:<InputModule>因故障关闭!");
  EXPECT_EQ(boxes_[0].caption, "牌局");
  EXPECT_EQ(boxes_[0].buttons, port::MessageBoxButtons::kOk);
  EXPECT_EQ(DailyLog(), "2015/01/20     09:05:03      模块:<InputModule>因故障关闭!\r\n");

  // Disabled, it still collects its messages but never runs again.
  core_.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_ENABLE, 0, 0);
  // The queued MODMSG_INPUT_ENABLE does not revive the module: it is collected but not handled,
  // because a disabled module does not work through its queue.
  Tick();
  EXPECT_EQ(input->updates, 1);
  EXPECT_EQ(input->Queue().Count(), 1u);
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(GameCoreTest, AGuardedFailureGoesToALoadedNoticeReceiverInstead) {
  LoadNoticeSink();
  TestModule* paint = Load(MODULE_ID_PAINT, "PaintModule");
  // An int is thrown to show that the guard also catches what does not derive from std::exception.
  paint->onUpdate = [](TestModule&) { throw 1; };
  Tick();
  EXPECT_THAT(notedIds_, ElementsAre(MODULE_ID_PAINT));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(paint->IsEnabled());
}

TEST_F(GameCoreTest, CrashTextIsCutToItsBuffer) {
  std::string longName;
  for (int i = 0; i < 200; ++i) longName += "模";  // 400 bytes
  TestModule* module = Load(1001, longName);
  module->onUpdate = [](TestModule&) { throw 1; };
  Tick();
  ASSERT_EQ(boxes_.size(), 1u);
  // The opening takes 6 bytes and each further character 2. Filling all 255 bytes would leave 249
  // for the name and split a character, so the longest clean cut is 6 + 124 * 2 = 254.
  EXPECT_LE(boxes_[0].text.size(), 255u);
  EXPECT_EQ(boxes_[0].text.rfind("模块:<模", 0), 0u);
  EXPECT_EQ((boxes_[0].text.size() - 6) % 2, 0u);  // whole characters after "模块:<"
}

TEST_F(GameCoreTest, AnUnguardedModuleThatThrowsIsNotCaught) {
  TestModule* object = Load(MODULE_ID_OBJECT, "ObjectModule", true, false);
  object->onUpdate = [](TestModule&) { throw std::runtime_error("unguarded"); };
  EXPECT_THROW(Tick(), std::runtime_error);
  // Only the guard disables a failing module; without it the exception leaves Update and the flag
  // stays set.
  EXPECT_TRUE(object->IsEnabled());
  object->onUpdate = nullptr;
  Tick();  // the lock was released and the core still runs
  // The count goes up before onUpdate is called, so the step that threw is the first of the two.
  EXPECT_EQ(object->updates, 2);
}

TEST_F(GameCoreTest, ANestedTickOnTheSameThreadDoesNotDeadlock) {
  TestModule* a = Load(1001, "A");
  TestModule* b = Load(1002, "B");
  a->onUpdate = [this](TestModule& self) {
    // Without this check the nested Update would step A again, which would nest once more, without
    // end.
    if (self.updates != 1) return;
    // A modal loop inside the tick keeps the timer running.
    clock_.Advance(11);
    core_.Update();
  };
  Tick();
  EXPECT_EQ(a->updates, 2);
  // B ran in the nested tick (at 22) and again in the outer one, whose time
  // value (11) is older: the unsigned difference is then far above 10.
  EXPECT_EQ(b->updates, 2);
  // The outer tick computes 11 - 22 in 32 bits, which is 4294967285, and so B is due again. It
  // then stores its own older time over the 22 from the nested tick.
  EXPECT_EQ(b->GetLastTick(), 11u);
}

TEST_F(GameCoreTest, AModuleMayUnloadItselfDuringItsStep) {
  TestModule* a = Load(1001, "A");
  TestModule* b = Load(1002, "B");
  TestModule* c = Load(1003, "C");
  static const ModuleId kA = 1001, kB = 1002;
  a->onUpdate = [](TestModule& self) {
    // A's own step is still on the call stack here, so deleting it at once would pull the object
    // from under the running lambda; self is used again on the next line.
    self.SendModuleMessage(MODULE_ID_CORE, MODMSG_CORE_UNLOAD_MODULE, ToParam(&kA), 0);
    self.SendModuleMessage(MODULE_ID_CORE, MODMSG_CORE_UNLOAD_MODULE, ToParam(&kB), 0);
  };
  journal_.clear();
  Tick();
  // Both the current and the following entry were removed while the core was going through its
  // modules, and C must be neither skipped nor stepped twice.
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(core_.ModuleCount(), 1u);
  // Shut down at once, deleted only when the tick ended; B never ran.
  EXPECT_THAT(journal_, ElementsAre("update A", "shutdown A", "shutdown B", "update C", "delete A", "delete B"));
  (void)b;
}

TEST_F(GameCoreTest, QueueOverflowIsReportedAndTheQueueStartsAgain) {
  TestModule* sink = LoadNoticeSink();
  // Loaded disabled, the module collects messages but does not handle them, so its queue can only
  // grow.
  TestModule* input = Load(MODULE_ID_INPUT, "InputModule", false);
  input->queueLimit = 1024;
  for (ModuleParam i = 0; i < 1025; ++i) core_.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, i, 0);
  Tick();
  // The 1025th message goes over the limit of 1024 and is still kept, with the storage doubled to
  // 2048. The overflow is reported when the next message is collected.
  EXPECT_EQ(input->Queue().Count(), 1025u);
  EXPECT_EQ(input->Queue().Capacity(), 2048u);
  core_.PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, 7, 0);
  Tick();
  EXPECT_THAT(sink->seen, ElementsAre(Seen{MODMSG_NOTICE_QUEUE_OVERFLOW, MODULE_ID_INPUT, 0}));
  EXPECT_EQ(input->Queue().Count(), 1u);  // the dropped ones are gone, the new one collected
  EXPECT_EQ(input->Queue().Capacity(), 2048u);
}

TEST_F(GameCoreTest, PostedNoticesAreCopiedLoggedAndFreed) {
  char text[] = "can't EndGroup without BeginGroup!";
  // The text is copied when it is posted, so the log line below still begins with c after text[0]
  // is overwritten.
  core_.PostModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, ToParam(text), 0);
  core_.PostModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_QUEUE_OVERFLOW, MODULE_ID_INPUT, 0);
  text[0] = 'X';  // the poster's text may change or go at once
  core_.PostModuleMessage(7777, 1, 0, 0);  // no module carries this id: it waits
  Tick();
  EXPECT_EQ(DailyLog(),
            "2015/01/20     09:05:03      can't EndGroup without BeginGroup!\r\n"
            "2015/01/20     09:05:03      EngineNotice:1005,1005\r\n");
  // Notices without a receiver are logged and removed, but a message for another unknown id stays
  // posted after the tick.
  ASSERT_EQ(core_.Posted().size(), 1u);
  EXPECT_EQ(core_.Posted().front().target, 7777u);
}

// ---- Settings, clock and start ---------------------------------------------

TEST_F(GameCoreTest, SettingsDefaultsAndOverwrite) {
  // -1 is the answer for a key without a value, but also a value that can be stored, as for keys
  // 18 and 50007, so callers cannot tell the two apart.
  EXPECT_EQ(core_.GetInt(CORE_INT_TEXT_SIZE), -1);  // before Init
  core_.Init(0x1234);
  EXPECT_EQ(core_.GetHwnd(), 0x1234u);
  const std::pair<int, int> ints[] = {{3, 22}, {4, 16},       {5, 14},       {6, 12},  {7, 40},        {8, 0xFFFFFF},
                                      {9, 0x008000}, {10, 0}, {11, 0xFF0080}, {16, 0}, {17, 19840388}, {18, -1}};
  for (auto [key, value] : ints) EXPECT_EQ(core_.GetInt(key), value) << key;
  EXPECT_STREQ(core_.GetString(22), "ScrollBar_VertBack");
  EXPECT_STREQ(core_.GetString(26), "ScrollBar_VertDownBtn");
  EXPECT_STREQ(core_.GetString(31), "ScrollBar_HorzRightBtn");
  EXPECT_EQ(core_.GetString(32), nullptr);
  EXPECT_EQ(core_.GetInt(50007), -1);
  core_.SetInt(5, 16);
  core_.SetInt(50007, -1);
  core_.SetString(22, "Other");
  EXPECT_EQ(core_.GetInt(5), 16);
  EXPECT_EQ(core_.GetInt(50007), -1);
  EXPECT_STREQ(core_.GetString(22), "Other");
}

TEST_F(GameCoreTest, InitRecreatesTheRunLogWithTheStartLines) {
  fs_.WriteWholeFile("/prog/GameRun.log", "old run\r\n");
  core_.Init(0);
  std::string log = RunLog();
  std::regex expected(
      "2015/01/20     09:05:03     GameCore Start\r\n"
      "2015/01/20     09:05:03     KestrionVesion:1\\.000000\r\n"
      "2015/01/20     09:05:03     KestrionLastBulid:<[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}>,<[0-9]{2}:[0-9]{2}:[0-9]{2}>\r\n");
  // regex_match has to cover the whole log, so a line left from the old run would fail it. The
  // build date and time change with each build and are matched by shape only.
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(GameCoreTest, TimeCountsFromTheCoreConstruction) {
  clock_.Advance(1000);
  GameCore core;
  // The clock already stands 1000 ms past the fixture's start, yet the new core begins at 0
  // because it keeps its own starting point.
  EXPECT_EQ(core.GetTime(), 0u);
  clock_.Advance(25);
  EXPECT_EQ(core.GetTime(), 25u);
}

}  // namespace
}  // namespace engine_test
