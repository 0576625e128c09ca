/*
 * Paces a module's updates and carries its messages to and from the core. Posted messages wait in
 * the core's list until CollectMessages pulls them into the queue, which DispatchMessages drains
 * into OnMessage. Before AddRef sets the core, lookups give null, sends false, and posts are
 * dropped.
 */
#include "engine/core/engine_module.h"

#include "engine/core/game_core.h"

int EngineModule::Tick(std::uint32_t now) {
  if (!IsEnabled()) return 0;
  // Unsigned subtraction survives clock wrap: now 5 and last 0xFFFFFFFB give 10, which does not
  // exceed the default interval of 10.
  if (now - lastUpdate_ > interval_) {
    lastUpdate_ = now;
    Update();
  }
  return 1;
}

void EngineModule::SetGuarded(bool guarded) {
  if (guarded)
    flags_ |= MODULE_FLAG_GUARDED;
  else
    flags_ &= ~MODULE_FLAG_GUARDED;
}

void EngineModule::SetSkipInit(bool skip) {
  if (skip)
    flags_ |= MODULE_FLAG_SKIP_INIT;
  else
    flags_ &= ~MODULE_FLAG_SKIP_INIT;
}

void EngineModule::AddRef(GameCore* core) {
  core_ = core;
  ++refCount_;
}

void EngineModule::CollectMessages(PostedList& posted) {
  // Tested before the pull, so only messages left from earlier rounds count against the limit.
  if (queue_.Count() > GetQueueLimit()) {
    // The dropped records are lost; what they carried is not freed here.
    SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_QUEUE_OVERFLOW, GetId(), 0);
    queue_.Clear();
  }
  queue_.PullFromList(GetId(), posted);
}

void EngineModule::DispatchMessages() {
  while (queue_.Count() > 0) {
    ModuleMessageRecord record = queue_.Pop();
    OnMessage(record.message, record.p1, record.p2);
  }
  queue_.Clear();
}

EngineModule* EngineModule::GetModule(ModuleId id) const { return core_ ? core_->GetModule(id) : nullptr; }

bool EngineModule::SendModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  return core_ ? core_->SendModuleMessage(target, message, p1, p2) : false;
}

void EngineModule::PostModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  if (core_) core_->PostModuleMessage(target, message, p1, p2);
}
