// Effect groups, cancelling and the starters of the timed effects: each
// starter checks its arguments, fills a task from the object module's pool
// and posts it; the object module adds it at its next update, in the order
// of the posted messages, so a group opened before a starter holds its task.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/effect_ticks.h"
#include "engine/widgets/widget.h"

namespace {

// A speed of the move effect: a whole number without sign.
double WholeSize(double value) { return std::fabs(std::trunc(value)); }

}  // namespace

// ---- posting -------------------------------------------------------------------------

void Widget::PostToObjects(ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  // A widget without a core posts nothing. Tasks and groups travel as plain pointers in p1 and are
  // picked up at the object module's next update, so they must be complete when they are posted.
  if (GameCore* core = GetCore()) core->PostModuleMessage(MODULE_ID_OBJECT, message, p1, p2);
}

// Takes a task from the pool, fills it and queues it for adding. The object may be none for an
// effect bound to nothing. The callback and the params have to match, since the tick receives the
// block as raw bytes.
std::uint64_t Widget::PostTask(SceneObject* object, std::uint32_t interval, EffectCallback tick, const void* params,
                               std::size_t size, const EventRecord* completion) {
  ObjectModule* objects = GetObjectModule();
  EffectTask* task = objects ? objects->AllocTask() : nullptr;
  // Covers both a missing object module and a pool that yields no task. The starters pass this 0
  // straight on to their caller.
  if (!task) return 0;
  task->object = object;
  task->interval = interval;
  task->callback = tick;
  // At most the size of the task's own block is copied, so a new params struct has to fit in it or
  // its tail is left out. With size 0 the copy is skipped, which lets params be none.
  if (size > 0) std::memcpy(task->params, params, std::min(size, sizeof task->params));
  if (completion) task->completion = *completion;
  // Posted last, when every field is filled. The key is a field of the task itself, so it can be
  // answered before the module has added the task.
  PostToObjects(MODMSG_OBJECT_ADD_TASK, ToParam(task), 0);
  return task->key;
}

// ---- groups and cancelling ---------------------------------------------------------------

EffectGroup* Widget::BeginEffectGroup() {
  // The group is allocated at once, so the caller gets a handle it can later pass to
  // CancelEffectGroup, while the opening itself waits in the message queue. Without a group
  // nothing is posted.
  ObjectModule* objects = GetObjectModule();
  EffectGroup* group = objects ? objects->AllocGroup() : nullptr;
  if (group) PostToObjects(MODMSG_OBJECT_BEGIN_GROUP, ToParam(group), 0);
  return group;
}

// Works like BeginEffectGroup with a different message. Starters called after it post behind that
// message, so their tasks come after the switch.
EffectGroup* Widget::NextEffectGroup() {
  ObjectModule* objects = GetObjectModule();
  EffectGroup* group = objects ? objects->AllocGroup() : nullptr;
  if (group) PostToObjects(MODMSG_OBJECT_NEXT_GROUP, ToParam(group), 0);
  return group;
}

// Carries no group pointer. Its place among the posted messages decides which tasks come before
// the end of the group.
void Widget::EndEffectGroup() { PostToObjects(MODMSG_OBJECT_END_GROUP, 0, 0); }

void Widget::CancelEffectGroup(EffectGroup* group) { PostToObjects(MODMSG_OBJECT_CANCEL_GROUP, ToParam(group), 0); }

// Takes its turn in the same queue as the starters' tasks. A caller can therefore cancel an
// object's old effects and start new ones right after, and the new ones are added behind the
// cancel. The system note and board depend on this order.
void Widget::CancelObjectEffects(ObjectId id) { PostToObjects(MODMSG_OBJECT_CANCEL_OBJECT_TASKS, id, 0); }

void Widget::CancelEffect(std::uint64_t key) {
  PostToObjects(MODMSG_OBJECT_CANCEL_TASK, static_cast<std::uint32_t>(key), 0);
}

// ---- starters -------------------------------------------------------------------------------

std::uint64_t Widget::StartPulseEffect(SceneObject* object, double step, std::int32_t count, std::uint32_t interval,
                                       double upper, double lower, const EventRecord* completion) {
  if (!object) return 0;
  const effects::PulseParams p{step, upper, lower, count};
  // An interval below the minimum is raised and not refused: 10 becomes 30, while 50 stays 50.
  return PostTask(object, std::max(interval, kMinEffectInterval), &effects::PulseTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartRotateEffect(SceneObject* object, double step, double target, std::uint32_t interval,
                                        const EventRecord* completion) {
  if (!object) return 0;
  // Step and target go to the tick as given. The direction test that StartFadeEffect makes is not
  // made here.
  const effects::RotateParams p{step, target};
  return PostTask(object, std::max(interval, kMinEffectInterval), &effects::RotateTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartFadeEffect(SceneObject* object, double step, double target, std::uint32_t interval,
                                      const EventRecord* completion) {
  if (!object || step == 0) return 0;
  const double alpha = object->GetAlpha();
  // Judged by the alpha at the time of the call, not when the task first runs, so a caller sets
  // the starting alpha first. From 0.0 with step 0.1 to target 1.0 passes; from 1.0 with step 0.1
  // to 0.5 is refused. An alpha equal to the target is accepted.
  if ((step < 0 && alpha < target) || (step > 0 && alpha > target)) return 0;
  const effects::FadeParams p{step, target};
  return PostTask(object, std::max(interval, kMinEffectInterval), &effects::FadeTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartShowHideEffect(SceneObject* object, std::int32_t show, const EventRecord* completion) {
  if (!object) return 0;
  // Folds any non-zero value to 1 before narrowing; a plain cast would turn 256 into 0, which
  // means hide.
  const effects::ShowHideParams p{static_cast<std::uint8_t>(show != 0)};
  return PostTask(object, kMinEffectInterval, &effects::ShowHideTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartMoveEffect(SceneObject* object, std::int32_t x, std::int32_t y, double speed,
                                      double acceleration, double topSpeed, const EventRecord* completion) {
  if (!object) return 0;
  // Fractions are dropped before the test for 0: -5.7 gives a top speed of 5, while 0.9 gives 0
  // and so selects the very large limit, in effect no limit. Speed and acceleration are cut the
  // same way, so a speed of 0.5 starts at 0.
  const double top = WholeSize(topSpeed);
  const effects::MoveParams p{WholeSize(speed), WholeSize(acceleration), top == 0 ? 99999999.0 : top,
                              static_cast<double>(x), static_cast<double>(y)};
  return PostTask(object, kMinEffectInterval, &effects::MoveTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartWaitEffect(std::uint32_t duration, const EventRecord* completion) {
  // The duration serves as the task's interval too and is not raised to the minimum, so a wait of
  // 10 ms stays 10. The task is bound to no object.
  const effects::WaitParams p{duration};
  return PostTask(nullptr, duration, &effects::WaitTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartClockWaitEffect(std::uint32_t duration, const EventRecord* completion) {
  // The start time is taken here, so time the task spends waiting in the queue or in a group
  // counts towards the duration.
  const effects::ClockWaitParams p{GetTime(), duration};
  return PostTask(nullptr, 0, &effects::ClockWaitTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartEventEffect(std::uint32_t interval, std::int32_t count, const EventRecord* record) {
  if (!record || interval == 0) return 0;
  // The target is resolved once, now, and the task is bound to it. A record whose target is not
  // registered yet is refused, so create the object before starting the effect.
  SceneObject* target = FindObjectById(record->target);
  if (!target) return 0;
  // The record travels inside the params because it is sent repeatedly; the completion record
  // stays unset.
  const effects::EventParams p{interval, count, 0, *record};
  return PostTask(target, interval, &effects::EventTick, &p, sizeof p, nullptr);
}

std::uint64_t Widget::StartAnimateEffect(SpriteObject* sprite, std::uint32_t mode, std::int32_t amount,
                                         std::int32_t startFrame, std::uint32_t interval,
                                         const EventRecord* completion) {
  if (!sprite) return 0;
  effects::AnimateParams p{startFrame, mode, amount, 0, 0};
  switch (mode) {
    case effects::kAnimateLoops:
      // A duration of 0 marks the endless case. Otherwise the whole animation's time is
      // multiplied: 400 ms in total and an amount of 3 give 1200 ms.
      p.duration = amount == -1 ? 0 : sprite->GetTotalDuration() * static_cast<std::uint32_t>(amount);
      break;
    case effects::kAnimateFrames: {
      const std::int32_t current = sprite->GetCurrentFrame();
      // The frame count is turned into a time, measured from the frame the sprite shows now: at
      // frame 2 with an amount of 3, the range asked for is 2 to 5.
      p.duration = sprite->GetRangeDuration(current, current + amount);
      break;
    }
    case effects::kAnimateTime:
      p.duration = static_cast<std::uint32_t>(amount);
      break;
    default:
      // Unknown modes are folded into the stepping mode, so the tick sees only the four modes
      // handled here. This branch uses the caller's interval exactly as given and leaves the
      // duration at 0.
      p.mode = effects::kAnimateSteps;
      return PostTask(sprite, interval, &effects::AnimateTick, &p, sizeof p, completion);
  }
  // The three timed modes run at the minimum interval and ignore the caller's, since their length
  // is held in the duration.
  return PostTask(sprite, kMinEffectInterval, &effects::AnimateTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartSoundEffect(const char* name, std::int32_t loops, const EventRecord* notify) {
  if (!name) return 0;
  // The bounded scan reads no more than 32 bytes, even from an unterminated name. A name of 31
  // characters passes and one of 32 is refused, which leaves room for the terminator.
  const std::size_t length = strnlen(name, kSoundNameBytes);
  if (length >= kSoundNameBytes) return 0;
  // Zeroing supplies the name's terminator, because the copy below takes the characters alone.
  effects::SoundParams p{};
  std::memcpy(p.name, name, length);
  p.loops = loops;
  if (notify) p.notify = *notify;
  // The notify record is part of the params and not the task's completion, so it can go along with
  // the sound.
  return PostTask(nullptr, 0, &effects::SoundTick, &p, sizeof p, nullptr);
}

std::uint64_t Widget::StartDestroyEffect(SceneObject* object, const EventRecord* completion) {
  if (!object) return 0;
  return PostTask(object, kMinEffectInterval, &effects::DestroyTick, nullptr, 0, completion);
}

std::uint64_t Widget::StartResizeEffect(SceneObject* object, std::int32_t width, std::int32_t height,
                                        std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t widthStep,
                                        std::int32_t heightStep, const EventRecord* completion) {
  if (!object) return 0;
  const effects::ResizeParams p{width, height, targetWidth, targetHeight, widthStep, heightStep};
  return PostTask(object, kMinEffectInterval, &effects::ResizeTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartFlipEffect(SpriteObject* sprite, std::int32_t step, std::int32_t endAngle,
                                      const ImageInfo& backFace, std::uint32_t interval,
                                      const EventRecord* completion) {
  if (!sprite) return 0;
  // The width is read before any tick has run, so the flip keeps the sprite's starting width at
  // hand.
  const effects::FlipParams p{step, endAngle, 0, backFace, static_cast<std::int32_t>(sprite->GetWidth()), 0};
  return PostTask(sprite, std::max(interval, kMinEffectInterval), &effects::FlipTick, &p, sizeof p, completion);
}

std::uint64_t Widget::StartCallbackEffect(EffectFunction function, const void* data, std::size_t size) {
  // The data is copied into the task's block: what does not fit is refused,
  // never cut or written past the block.
  if (!function || size > kMaxCallbackData || (size > 0 && !data)) return 0;
  // Zeroed because the whole struct is copied into the task whatever the size: data bytes the
  // caller did not give arrive as 0.
  effects::CallbackParams p{};
  p.function = function;
  if (size > 0) std::memcpy(p.data, data, size);
  return PostTask(nullptr, kMinEffectInterval, &effects::CallbackTick, &p, sizeof p, nullptr);
}
