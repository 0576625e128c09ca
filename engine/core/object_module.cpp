/*
 * Tracks scene objects through an id-ordered map that holds the records, a pointer map into it,
 * and a sorted list of the objects that can be seen. AddObject takes a first snapshot of an
 * object, ObjectChanged compares later states with it to mark dirty areas and keep the list in
 * order, and RemoveObject undoes the registration and deletes the object. Update drives a tick:
 * messages, effects, then the render pass that draws the dirty areas.
 */
#include "engine/core/object_module.h"

#include <cstring>
#include <iterator>

#include "engine/core/canvas_object.h"
#include "engine/core/display_list.h"
#include "engine/core/geometry.h"
#include "engine/core/scene_object.h"
#include "engine/core/sprite_object.h"

ObjectModule::ObjectModule() { textRenderer_.Init(); }

ObjectModule::~ObjectModule() {
  // A module that was never unloaded through the core still owns objects.
  if (!index_.empty()) ObjectModule::Shutdown();
  // Released after the objects, because CreateCanvas hands canvases the address of this renderer.
  textRenderer_.Release();
  drawList_.clear();
  index_.clear();
  byPointer_.clear();
}

bool ObjectModule::Init() {
  auto makePool = [](std::uint32_t itemSize) {
    auto pool = std::make_unique<MemoryPool>();
    pool->Init(itemSize, kPoolItemsPerBlock);
    return pool;
  };
  eventPool_ = makePool(sizeof(EventRecord));
  displayPool_ = makePool(sizeof(DisplayRecord));
  groupPool_ = makePool(sizeof(EffectGroup));
  taskPool_ = makePool(sizeof(EffectTask));
  return true;
}

void ObjectModule::Shutdown() {
  // The pools go before the objects, so the task and group pointers must be cleared before
  // RemoveObject below calls CancelObjectTasks. A pool that was never made is skipped.
  for (std::unique_ptr<MemoryPool>* pool : {&eventPool_, &displayPool_, &groupPool_, &taskPool_}) {
    if (!*pool) continue;
    (*pool)->Reset();
    (*pool)->ReleaseAll();
    pool->reset();
  }
  // The tasks and groups lived in the pools.
  firstTask_ = nullptr;
  lastTask_ = nullptr;
  openGroup_ = nullptr;
  // No destructor may destroy further objects behind the registry's back.
  for (auto& [id, record] : index_) record.object->RemoveAllChildren();
  while (!index_.empty()) RemoveObject(index_.begin()->first);
}

// Rendering comes last, so changes made by messages and effects can show in the same tick.
void ObjectModule::Update() {
  DispatchMessages();
  RunEffects();
  RenderPass();
}

// ---- registry ------------------------------------------------------------------

void ObjectModule::AddObject(SceneObject* object, SceneObject* creator) {
  // A second registration would give one object two records, and both would delete it.
  if (!object || byPointer_.count(object)) return;
  const ObjectId id = ++lastId_;
  object->Attach(GetCore(), id);
  // Id 1 gets z -9999 and id 2 gets -9998, so within a layer a newer object starts above the older
  // ones.
  object->SetZ(static_cast<double>(id) - 10000.0);

  // Map nodes do not move when others come or go, so byPointer_ and the draw list can hold this
  // record's address.
  ObjectRecord& record = index_[id];
  record.object = object;
  object->GetTransform(&record.snapshot);
  byPointer_[object] = &record;

  port::Rect bounds;
  GetDrawBounds(&bounds, record.snapshot);
  port::Rect seen;
  if (IsVisible(record.snapshot) && port::IntersectRect(seen, bounds, view_)) {
    ScopedCriticalLock lock(registryLock_);
    AddDirtyRect(seen);
    InsertSorted(&record);
  }
  if (creator) {
    // The new object gets the creator's owner, not the creator itself.
    if (SceneObject* owner = creator->GetOwner()) object->SetOwner(owner);
  }
  // Runs last and outside the lock, when the object can already be found by id and pointer.
  object->OnCreated();
}

SceneObject* ObjectModule::CreateObject(SceneObject* creator) {
  auto* object = new SceneObject();
  AddObject(object, creator);
  return object;
}

SpriteObject* ObjectModule::CreateSprite(const ImageInfo& image, SceneObject* creator) {
  auto* sprite = new SpriteObject();
  // The image is set before registration, so the snapshot and the visibility test in AddObject see
  // the sprite with its picture.
  sprite->SetImage(image, 1);
  AddObject(sprite, creator);
  return sprite;
}

CanvasObject* ObjectModule::CreateCanvas(std::int32_t width, std::int32_t height, std::uint32_t clearColour,
                                        SceneObject* creator) {
  auto* canvas = new CanvasObject();
  canvas->SetBlitter(canvasBlitter_);
  canvas->Create(width, height, clearColour, &textRenderer_);
  AddObject(canvas, creator);
  return canvas;
}

void ObjectModule::RemoveObject(ObjectId id) {
  // Runs even when the id is not registered; the rest is then skipped.
  CancelObjectTasks(id);
  auto it = index_.find(id);
  if (it == index_.end()) return;
  // The record leaves the index and the chain before the object goes, so
  // owned children destroyed by its destructor find their parent gone.
  auto node = index_.extract(it);
  // The extracted node keeps the record alive at its old address, so the draw list's pointer to it
  // stays good until DestroyRecord unlinks it.
  byPointer_.erase(node.mapped().object);
  DestroyRecord(node.mapped());
}

void ObjectModule::DestroyRecord(ObjectRecord& record) {
  SceneObject* object = record.object;
  {
    ScopedCriticalLock lock(registryLock_);
    ObjectTransform now;
    object->GetTransform(&now);
    // A hidden or disabled object leaves no area to repaint, but it is still unlinked below.
    if (object->IsShown() && (now.flags & OBJ_DISABLED) == 0 && object->IsEnabled()) {
      port::Rect bounds;
      AddDirtyRect(*GetDrawBounds(&bounds, now));
    }
    UnlinkRecord(&record);
  }
  // The inner block has released the lock by now, since the destructor may come back through
  // RemoveObject for owned children.
  delete object;
  record.object = nullptr;
}

ObjectModule::ObjectRecord* ObjectModule::FindRecord(const SceneObject* object) {
  auto it = byPointer_.find(object);
  return it == byPointer_.end() ? nullptr : it->second;
}

SceneObject* ObjectModule::FindById(ObjectId id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second.object;
}

SceneObject* ObjectModule::FindByName(const char* name) const {
  if (!name) return nullptr;
  for (const auto& [id, record] : index_) {
    const char* own = record.object->GetName();
    if (own && std::strcmp(own, name) == 0) return record.object;
  }
  return nullptr;
}

ObjectId ObjectModule::FindFocusable(ObjectId id) const {
  // Starts with the object itself and climbs through its parents; an unknown id ends the loop at
  // once.
  for (SceneObject* object = FindById(id); object; object = object->GetParent())
    if (object->IsFocusable()) return object->GetId();
  return 0;
}

// ---- draw-list order -----------------------------------------------------------

namespace {

// Whether an object of (layer, z, id) sorts below the other object, read
// as it is now.
bool SortsBelow(std::uint32_t layer, double z, ObjectId id, const SceneObject* other) {
  const std::uint32_t otherLayer = other->GetLayer();
  // Layer outranks z: layer 0 with z 500 sorts below layer 1 with z -9999. The id decides only
  // between equal layer and z, so two different objects never tie.
  if (layer != otherLayer) return layer < otherLayer;
  const double otherZ = other->GetZ();
  if (z != otherZ) return z < otherZ;
  return id < other->GetId();
}

}  // namespace

// The record must not be in the list already, or its older node would be left behind with nothing
// pointing to it. With z -9999 and -9997 in one layer, a new -9998 stops the walk at -9997 and
// goes in before it.
void ObjectModule::InsertSorted(ObjectRecord* record) {
  record->inDrawList = 1;
  const SceneObject* object = record->object;
  const std::uint32_t layer = object->GetLayer();
  const double z = object->GetZ();
  const ObjectId id = object->GetId();
  // Before the first node it sorts below; the nodes are read as they are now.
  auto it = drawList_.begin();
  while (it != drawList_.end() && !SortsBelow(layer, z, id, (*it)->object)) ++it;
  record->drawNode = drawList_.insert(it, record);
}

// Needs a record that is in the draw list, because it follows drawNode to the neighbours. Checking
// the two neighbours is enough while the rest of the list is in order.
bool ObjectModule::StaysInPlace(const ObjectRecord* record) const {
  const SceneObject* object = record->object;
  const std::uint32_t layer = object->GetLayer();
  const double z = object->GetZ();
  const ObjectId id = object->GetId();
  // NaN sorts neither below nor above anything: only the walk places it.
  if (z != z) return false;
  auto next = std::next(record->drawNode);
  if (next != drawList_.end() && !SortsBelow(layer, z, id, (*next)->object)) return false;
  if (record->drawNode == drawList_.begin()) return true;
  const SceneObject* below = (*std::prev(record->drawNode))->object;
  return SortsBelow(below->GetLayer(), below->GetZ(), below->GetId(), object);
}

void ObjectModule::UnlinkRecord(ObjectRecord* record) {
  // The flag guards the iterator: once erased, drawNode must not be used again, so a second call
  // does nothing.
  if (record->inDrawList) drawList_.erase(record->drawNode);
  record->inDrawList = 0;
}

void ObjectModule::ObjectChanged(SceneObject* object) {
  ObjectRecord* record = FindRecord(object);
  // An object not registered yet, or already removed, is ignored.
  if (!record) return;
  ScopedCriticalLock lock(registryLock_);
  ObjectTransform now;
  object->GetTransform(&now);
  port::Rect bounds;
  GetDrawBounds(&bounds, now);
  if (!TransformsEqual(record->snapshot, now)) {
    port::Rect before;
    // The old area is dirtied too, so an object moved from x 10 to x 300 is wiped at 10 and drawn
    // at 300. This must come before the snapshot is overwritten below.
    AddDirtyRect(*GetDrawBounds(&before, record->snapshot));
  }
  AddDirtyRect(bounds);
  record->snapshot = now;
  port::Rect seen;
  // An object that is hidden, disabled or outside the view leaves the list; its areas were already
  // marked above, so it disappears from the screen.
  if (!IsVisible(now) || !port::IntersectRect(seen, bounds, view_)) {
    UnlinkRecord(record);
    return;
  }
  // Every change re-sorts the object; most (a move, a new picture) leave it
  // between the same neighbours, where the walk from the bottom would put
  // it again, and a frame may move every card on the table.
  if (record->inDrawList && StaysInPlace(record)) return;
  UnlinkRecord(record);
  InsertSorted(record);
}

double ObjectModule::MaxZInLayer(std::uint32_t layer) const {
  // Starting at 0.0 means negative z values never show in the result: a layer holding only z -9999
  // and -9998 answers 0.0.
  double highest = 0.0;
  for (const auto& [id, record] : index_) {
    if (record.object->GetLayer() != layer) continue;
    const double z = record.object->GetZ();
    if (z > highest) highest = z;
  }
  return highest;
}

std::int32_t ObjectModule::IndexOf(ObjectId id) const {
  std::int32_t position = 0;
  for (const ObjectRecord* record : drawList_) {
    if (record->object->GetId() == id) return position;
    ++position;
  }
  return -1;
}

std::int32_t ObjectModule::IsSorted() const {
  std::uint32_t layer = 0;
  double z = -9999999.0;
  for (const ObjectRecord* record : drawList_) {
    const ObjectTransform& s = record->snapshot;
    // Reads the snapshots, not the live objects, and accepts equal z without comparing ids.
    if (s.layer < layer || (s.layer == layer && s.z < z)) return 0;
    layer = s.layer;
    z = s.z;
  }
  return 1;
}

// ---- picking -------------------------------------------------------------------

SceneObject* ObjectModule::PickObjectAt(std::int32_t x, std::int32_t y) {
  ScopedCriticalLock lock(registryLock_);
  // Window to scene coordinates: with view_.left at 100, window x 20 tests scene x 120.
  const std::int32_t sx = x + view_.left;
  const std::int32_t sy = y + view_.top;
  SceneObject* best = nullptr;
  std::uint32_t bestLayer = 0;
  // The floor binds only in layer 0; a hit in a higher layer wins whatever its z.
  double bestZ = pickMinZ_;
  for (const ObjectRecord* record : drawList_) {
    SceneObject* object = record->object;
    if (!object->IsInputEnabled() || object->HasContent() || !object->HitTest(sx, sy)) continue;
    const std::uint32_t layer = object->GetLayer();
    const double z = object->GetZ();
    // The comparison is strict, so of two hits with equal layer and z the one met first is kept.
    if (layer > bestLayer || (layer == bestLayer && z > bestZ)) {
      best = object;
      bestLayer = layer;
      bestZ = z;
    }
  }
  return best;
}
