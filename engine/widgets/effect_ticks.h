// The timed effects the widgets start: for each, the parameter block it
// keeps in its task and the tick function the object module runs until it
// answers non-zero (finished). The starters (widget_effects.cpp) fill the
// blocks; the ticks (effect_ticks.cpp) read and update them in place.
#pragma once

#include <cstdint>

#include "engine/core/effect_task.h"
#include "engine/core/event_record.h"
#include "engine/core/image_desc.h"

namespace effects {

struct PulseParams {
  double step;
  double upper;
  double lower;
  std::int32_t count;  // turns at the upper bound left; below 0: without end
};

struct RotateParams {
  double step;  // degrees per run
  double target;
};

struct FadeParams {
  double step;
  double target;
};

struct ShowHideParams {
  std::uint8_t show;
};

struct MoveParams {
  double speed;  // pixels per run
  double acceleration;
  double topSpeed;
  double targetX;
  double targetY;
};

struct WaitParams {
  std::uint32_t duration;
};

struct ClockWaitParams {
  std::uint32_t startTime;
  std::uint32_t duration;
};

struct EventParams {
  std::uint32_t interval;
  std::int32_t count;  // below 1: without end
  std::int32_t fired;
  EventRecord record;
};

// Animation modes; any other mode is stored as kAnimateSteps.
constexpr std::uint32_t kAnimateLoops = 0;
constexpr std::uint32_t kAnimateFrames = 1;
constexpr std::uint32_t kAnimateTime = 2;
constexpr std::uint32_t kAnimateSteps = 4;

struct AnimateParams {
  std::int32_t startFrame;
  std::uint32_t mode;
  std::int32_t amount;
  std::uint32_t duration;  // ms for modes 0 to 2; 0: without end
  std::int32_t steps;      // frames stepped in mode 4
};

struct SoundParams {
  char name[32];
  std::int32_t loops;
  EventRecord notify;  // type 0: none
};

struct ResizeParams {
  std::int32_t width;
  std::int32_t height;
  std::int32_t targetWidth;
  std::int32_t targetHeight;
  std::int32_t widthStep;
  std::int32_t heightStep;
};

struct FlipParams {
  std::int32_t step;
  std::int32_t endAngle;
  std::uint32_t backShown;  // 0 while the front face shows
  ImageInfo otherFace;      // the face not shown
  std::int32_t startWidth;
  std::int32_t angle;
};

struct CallbackParams {
  void (*function)(void* data);
  unsigned char data[60];
};

std::int32_t PulseTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t RotateTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t FadeTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t ShowHideTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t MoveTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t WaitTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t ClockWaitTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t EventTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t AnimateTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t SoundTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t DestroyTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t ResizeTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t FlipTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);
std::int32_t CallbackTick(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);

}  // namespace effects

static_assert(sizeof(effects::FlipParams) <= kEffectParamBytes, "a flip's block fits a task");
static_assert(sizeof(effects::SoundParams) <= kEffectParamBytes, "a sound's block fits a task");
static_assert(sizeof(effects::CallbackParams) <= kEffectParamBytes, "a callback's block fits a task");
