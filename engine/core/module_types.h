// Module ids, module messages and result codes of the engine, and the record
// of one queued module message.
#pragma once

#include <cstdint>
#include <list>

// The host window, as the windowing layer names it; 0 = none.
using WindowHandle = std::uintptr_t;

using ModuleId = std::uint32_t;
using ModuleMessage = std::uint32_t;
using ReturnCode = std::int32_t;
// A message parameter carries a value or a pointer, so it is pointer-sized.
using ModuleParam = std::uintptr_t;

// ---- Module ids ------------------------------------------------------------
constexpr ModuleId MODULE_ID_CORE = 0;  // the core's own commands
constexpr ModuleId MODULE_ID_RESOURCE = 1001;
constexpr ModuleId MODULE_ID_OBJECT = 1002;
constexpr ModuleId MODULE_ID_PAINT = 1003;
constexpr ModuleId MODULE_ID_MUSIC = 1004;
constexpr ModuleId MODULE_ID_INPUT = 1005;
constexpr ModuleId MODULE_ID_NOTICE = 1010;  // the sink of engine error notices

// ---- Result codes ----------------------------------------------------------
constexpr ReturnCode KESTRION_RETURN_OK = 10000;
constexpr ReturnCode KESTRION_RETURN_MODULE_CRASH = -99999;      // duplicate module id
constexpr ReturnCode KESTRION_RETURN_MODULE_NOT_FOUND = -99998;  // unload of an id not loaded
constexpr ReturnCode KESTRION_RETURN_MODULE_INITIAL_FAILD = -99997;  // Init failed

// ---- Module messages -------------------------------------------------------
// Notices to MODULE_ID_NOTICE.
constexpr ModuleMessage MODMSG_NOTICE_ERROR = 1002;            // p1: pointer to a module id, a text, or 0
constexpr ModuleMessage MODMSG_NOTICE_DUPLICATE_MODULE = 1003; // p1: pointer to the module id
constexpr ModuleMessage MODMSG_NOTICE_INIT_FAILED = 1004;      // p1: pointer to the module id
constexpr ModuleMessage MODMSG_NOTICE_QUEUE_OVERFLOW = 1005;   // p1: the module id
constexpr ModuleMessage MODMSG_NOTICE_PAINT_FAILED = 1006;
// Core commands (MODULE_ID_CORE).
constexpr ModuleMessage MODMSG_CORE_ENABLE_MODULE = 1008;   // p1: pointer to a module id
constexpr ModuleMessage MODMSG_CORE_DISABLE_MODULE = 1009;  // p1: pointer to a module id
constexpr ModuleMessage MODMSG_CORE_LOAD_MODULE = 1010;     // p1: the module; loaded disabled and guarded
constexpr ModuleMessage MODMSG_CORE_UNLOAD_MODULE = 1011;   // p1: pointer to a module id
// Object module.
constexpr ModuleMessage MODMSG_OBJECT_DESTROY = 1015;
constexpr ModuleMessage MODMSG_OBJECT_DELIVER_POSTED = 1016;
constexpr ModuleMessage MODMSG_OBJECT_SEND_EVENT = 1017;
constexpr ModuleMessage MODMSG_OBJECT_POST_EVENT = 1018;
constexpr ModuleMessage MODMSG_OBJECT_SOUND_FINISHED = 1019;
constexpr ModuleMessage MODMSG_OBJECT_DELIVER_INPUT = 1020;
constexpr ModuleMessage MODMSG_OBJECT_CHANGED = 1021;
constexpr ModuleMessage MODMSG_OBJECT_ADD_TASK = 1023;
constexpr ModuleMessage MODMSG_OBJECT_BEGIN_GROUP = 1024;
constexpr ModuleMessage MODMSG_OBJECT_NEXT_GROUP = 1025;
constexpr ModuleMessage MODMSG_OBJECT_END_GROUP = 1026;
constexpr ModuleMessage MODMSG_OBJECT_CANCEL_TASK = 1027;
constexpr ModuleMessage MODMSG_OBJECT_CANCEL_GROUP = 1028;
constexpr ModuleMessage MODMSG_OBJECT_CANCEL_OBJECT_TASKS = 1029;
constexpr ModuleMessage MODMSG_OBJECT_REDRAW_ALL = 1030;
// Paint module.
constexpr ModuleMessage MODMSG_PAINT_RENDER = 1033;
constexpr ModuleMessage MODMSG_PAINT_PRESENT = 1034;
constexpr ModuleMessage MODMSG_PAINT_FREE_IMAGE = 1035;
// Resource module.
constexpr ModuleMessage MODMSG_RESOURCE_ADD_FILE = 1038;
constexpr ModuleMessage MODMSG_RESOURCE_ADD_DIRECTORY = 1039;
constexpr ModuleMessage MODMSG_RESOURCE_LOAD_PACKAGE = 1040;
constexpr ModuleMessage MODMSG_RESOURCE_LOAD_PACKAGE_MEMORY = 1041;
// Input module.
constexpr ModuleMessage MODMSG_INPUT_RELEASE_EVENT = 1044;
constexpr ModuleMessage MODMSG_INPUT_ENABLE = 1045;
constexpr ModuleMessage MODMSG_INPUT_DISABLE = 1046;

// One queued module message: the entry of the core's posted list and of
// every module's queue.
struct ModuleMessageRecord {
  ModuleId target = 0;
  ModuleMessage message = 0;
  ModuleParam p1 = 0;
  ModuleParam p2 = 0;
};

// The core's list of posted messages, in posting order.
using PostedList = std::list<ModuleMessageRecord>;

// A pointer as a message parameter, and back.
template <typename T>
inline ModuleParam ToParam(T* pointer) {
  return reinterpret_cast<ModuleParam>(pointer);
}
template <typename T>
inline T* FromParam(ModuleParam param) {
  return reinterpret_cast<T*>(param);
}
