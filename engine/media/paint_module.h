// PaintModule: the engine's image store and the contract of a drawing back
// end.
//
// As a store it turns image resources of the ResourceModule into decoded
// ImageDesc records on first use (PNG, JPEG, GIF, BMP through the image
// library, ".pps" through the PPS decoder), keeps them by ResourceKey, hands
// out ImageInfo headers naming them, and releases them on request. A record
// keeps its address until it is released or the module shuts down; after a
// release its memory stays inside the record pool (zeroed, or reused by a
// later image), so a holder's pointer stays readable and the holder sees by
// the changed id that its header is stale.
//
// As a contract it declares the drawing operations a back end provides
// (Resize, RenderFrame, DrawImageSource, DrawImage, Clear, GetSurface). It
// also keeps the screen depth, the view size and centre, and an average of
// its update rate.
//
// Names: GetImageInfo, CopyImage and ReleaseImage take a bare image name
// ("btnThrow") and add ".imge" themselves; GetImage and PreloadImage take the
// resource name with its suffix ("btnThrow.imge").
//
// Sections:
//   module      Init, Shutdown, Update, OnMessage, GetFps
//   back end    the pure virtual drawing operations
//   store       look-up, loading, registration, release, refresh
//   decoding    DecodeImage, DecodePpsImage
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/engine_module.h"
#include "engine/core/image_desc.h"
#include "engine/core/memory_pool.h"
#include "engine/core/name_hash.h"

class ResourceModule;
struct DisplayList;
struct DisplayRecord;
struct BlitTransform;
struct PaintSurface;

class PaintModule : public EngineModule {
 public:
  static constexpr const char* kName = "PaintModule";
  static constexpr std::uint32_t kQueueLimit = 999999;
  static constexpr std::uint32_t kRecordsPerBlock = 64;
  // The longest image name: with ".imge" it fills a 260-byte path buffer.
  static constexpr std::size_t kMaxImageName = 254;
  // A stale frame cursor is refreshed at most this often.
  static constexpr std::uint32_t kRefreshInterval = 1000;

  PaintModule() = default;
  // Frees whatever records a missing Shutdown left.
  ~PaintModule() override;
  PaintModule(const PaintModule&) = delete;
  PaintModule& operator=(const PaintModule&) = delete;

  // ---- module ----
  // Screen depth, the ResourceModule (false when the core has none), the
  // record pool.
  bool Init() override;
  // Frees every record, then the pool.
  void Shutdown() override;
  // Handles the queued messages, then counts the update for GetFps.
  void Update() override;
  ModuleId GetId() const override { return MODULE_ID_PAINT; }
  const char* GetName() const override { return kName; }
  // MODMSG_PAINT_RENDER: RenderFrame(p1, the display list).
  // MODMSG_PAINT_FREE_IMAGE: FreeImageRecord(p1), then deletes the
  // descriptor p1 (allocated with new by its sender).
  // Other messages are ignored. Answers 0.
  ReturnCode OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam p2) override;
  std::uint32_t GetQueueLimit() const override { return kQueueLimit; }

  // The mean update rate (updates per second) of the first 99 updates, then
  // a moving average with weight 1/100; 0 before the first update.
  virtual double GetFps() const;

  // ---- back end ----
  // Reallocates the view buffers for a new client size.
  virtual void Resize(std::int32_t width, std::int32_t height) = 0;
  // Draws and consumes one display list of the object module's render pass.
  virtual void RenderFrame(DisplayList* list) = 0;
  // Draws one display record through its frame cursor.
  virtual void DrawImageSource(DisplayRecord* record, ImageFrameCursor* source) = 0;
  // Draws a rectangle of a frame straight onto the background layer.
  virtual void DrawImage(const ImageInfo* info, std::int32_t x, std::int32_t y, std::int32_t width,
                         std::int32_t height, double angle) = 0;
  // Fills the background layer with a 0x00BBGGRR colour.
  virtual void Clear(std::uint32_t colour) = 0;
  // Describes the background layer in out; answers out.
  virtual PaintSurface* GetSurface(PaintSurface* out) = 0;

  // ---- store ----
  // out becomes the header of `frame` (modulo the frame count) of the image
  // `name`, loading it first when needed; eleven zero words when it cannot
  // be had. Answers out.
  virtual ImageInfo* GetImageInfo(ImageInfo* out, const char* name, std::int32_t frame);
  // The registered record of a resource name ("btnThrow.imge"), loading it
  // first when needed; none when it cannot be had.
  virtual ImageDesc* GetImage(const char* resourceName);
  // Reads the resource, decodes it and registers the record; the resource
  // module's copy of the undecoded bytes is dropped whatever the result.
  // 1 when an image was decoded and registered, else 0.
  virtual std::int32_t LoadImageByKey(const ResourceKey& key);
  virtual void PreloadImage(const char* resourceName);
  // Registers a deep copy of the image that info names under name + ".imge".
  // Nothing when info names no image.
  virtual void CopyImage(const ImageInfo* info, const char* name);
  virtual std::int32_t GetViewWidth() const { return viewWidth_; }
  virtual std::int32_t GetViewHeight() const { return viewHeight_; }
  // The source's copy with its pixels, into the destination.
  virtual void CopyImageDesc(ImageDesc* destination, const ImageDesc* source);
  virtual std::uint32_t GetImageCounter() const { return imageCounter_; }
  // Registers the descriptor under the key with the next id and the
  // module's tick time as its load time; the store takes over the blocks the
  // descriptor owns. When the key is already registered the map keeps its
  // record and the new descriptor's blocks are freed.
  virtual void AddImage(const ResourceKey& key, ImageDesc* desc);
  // Frees the image `name` and unregisters it; nothing when not registered.
  virtual void ReleaseImage(const char* name);
  // Refreshes a frame cursor whose header names a released image: at most
  // once per kRefreshInterval ms it points the cursor at the record now
  // registered under its key (answering 0: not drawn this frame), or loads
  // the image again (answering 1 on success). Cursors of images with id 0 or
  // 1 are never refreshed.
  virtual std::int32_t UpdateAnimatedImage(ImageFrameCursor* source);
  // Frees what the descriptor owns and zeroes it.
  virtual void FreeImageRecord(ImageDesc* desc);

  // ---- decoding ----
  // Decodes resource bytes by their type (HashName of the source extension)
  // into the zeroed descriptor out: 1 when decoded; 0 otherwise, with out
  // holding nothing and the reason in the daily log.
  virtual std::int32_t DecodeImage(const std::uint8_t* data, std::uint32_t size, std::uint32_t typeHash,
                                   ImageDesc* out);
  // A ".pps" of `size` bytes; refused (0) when it carries a 32-byte block
  // instead of a palette.
  virtual std::int32_t DecodePpsImage(const std::uint8_t* data, std::uint32_t size, ImageDesc* out);

  // The transform of one display record from the view size and the view
  // centre; defined with the sprite drawing code.
  BlitTransform BuildBlitTransform(const DisplayRecord& record) const;

  std::int32_t GetScreenDepth() const { return screenDepth_; }
  std::int32_t GetViewCentreX() const { return viewCentreX_; }
  std::int32_t GetViewCentreY() const { return viewCentreY_; }
  std::size_t ImageCount() const { return images_.size(); }

 protected:
  // The screen's bits per pixel, asked once by Init; 32 unless a back end
  // knows better.
  virtual std::int32_t ReadScreenDepth() const { return 32; }
  void SetViewSize(std::int32_t width, std::int32_t height) {
    viewWidth_ = width;
    viewHeight_ = height;
  }
  // Taken from each display list's header.
  void SetViewCentre(std::int32_t x, std::int32_t y) {
    viewCentreX_ = x;
    viewCentreY_ = y;
  }
  ResourceModule* GetResourceModule() const { return resources_; }

 private:
  struct KeyOrder {
    bool operator()(const ResourceKey& a, const ResourceKey& b) const { return ResourceKeyLess(a, b); }
  };
  using ImageMap = std::map<ResourceKey, ImageDesc*, KeyOrder>;

  // The record registered under the key, or none.
  ImageDesc* Find(const ResourceKey& key) const;
  // Frees every record and empties the map.
  void FreeAllRecords();

  std::int32_t screenDepth_ = 32;
  std::int32_t viewWidth_ = 0;
  std::int32_t viewHeight_ = 0;
  ResourceModule* resources_ = nullptr;
  std::uint32_t lastUpdateTime_ = 0;
  double rateSum_ = 0.0;
  std::uint32_t updateCount_ = 0;
  std::int32_t viewCentreX_ = 0;
  std::int32_t viewCentreY_ = 0;
  std::uint32_t imageCounter_ = 1;
  ImageMap images_;
  std::unique_ptr<MemoryPool> pool_;
};
