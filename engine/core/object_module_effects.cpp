// Effect tasks and groups: the records come from the module's pools with
// fresh keys; tasks are chained in the order they were added and run at
// the rhythm of the module's updates; groups bracket tasks, and a group
// chained after another starts only when that one has finished.
//
// Links between groups never outlive a group: a group that retires hands
// its place in its parent's child list to the group chained after it (or
// leaves the list), and that group no longer waits for it. A group that is
// still open is not retired when its last task ends; closing it frees it.
#include <new>

#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"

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

// ---- brackets ------------------------------------------------------------------------

void ObjectModule::AddEffectTask(EffectTask* task) {
  if (!task) return;
  // A task started for an object that was removed before the task arrived
  // never runs on it: it is retired at the first pass, without its record.
  if (task->object && !FindRecord(task->object)) {
    task->object = nullptr;
    task->cancelled = 1;
  }
  task->next = nullptr;
  if (lastTask_)
    lastTask_->next = task;
  else
    firstTask_ = task;
  lastTask_ = task;
  task->group = openGroup_;
  if (openGroup_) {
    ++openGroup_->pending;
    if (!IsGroupReady(openGroup_)) task->waiting = 1;
  }
}

bool ObjectModule::IsGroupReady(const EffectGroup* group) {
  for (; group; group = group->parent)
    if (group->predecessor) return false;
  return true;
}

void ObjectModule::BeginGroup(EffectGroup* group) {
  if (!group) return;
  group->parent = openGroup_;
  group->nextSibling = nullptr;
  if (openGroup_) {
    EffectGroup** link = &openGroup_->firstChild;
    while (*link) link = &(*link)->nextSibling;
    *link = group;
    ++openGroup_->pending;
  }
  group->predecessor = nullptr;
  group->pending = 0;
  openGroup_ = group;
}

void ObjectModule::NextGroup(EffectGroup* group) {
  if (!group) return;
  EffectGroup* open = openGroup_;
  if (!open) {
    PostModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, ToParam("can't NextGroup without BeginGroup!"), 0);
    return;
  }
  if (open->pending == 0) {
    // Nothing to wait for: the new group takes the empty one's place, key
    // and links.
    if (open->predecessor) open->predecessor->successor = group;
    *group = *open;
    ReplaceChild(open, group);
    FreeGroup(open);
  } else {
    // The new group shares the open one's place in the parent.
    open->successor = group;
    group->predecessor = open;
    group->parent = open->parent;
  }
  group->pending = 0;
  openGroup_ = group;
}

void ObjectModule::EndGroup() {
  EffectGroup* open = openGroup_;
  if (!open) {
    PostModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, ToParam("can't EndGroup without BeginGroup!"), 0);
    return;
  }
  openGroup_ = open->parent;
  if (open->pending != 0) return;  // lives on until its entries finish
  if (open->predecessor) {
    // The group before it now ends the chain.
    open->predecessor->successor = nullptr;
  } else if (open->parent) {
    if (open->parent->pending > 0) --open->parent->pending;
    ReplaceChild(open, nullptr);
  }
  FreeGroup(open);
}

void ObjectModule::ReplaceChild(EffectGroup* group, EffectGroup* replacement) {
  if (!group->parent) return;
  for (EffectGroup** link = &group->parent->firstChild; *link; link = &(*link)->nextSibling) {
    if (*link != group) continue;
    EffectGroup* after = group->nextSibling;
    if (replacement) {
      replacement->nextSibling = after;
      *link = replacement;
    } else {
      *link = after;
    }
    return;
  }
}

void ObjectModule::FreeGroup(EffectGroup* group) {
  if (groupPool_) groupPool_->Free(group);
}

// ---- cancelling ------------------------------------------------------------------------

void ObjectModule::CancelTask(std::int64_t key) {
  for (EffectTask* task = firstTask_; task; task = task->next) {
    if (task->key == static_cast<std::uint64_t>(key)) {
      task->cancelled = 1;
      return;
    }
  }
}

void ObjectModule::CancelGroup(EffectGroup* group) {
  if (!group) return;
  for (EffectGroup* child = group->firstChild; child; child = child->nextSibling) CancelGroup(child);
  CancelGroup(group->successor);
  for (EffectTask* task = firstTask_; task; task = task->next)
    if (task->group == group) task->cancelled = 1;
}

void ObjectModule::CancelObjectTasks(ObjectId id) {
  for (EffectTask* task = firstTask_; task; task = task->next)
    if (!task->cancelled && task->object && task->object->GetId() == id) task->cancelled = 1;
}

std::uint32_t ObjectModule::GetActiveTaskCount() const {
  std::uint32_t count = 0;
  for (const EffectTask* task = firstTask_; task; task = task->next)
    if (!task->cancelled) ++count;
  return count;
}

// ---- running and retiring -------------------------------------------------------------

void ObjectModule::RunEffects() {
  // A modal loop inside a callback may run a tick inside this one; the
  // inner pass leaves the chain to the outer one.
  if (runningEffects_ > 0) return;
  ++runningEffects_;
  const std::uint32_t now = GetLastTick();
  EffectTask* previous = nullptr;
  EffectTask* task = firstTask_;
  auto unlink = [&](EffectTask* t) {
    EffectTask* next = t->next;
    if (previous)
      previous->next = next;
    else
      firstTask_ = next;
    if (lastTask_ == t) lastTask_ = previous;
    return next;
  };
  while (task) {
    if (task->waiting) {
      previous = task;
      task = task->next;
      continue;
    }
    if (task->cancelled) {
      EffectTask* next = unlink(task);
      RetireTask(task, false);
      task = next;
    } else {
      bool due = false;
      if (task->startTime == 0) {
        task->startTime = now;
        task->lastRunTime = now;
        due = true;
      } else if (now - task->lastRunTime >= task->interval) {
        task->lastRunTime = now;
        due = true;
      }
      // A task without a callback has nothing to run: it ends at once.
      const bool finished =
          due && (!task->callback ||
                  task->callback(task->object, task->params, GetCore(), task->lastRunTime - task->startTime) != 0);
      if (!taskPool_) break;  // the module was shut down meanwhile
      if (!finished) {
        previous = task;
        task = task->next;
        continue;
      }
      EffectTask* next = unlink(task);
      RetireTask(task, true);
      task = next;
    }
    if (!taskPool_) break;
  }
  --runningEffects_;
}

void ObjectModule::RetireTask(EffectTask* task, bool notify) {
  const EventRecord completion = task->completion;
  if (completion.type != 0) {
    if (notify) SendEvent(completion);
    PreEvent(completion);
  }
  if (!taskPool_) return;  // shut down by a handler: the pools are gone
  if (EffectGroup* group = task->group) {
    if (group->pending > 0) --group->pending;
    if (group->pending == 0) RetireGroup(group);
  }
  taskPool_->Free(task);
}

void ObjectModule::RetireGroup(EffectGroup* group) {
  // An open group is closed by EndGroup or replaced by NextGroup.
  if (!group || group == openGroup_) return;
  EffectGroup* next = group->successor;
  EffectGroup* parent = group->parent;
  if (next) {
    next->predecessor = nullptr;
    StartGroupTree(next);
  }
  ReplaceChild(group, next);
  FreeGroup(group);
  if (parent && !next) {
    if (parent->pending > 0) --parent->pending;
    if (parent->pending == 0) RetireGroup(parent);
  }
}

void ObjectModule::StartGroupTree(EffectGroup* group) {
  if (!group) return;
  for (EffectGroup* child = group->firstChild; child; child = child->nextSibling) StartGroupTree(child);
  for (EffectTask* task = firstTask_; task; task = task->next)
    if (task->group == group) task->waiting = 0;
}
