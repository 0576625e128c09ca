// The base of every widget: a scene object through which panels, dialogs,
// buttons and table elements reach the engine. It declares no fields of its
// own; every concrete widget derives from ContentWidget or AreaWidget.
//
// Every operation works on the engine the widget is registered with: its
// core, and the modules looked up by id at each call. A widget that is not
// registered has no core: the settings operations then answer -2 or none,
// and every other operation finds no module and does nothing (answering 0
// or none).
//
// Section index:
//   modules              GetObjectModule .. GetInputModule      (widget.cpp)
//   view and settings    GetViewWidth .. GetStringSetting       (widget.cpp)
//   resources, images    AddResourceFile .. ClearView           (widget.cpp)
//   objects              CreateObject .. DestroyObject          (widget.cpp)
//   input                SubscribeKeyListener .. GetInputState  (widget.cpp)
//   sound                PlaySound .. SetSoundMuted             (widget.cpp)
//   effects              groups, cancelling, the starters       (widget_effects.cpp)
//   overlays             ShowMessageBox .. CreateShadow         (widget_overlays.cpp)
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/effect_task.h"
#include "engine/core/event_record.h"
#include "engine/core/image_desc.h"
#include "engine/core/input_state.h"
#include "engine/core/module_types.h"
#include "engine/core/name_hash.h"
#include "engine/core/scene_object.h"
#include "port/rect.h"
#include "port/window_messages.h"

class CanvasObject;
class EngineMessageBox;
class InputModule;
class MusicModule;
class ObjectModule;
class PaintModule;
class ResourceModule;
class SpriteObject;

// The function a callback effect runs once, with its copy of the data.
using EffectFunction = void (*)(void* data);

class Widget : public SceneObject {
 public:
  // The shortest interval (ms) the effect starters use.
  static constexpr std::uint32_t kMinEffectInterval = 30;
  // The most data a callback effect carries.
  static constexpr std::size_t kMaxCallbackData = 60;
  // Sound names of a sound effect are shorter than this.
  static constexpr std::size_t kSoundNameBytes = 32;

  Widget() = default;
  ~Widget() override = default;

  // ---- modules (none when not loaded or not registered) ----
  virtual ObjectModule* GetObjectModule() const;
  virtual PaintModule* GetPaintModule() const;
  virtual ResourceModule* GetResourceModule() const;
  virtual MusicModule* GetMusicModule() const;
  virtual InputModule* GetInputModule() const;

  // ---- view, time and settings ----
  virtual std::int32_t GetViewWidth() const;
  virtual std::int32_t GetViewHeight() const;
  // The object module's view rectangle; answers out.
  virtual port::Rect* GetViewRect(port::Rect* out) const;
  // The engine clock in ms.
  virtual std::uint32_t GetTime() const;
  virtual void SetIntSetting(std::int32_t key, std::int32_t value);
  // -1 for a key that is not set; -2 without a core.
  virtual std::int32_t GetIntSetting(std::int32_t key) const;
  virtual void SetStringSetting(std::int32_t key, const char* text);
  // None for a key that is not set and without a core.
  virtual const char* GetStringSetting(std::int32_t key) const;

  // ---- resources and images ----
  // Registers one loose file at once; the first word of its key (0 when the
  // file cannot be opened).
  virtual std::uint32_t AddResourceFile(const char* path, const char* alias);
  virtual void AddResourceDirectory(const char* folder);
  virtual void LoadResourcePackage(const char* path);
  // The package image is `size` bytes long.
  virtual void LoadResourcePackageFromMemory(const void* image, std::size_t size);
  // The paint module's header of the image's frame, copied out; its desc is
  // none (and a run-log line written) when there is no such image.
  virtual ImageInfo* GetImageInfo(ImageInfo* out, const char* name, std::int32_t frame);
  // With releaseData the resource's bytes are released too.
  virtual void ReleaseImage(const char* name, std::int32_t releaseData);
  // Writes the image as a ".pps" file; 1 when written, 0 when there is no
  // such image or it could not be encoded or written.
  virtual std::int32_t SaveImageAsPps(const char* name, const char* path);
  // The resource's bytes, or none.
  virtual const std::uint8_t* GetResourceData(const char* name);
  // Draws straight into the view; a width below 1 is the view's width, a
  // height below 1 the view's height.
  virtual void DrawImage(const ImageInfo& info, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, double angle);
  virtual void ClearView(std::uint32_t colour);
  virtual void RedrawAll();

  // ---- objects (registered with this widget as creator) ----
  virtual SceneObject* CreateObject();
  virtual SpriteObject* CreateSprite(const ImageInfo* image);
  virtual CanvasObject* CreateCanvas(std::int32_t width, std::int32_t height, std::uint32_t colourKey);
  virtual SceneObject* FindObjectByName(const char* name) const;
  virtual SceneObject* FindObjectById(ObjectId id) const;
  // At once, or (deferred) hidden now and removed at the next effect run,
  // which is safe from inside the object's own handlers.
  virtual void DestroyObject(SceneObject* object, std::int32_t deferred);

  // ---- input ----
  virtual void SubscribeKeyListener(EventType type, const EventRecord& record);
  virtual void UnsubscribeKeyListener(EventType type);
  // Answers the previous key listener. ReplaceKeyListener is the same.
  virtual ObjectId SetKeyListener(ObjectId id);
  virtual ObjectId ReplaceKeyListener(ObjectId id) { return SetKeyListener(id); }
  virtual void SetModalObject(ObjectId id);
  virtual void RefreshHover();
  // Answers the previously focused id.
  virtual ObjectId SetFocus(ObjectId id);
  virtual void SetCursor(port::CursorHandle cursor);
  // The cursor of a cursor file becomes the current one; 1 when loaded.
  virtual std::int32_t SetCursorFile(const char* path);
  virtual void ShowSystemCursor(std::uint32_t show);
  // Answers out (unchanged without an input module).
  virtual InputState* GetInputState(InputState* out) const;

  // ---- sound ----
  // The notify record (none: no notice) comes back when the sound ends.
  virtual void PlaySound(const char* name, std::int32_t loops, const EventRecord* notify);
  virtual void StopSound(std::uint32_t channel);
  virtual void ResumeSound(std::uint32_t channel, std::int32_t restart);
  virtual void PauseSound(std::uint32_t channel);
  virtual void FreeSound(const char* name);
  virtual void StopAllSounds();
  virtual void SetSoundMuted(std::int32_t muted);

  // ---- effect groups and cancelling (widget_effects.cpp) ----
  // Each posts one message to the object module; they keep their order with
  // the starters' tasks. Begin and Next answer the new group (none without
  // an object module).
  virtual EffectGroup* BeginEffectGroup();
  virtual EffectGroup* NextEffectGroup();
  virtual void EndEffectGroup();
  virtual void CancelEffectGroup(EffectGroup* group);
  virtual void CancelObjectEffects(ObjectId id);
  virtual void CancelEffect(std::uint64_t key);
  virtual std::uint32_t GetMinEffectInterval() const { return kMinEffectInterval; }

  // ---- effect starters (widget_effects.cpp) ----
  // Each answers the task's key, or 0 when it refuses or no task can be
  // had. A completion record (none: no record) is copied into the task.
  virtual std::uint64_t StartPulseEffect(SceneObject* object, double step, std::int32_t count, std::uint32_t interval,
                                         double upper, double lower, const EventRecord* completion);
  virtual std::uint64_t StartRotateEffect(SceneObject* object, double step, double target, std::uint32_t interval,
                                          const EventRecord* completion);
  // Refused for a step of 0 and a step that points away from the target.
  virtual std::uint64_t StartFadeEffect(SceneObject* object, double step, double target, std::uint32_t interval,
                                        const EventRecord* completion);
  virtual std::uint64_t StartShowHideEffect(SceneObject* object, std::int32_t show, const EventRecord* completion);
  virtual std::uint64_t StartMoveEffect(SceneObject* object, std::int32_t x, std::int32_t y, double speed,
                                        double acceleration, double topSpeed, const EventRecord* completion);
  virtual std::uint64_t StartWaitEffect(std::uint32_t duration, const EventRecord* completion);
  // Measured on the engine clock from now, tested at every update.
  virtual std::uint64_t StartClockWaitEffect(std::uint32_t duration, const EventRecord* completion);
  // Hands the record to its target's OnEvent every interval, count times
  // (below 1: without end), catching up late runs.
  virtual std::uint64_t StartEventEffect(std::uint32_t interval, std::int32_t count, const EventRecord* record);
  // Modes: 0 the whole animation `amount` times (-1: without end), 1
  // `amount` frames, 2 for `amount` ms; any other mode steps one frame per
  // interval, `amount` times.
  virtual std::uint64_t StartAnimateEffect(SpriteObject* sprite, std::uint32_t mode, std::int32_t amount,
                                           std::int32_t startFrame, std::uint32_t interval,
                                           const EventRecord* completion);
  virtual std::uint64_t StartSoundEffect(const char* name, std::int32_t loops, const EventRecord* notify);
  virtual std::uint64_t StartDestroyEffect(SceneObject* object, const EventRecord* completion);
  virtual std::uint64_t StartResizeEffect(SceneObject* object, std::int32_t width, std::int32_t height,
                                          std::int32_t targetWidth, std::int32_t targetHeight, std::int32_t widthStep,
                                          std::int32_t heightStep, const EventRecord* completion);
  virtual std::uint64_t StartFlipEffect(SpriteObject* sprite, std::int32_t step, std::int32_t endAngle,
                                        const ImageInfo& backFace, std::uint32_t interval,
                                        const EventRecord* completion);
  // Refused for more than kMaxCallbackData bytes.
  virtual std::uint64_t StartCallbackEffect(EffectFunction function, const void* data, std::size_t size);

  // ---- overlays (widget_overlays.cpp) ----
  // An EngineMessageBox sized to the text, with a button for each record
  // given and a countdown above 0, centred in the view and faded in.
  virtual void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                              std::int32_t countdown);
  // The box ShowMessageBox shows, answered; none without an object module.
  EngineMessageBox* OpenMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                   std::int32_t countdown);
  // A button-less box of engine figures, centred and faded in.
  virtual void ShowSystemDetail();
  // Shows the top-most note of engine figures, refreshed once a second, or
  // hides it.
  virtual void ShowSystemNote(std::int32_t show);
  // Shows the board with the text (none: as it was), centred and faded in;
  // with seconds >= 1 it hides itself after that time. Showing it again
  // restarts its timer.
  virtual void ShowSystemBoard(const char* text, std::int32_t seconds);
  // Stops the board's effects and hides it; nothing without a board.
  virtual void HideSystemBoard();
  virtual SceneObject* GetSystemBoard() const;
  // Sends {notice object, notice event, param1, param2} at once when both
  // settings are non-zero.
  virtual void SendSystemNotice(EventParam param1, EventParam param2);
  // A blurred black silhouette of the object's image one pixel right of and
  // below it, following the object; none for an object without an image.
  virtual CanvasObject* CreateShadow(SceneObject* object);

 protected:
  // Fills and posts a task; the key, or 0 without a task.
  std::uint64_t PostTask(SceneObject* object, std::uint32_t interval, EffectCallback tick, const void* params,
                         std::size_t size, const EventRecord* completion);

 private:
  void PostToObjects(ModuleMessage message, ModuleParam p1, ModuleParam p2);
};
