// The widget's forwarding operations to the engine's modules and settings.
#include "engine/widgets/widget.h"

#include <cstring>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/core/engine_log.h"
#include "engine/core/game_core.h"
#include "engine/core/input_module.h"
#include "engine/core/object_module.h"
#include "engine/core/sprite_object.h"
#include "engine/media/music_module.h"
#include "engine/media/paint_module.h"
#include "engine/media/pps_encoder.h"
#include "engine/media/resource_module.h"
#include "port/window.h"

namespace {

// Gives nullptr when there is no core, no such module or a module of another class, since
// dynamic_cast passes null through. The forwarding methods below therefore need just one test, and
// a widget without a core does nothing instead of crashing.
template <typename T>
T* ModuleOf(const GameCore* core, ModuleId id) {
  return core ? dynamic_cast<T*>(core->GetModule(id)) : nullptr;
}

}  // namespace

// ---- modules ---------------------------------------------------------------------------

ObjectModule* Widget::GetObjectModule() const { return ModuleOf<ObjectModule>(GetCore(), MODULE_ID_OBJECT); }
PaintModule* Widget::GetPaintModule() const { return ModuleOf<PaintModule>(GetCore(), MODULE_ID_PAINT); }
ResourceModule* Widget::GetResourceModule() const { return ModuleOf<ResourceModule>(GetCore(), MODULE_ID_RESOURCE); }
MusicModule* Widget::GetMusicModule() const { return ModuleOf<MusicModule>(GetCore(), MODULE_ID_MUSIC); }
InputModule* Widget::GetInputModule() const { return ModuleOf<InputModule>(GetCore(), MODULE_ID_INPUT); }

// ---- view, time and settings -------------------------------------------------------------

std::int32_t Widget::GetViewWidth() const {
  // Without a paint module the view counts as 0 wide, so callers that centre or clamp against it
  // must expect 0.
  PaintModule* paint = GetPaintModule();
  return paint ? paint->GetViewWidth() : 0;
}

std::int32_t Widget::GetViewHeight() const {
  PaintModule* paint = GetPaintModule();
  return paint ? paint->GetViewHeight() : 0;
}

port::Rect* Widget::GetViewRect(port::Rect* out) const {
  // When the module is missing, *out is left as the caller had it; returning out does not mean it
  // was filled.
  if (ObjectModule* objects = GetObjectModule(); objects && out) objects->GetViewRect(out);
  return out;
}

std::uint32_t Widget::GetTime() const { return GetCore() ? GetCore()->GetTime() : 0; }

void Widget::SetIntSetting(std::int32_t key, std::int32_t value) {
  if (GameCore* core = GetCore()) core->SetInt(key, value);
}

// -2 stands for a missing core. Callers that accept positive values can treat it like an unset
// one, as the slider's caption does with its test for a size below 1.
std::int32_t Widget::GetIntSetting(std::int32_t key) const { return GetCore() ? GetCore()->GetInt(key) : -2; }

void Widget::SetStringSetting(std::int32_t key, const char* text) {
  // A null text is stored as an empty string, so the core does not receive a null pointer here.
  if (GameCore* core = GetCore()) core->SetString(key, text ? text : "");
}

const char* Widget::GetStringSetting(std::int32_t key) const {
  // The pointer comes straight from the core and is not copied. It is null when the widget has no
  // core.
  return GetCore() ? GetCore()->GetString(key) : nullptr;
}

// ---- resources and images -------------------------------------------------------------------

std::uint32_t Widget::AddResourceFile(const char* path, const char* alias) {
  ResourceModule* resources = GetResourceModule();
  // 0 is the answer when nothing could be added for want of a module or path; otherwise the caller
  // gets the hash from the key of the added file.
  if (!resources || !path) return 0;
  return resources->AddFile(path, alias).hashRS;
}

void Widget::AddResourceDirectory(const char* folder) {
  // Sent as a module message, with the folder's address as the parameter. No result comes back, so
  // a failure cannot be seen here.
  if (GameCore* core = GetCore()) core->SendModuleMessage(MODULE_ID_RESOURCE, MODMSG_RESOURCE_ADD_DIRECTORY, ToParam(folder), 0);
}

void Widget::LoadResourcePackage(const char* path) {
  if (GameCore* core = GetCore()) core->SendModuleMessage(MODULE_ID_RESOURCE, MODMSG_RESOURCE_LOAD_PACKAGE, ToParam(path), 0);
}

void Widget::LoadResourcePackageFromMemory(const void* image, std::size_t size) {
  // The image's address and size travel as the two parameters; the bytes are not copied here.
  if (GameCore* core = GetCore())
    core->SendModuleMessage(MODULE_ID_RESOURCE, MODMSG_RESOURCE_LOAD_PACKAGE_MEMORY, ToParam(image), size);
}

ImageInfo* Widget::GetImageInfo(ImageInfo* out, const char* name, std::int32_t frame) {
  // Starts empty, so a missing module, a null name and an unknown image all end the same way: desc
  // is null and a line is logged. *out is overwritten even then, and callers can test desc to tell
  // success from failure.
  ImageInfo info;
  if (PaintModule* paint = GetPaintModule(); paint && name) paint->GetImageInfo(&info, name, frame);
  if (!info.desc) WriteRunLog("res \"%s\" does not exists!", name ? name : "");
  if (out) *out = info;
  return out;
}

void Widget::ReleaseImage(const char* name, std::int32_t releaseData) {
  PaintModule* paint = GetPaintModule();
  if (!paint || !name) return;
  // The resource key is read while the image is still registered under its name, so this step
  // comes before ReleaseImage. With releaseData 0 the paint module drops the image and the
  // resource data stays loaded.
  if (releaseData) {
    ImageInfo info;
    paint->GetImageInfo(&info, name, 0);
    if (ResourceModule* resources = GetResourceModule()) resources->Release(info.key);
  }
  paint->ReleaseImage(name);
}

std::int32_t Widget::SaveImageAsPps(const char* name, const char* path) {
  PaintModule* paint = GetPaintModule();
  if (!paint || !name || !path) return 0;
  ImageInfo info;
  paint->GetImageInfo(&info, name, 0);
  // An image that was not found has no desc, and the encoder below dereferences it.
  if (!info.desc) return 0;
  const std::uint8_t block[32] = {};
  const PpsBytes bytes = EncodePps(*info.desc, block, PPS_METHOD_BEST);
  // An empty result means encoding failed, and no file is written. The answer is 1 only after the
  // bytes have been saved as well.
  if (bytes.empty()) return 0;
  return SavePps(bytes.data(), bytes.size(), path) ? 1 : 0;
}

const std::uint8_t* Widget::GetResourceData(const char* name) {
  ResourceModule* resources = GetResourceModule();
  if (!resources || !name) return nullptr;
  ResourceKey key;
  MakeResourceKey(key, name);
  // The key is checked before the data is asked for, so an unknown name gives nullptr. The pointer
  // belongs to the resource module, and the caller must not free it.
  return resources->Exists(key) ? resources->GetData(key) : nullptr;
}

void Widget::DrawImage(const ImageInfo& info, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, double angle) {
  PaintModule* paint = GetPaintModule();
  if (!paint) return;
  // A width or height below 1 means the full view in that direction, each judged alone: in a view
  // of 800 x 600, a call with 0 and 50 draws 800 x 50.
  if (width < 1) width = paint->GetViewWidth();
  if (height < 1) height = paint->GetViewHeight();
  paint->DrawImage(&info, x, y, width, height, angle);
}

void Widget::ClearView(std::uint32_t colour) {
  if (PaintModule* paint = GetPaintModule()) paint->Clear(colour);
}

void Widget::RedrawAll() {
  if (ObjectModule* objects = GetObjectModule()) objects->RedrawAll();
}

// ---- objects ----------------------------------------------------------------------------------

SceneObject* Widget::CreateObject() {
  ObjectModule* objects = GetObjectModule();
  // The widget passes itself along with the request, as it does for sprites and canvases. Without
  // an object module the answer is nullptr, which callers have to check.
  return objects ? objects->CreateObject(this) : nullptr;
}

SpriteObject* Widget::CreateSprite(const ImageInfo* image) {
  ObjectModule* objects = GetObjectModule();
  // The image is dereferenced to make the call, so a null one is refused first.
  return objects && image ? objects->CreateSprite(*image, this) : nullptr;
}

CanvasObject* Widget::CreateCanvas(std::int32_t width, std::int32_t height, std::uint32_t colourKey) {
  ObjectModule* objects = GetObjectModule();
  return objects ? objects->CreateCanvas(width, height, colourKey, this) : nullptr;
}

SceneObject* Widget::FindObjectByName(const char* name) const {
  ObjectModule* objects = GetObjectModule();
  return objects && name ? objects->FindByName(name) : nullptr;
}

SceneObject* Widget::FindObjectById(ObjectId id) const {
  ObjectModule* objects = GetObjectModule();
  // Widgets that keep ids instead of pointers come through here at each use, and must be ready for
  // nullptr.
  return objects ? objects->FindById(id) : nullptr;
}

void Widget::DestroyObject(SceneObject* object, std::int32_t deferred) {
  if (!object) return;
  // The direct way hands the object to the object module by message; the caller should not use the
  // pointer afterwards.
  if (!deferred) {
    if (GameCore* core = GetCore()) core->SendModuleMessage(MODULE_ID_OBJECT, MODMSG_OBJECT_DESTROY, ToParam(object), 0);
    return;
  }
  // The deferred way hides the object and reports the change first, so it leaves the screen even
  // though its destruction is left to an effect.
  object->Hide();
  object->NotifyChanged();
  StartDestroyEffect(object, nullptr);
}

// ---- input ----------------------------------------------------------------------------------------

void Widget::SubscribeKeyListener(EventType type, const EventRecord& record) {
  if (InputModule* input = GetInputModule()) input->SubscribeKeyListener(type, record);
}

void Widget::UnsubscribeKeyListener(EventType type) {
  if (InputModule* input = GetInputModule()) input->UnsubscribeKeyListener(type);
}

ObjectId Widget::SetKeyListener(ObjectId id) {
  InputModule* input = GetInputModule();
  // 0 is also the answer when there is no input module, so it does not prove that the call took
  // effect.
  return input ? input->SetKeyListener(id) : 0;
}

void Widget::SetModalObject(ObjectId id) {
  if (InputModule* input = GetInputModule()) input->SetModalObject(id);
}

void Widget::RefreshHover() {
  if (InputModule* input = GetInputModule()) input->RefreshHover();
}

ObjectId Widget::SetFocus(ObjectId id) {
  InputModule* input = GetInputModule();
  // As with SetKeyListener, a missing input module gives 0.
  return input ? input->SetFocus(id) : 0;
}

void Widget::SetCursor(port::CursorHandle cursor) {
  if (InputModule* input = GetInputModule()) input->SetCursor(cursor);
}

std::int32_t Widget::SetCursorFile(const char* path) {
  std::string why;
  // The loader puts the reason for a failure into why, which goes to the log with the path.
  const port::CursorHandle cursor = port::LoadCursorFromFile(path ? path : "", &why);
  if (!cursor) {
    // The current cursor stays.
    WriteRunLog("cursor file \"%s\" cannot be loaded: %s", path ? path : "", why.c_str());
    return 0;
  }
  SetCursor(cursor);
  // 1 says that the file was loaded. SetCursor itself reports nothing back.
  return 1;
}

void Widget::ShowSystemCursor(std::uint32_t show) {
  if (InputModule* input = GetInputModule()) input->ShowSystemCursor(show);
}

InputState* Widget::GetInputState(InputState* out) const {
  // Without an input module *out keeps its old contents, so callers should pass a state with
  // sensible defaults. TextButton does this when it asks what is hovered.
  if (InputModule* input = GetInputModule(); input && out) input->GetInputState(out);
  return out;
}

// ---- sound ------------------------------------------------------------------------------------------

void Widget::PlaySound(const char* name, std::int32_t loops, const EventRecord* notify) {
  // Sounds are started by name, while stopping, pausing and resuming below go by channel number.
  // No channel is returned here. A null notify is passed on as it is.
  if (MusicModule* music = GetMusicModule(); music && name) music->PlayFile(name, loops, notify);
}

void Widget::StopSound(std::uint32_t channel) {
  if (MusicModule* music = GetMusicModule()) music->StopChannel(channel);
}

void Widget::ResumeSound(std::uint32_t channel, std::int32_t restart) {
  // Resuming and restarting share one call: a restart other than 0 becomes true, and 0 becomes
  // false.
  if (MusicModule* music = GetMusicModule()) music->PlayChannel(channel, restart != 0);
}

void Widget::PauseSound(std::uint32_t channel) {
  if (MusicModule* music = GetMusicModule()) music->PauseChannel(channel);
}

void Widget::FreeSound(const char* name) {
  // Works by name like PlaySound, not by channel; a null name is ignored.
  if (MusicModule* music = GetMusicModule(); music && name) music->FreeSound(name);
}

void Widget::StopAllSounds() {
  if (MusicModule* music = GetMusicModule()) music->StopAll();
}

void Widget::SetSoundMuted(std::int32_t muted) {
  // The integer flag is reduced to a bool, so 1, 2 and -1 all mute and 0 turns the sound back on.
  if (MusicModule* music = GetMusicModule()) music->SetMuted(muted != 0);
}
