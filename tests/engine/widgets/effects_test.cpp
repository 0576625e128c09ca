// Timed effects started by a widget and run by the object module on the
// fake clock: the state after each run and the run that sends the
// completion record, for every kind of effect; refusals; waits, clock waits
// and repeated events with late runs caught up; animations and flips of a
// sprite; groups in stages; cancelling; and tasks whose object goes early.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/sprite_object.h"
#include "engine/widgets/widget.h"
#include "tests/support/wave.h"
#include "widget_fixture.h"

namespace widget_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Event type that marks completion records, so that Completions can pick them out of whatever else
// the widget hears. The repeated events further down use other values for that reason.
constexpr EventType kDone = 0x7100;

// Fixture for the effect tests. An effect gets a record built by Done, the clock is stepped by
// Completions, and the test then compares the run numbers that come back.
class EffectsTest : public WidgetTest {
 protected:
  // The record is addressed to the widget itself. The tag travels as param1, which lets a test
  // with several effects tell their completions apart.
  EventRecord Done(EventParam tag = 0) const { return MakeEvent(widget_->GetId(), kDone, tag, 0); }
  // The runs at which the widget heard its completion record, counted from
  // the first; one run per 30 ms tick.
  std::vector<int> Completions(int runs, const std::function<void(int)>& afterRun = {}) {
    // Holds one entry per record rather than one per run, so two records heard in run 3 give 3, 3.
    std::vector<int> at;
    for (int run = 1; run <= runs; ++run) {
      Tick(30);
      // Records heard before the first tick and not yet cleared are counted for run 1.
      for (const EventRecord& r : widget_->heard)
        if (r.type == kDone) at.push_back(run);
      // Cleared after every run, otherwise a record would be counted again in each later run.
      widget_->heard.clear();
      // Called after the tick, so the callback reads the state that this run left behind.
      if (afterRun) afterRun(run);
    }
    return at;
  }
};

// ---- effects on an object, run by run ----------------------------------------------------

struct RunRow {
  const char* name;
  std::function<void(SceneObject&)> setup;
  // Returns the task's key; 0 means that the effect was refused.
  std::function<std::uint64_t(Widget&, SceneObject*, const EventRecord*)> start;
  std::function<double(const SceneObject&)> read;
  // Its length also sets how many runs the test makes, so a row must list a value for each run up
  // to finishedAt.
  std::vector<double> expected;  // after each run
  int finishedAt;                // the run that sends the record; 0: none
};

double Alpha(const SceneObject& o) { return o.GetAlpha(); }
double Angle(const SceneObject& o) { return o.GetAngle(); }
double X(const SceneObject& o) { return o.GetX(); }
double Y(const SceneObject& o) { return o.GetY(); }
double Width(const SceneObject& o) { return o.GetWidth(); }
// The visibility flag widens to 0.0 or 1.0, which lets the show and hide rows share the numeric
// comparison.
double Shown(const SceneObject& o) { return o.IsShown(); }

// Fades and counted pulses need one more run after reaching their bound before the record goes
// out: 0.3, 0.6, 0.9, 1.0, then the end in run 5. Rotations, moves and resizes end in the run that
// lands on the target. The accelerated move raises its speed before each step and caps it at 25,
// so y goes 20, 45, 70, 95, 100. The slanted move covers a distance of 50 at 20 per run, so x
// advances 20 * 30 / 50 = 12. The endless pulse rests one extra run at its upper bound but turns
// at once at the lower one.
const RunRow kRunRows[] = {
    {"fade in by 0.3", [](SceneObject& o) { o.SetAlpha(0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartFadeEffect(o, 0.3, 1.0, 10, c); }, Alpha,
     {0.3, 0.6, 0.9, 1.0, 1.0}, 5},
    {"fade out to a half", [](SceneObject& o) { o.SetAlpha(1); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartFadeEffect(o, -0.25, 0.5, 30, c); }, Alpha,
     {0.75, 0.5, 0.5}, 3},
    {"pulse once", [](SceneObject& o) { o.SetAlpha(0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartPulseEffect(o, 0.5, 1, 30, 1.0, 0.0, c); },
     Alpha, {0.5, 1.0, 1.0}, 3},
    {"pulse, count 0", [](SceneObject& o) { o.SetAlpha(0.5); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartPulseEffect(o, 0.25, 0, 30, 1.0, 0.0, c); },
     Alpha, {0.75}, 1},
    {"pulse bounces off the lower bound", [](SceneObject& o) { o.SetAlpha(0.6); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartPulseEffect(o, -0.5, 1, 30, 1.0, 0.5, c); },
     Alpha, {0.5, 1.0, 1.0}, 3},
    {"pulse without end", [](SceneObject& o) { o.SetAlpha(0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartPulseEffect(o, 0.5, -1, 30, 1.0, 0.0, c); },
     Alpha, {0.5, 1.0, 1.0, 0.5, 0.0, 0.5, 1.0, 1.0}, 0},
    {"rotate to 90", [](SceneObject&) {},
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartRotateEffect(o, 30, 90, 30, c); }, Angle,
     {30, 60, 90}, 3},
    {"rotate lands on the target", [](SceneObject&) {},
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartRotateEffect(o, 40, 100, 30, c); }, Angle,
     {40, 100}, 2},
    {"rotate by less than a degree", [](SceneObject&) {},
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartRotateEffect(o, 0.5, 1, 30, c); }, Angle,
     {0.5, 1.0, 1.5, 2.0}, 0},
    {"hide", [](SceneObject&) {},
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartShowHideEffect(o, 0, c); }, Shown, {0}, 1},
    {"show", [](SceneObject& o) { o.Hide(); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartShowHideEffect(o, 1, c); }, Shown, {1}, 1},
    {"move along x", [](SceneObject& o) { o.MoveTo(0, 0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartMoveEffect(o, 100, 0, 30, 0, 0, c); }, X,
     {30, 60, 90, 100}, 4},
    {"move along y, speeding up to a top speed", [](SceneObject& o) { o.MoveTo(0, 0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartMoveEffect(o, 0, 100, 10, 10, 25, c); }, Y,
     {20, 45, 70, 95, 100}, 5},
    {"move on a slant", [](SceneObject& o) { o.MoveTo(0, 0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartMoveEffect(o, 30, 40, 20, 0, 0, c); }, X,
     {12, 24, 30}, 3},
    {"move speeds are whole and without sign", [](SceneObject& o) { o.MoveTo(0, 0); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartMoveEffect(o, -50, 0, -20.7, 0, 0, c); }, X,
     {-20, -40, -50}, 3},
    {"resize in one step", [](SceneObject& o) { o.Resize(10, 10); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartResizeEffect(o, 10, 10, 5, 5, 20, 20, c); },
     Width, {5}, 1},
    {"resize takes the start size first", [](SceneObject& o) { o.Resize(10, 10); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartResizeEffect(o, 20, 20, 40, 20, 10, 5, c); },
     Width, {20, 30, 40}, 3},
    {"resize with a step of 0", [](SceneObject& o) { o.Resize(10, 10); },
     [](Widget& w, SceneObject* o, const EventRecord* c) { return w.StartResizeEffect(o, 10, 10, 20, 10, 0, 0, c); },
     Width, {10, 10, 10}, 0},
};

// Each row gets a fresh object and must leave no task behind, because the task count checked for
// the next row covers the whole object module.
TEST_F(EffectsTest, EachEffectRunsToItsEndAndSendsItsRecordOnce) {
  for (const RunRow& row : kRunRows) {
    SCOPED_TRACE(row.name);
    SceneObject* object = Place(100, 100, 10, 10);
    row.setup(*object);
    // Tagged with the object's id, so the record differs from row to row and the filter check
    // cannot match one left by an earlier row.
    const EventRecord done = Done(object->GetId());
    // A refused effect would leave nothing to observe, so the test stops here instead of reporting
    // every value as wrong.
    ASSERT_NE(row.start(*widget_, object, &done), 0u);
    std::vector<double> seen;
    // The value is read once after each run, so seen[i] belongs to run i + 1.
    const auto at = Completions(static_cast<int>(row.expected.size()), [&](int) { seen.push_back(row.read(*object)); });
    ASSERT_EQ(seen.size(), row.expected.size());
    // The tolerance absorbs the rounding of repeated additions such as 0.3 + 0.3 + 0.3.
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], row.expected[i], 1e-9) << "run " << i + 1;
    if (row.finishedAt == 0) {
      EXPECT_THAT(at, IsEmpty());
      // An effect without end must still be active; silence alone would also fit a task that had
      // stopped without sending its record.
      EXPECT_EQ(objects_->GetActiveTaskCount(), 1u);
    } else {
      EXPECT_THAT(at, ElementsAre(row.finishedAt));
      EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
      // The record was offered to the target's filter as well.
      ASSERT_FALSE(widget_->preHeard.empty());
      EXPECT_EQ(widget_->preHeard.back(), done);
    }
    widget_->DestroyObject(object, 0);  // ends a task without end too
    widget_->preHeard.clear();
    // Gives the object module a run in which to drop the task of the destroyed object before the
    // next row counts tasks.
    Tick(30);
  }
}

// Asks for an interval of 5 ms and ticks every 11 ms. The first run comes with the first tick; the
// ticks 11 and 22 ms after it are too early, and the one at 33 ms is the first to pass 30.
TEST_F(EffectsTest, TheIntervalIsRaisedToThirtyMilliseconds) {
  SceneObject* object = Place(100, 100, 10, 10);
  object->SetAlpha(0);
  ASSERT_NE(widget_->StartFadeEffect(object, 0.1, 1.0, 5, nullptr), 0u);
  Tick(11);
  EXPECT_NEAR(object->GetAlpha(), 0.1, 1e-9);
  Tick(11);
  Tick(11);
  EXPECT_NEAR(object->GetAlpha(), 0.1, 1e-9);
  Tick(11);  // 33 ms after the first run
  EXPECT_NEAR(object->GetAlpha(), 0.2, 1e-9);
}

// ---- refusals ------------------------------------------------------------------------------

TEST_F(EffectsTest, StartersRefuseWhatCannotRun) {
  SceneObject* object = Place(100, 100, 10, 10);
  // Starting from 0.5 is what makes the two wrong-way fades impossible: a step of -0.1 cannot
  // reach 0.8, and a step of 0.1 cannot reach 0.2.
  object->SetAlpha(0.5);
  // An id that is expected to belong to no object, so the event effect has no target to send to.
  const EventRecord toNobody = MakeEvent(9999, kDone, 0, 0);
  const EventRecord toWidget = Done();
  // The two sides of the length limit for sound names: 31 characters are accepted, 32 are refused.
  const std::string name31(31, 'a'), name32(32, 'a');
  // One byte more than the 60 that the callback test passes successfully.
  const char data[61] = {};
  struct Refusal {
    const char* name;
    std::function<std::uint64_t()> start;
  };
  // Each row spoils one argument and keeps the others plausible, so a result of 0 can be put down
  // to that argument.
  const Refusal refusals[] = {
      {"fade step 0", [&] { return widget_->StartFadeEffect(object, 0, 1, 30, nullptr); }},
      {"fade down towards a higher alpha", [&] { return widget_->StartFadeEffect(object, -0.1, 0.8, 30, nullptr); }},
      {"fade up towards a lower alpha", [&] { return widget_->StartFadeEffect(object, 0.1, 0.2, 30, nullptr); }},
      {"fade without object", [&] { return widget_->StartFadeEffect(nullptr, 0.1, 1, 30, nullptr); }},
      {"pulse without object", [&] { return widget_->StartPulseEffect(nullptr, 0.1, 1, 30, 1, 0, nullptr); }},
      {"rotate without object", [&] { return widget_->StartRotateEffect(nullptr, 1, 1, 30, nullptr); }},
      {"animate without sprite", [&] { return widget_->StartAnimateEffect(nullptr, 0, 1, 0, 30, nullptr); }},
      {"flip without sprite", [&] { return widget_->StartFlipEffect(nullptr, 10, 180, ImageInfo{}, 30, nullptr); }},
      {"event without record", [&] { return widget_->StartEventEffect(100, 1, nullptr); }},
      {"event at interval 0", [&] { return widget_->StartEventEffect(0, 1, &toWidget); }},
      {"event to nobody", [&] { return widget_->StartEventEffect(100, 1, &toNobody); }},
      {"sound of 32 characters", [&] { return widget_->StartSoundEffect(name32.c_str(), 1, nullptr); }},
      {"callback of 61 bytes", [&] { return widget_->StartCallbackEffect([](void*) {}, data, 61); }},
      {"callback without data", [&] { return widget_->StartCallbackEffect([](void*) {}, nullptr, 4); }},
      {"callback without function", [&] { return widget_->StartCallbackEffect(nullptr, data, 4); }},
  };
  for (const Refusal& refusal : refusals) EXPECT_EQ(refusal.start(), 0u) << refusal.name;
  // A refused starter must not have queued anything either; the tick lets any stray task arrive
  // before the count is taken.
  Tick();
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
  // The accepted cases come after the task count, since they do add tasks.
  EXPECT_NE(widget_->StartSoundEffect(name31.c_str(), 1, nullptr), 0u);
  EXPECT_NE(widget_->StartFadeEffect(object, 0.1, 0.5, 30, nullptr), 0u);  // already there: accepted
}

TEST_F(EffectsTest, ACallbackRunsOnceWithItsOwnCopyOfTheData) {
  // Static because the callback is a lambda without captures and could not reach an ordinary local
  // variable.
  static std::vector<std::string> calls;
  // The vector outlives the test body, so a repeated run in the same process would otherwise start
  // with old entries.
  calls.clear();
  char data[60];
  std::memset(data, 'x', sizeof data);
  // The terminator takes the last of the 60 bytes, so the callback can read the data as a string
  // of 59 characters.
  data[59] = '\0';
  ASSERT_NE(widget_->StartCallbackEffect([](void* d) { calls.emplace_back(static_cast<const char*>(d)); }, data, 60), 0u);
  std::memset(data, 'y', 59);  // the caller may reuse its buffer at once
  Tick();
  // A second pass, in which a callback that stayed active would be called again.
  Tick(30);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::string(59, 'x'));
}

// ---- waits and repeated events -----------------------------------------------------------------

TEST_F(EffectsTest, AWaitEndsAtItsDurationAndAClockWaitStrictlyAfterIt) {
  // The tags 1, 2 and 3 name the wait, the clock wait and the zero wait in the checks below.
  const EventRecord wait = Done(1), clockWait = Done(2), zero = Done(3);
  widget_->StartWaitEffect(100, &wait);
  widget_->StartClockWaitEffect(100, &clockWait);
  widget_->StartWaitEffect(0, &zero);
  // Returns the tags heard since the last call and empties the list, so each check sees only the
  // records of its own tick.
  auto tags = [this] {
    std::vector<EventParam> out;
    for (const EventRecord& r : widget_->heard) out.push_back(r.param1);
    widget_->heard.clear();
    return out;
  };
  Tick(11);  // the first runs: the zero wait ends; 11 ms on the clock wait
  EXPECT_THAT(tags(), ElementsAre(3u));
  // Both are on the edge here: the wait is 11 ms short because it counts from its first run, while
  // the clock wait has reached 100 but must exceed it.
  Tick(89);  // 89 ms since the wait's first run, exactly 100 on the clock
  EXPECT_THAT(tags(), IsEmpty());
  // Now the wait stands at exactly 100 ms, which is enough for it, and the clock wait at 111.
  Tick(11);
  EXPECT_THAT(tags(), ElementsAre(1u, 2u));
}

// The first run sends nothing and only starts the timing. The next comes 350 ms later, which
// covers three whole intervals of 100 ms, so all three events go out in that one run and the count
// is used up.
TEST_F(EffectsTest, AnEventEffectCatchesUpLateRuns) {
  // The parameters 5 and 6 are there to be compared: the records heard must equal this one as a
  // whole, not just in type.
  const EventRecord ping = MakeEvent(widget_->GetId(), 0x7200, 5, 6);
  ASSERT_NE(widget_->StartEventEffect(100, 3, &ping), 0u);
  Tick(11);
  EXPECT_THAT(widget_->Types(), IsEmpty());
  Tick(350);
  EXPECT_THAT(widget_->heard, ElementsAre(ping, ping, ping));
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
}

// An object that removes itself from the engine when it hears anything;
// nothing of it is touched afterwards.
class SelfRemover : public SceneObject {
 public:
  explicit SelfRemover(int* heard) : heard_(heard) {}
  std::uint32_t OnEvent(const EventRecord&) override {
    // Counts through the pointer before the removal, because the members may not be touched after
    // it.
    ++*heard_;
    GetObjectModule()->RemoveObject(GetId());
    return 1;
  }

 private:
  // Points to a counter owned by the test, which can still be read once this object is gone and so
  // must outlive it.
  int* heard_;
};

TEST_F(EffectsTest, AnEventEffectWithoutCountRepeatsUntilItsTargetGoes) {
  auto* target = Register(new ProbeWidget);
  const EventRecord ping = MakeEvent(target->GetId(), 0x7200, 0, 0);
  // A count of 0 means no limit, unlike the 3 in the test above.
  ASSERT_NE(widget_->StartEventEffect(100, 0, &ping), 0u);
  Tick(11);
  for (int i = 0; i < 10; ++i) Tick(100);
  // The run at 11 ms sends nothing, then each tick of 100 ms completes exactly one interval.
  EXPECT_EQ(target->heard.size(), 10u);
  widget_->DestroyObject(target, 1);
  Tick(100);
  Tick(100);
  EXPECT_EQ(objects_->FindById(ping.target), nullptr);
  // The task has to end by itself when its target can no longer be found; nothing here cancels it.
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);

  // A handler that removes its own object stops the catching up at once.
  int heard = 0;
  auto* remover = Register(new SelfRemover(&heard));
  const EventRecord poke = MakeEvent(remover->GetId(), 0x7201, 0, 0);
  ASSERT_NE(widget_->StartEventEffect(100, 0, &poke), 0u);
  Tick(11);
  // Late by five intervals, so five events would be due if the target stayed. The first one
  // removes it, which is why the count ends at 1.
  Tick(500);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
}

// ---- sounds ----------------------------------------------------------------------------------------

TEST_F(EffectsTest, ASoundEffectPlaysAndItsNoticeComesBackWhenTheSoundEnds) {
  // Sets how long the fake audio plays a sound, so the end notices depend on the test clock and
  // not on the wave data.
  audio_.SetDefaultDuration(200);
  ASSERT_TRUE(port::WriteWholeFile(dir_.path() + "Snd_Deal.wav", testing_support::MakeToneWave(5)));
  // The sound is later started by the file's name without its extension.
  ASSERT_NE(widget_->AddResourceFile((dir_.path() + "Snd_Deal.wav").c_str(), nullptr), 0u);
  const EventRecord ended = Done(7), played = Done(8);
  ASSERT_NE(widget_->StartSoundEffect("Snd_Deal", 1, &ended), 0u);
  Tick(11);
  EXPECT_EQ(audio_.StreamCount(), 1u);
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);  // the effect ended when the sound started
  // For sounds the record marks the end of playback, not the end of the task, so it is still
  // outstanding although no task is active.
  EXPECT_THAT(widget_->heard, IsEmpty());
  widget_->PlaySound("Snd_Deal", 1, &played);
  // 330 ms in all, enough for both sounds of 200 ms to finish.
  for (int i = 0; i < 30; ++i) Tick(11);
  std::vector<EventParam> tags;
  for (const EventRecord& r : widget_->heard)
    if (r.type == kDone) tags.push_back(r.param1);
  // The sound started by the effect began first, so its notice comes before that of the one played
  // directly.
  EXPECT_THAT(tags, ElementsAre(7u, 8u));
}

// ---- sprites: animations and flips ---------------------------------------------------------------

class SpriteEffectsTest : public EffectsTest {
 protected:
  SpriteEffectsTest() {
    // Four frames of 100 ms each, so one round of the animation takes 400 ms.
    AddImage("walk", 16, 16, 4, 100);
    // Both faces have the same size, so the widths expected during a flip hold whichever face is
    // shown.
    AddImage("front", 40, 20, 1, 100, 0xFF0000FF);
    AddImage("back", 40, 20, 1, 100, 0xFFFF0000);
  }
  SpriteObject* Sprite(const char* image) {
    const ImageInfo info = Image(image);
    SpriteObject* sprite = widget_->CreateSprite(&info);
    sprite->MoveTo(100, 100);
    sprite->Show();
    return sprite;
  }
};

TEST_F(SpriteEffectsTest, AnimationsPlayByTimeOrByStep) {
  struct Row {
    const char* name;
    std::uint32_t mode;
    // What it measures depends on the mode: rounds for mode 0, with -1 for no end, frames for mode
    // 1, milliseconds for mode 2 and runs for mode 7.
    std::int32_t amount;
    std::uint32_t interval;
    std::vector<int> frames;  // after each 30 ms run
    int finishedAt;
  };
  // In the rows played by time, run n sees (n - 1) * 30 ms elapsed: run 5 is at 120 ms and shows
  // frame 1. The interval of 500 does not slow them down. Two frames end at the first run past 200
  // ms, which is run 8 at 210, and 150 ms are met exactly in run 6. The row without end wraps to
  // frame 0 at 420 ms.
  const Row rows[] = {
      // Frames of 100 ms: elapsed 0, 30, ... 390, 420 (the end, on the frame before the first).
      {"whole animation once", 0, 1, 500, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3}, 15},
      {"two frames", 1, 2, 500, {0, 0, 0, 0, 1, 1, 1, 2}, 8},
      {"for 150 ms", 2, 150, 500, {0, 0, 0, 0, 1, 1}, 6},
      {"one frame per run, three times", 7, 3, 30, {1, 2, 3}, 3},
      {"without end", 0, -1, 30, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 0, 0}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SpriteObject* sprite = Sprite("walk");
    const EventRecord done = Done();
    ASSERT_NE(widget_->StartAnimateEffect(sprite, row.mode, row.amount, 0, row.interval, &done), 0u);
    std::vector<int> frames;
    const auto at = Completions(static_cast<int>(row.frames.size()),
                                [&](int) { frames.push_back(sprite->GetCurrentFrame()); });
    EXPECT_EQ(frames, row.frames);
    if (row.finishedAt)
      EXPECT_THAT(at, ElementsAre(row.finishedAt));
    else
      EXPECT_THAT(at, IsEmpty());
    widget_->DestroyObject(sprite, 0);
    // Lets the task of the endless row go before the next sprite is animated.
    Tick(30);
  }
}

// The animation has no end of its own, so the record can only come from the release. Unlike a
// cancelled task, one that loses its image still reports completion.
TEST_F(SpriteEffectsTest, AnAnimationEndsWhenItsImageIsReleased) {
  SpriteObject* sprite = Sprite("walk");
  const EventRecord done = Done();
  ASSERT_NE(widget_->StartAnimateEffect(sprite, 0, -1, 0, 30, &done), 0u);
  EXPECT_THAT(Completions(3), IsEmpty());
  widget_->ReleaseImage("walk", 0);
  EXPECT_THAT(Completions(1), ElementsAre(1));
}

TEST_F(SpriteEffectsTest, AFlipNarrowsTheSpriteAndShowsTheBackFaceFromTheFarSide) {
  SpriteObject* sprite = Sprite("front");
  // The descriptors are compared by address below, which tells the faces apart without looking at
  // pixels.
  const ImageDesc* front = Image("front").desc;
  const ImageDesc* back = Image("back").desc;
  const EventRecord done = Done();
  ASSERT_NE(widget_->StartFlipEffect(sprite, 30, 180, Image("back"), 30, &done), 0u);
  std::vector<double> widths;
  std::vector<const ImageDesc*> faces;
  const auto at = Completions(7, [&](int) {
    widths.push_back(sprite->GetWidth());
    faces.push_back(sprite->GetImage()->GetDesc());
  });
  // The first run draws 0 degrees and each later one adds 30, so the width is 40 times the
  // absolute cosine of 0, 30, ... 180 degrees: it shrinks to 0 at 90 in run 4 and grows again.
  const std::vector<double> expected = {40, 40 * std::cos(M_PI / 6), 20, 0, 20, 40 * std::cos(M_PI / 6), 40};
  ASSERT_EQ(widths.size(), expected.size());
  for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 1e-3) << "run " << i + 1;
  EXPECT_EQ(faces[2], front);  // at 60 degrees
  EXPECT_EQ(faces[4], back);   // at 120 degrees
  EXPECT_EQ(faces[6], back);
  // Only the width follows the angle.
  EXPECT_EQ(sprite->GetHeight(), 20);
  EXPECT_THAT(at, ElementsAre(7));
}

// ---- groups -----------------------------------------------------------------------------------------

TEST_F(EffectsTest, AStageStartsWhenThePreviousOneHasEnded) {
  SceneObject* object = Place(100, 100, 10, 10);
  object->SetAlpha(0);
  // The two tags are not told apart here; Completions reports just the runs, and both records
  // arrive in run 3.
  const EventRecord faded = Done(1), hidden = Done(2);
  // Effects started while a group is open join its current stage, so the order of these calls
  // decides what waits for what.
  widget_->BeginEffectGroup();
  widget_->StartFadeEffect(object, 0.5, 1.0, 30, &faded);
  widget_->NextEffectGroup();
  widget_->StartShowHideEffect(object, 0, &hidden);
  widget_->EndEffectGroup();
  std::vector<std::uint32_t> shown;
  const auto at = Completions(4, [&](int) { shown.push_back(object->IsShown()); });
  // Fade: 0.5, 1.0, then the run that ends it; the hide runs in that pass.
  EXPECT_THAT(shown, ElementsAre(1u, 1u, 0u, 0u));
  EXPECT_THAT(at, ElementsAre(3, 3));
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
}

// The wait ends in its first run and the second stage starts in the same pass, so a single tick is
// enough to show the object.
TEST_F(EffectsTest, AZeroWaitInAGroupReleasesTheNextStageAtTheFirstUpdate) {
  SceneObject* object = Place(100, 100, 10, 10);
  object->Hide();
  widget_->BeginEffectGroup();
  widget_->StartWaitEffect(0, nullptr);
  widget_->NextEffectGroup();
  widget_->StartShowHideEffect(object, 1, nullptr);
  widget_->EndEffectGroup();
  Tick(11);
  EXPECT_EQ(object->IsShown(), 1u);
}

// Both calls come without a BeginEffectGroup before them; they must neither open a group nor leave
// a task behind.
TEST_F(EffectsTest, GroupOperationsWithoutAnOpenGroupAreReportedAndChangeNothing) {
  widget_->NextEffectGroup();
  widget_->EndEffectGroup();
  Tick();
  Tick();
  EXPECT_EQ(objects_->GetOpenGroup(), nullptr);
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
}

// ---- cancelling ---------------------------------------------------------------------------------------

TEST_F(EffectsTest, CancelledTasksSendNoRecord) {
  SceneObject* a = Place(100, 100, 10, 10);
  SceneObject* b = Place(200, 100, 10, 10);
  a->SetAlpha(0);
  b->SetAlpha(0);
  const EventRecord done = Done();
  const std::uint64_t byKey = widget_->StartFadeEffect(a, 0.1, 1.0, 30, &done);
  widget_->StartFadeEffect(b, 0.1, 1.0, 30, &done);
  widget_->StartRotateEffect(b, 10, 360, 30, &done);
  // The group pointer is kept because it is the handle by which the whole group is cancelled
  // later.
  EffectGroup* group = widget_->BeginEffectGroup();
  widget_->StartWaitEffect(1000, &done);
  widget_->NextEffectGroup();
  widget_->StartWaitEffect(1000, &done);
  widget_->EndEffectGroup();
  Tick(30);
  // One fade on a, a fade and a rotation on b, and the two waits of the group. The second wait
  // counts although its stage has not started.
  EXPECT_EQ(objects_->GetActiveTaskCount(), 5u);
  widget_->CancelEffect(byKey);
  // Takes both tasks of b together, without their keys.
  widget_->CancelObjectEffects(b->GetId());
  // Must also remove the stage that is still waiting, or its task would stay in the count.
  widget_->CancelEffectGroup(group);
  widget_->CancelEffect(987654);  // no such task
  EXPECT_THAT(Completions(5), IsEmpty());
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
}

// Starting succeeds and returns keys, but the tasks are only taken over in a later run. With the
// object gone by then, both are dropped and neither sends its record.
TEST_F(EffectsTest, ATaskWhoseObjectWentBeforeItArrivedNeverRuns) {
  SceneObject* object = Place(100, 100, 10, 10);
  const EventRecord done = Done();
  ASSERT_NE(widget_->StartFadeEffect(object, -0.1, 0.0, 30, &done), 0u);
  ASSERT_NE(widget_->StartDestroyEffect(object, &done), 0u);
  widget_->DestroyObject(object, 0);  // before the object module took the tasks
  EXPECT_THAT(Completions(3), IsEmpty());
  EXPECT_EQ(objects_->GetActiveTaskCount(), 0u);
}

TEST_F(EffectsTest, ADestroyEffectSendsItsRecordBeforeTheObjectGoes) {
  SceneObject* object = Place(100, 100, 10, 10);
  // Kept by value, since the object must not be reached through its pointer once the effect has
  // run.
  const ObjectId id = object->GetId();
  const EventRecord done = Done(id);
  bool aliveAtRecord = false;
  // Looks the object up while the record is being handled, the only moment at which the order of
  // record and removal can be seen.
  widget_->onEvent = [&](const EventRecord& r) {
    if (r.type == kDone) aliveAtRecord = objects_->FindById(id) != nullptr;
  };
  ASSERT_NE(widget_->StartDestroyEffect(object, &done), 0u);
  // The second run shows that the record is not sent again.
  EXPECT_THAT(Completions(2), ElementsAre(1));
  EXPECT_TRUE(aliveAtRecord);
  EXPECT_EQ(objects_->FindById(id), nullptr);
}

}  // namespace
}  // namespace widget_test
