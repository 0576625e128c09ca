// The scene manager (module MODULE_ID_OBJECT). Every scene object is
// registered here and gets its id here (from 1, never reused). The module
// keeps the registered objects in id order (which is registration order),
// and the draw list: the objects that can be seen (shown, not disabled,
// meeting the view), ordered by (layer, z, id) from bottom to top. Drawing
// and picking rest on that order. It is also the post office of the
// EventRecords objects exchange, and owns the pools for posted event copies,
// display records, effect groups and effect tasks, and the one TextRenderer.
//
// Section index (the sources are split the same way):
//   object_module.cpp          registry, draw-list order, picking, look-ups
//   object_module_events.cpp   module messages and event delivery
//   object_module_view.cpp     the view, dirty rectangles, draw-list rebuild,
//                              render pass
//   object_module_effects.cpp  effect tasks and groups
//
// All calls come from the UI thread. The registry lock (recursive) is held
// around draw-list and dirty-rectangle work, never while an object is
// deleted or its OnCreated runs.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/critical_lock.h"
#include "engine/core/effect_task.h"
#include "engine/core/engine_module.h"
#include "engine/core/event_record.h"
#include "engine/core/host_window_state.h"
#include "engine/core/image_desc.h"
#include "engine/core/memory_pool.h"
#include "engine/core/object_transform.h"
#include "engine/core/text_renderer.h"
#include "port/rect.h"

class CanvasBlitter;
class CanvasObject;
class SceneObject;
class SpriteObject;

// The completion function of MODMSG_OBJECT_SOUND_FINISHED: called with
// (0, record, 0) after delivery, it takes the heap record over.
using SoundCompletionFn = void (*)(std::uintptr_t, EventRecord*, std::uintptr_t);

class ObjectModule : public EngineModule {
 public:
  static constexpr double kDefaultPickMinZ = -9999999.99999;
  static constexpr std::uint32_t kQueueLimit = 1048576;
  static constexpr std::uint32_t kPoolItemsPerBlock = 64;

  // Initialises the text renderer.
  ObjectModule();
  // Removes objects still registered (Shutdown normally did), releases the
  // text renderer.
  ~ObjectModule() override;

  // ---- module ----
  // Makes the four pools.
  bool Init() override;
  // Frees the pools, unlinks every object's children, then removes every
  // registered object, first registered first.
  void Shutdown() override;
  // Posted messages, then the effect tasks, then the render pass.
  void Update() override;
  ModuleId GetId() const override { return MODULE_ID_OBJECT; }
  const char* GetName() const override { return "ObjectModule"; }
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override;
  std::uint32_t GetQueueLimit() const override { return kQueueLimit; }

  // ---- registry ----
  // Gives the object the next id and z = id - 10000.0, draws it when it can
  // be seen, gives it the creator's owner (when the creator has one) and
  // calls its OnCreated. An object already registered is left alone.
  virtual void AddObject(SceneObject* object, SceneObject* creator);
  // A new plain object, registered.
  virtual SceneObject* CreateObject(SceneObject* creator);
  // A new sprite showing the image at the image's size, registered.
  virtual SpriteObject* CreateSprite(const ImageInfo& image, SceneObject* creator);
  // A new canvas with a width x height surface cleared to the colour
  // (0x00BBGGRR), drawing its text with the module's renderer and its
  // images with the module's canvas blitter, registered.
  virtual CanvasObject* CreateCanvas(std::int32_t width, std::int32_t height, std::uint32_t clearColour,
                                     SceneObject* creator);
  // Cancels the id's effect tasks, unregisters the object and deletes it
  // (which destroys its owned children in turn).
  virtual void RemoveObject(ObjectId id);
  // The object under a window point: of the input-enabled objects without a
  // content child that the point hits, the one of the highest layer, then
  // of the highest z; in layer 0 only above the pick floor. None when none.
  virtual SceneObject* PickObjectAt(std::int32_t x, std::int32_t y);
  // The id of the object or of its nearest focusable ancestor; 0 when none.
  virtual ObjectId FindFocusable(ObjectId id) const;
  // The first registered object with that name (byte for byte), or none.
  virtual SceneObject* FindByName(const char* name) const;
  virtual SceneObject* FindById(ObjectId id) const;
  // ---- view (object_module_view.cpp) ----
  virtual void SetViewSize(std::int32_t width, std::int32_t height);
  virtual void SetViewCentre(std::int32_t x, std::int32_t y);
  // The whole view becomes dirty and a render pass runs at once.
  virtual void RedrawAll();
  // ---- ordering ----
  // The highest z among the registered objects of the layer, at least 0.0.
  virtual double MaxZInLayer(std::uint32_t layer) const;
  // The position in the draw list from the bottom, -1 when not drawn.
  virtual std::int32_t IndexOf(ObjectId id) const;
  // 1 when the snapshots of the draw list are in (layer, z) order.
  virtual std::int32_t IsSorted() const;
  virtual void SetPickMinZ(double z) { pickMinZ_ = z; }
  virtual void SetFullViewDirty(std::int32_t flag) { fullViewDirty_ = flag; }
  // ---- effects (object_module_effects.cpp) ----
  // A zeroed task with a new key; none without a task pool.
  virtual EffectTask* AllocTask();
  // A zeroed group with a new key; none without a group pool.
  virtual EffectGroup* AllocGroup();
  // ---- changes and delivery ----
  // Takes a changed object into account: dirty areas, draw-list place.
  virtual void ObjectChanged(SceneObject* object);
  // The target's OnEvent result; 0 when no object has the target id.
  virtual std::uint32_t SendEvent(const EventRecord& record);
  // Copies the record and queues it for the next dispatch; 1.
  virtual std::uint32_t PostEvent(const EventRecord& record);
  // The target's PreEvent result; 0 when no object has the target id.
  virtual std::uint32_t PreEvent(const EventRecord& record);

  std::uint32_t GetObjectCount() const { return static_cast<std::uint32_t>(index_.size()); }
  TextRenderer& GetTextRenderer() { return textRenderer_; }
  // What the canvases made from now on draw images with (none: they draw
  // none). Not owned: it outlives the module.
  void SetCanvasBlitter(const CanvasBlitter* blitter) { canvasBlitter_ = blitter; }
  const CanvasBlitter* GetCanvasBlitter() const { return canvasBlitter_; }
  double GetPickMinZ() const { return pickMinZ_; }
  std::int32_t GetFullViewDirty() const { return fullViewDirty_; }

  // ---- view, dirty rectangles, render pass (object_module_view.cpp) ----
  port::Rect* GetViewRect(port::Rect* out) const;
  std::int32_t GetViewCentreX() const { return viewCentreX_; }
  std::int32_t GetViewCentreY() const { return viewCentreY_; }
  // Merges a rectangle (scene coordinates) into the dirty rectangles.
  void AddDirtyRect(const port::Rect& rect);
  const std::vector<port::Rect>& GetDirtyRects() const { return dirty_; }
  // Forgets the dirty rectangles, as a render pass that sent them does.
  void ClearDirtyRects() {
    dirty_.clear();
    changed_.clear();
    changedKept_ = true;
  }
  // The screen area of a transform, cut to its clip rectangle when clipped.
  port::Rect* GetDrawBounds(port::Rect* out, const ObjectTransform& transform) const;
  // When anything is dirty and the host window is not minimised: builds the
  // display list (the dirty rectangles in view coordinates and, bottom to
  // top, the drawn objects with an image that meet one of them; the whole
  // view and every such object while the full-view flag is set), empties the
  // dirty rectangles and sends the list to MODULE_ID_PAINT with
  // MODMSG_PAINT_RENDER (p1 the list), which takes it over. Without a paint
  // module the pass frees the list itself.
  void RenderPass();
  // The window asked whether it is minimised; none (the default) is never
  // minimised. Not owned: the host outlives the modules it loads.
  void SetHostWindow(const HostWindowState* host) { host_ = host; }
  // Rebuilds the draw list after a change of the view.
  void RebuildDrawList();

  // ---- effects (object_module_effects.cpp) ----
  // Chains the task; in an open group it counts there and waits while the
  // group (or one enclosing it) waits for its predecessor.
  void AddEffectTask(EffectTask* task);
  // Opens a group inside the open one (counted there once).
  void BeginGroup(EffectGroup* group);
  // Opens a group that runs after the open one has finished (an empty open
  // group is replaced instead).
  void NextGroup(EffectGroup* group);
  // Closes the open group; an empty one goes at once.
  void EndGroup();
  // Marks tasks cancelled; they are retired without their completion record.
  void CancelTask(std::int64_t key);
  void CancelGroup(EffectGroup* group);
  void CancelObjectTasks(ObjectId id);
  // One pass over the task chain at the module's current time.
  void RunEffects();
  // Tasks chained and not cancelled, waiting ones included.
  std::uint32_t GetActiveTaskCount() const;
  // The group open now, none at the top level.
  EffectGroup* GetOpenGroup() const { return openGroup_; }

  // The pools (none before Init and after Shutdown).
  MemoryPool* GetEventPool() const { return eventPool_.get(); }
  MemoryPool* GetDisplayPool() const { return displayPool_.get(); }
  MemoryPool* GetTaskPool() const { return taskPool_.get(); }
  MemoryPool* GetGroupPool() const { return groupPool_.get(); }

 private:
  struct ObjectRecord {
    SceneObject* object = nullptr;  // owned: deleted on removal
    ObjectTransform snapshot;       // the transform as last seen
    std::int32_t inDrawList = 0;
    std::list<ObjectRecord*>::iterator drawNode;  // valid while inDrawList
  };

  // Effect tasks (object_module_effects.cpp).
  void RetireTask(EffectTask* task, bool notify);
  void RetireGroup(EffectGroup* group);
  static bool IsGroupReady(const EffectGroup* group);
  void StartGroupTree(EffectGroup* group);
  // Puts `replacement` (none: nothing) where `group` stands in its parent's
  // child list.
  static void ReplaceChild(EffectGroup* group, EffectGroup* replacement);
  void FreeGroup(EffectGroup* group);

  void InsertSorted(ObjectRecord* record);
  // Whether InsertSorted would put the record, taken out of the draw list,
  // back where it is: it sorts above the node below it and below the node
  // above it, as they read now. (The walk from the bottom finds that place
  // whenever the list is in order, which every announced change keeps.)
  bool StaysInPlace(const ObjectRecord* record) const;
  void UnlinkRecord(ObjectRecord* record);
  // Dirties the area of a visible object, takes it out of the draw list,
  // then deletes the object.
  void DestroyRecord(ObjectRecord& record);
  // The record of a registered object, none for any other pointer (also a
  // dangling one: the pointer is never followed before it is found here).
  ObjectRecord* FindRecord(const SceneObject* object);
  static bool IsVisible(const ObjectTransform& t) { return t.shown != 0 && (t.flags & OBJ_DISABLED) == 0; }

  ObjectId lastId_ = 0;
  std::map<ObjectId, ObjectRecord> index_;  // id order, which is registration order
  std::unordered_map<const SceneObject*, ObjectRecord*> byPointer_;  // into index_
  std::list<ObjectRecord*> drawList_;  // bottom to top
  CriticalLock registryLock_;
  std::unique_ptr<MemoryPool> eventPool_;
  std::unique_ptr<MemoryPool> displayPool_;
  std::unique_ptr<MemoryPool> groupPool_;
  std::unique_ptr<MemoryPool> taskPool_;
  // The view.
  std::int32_t viewCentreX_ = 0;
  std::int32_t viewCentreY_ = 0;
  port::Rect view_;
  std::vector<port::Rect> dirty_;
  // What was added to them, cut to the view, while no more than
  // kChangedLimit (changedKept_ false past that: a long wait for the next
  // pass, say while the window is minimised).
  static constexpr std::size_t kChangedLimit = 4096;
  std::vector<port::Rect> changed_;
  bool changedKept_ = true;
  TextRenderer textRenderer_;
  const CanvasBlitter* canvasBlitter_ = nullptr;
  std::int32_t fullViewDirty_ = 0;
  const HostWindowState* host_ = nullptr;
  // Effect tasks.
  std::uint64_t keyCounter_ = 0;
  EffectGroup* openGroup_ = nullptr;
  EffectTask* firstTask_ = nullptr;
  EffectTask* lastTask_ = nullptr;
  int runningEffects_ = 0;  // RunEffects in progress (a modal loop may tick inside a callback)
  double pickMinZ_ = kDefaultPickMinZ;
};
