// The module messages of the object module and the delivery of EventRecords.
#include <new>

#include "engine/core/object_module.h"
#include "engine/core/scene_object.h"

ReturnCode ObjectModule::OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  switch (message) {
    case MODMSG_OBJECT_DESTROY: {
      // The pointer is looked up before it is followed: a destroy posted for
      // an object that died meanwhile changes nothing.
      if (ObjectRecord* record = FindRecord(FromParam<const SceneObject>(p1))) RemoveObject(record->object->GetId());
      return 0;
    }
    case MODMSG_OBJECT_DELIVER_POSTED: {
      auto* copy = FromParam<EventRecord>(p1);
      if (!copy) return 1;
      SendEvent(*copy);
      if (eventPool_) eventPool_->Free(copy);
      return 1;
    }
    case MODMSG_OBJECT_SEND_EVENT:
      return p1 ? static_cast<ReturnCode>(SendEvent(*FromParam<const EventRecord>(p1))) : 0;
    case MODMSG_OBJECT_POST_EVENT:
      if (p1) PostEvent(*FromParam<const EventRecord>(p1));
      return 1;
    case MODMSG_OBJECT_SOUND_FINISHED: {
      auto* record = FromParam<EventRecord>(p1);
      if (!record) return 0;
      SendEvent(*record);
      if (p2)
        reinterpret_cast<SoundCompletionFn>(p2)(0, record, 0);
      else
        delete record;
      return 0;
    }
    case MODMSG_OBJECT_DELIVER_INPUT:
      if (p1) SendEvent(*FromParam<const EventRecord>(p1));
      // The record and its snapshot go back to the input module's pools.
      PostModuleMessage(MODULE_ID_INPUT, MODMSG_INPUT_RELEASE_EVENT, p1, 0);
      return 0;
    case MODMSG_OBJECT_CHANGED:
      ObjectChanged(FromParam<SceneObject>(p1));
      return 0;
    case MODMSG_OBJECT_ADD_TASK:
      AddEffectTask(FromParam<EffectTask>(p1));
      return 0;
    case MODMSG_OBJECT_BEGIN_GROUP:
      BeginGroup(FromParam<EffectGroup>(p1));
      return 0;
    case MODMSG_OBJECT_NEXT_GROUP:
      NextGroup(FromParam<EffectGroup>(p1));
      return 0;
    case MODMSG_OBJECT_END_GROUP:
      EndGroup();
      return 0;
    case MODMSG_OBJECT_CANCEL_TASK:
      // The key travels as a 32-bit value and is sign-extended.
      CancelTask(static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(p1))));
      return 0;
    case MODMSG_OBJECT_CANCEL_GROUP:
      CancelGroup(FromParam<EffectGroup>(p1));
      return 0;
    case MODMSG_OBJECT_CANCEL_OBJECT_TASKS:
      CancelObjectTasks(static_cast<ObjectId>(p1));
      return 0;
    case MODMSG_OBJECT_REDRAW_ALL:
      RedrawAll();
      return 0;
    default:
      return 0;
  }
}

std::uint32_t ObjectModule::SendEvent(const EventRecord& record) {
  SceneObject* target = FindById(record.target);
  return target ? target->OnEvent(record) : 0;
}

std::uint32_t ObjectModule::PostEvent(const EventRecord& record) {
  if (!eventPool_ || !GetCore()) return 1;  // nowhere to keep or queue it
  void* item = eventPool_->Alloc(sizeof(EventRecord));
  if (!item) return 1;
  EventRecord* copy = new (item) EventRecord(record);
  PostModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DELIVER_POSTED, ToParam(copy), 0);
  return 1;
}

std::uint32_t ObjectModule::PreEvent(const EventRecord& record) {
  SceneObject* target = FindById(record.target);
  return target ? target->PreEvent(record) : 0;
}
