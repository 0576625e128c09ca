// Effect tasks and groups: the records come from the module's pools with
// fresh keys. The runner that starts, steps, chains and retires them is not
// built yet: tasks handed over are kept in their pool until Shutdown.
#include <cstring>
#include <new>

#include "engine/core/object_module.h"

EffectTask* ObjectModule::AllocTask() {
  if (!taskPool_) return nullptr;
  void* item = taskPool_->Alloc(sizeof(EffectTask));
  if (!item) return nullptr;
  auto* task = new (item) EffectTask();
  task->key = ++keyCounter_;
  return task;
}

EffectGroup* ObjectModule::AllocGroup() {
  if (!groupPool_) return nullptr;
  void* item = groupPool_->Alloc(sizeof(EffectGroup));
  if (!item) return nullptr;
  auto* group = new (item) EffectGroup();
  group->key = ++keyCounter_;
  return group;
}

void ObjectModule::AddEffectTask(EffectTask*) {}
void ObjectModule::BeginGroup(EffectGroup*) {}
void ObjectModule::NextGroup(EffectGroup*) {}
void ObjectModule::EndGroup() {}
void ObjectModule::CancelTask(std::int64_t) {}
void ObjectModule::CancelGroup(EffectGroup*) {}
void ObjectModule::CancelObjectTasks(ObjectId) {}
void ObjectModule::RunEffects() {}
