// Effect tasks and groups: the records come from the module's pools with
// fresh keys. The runner that starts, steps, chains and retires them is not
// built yet: tasks handed over are kept in their pool until Shutdown.
#include <new>

#include "engine/core/object_module.h"

namespace {

// A zeroed record of the pool with the next key; none without the pool.
template <typename T>
T* AllocKeyed(MemoryPool* pool, std::uint64_t& keyCounter) {
  void* item = pool ? pool->Alloc(sizeof(T)) : nullptr;
  if (!item) return nullptr;
  T* record = new (item) T();
  record->key = ++keyCounter;
  return record;
}

}  // namespace

EffectTask* ObjectModule::AllocTask() { return AllocKeyed<EffectTask>(taskPool_.get(), keyCounter_); }

EffectGroup* ObjectModule::AllocGroup() { return AllocKeyed<EffectGroup>(groupPool_.get(), keyCounter_); }

void ObjectModule::AddEffectTask(EffectTask*) {}
void ObjectModule::BeginGroup(EffectGroup*) {}
void ObjectModule::NextGroup(EffectGroup*) {}
void ObjectModule::EndGroup() {}
void ObjectModule::CancelTask(std::int64_t) {}
void ObjectModule::CancelGroup(EffectGroup*) {}
void ObjectModule::CancelObjectTasks(ObjectId) {}
void ObjectModule::RunEffects() {}
