/*
 * Runs the engine's modules: keeps them in load order, steps them on each tick and carries
 * messages between them. Sent messages are handled inside the call, while posted ones wait in
 * posted_ until a module's step collects them or the end of the tick runs those meant for the
 * core. A step or command can load or unload modules or start a nested tick, so the tick walks a
 * copy of the list, and modules unloaded meanwhile wait in retired_ until the outermost tick ends.
 * Init fills the two settings maps; the clock already runs from construction.
 */
#include "engine/core/game_core.h"

#include <algorithm>

#include "engine/core/bounded_text.h"
#include "engine/core/engine_log.h"
#include "port/message_box.h"

namespace {

constexpr double kEngineVersion = 1.0;
// The crash text of a guarded module is formatted into a buffer of this size.
constexpr std::size_t kCrashTextBuffer = 256;

}  // namespace

GameCore::GameCore() : clock_(std::make_unique<HighResTimer>()) {}

GameCore::~GameCore() {
  // Modules go first, while the clock still exists, so a Shutdown that asks for GetTime gets a
  // real reading and not 0.
  UnloadAll();
  clock_.reset();
  DeleteRetired();
}

void GameCore::LoadDefaultSettings() {
  // The notice event defaults to the number of EV_SYSTEM_TEXT, but the receiver defaults to 0, so
  // notices have no target until CORE_INT_NOTICE_OBJECT is set.
  static constexpr std::pair<std::int32_t, std::int32_t> kInts[] = {
      {3, 22},   {4, 16},         {CORE_INT_TEXT_SIZE, 14},         {6, 12},
      {7, 40},   {CORE_INT_BOX_TEXT_COLOUR, 0xFFFFFF},              {CORE_INT_BOX_BACK_COLOUR, 0x008000},
      {CORE_INT_BOX_BORDER_COLOUR, 0},                              {CORE_INT_BOX_BUTTON_COLOUR, 0xFF0080},
      {CORE_INT_NOTICE_OBJECT, 0},                                  {CORE_INT_NOTICE_EVENT, 19840388},
  };
  static constexpr std::pair<std::int32_t, const char*> kStrings[] = {
      {CORE_STR_SCROLL_VERT_BACK, "ScrollBar_VertBack"},
      {CORE_STR_SCROLL_VERT_BTN, "ScrollBar_VertBtn"},
      {CORE_STR_SCROLL_VERT_PATTERN, "ScrollBar_VertPattern"},
      {CORE_STR_SCROLL_VERT_UP_BTN, "ScrollBar_VertUpBtn"},
      {CORE_STR_SCROLL_VERT_DOWN_BTN, "ScrollBar_VertDownBtn"},
      {CORE_STR_SCROLL_HORZ_BACK, "ScrollBar_HorzBack"},
      {CORE_STR_SCROLL_HORZ_BTN, "ScrollBar_HorzBtn"},
      {CORE_STR_SCROLL_HORZ_PATTERN, "ScrollBar_HorzPattern"},
      {CORE_STR_SCROLL_HORZ_LEFT_BTN, "ScrollBar_HorzLeftBtn"},
      {CORE_STR_SCROLL_HORZ_RIGHT_BTN, "ScrollBar_HorzRightBtn"},
  };
  for (const auto& [key, value] : kInts) SetInt(key, value);
  for (const auto& [key, text] : kStrings) SetString(key, text);
}

void GameCore::Init(WindowHandle window) {
  LoadDefaultSettings();
  window_ = window;
  StartRunLog();
  WriteRunLog("KestrionVesion:%f", kEngineVersion);
  WriteRunLog("KestrionLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}

// ---- Modules -----------------------------------------------------------------

ReturnCode GameCore::LoadModule(EngineModule* module, bool enable, bool guarded) {
  if (!module) return KESTRION_RETURN_MODULE_INITIAL_FAILD;
  // The id is copied to a local because the notices below pass its address; that address is good
  // only during the send, so these notices must not be posted.
  ModuleId id = module->GetId();
  if (GetModule(id)) {
    if (!SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_DUPLICATE_MODULE, ToParam(&id), 0))
      WriteDailyLog("GameCore::LoadModule---->KESTRION_RETURN_MODULE_CRASH");
    // A module some core still holds (the one already loaded, offered again)
    // is not deleted under it.
    if (module->GetRefCount() == 0) delete module;
    return KESTRION_RETURN_MODULE_CRASH;
  }
  // The reference is taken before Init and given back if Init fails. Until the push at the end,
  // GetModule cannot find the module, so messages sent to its id during Init or Enable do not
  // reach it.
  module->AddRef(this);
  if (!(module->GetFlags() & MODULE_FLAG_SKIP_INIT) && !module->Init()) {
    if (!SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_INIT_FAILED, ToParam(&id), 0)) {
      WriteDailyLog("GameCore::LoadModule---->KESTRION_RETURN_MODULE_INITIAL_FAILD");
      WriteDailyLog("ErrorModule%s", module->GetName());
    }
    if (module->Release() == 0) delete module;
    return KESTRION_RETURN_MODULE_INITIAL_FAILD;
  }
  if (enable) module->Enable();
  module->SetGuarded(guarded);
  // A module loaded during a tick gets its first step in the next one, since the running tick
  // walks an earlier copy of this list.
  modules_.push_back(module);
  return KESTRION_RETURN_OK;
}

ReturnCode GameCore::UnloadModule(ModuleId id) {
  auto it = std::find_if(modules_.begin(), modules_.end(), [id](EngineModule* m) { return m->GetId() == id; });
  if (it == modules_.end()) return KESTRION_RETURN_MODULE_NOT_FOUND;
  EngineModule* module = *it;
  // Leaves the list before Shutdown, so code called from there can no longer look the module up or
  // unload it a second time.
  modules_.erase(it);
  // A count above zero means another holder remains: the module is dropped from this core but
  // neither shut down nor deleted.
  if (module->Release() == 0) {
    module->Shutdown();
    if (updateDepth_ > 0)
      retired_.push_back(module);
    else
      delete module;
  }
  return KESTRION_RETURN_OK;
}

void GameCore::UnloadAll() {
  while (!modules_.empty()) UnloadModule(modules_.front()->GetId());
}

EngineModule* GameCore::GetModule(ModuleId id) const {
  for (EngineModule* module : modules_)
    if (module->GetId() == id) return module;
  return nullptr;
}

// Compares addresses only and never reads through the pointer.
bool GameCore::IsLoaded(const EngineModule* module) const {
  return std::find(modules_.begin(), modules_.end(), module) != modules_.end();
}

void GameCore::DeleteRetired() {
  std::vector<EngineModule*> retired;
  // The swap empties retired_ first, so a destructor that calls back into the core cannot change
  // the list being walked.
  retired.swap(retired_);
  for (EngineModule* module : retired) delete module;
}

// ---- Messages ----------------------------------------------------------------

bool GameCore::SendModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  if (target == MODULE_ID_CORE) {
    RunCommand(message, p1, p2);
    return true;
  }
  EngineModule* module = GetModule(target);
  return module && module->OnMessage(message, p1, p2) == KESTRION_RETURN_OK;
}

void GameCore::PostModuleMessage(ModuleId target, ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  ModuleMessageRecord record{target, message, p1, p2};
  // Other records keep p1 and p2 as given, so a pointer posted to the core, such as a module id's
  // address, must stay valid until the command runs.
  posted_.push_back(target == MODULE_ID_NOTICE ? notices_.Adopt(record) : record);
}

void GameCore::RunCommand(ModuleMessage message, ModuleParam p1, ModuleParam p2) {
  (void)p2;
  // Only a cast here: for the load command p1 is the module itself, so the id may be read only in
  // the other cases.
  const ModuleId* id = FromParam<const ModuleId>(p1);
  switch (message) {
    case MODMSG_CORE_ENABLE_MODULE:
      if (EngineModule* module = id ? GetModule(*id) : nullptr) module->Enable();
      break;
    case MODMSG_CORE_DISABLE_MODULE:
      if (EngineModule* module = id ? GetModule(*id) : nullptr) module->Disable();
      break;
    case MODMSG_CORE_LOAD_MODULE:
      // Loaded disabled and guarded; a separate enable command has to follow.
      LoadModule(FromParam<EngineModule>(p1), false, true);
      break;
    case MODMSG_CORE_UNLOAD_MODULE:
      if (id) UnloadModule(*id);
      break;
    default:
      break;
  }
}

// ---- The tick ----------------------------------------------------------------

void GameCore::Step(EngineModule* module, std::uint32_t now) {
  // Collecting comes before Tick, so a message posted to a module later in the order arrives in
  // the same tick, and one to an earlier module in the next.
  module->CollectMessages(posted_);
  module->Tick(now);
}

void GameCore::OnModuleFailed(EngineModule* module) {
  module->Disable();
  ModuleId id = module->GetId();
  if (SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, ToParam(&id), 0)) return;
  // The name is copied into the text before the box opens, because a nested tick under the box
  // could unload the module.
  std::string text = FormatBounded(kCrashTextBuffer, "模块:<%s>因故障关闭!", module->GetName());
  port::ShowAppMessageBox(text, port::MessageBoxButtons::kOk);
  WriteDailyLog("%s", text.c_str());
}

void GameCore::Update() {
  // Declared before depth and therefore destroyed after it, so retired modules are deleted with
  // the lock still held.
  ScopedCoreLock lock(*this);
  struct Depth {
    GameCore& core;
    explicit Depth(GameCore& c) : core(c) { ++core.updateDepth_; }
    ~Depth() {
      if (--core.updateDepth_ == 0) core.DeleteRetired();
    }
  } depth(*this);

  const std::uint32_t now = GetTime();
  // The steps walk the list as it stood when the tick began; a module
  // unloaded by an earlier step of this tick is skipped.
  const std::vector<EngineModule*> order = modules_;
  for (EngineModule* module : order) {
    if (!IsLoaded(module)) continue;
    if (!module->IsGuarded()) {
      Step(module, now);
      continue;
    }
    bool failed = false;
    try {
      Step(module, now);
    } catch (...) {
      failed = true;
    }
    // Handled after the catch block has ended, so a message box and its nested ticks do not run
    // inside the handler.
    if (failed) OnModuleFailed(module);
  }

  // Core commands, in posting order, also those a command posts.
  while (true) {
    // The search restarts from the front each time and the record is copied out before the erase,
    // because a command may itself change posted_.
    auto it = std::find_if(posted_.begin(), posted_.end(),
                           [](const ModuleMessageRecord& r) { return r.target == MODULE_ID_CORE; });
    if (it == posted_.end()) break;
    ModuleMessageRecord record = *it;
    posted_.erase(it);
    RunCommand(record.message, record.p1, record.p2);
  }

  // Notices nobody collected: logged and freed.
  if (!GetModule(MODULE_ID_NOTICE)) notices_.Drain(posted_);
}

// The cast wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two readings still
// gives the right interval across one wrap.
std::uint32_t GameCore::GetTime() { return clock_ ? static_cast<std::uint32_t>(clock_->GetElapsedMs()) : 0; }

// ---- Settings ----------------------------------------------------------------

std::int32_t GameCore::GetInt(std::int32_t key) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? -1 : it->second;
}

const char* GameCore::GetString(std::int32_t key) const {
  // The returned pointer belongs to the map entry and holds until the same key is set again;
  // setting other keys does not disturb it.
  auto it = strings_.find(key);
  return it == strings_.end() ? nullptr : it->second.c_str();
}
