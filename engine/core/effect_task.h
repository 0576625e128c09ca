// The records of timed effects (fades, moves, waits, delayed destruction):
// an effect task names an object, a per-tick callback with a parameter block,
// an interval and a completion record; effect groups bracket tasks so that
// chained groups run one after another. Both are items of the object
// module's pools: the widget layer takes them with ObjectModule::AllocTask
// and AllocGroup, fills them and hands them over with the effect messages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/event_record.h"

class GameCore;
class SceneObject;
struct EffectGroup;

// The size of an effect task's parameter block: room for the largest block
// an effect keeps (a flip's with its image header) on 64-bit builds.
constexpr std::size_t kEffectParamBytes = 96;

// Called each time the task's interval has passed, with the task's object
// (none for a plain wait), its parameter block, the core and the
// milliseconds since the task first ran; non-zero when the effect is done.
using EffectCallback = std::int32_t (*)(SceneObject* object, void* params, GameCore* core, std::uint32_t elapsed);

struct EffectTask {
  std::uint64_t key = 0;           // given by AllocTask
  EffectGroup* group = nullptr;    // the group open when it was added
  SceneObject* object = nullptr;   // none for a plain wait
  std::int32_t waiting = 0;        // set while its group waits for a predecessor
  std::int32_t cancelled = 0;
  std::uint32_t startTime = 0;     // 0 until the first run
  std::uint32_t lastRunTime = 0;
  std::uint32_t interval = 0;      // ms
  unsigned char params[kEffectParamBytes] = {};  // free for the callback
  EffectCallback callback = nullptr;
  EventRecord completion;          // type 0 = none
  EffectTask* next = nullptr;
};

struct EffectGroup {
  std::uint64_t key = 0;                 // given by AllocGroup
  EffectGroup* parent = nullptr;         // the group open when this one began
  EffectGroup* predecessor = nullptr;    // the group this one waits for
  EffectGroup* successor = nullptr;      // the group that waits for this one
  EffectGroup* firstChild = nullptr;
  EffectGroup* nextSibling = nullptr;
  std::int32_t pending = 0;              // unfinished tasks and child groups
};
