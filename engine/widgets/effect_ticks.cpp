// The tick functions of the timed effects. Each reads its block, works on
// its object, writes the block back and answers 1 when the effect has
// finished. The object module never runs a tick on a removed object.
#include "engine/widgets/effect_ticks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/core/game_core.h"
#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"
#include "engine/core/sprite_object.h"
#include "engine/media/music_module.h"

namespace effects {
namespace {

// Copies the block out bytewise, so params needs no particular alignment. The result is a copy: a
// tick that changes it must call Store, or the next run starts from the old values. T must be
// trivially copyable.
template <typename T>
T Load(const void* params) {
  T value;
  std::memcpy(&value, params, sizeof value);
  return value;
}

template <typename T>
void Store(void* params, const T& value) {
  std::memcpy(params, &value, sizeof value);
}

// Moves value towards target by step (its size only) without passing it.
std::int32_t StepTowards(std::int32_t value, std::int32_t target, std::int32_t step) {
  // Worked in 64 bits, so neither the size of the smallest step nor the sum can overflow. From 95
  // towards 100 by 10 the result is 100, not 105.
  const std::int64_t size = std::llabs(static_cast<std::int64_t>(step));
  if (value < target) return static_cast<std::int32_t>(std::min<std::int64_t>(value + size, target));
  if (value > target) return static_cast<std::int32_t>(std::max<std::int64_t>(value - size, target));
  return value;
}

// Degrees cut to a whole number towards zero.
std::int64_t Whole(double degrees) { return static_cast<std::int64_t>(std::trunc(degrees)); }

}  // namespace

std::int32_t PulseTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  auto p = Load<PulseParams>(params);
  double alpha = object->GetAlpha() + p.step;
  // At the lower bound the step turns upwards without counting; only a turn at the upper bound
  // uses up one of the count, so a finished pulse rests at the upper alpha.
  if (alpha <= p.lower) {
    alpha = p.lower;
    p.step = std::fabs(p.step);
  } else if (alpha > p.upper) {
    alpha = p.upper;
    // An object that starts above the upper bound with a falling step is cut to the bound, but no
    // turn is counted.
    if (p.step > 0) {
      p.step = -p.step;
      --p.count;
    }
  }
  object->SetAlpha(alpha);
  object->NotifyChanged();
  Store(params, p);
  return p.count == 0 ? 1 : 0;
}

std::int32_t RotateTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  const auto p = Load<RotateParams>(params);
  object->RotateBy(p.step);
  object->NotifyChanged();
  const std::int64_t angle = Whole(object->GetAngle()), target = Whole(p.target);
  // Compared in whole degrees: with step 10 and target 90, an angle of 80 is still 10 away and
  // goes on, while 90 ends it. The step must be at least 1 degree in size, since a smaller one
  // truncates to 0 and this test then holds on every run.
  if (std::llabs(angle - target) >= std::llabs(Whole(p.step))) return 0;
  object->SetAngle(p.target);
  object->NotifyChanged();
  return 1;
}

std::int32_t FadeTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  const auto p = Load<FadeParams>(params);
  const double alpha = object->GetAlpha();
  // Tested before stepping, so the effect ends on the run after the target is reached: from 0.5 to
  // 1.0 by 0.25 takes two steps and a third run to finish. The target must lie within 0 to 1,
  // because the clamp below keeps alpha there.
  if ((p.step < 0 && alpha <= p.target) || (p.step > 0 && alpha >= p.target)) {
    object->SetAlpha(p.target);
    object->NotifyChanged();
    return 1;
  }
  object->SetAlpha(std::clamp(alpha + p.step, 0.0, 1.0));
  object->NotifyChanged();
  return 0;
}

std::int32_t ShowHideTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  if (Load<ShowHideParams>(params).show)
    object->Show();
  else
    object->Hide();
  object->NotifyChanged();
  return 1;
}

std::int32_t MoveTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  auto p = Load<MoveParams>(params);
  // The speed grows before the move, so the first run already includes the acceleration; it is
  // stored at once because of the early return below.
  p.speed = std::min(p.speed + p.acceleration, p.topSpeed);
  Store(params, p);
  double x = object->GetX(), y = object->GetY();
  const double dx = p.targetX - x, dy = p.targetY - y;
  if (dx == 0 && dy == 0) return 1;
  if (dx == 0 || dy == 0) {
    // Along one axis.
    const double remaining = std::fabs(dx + dy);
    // Truncation lets the last step take a leftover fraction: at speed 5 with 5.8 remaining, the
    // object moves the full 5.8.
    const double step = std::trunc(remaining) <= p.speed ? remaining : p.speed;
    x += dx == 0 ? 0 : std::copysign(step, dx);
    y += dy == 0 ? 0 : std::copysign(step, dy);
  } else {
    const double distance = std::hypot(dx, dy);
    if (std::trunc(distance) <= p.speed) {
      // Assigned rather than added up, so that rounding cannot spoil the exact comparison at the
      // end.
      x = p.targetX;
      y = p.targetY;
    } else {
      // The speed is split along the direction: for a distance of 30 by 40 at speed 10, the step
      // is 6 by 8.
      x += dx * p.speed / distance;
      y += dy * p.speed / distance;
    }
  }
  object->MoveTo(x, y);
  object->NotifyChanged();
  return object->GetX() == p.targetX && object->GetY() == p.targetY ? 1 : 0;
}

std::int32_t WaitTick(SceneObject*, void* params, GameCore*, std::uint32_t elapsed) {
  return Load<WaitParams>(params).duration <= elapsed ? 1 : 0;
}

std::int32_t ClockWaitTick(SceneObject*, void* params, GameCore* core, std::uint32_t) {
  const auto p = Load<ClockWaitParams>(params);
  // Without a core the time counts as not having moved, so the wait goes on.
  const std::uint32_t now = core ? core->GetTime() : p.startTime;
  return now - p.startTime > p.duration ? 1 : 0;
}

std::int32_t EventTick(SceneObject* object, void* params, GameCore*, std::uint32_t elapsed) {
  auto p = Load<EventParams>(params);
  // Fetched before any handler runs, since the object may be gone afterwards.
  ObjectModule* objects = object->GetObjectModule();
  // The quotient is the number of firings due by now, so a late run catches up: at interval 100,
  // elapsed 350 and one fired, two more go out. The interval must not be 0; a count below 1 sets
  // no limit. The record's target must be this object's id, or the check after the first firing
  // ends the effect.
  while (static_cast<std::uint32_t>(p.fired) < elapsed / p.interval && (p.fired < p.count || p.count < 1)) {
    ++p.fired;
    // Written before the handler is called, so the block is not touched after a handler that
    // removed the object.
    Store(params, p);
    object->OnEvent(p.record);
    // A handler may have removed the object: then nothing more is fired.
    if (!objects || objects->FindById(p.record.target) != object) return 1;
  }
  return p.count >= 1 && p.fired >= p.count ? 1 : 0;
}

std::int32_t AnimateTick(SceneObject* object, void* params, GameCore*, std::uint32_t elapsed) {
  // The cast is unchecked: this effect may only be put on a sprite.
  auto* sprite = static_cast<SpriteObject*>(object);
  auto p = Load<AnimateParams>(params);
  if (!sprite->GetImage()->IsHeaderCurrent()) return 1;
  // This mode counts runs of the tick and ignores the elapsed time.
  if (p.mode == kAnimateSteps) {
    sprite->NextFrame();
    sprite->NotifyChanged();
    ++p.steps;
    Store(params, p);
    return p.steps >= p.amount ? 1 : 0;
  }
  const std::int32_t before = sprite->GetCurrentFrame();
  sprite->FrameAtTime(elapsed, p.startFrame);
  if (sprite->GetCurrentFrame() != before) sprite->NotifyChanged();
  // A duration of 0 animates without end.
  if (p.duration == 0 || p.duration > elapsed) return 0;
  if (p.mode == kAnimateLoops) {
    // A whole number of turns ends on the frame before the first one.
    const std::int32_t count = std::max(sprite->GetFrameCount(), 1);
    // With 8 frames, a start of 0 ends on 7 and a start of 3 on 2. The count is at least 1, so the
    // modulo cannot divide by zero.
    sprite->SetFrame(((p.startFrame - 1) % count + count) % count);
    sprite->NotifyChanged();
  }
  return 1;
}

std::int32_t SoundTick(SceneObject*, void* params, GameCore* core, std::uint32_t) {
  const auto p = Load<SoundParams>(params);
  // Without a music module nothing plays, yet the effect still finishes.
  auto* music = core ? dynamic_cast<MusicModule*>(core->GetModule(MODULE_ID_MUSIC)) : nullptr;
  // The notify pointer leads into this run's local copy and is valid only until the tick returns.
  if (music) music->PlayFile(p.name, p.loops, p.notify.type != 0 ? &p.notify : nullptr);
  return 1;
}

std::int32_t DestroyTick(SceneObject* object, void*, GameCore* core, std::uint32_t) {
  // Posted as a message instead of destroying the object here, while its own tick is still
  // running.
  if (core) core->PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DESTROY, ToParam(object), 0);
  return 1;
}

std::int32_t ResizeTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  auto p = Load<ResizeParams>(params);
  const auto width = static_cast<std::int32_t>(object->GetWidth());
  const auto height = static_cast<std::int32_t>(object->GetHeight());
  // The size advances only once the object has the size last stored; otherwise this run just
  // applies the stored one. From 100 to 130 by 20 the widths are 120, then 130.
  if (width == p.width && height == p.height) {
    p.width = StepTowards(p.width, p.targetWidth, p.widthStep);
    p.height = StepTowards(p.height, p.targetHeight, p.heightStep);
    Store(params, p);
  }
  object->Resize(p.width, p.height);
  object->NotifyChanged();
  return p.width == p.targetWidth && p.height == p.targetHeight ? 1 : 0;
}

std::int32_t FlipTick(SceneObject* object, void* params, GameCore*, std::uint32_t) {
  auto* sprite = static_cast<SpriteObject*>(object);
  auto p = Load<FlipParams>(params);
  std::int32_t shown = 0;  // the angle this run shows
  // The first run only sets the full width and prepares the first angle.
  if (p.angle == 0) {
    sprite->Resize(p.startWidth, sprite->GetHeight());
    p.angle = p.step;
  } else {
    p.angle = std::min(p.angle, p.endAngle);
    shown = p.angle;
    const double c = std::cos(p.angle * 3.1415927 / 180.0);
    // Past 90 degrees the cosine turns negative and the other face is due; past 270 it is positive
    // again and the faces change back.
    if ((c < 0 && !p.backShown) || (c >= 0 && p.backShown)) {
      ImageInfo shown;
      // Read before SetImage replaces it, so the two faces trade places and the next change can
      // restore this one. This inner variable hides the angle of the same name.
      sprite->GetImage()->GetHeader(&shown);
      sprite->SetImage(p.otherFace, 1);
      p.otherFace = shown;
      p.backShown = p.backShown ? 0 : 1;
    }
    // The width follows the cosine: a start width of 100 shows as 50 at 60 degrees.
    sprite->Resize(p.startWidth * std::fabs(c), sprite->GetHeight());
    p.angle += p.step;
  }
  sprite->NotifyChanged();
  Store(params, p);
  // Tests the angle shown, not the stored one, which is already a step ahead: at step 30 and end
  // 180, the run showing 150 stores 180, but the effect ends only after 180 is shown.
  return shown >= p.endAngle ? 1 : 0;
}

std::int32_t CallbackTick(SceneObject*, void* params, GameCore*, std::uint32_t) {
  auto* p = static_cast<unsigned char*>(params);
  const auto function = Load<CallbackParams>(p).function;
  // The function gets the data inside the original block, not a copy, so what it writes there
  // stays in the block.
  if (function) function(p + offsetof(CallbackParams, data));
  return 1;
}

}  // namespace effects
