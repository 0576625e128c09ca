// The base of every engine module: an id and a name, a queue of posted
// messages that the core fills, an update interval with the time of the last
// update, the enabled and guarded flags, a reference count and the core the
// module belongs to.
#pragma once

#include <cstdint>

#include "engine/core/message_ring.h"
#include "engine/core/module_types.h"

class GameCore;

// Module flags.
constexpr std::uint32_t MODULE_FLAG_ENABLED = 1;    // Update may run
constexpr std::uint32_t MODULE_FLAG_SKIP_INIT = 2;  // LoadModule does not call Init
constexpr std::uint32_t MODULE_FLAG_INITIAL = 16;   // set at construction, read by nobody
constexpr std::uint32_t MODULE_FLAG_GUARDED = 64;   // the core runs the step inside a guard

class EngineModule {
 public:
  static constexpr std::uint32_t kDefaultInterval = 10;
  static constexpr std::uint32_t kDefaultQueueLimit = 8192;

  EngineModule() = default;
  virtual ~EngineModule() = default;
  EngineModule(const EngineModule&) = delete;
  EngineModule& operator=(const EngineModule&) = delete;

  // Prepares the module; false makes the load fail.
  virtual bool Init() = 0;
  // Releases what Init made; called when the last reference goes.
  virtual void Shutdown() = 0;
  // The module's periodic work.
  virtual void Update() = 0;
  virtual ModuleId GetId() const = 0;
  virtual const char* GetName() const = 0;
  // Handles one message; KESTRION_RETURN_OK when handled.
  virtual ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) = 0;
  // The most records the queue may hold before it is reported and emptied.
  virtual std::uint32_t GetQueueLimit() const { return kDefaultQueueLimit; }
  // Runs Update when enabled and strictly more than the interval has passed
  // since the last run; answers 1 when enabled, 0 when not.
  virtual int Tick(std::uint32_t now);

  void SetUpdateInterval(std::uint32_t ms) { interval_ = ms; }
  std::uint32_t GetUpdateInterval() const { return interval_; }
  // The time of the last update: "now" for the module's own Update.
  std::uint32_t GetLastTick() const { return lastUpdate_; }

  std::uint32_t GetFlags() const { return flags_; }
  void Enable() { flags_ |= MODULE_FLAG_ENABLED; }
  void Disable() { flags_ &= ~MODULE_FLAG_ENABLED; }
  bool IsEnabled() const { return (flags_ & MODULE_FLAG_ENABLED) != 0; }
  void SetGuarded(bool guarded);
  bool IsGuarded() const { return (flags_ & MODULE_FLAG_GUARDED) != 0; }

  // Taken by a core: remembers it and counts one reference more.
  void AddRef(GameCore* core);
  // One reference less; answers the count left.
  int Release() { return --refCount_; }
  int GetRefCount() const { return refCount_; }

  // Reports and empties an overfull queue, then moves the module's posted
  // messages from the core's list into the queue.
  void CollectMessages(PostedList& posted);
  // Hands every queued message to OnMessage, oldest first, then empties the
  // queue. Modules that take posted messages call it at the start of Update.
  void DispatchMessages();
  const MessageRing& Queue() const { return queue_; }

  GameCore* GetCore() const { return core_; }
  EngineModule* GetModule(ModuleId id) const;
  bool SendModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2);
  void PostModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2);

 protected:
  // For a module that is ready without Init.
  void SetSkipInit(bool skip);

 private:
  int refCount_ = 0;
  std::uint32_t interval_ = kDefaultInterval;
  std::uint32_t lastUpdate_ = 0;
  std::uint32_t flags_ = MODULE_FLAG_INITIAL;
  MessageRing queue_;
  GameCore* core_ = nullptr;
};
