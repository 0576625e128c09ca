// The hub of the engine: owns the loaded modules, routes module messages
// between them, runs the tick that the host window's timer drives, keeps the
// engine's millisecond clock and two tables of engine-wide settings, and
// holds the update lock.
//
// The host calls Update on every timer tick; Update takes the update lock
// itself. The lock is recursive, so a modal loop inside a tick may run a
// nested Update on the same thread; the host takes it (Lock/Unlock or
// ScopedCoreLock) around work that must not interleave with a tick.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/critical_lock.h"
#include "engine/core/engine_module.h"
#include "engine/core/high_res_timer.h"
#include "engine/core/module_types.h"
#include "engine/core/notice_sink.h"

// Keys of the integer settings (3, 4, 6 and 7 hold defaults nobody reads;
// the frame layers keep their own values from 50007 up).
constexpr std::int32_t CORE_INT_TEXT_SIZE = 5;          // default text size
constexpr std::int32_t CORE_INT_BOX_TEXT_COLOUR = 8;    // engine message box, 0x00BBGGRR
constexpr std::int32_t CORE_INT_BOX_BACK_COLOUR = 9;
constexpr std::int32_t CORE_INT_BOX_BORDER_COLOUR = 10;
constexpr std::int32_t CORE_INT_BOX_BUTTON_COLOUR = 11;
constexpr std::int32_t CORE_INT_NOTICE_OBJECT = 16;     // receiver of system notices; 0 = none
constexpr std::int32_t CORE_INT_NOTICE_EVENT = 17;      // event type of system notices; 0 = dropped
constexpr std::int32_t CORE_INT_GDI_PAINT = 18;         // 1 when the GDI paint back end is in use
// Keys of the string settings: the image names of the scroll bar's parts.
constexpr std::int32_t CORE_STR_SCROLL_VERT_BACK = 22;
constexpr std::int32_t CORE_STR_SCROLL_VERT_BTN = 23;
constexpr std::int32_t CORE_STR_SCROLL_VERT_PATTERN = 24;
constexpr std::int32_t CORE_STR_SCROLL_VERT_UP_BTN = 25;
constexpr std::int32_t CORE_STR_SCROLL_VERT_DOWN_BTN = 26;
constexpr std::int32_t CORE_STR_SCROLL_HORZ_BACK = 27;
constexpr std::int32_t CORE_STR_SCROLL_HORZ_BTN = 28;
constexpr std::int32_t CORE_STR_SCROLL_HORZ_PATTERN = 29;
constexpr std::int32_t CORE_STR_SCROLL_HORZ_LEFT_BTN = 30;
constexpr std::int32_t CORE_STR_SCROLL_HORZ_RIGHT_BTN = 31;

class GameCore {
 public:
  GameCore();
  virtual ~GameCore();
  GameCore(const GameCore&) = delete;
  GameCore& operator=(const GameCore&) = delete;

  // Fills the two settings maps with their defaults.
  virtual void LoadDefaultSettings();

  // Defaults, the window, and the start lines of a new run log.
  void Init(WindowHandle window);

  // Takes over a heap-allocated module. On failure the module has been
  // deleted: KESTRION_RETURN_MODULE_CRASH for an id already loaded,
  // KESTRION_RETURN_MODULE_INITIAL_FAILD when Init failed.
  ReturnCode LoadModule(EngineModule* module, bool enable, bool guarded);
  // KESTRION_RETURN_OK, or KESTRION_RETURN_MODULE_NOT_FOUND.
  ReturnCode UnloadModule(ModuleId id);
  void UnloadAll();
  EngineModule* GetModule(ModuleId id) const;
  std::size_t ModuleCount() const { return modules_.size(); }

  // Handled at once: target 0 runs the core command (true); a target not
  // loaded answers false; otherwise true when the module's OnMessage
  // answered KESTRION_RETURN_OK.
  bool SendModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2);
  // Queued: the receiver collects it at its next step; core commands run at
  // the end of the tick; notices go to the notice sink.
  void PostModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2);
  // The core commands MODMSG_CORE_ENABLE_MODULE .. MODMSG_CORE_UNLOAD_MODULE;
  // other numbers are ignored.
  void RunCommand(ModuleMessage message, ModuleParam p1, ModuleParam p2);
  const PostedList& Posted() const { return posted_; }

  // One tick: every module's step in load order with one time value, then
  // the posted core commands, then the waiting notices.
  void Update();

  // Milliseconds since the core was built (the low 32 bits of the clock).
  std::uint32_t GetTime();

  void SetInt(std::int32_t key, std::int32_t value) { ints_[key] = value; }
  // The value, or -1 when the key is absent.
  std::int32_t GetInt(std::int32_t key) const;
  void SetString(std::int32_t key, const std::string& text) { strings_[key] = text; }
  // The stored text, or none when absent.
  const char* GetString(std::int32_t key) const;

  // The update lock.
  void Lock() { updateLock_.Lock(); }
  void Unlock() { updateLock_.Unlock(); }

  WindowHandle GetHwnd() const { return window_; }

 private:
  // Collects the module's messages and ticks it.
  void Step(EngineModule* module, std::uint32_t now);
  // What the tick does when a guarded module's step failed.
  void OnModuleFailed(EngineModule* module);
  bool IsLoaded(const EngineModule* module) const;
  void DeleteRetired();

  std::unique_ptr<HighResTimer> clock_;
  std::vector<EngineModule*> modules_;  // in load order
  PostedList posted_;
  NoticeSink notices_;
  CriticalLock updateLock_;
  std::map<std::int32_t, std::int32_t> ints_;
  std::map<std::int32_t, std::string> strings_;
  WindowHandle window_ = 0;
  // Modules unloaded while a tick runs are deleted when the outermost tick
  // ends, so a module that unloads itself is not deleted under its own step.
  int updateDepth_ = 0;
  std::vector<EngineModule*> retired_;
};

// Holds the core's update lock for the lifetime of the object.
class ScopedCoreLock {
 public:
  explicit ScopedCoreLock(GameCore& core) : core_(core) { core_.Lock(); }
  ~ScopedCoreLock() { core_.Unlock(); }
  ScopedCoreLock(const ScopedCoreLock&) = delete;
  ScopedCoreLock& operator=(const ScopedCoreLock&) = delete;

 private:
  GameCore& core_;
};
