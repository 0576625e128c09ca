/*
 * Decodes image resources on first use and keeps the results in images_, one record per key. A
 * request by name runs from GetImageInfo through GetImage to Find, and on a miss through
 * LoadImageByKey, which takes the resource's bytes, decodes them and lets AddImage copy the
 * descriptor into a pool record. UpdateAnimatedImage reaches the same loading path by key for
 * cursors whose image was released. Init must run first, because it supplies both the resource
 * module and the pool that the records live in.
 */
#include "engine/media/paint_module.h"

#include <cstring>
#include <new>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/media/library_image.h"
#include "engine/media/pps_format.h"
#include "engine/media/resource_module.h"

namespace {

constexpr const char* kImageSuffix = ".imge";

// name + ".imge", or false for none or a name longer than the store takes.
bool ImageResourceName(const char* name, std::string& out) {
  // 254 characters plus the 5 of the suffix make 259, and the closing zero makes 260; a name of
  // 255 is refused.
  if (!name || std::strlen(name) > PaintModule::kMaxImageName) return false;
  out = name;
  out += kImageSuffix;
  return true;
}

ResourceKey KeyOf(const std::string& resourceName) {
  ResourceKey key;
  MakeResourceKey(key, resourceName.c_str());
  return key;
}

}  // namespace

// ---- module ------------------------------------------------------------------

PaintModule::~PaintModule() { FreeAllRecords(); }

bool PaintModule::Init() {
  screenDepth_ = ReadScreenDepth();
  resources_ = static_cast<ResourceModule*>(GetModule(MODULE_ID_RESOURCE));
  if (!resources_) return false;
  if (!pool_) {
    pool_ = std::make_unique<MemoryPool>();
    pool_->Init(sizeof(ImageDesc), kRecordsPerBlock);
  }
  return true;
}

void PaintModule::Shutdown() {
  // The records lie in pool memory, so what they own is freed before the pool lets that memory go.
  for (auto& entry : images_) FreeImageRecord(entry.second);
  images_.clear();
  if (pool_) {
    pool_->Reset();
    pool_->ReleaseAll();
    pool_.reset();
  }
}

void PaintModule::FreeAllRecords() {
  // The destructor calls this, and there a virtual FreeImageRecord would no longer reach a derived
  // class, so the static function is used directly.
  for (auto& entry : images_) ImageDesc::Free(entry.second);
  images_.clear();
}

void PaintModule::Update() {
  DispatchMessages();
  const std::uint32_t now = GetLastTick();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFFB to 5 gives 10.
  const std::uint32_t elapsed = now - lastUpdateTime_;
  ++updateCount_;
  const double rate = elapsed == 0 ? 999.99 : 1000.0 / elapsed;
  // From the 100th update on, a hundredth of the sum is dropped before the new rate is added. At a
  // steady 60 per second the sum settles at 6000: 60 goes, 60 comes, and GetFps divides by 100.
  if (updateCount_ >= 100) rateSum_ -= rateSum_ / 100.0;
  rateSum_ += rate;
  lastUpdateTime_ = now;
}

double PaintModule::GetFps() const {
  if (updateCount_ == 0) return 0.0;
  return updateCount_ < 100 ? rateSum_ / updateCount_ : rateSum_ / 100.0;
}

ReturnCode PaintModule::OnMessage(ModuleMessage message, ModuleParam p1, ModuleParam) {
  if (message == MODMSG_PAINT_RENDER) {
    RenderFrame(FromParam<DisplayList>(p1));
  } else if (message == MODMSG_PAINT_FREE_IMAGE) {
    ImageDesc* desc = FromParam<ImageDesc>(p1);
    FreeImageRecord(desc);
    delete desc;
  }
  return 0;
}

// ---- store -------------------------------------------------------------------

ImageDesc* PaintModule::Find(const ResourceKey& key) const {
  auto it = images_.find(key);
  return it == images_.end() ? nullptr : it->second;
}

ImageInfo* PaintModule::GetImageInfo(ImageInfo* out, const char* name, std::int32_t frame) {
  if (!out) return out;
  *out = ImageInfo{};
  std::string resourceName;
  if (!ImageResourceName(name, resourceName)) return out;
  ImageDesc* record = GetImage(resourceName.c_str());
  if (!record) return out;
  // A count of 0 or less is taken as 1, which keeps the remainder below from dividing by zero.
  const std::int32_t count = record->frameCount > 0 ? record->frameCount : 1;
  std::int32_t folded = frame % count;
  // The remainder keeps the sign of frame: with 4 frames, 5 gives 1, but -1 gives -1 and is lifted
  // to 3.
  if (folded < 0) folded += count;
  out->imageId = record->id;
  out->desc = record;
  out->width = record->width;
  out->height = record->height;
  out->frame = folded;
  out->tint = IMAGE_DEFAULT_COLOR_KEY;
  out->key = KeyOf(resourceName);
  return out;
}

ImageDesc* PaintModule::GetImage(const char* resourceName) {
  if (!resourceName) return nullptr;
  const ResourceKey key = KeyOf(resourceName);
  if (ImageDesc* record = Find(key)) return record;
  if (!LoadImageByKey(key)) return nullptr;
  // Looked up again because AddImage stores nothing when the pool has no memory; the answer is
  // then null.
  return Find(key);
}

std::int32_t PaintModule::LoadImageByKey(const ResourceKey& key) {
  if (!resources_ || !resources_->Exists(key)) return 0;
  ResourceRecord* record = resources_->GetRecord(key);
  if (!record) return 0;
  // The undecoded bytes leave the resource module whatever the decode
  // gives; it reads them again from the file when next asked.
  const ResourceBlock bytes = record->TakeData();
  ImageDesc desc;
  if (!DecodeImage(bytes.get(), record->size, record->type, &desc)) {
    FreeImageRecord(&desc);
    return 0;
  }
  desc.id = 0;
  desc.framesPerRow = 1;
  AddImage(key, &desc);
  return 1;
}

void PaintModule::PreloadImage(const char* resourceName) {
  if (resourceName) LoadImageByKey(KeyOf(resourceName));
}

void PaintModule::CopyImage(const ImageInfo* info, const char* name) {
  std::string resourceName;
  if (!info || !info->desc || !ImageResourceName(name, resourceName)) return;
  ImageDesc desc;
  CopyImageDesc(&desc, info->desc);
  AddImage(KeyOf(resourceName), &desc);
}

void PaintModule::CopyImageDesc(ImageDesc* destination, const ImageDesc* source) {
  // ImageDesc::Copy takes the source first, the reverse of this method's order.
  ImageDesc::Copy(source, destination, 1);
}

void PaintModule::AddImage(const ResourceKey& key, ImageDesc* desc) {
  if (!desc) return;
  ++imageCounter_;
  // The counter starts at 1 and is raised first, so the first id is 2, clear of the ids 0 and 1
  // that UpdateAnimatedImage passes over.
  desc->id = imageCounter_;
  desc->loadTime = GetLastTick();
  void* memory = pool_ ? pool_->Alloc(sizeof(ImageDesc)) : nullptr;
  if (!memory) {
    FreeImageRecord(desc);
    return;
  }
  // The record now holds the blocks, so LoadImageByKey and CopyImage drop their local descriptor
  // without freeing it.
  ImageDesc* record = new (memory) ImageDesc(*desc);
  if (!images_.emplace(key, record).second) {
    // The key keeps the record its holders point at; the newcomer goes.
    FreeImageRecord(record);
    pool_->Free(record);
  }
}

void PaintModule::ReleaseImage(const char* name) {
  std::string resourceName;
  if (!ImageResourceName(name, resourceName)) return;
  auto it = images_.find(KeyOf(resourceName));
  if (it == images_.end()) return;
  ImageDesc* record = it->second;
  FreeImageRecord(record);
  // pool_ needs no test: a registered record came from it, and Shutdown empties the map before
  // dropping the pool.
  pool_->Free(record);
  images_.erase(it);
}

std::int32_t PaintModule::UpdateAnimatedImage(ImageFrameCursor* source) {
  if (!source) return 0;
  const std::uint32_t imageId = source->GetImageId();
  if (imageId == 0 || imageId == 1) return 0;
  const std::uint32_t now = GetLastTick();
  if (now - source->GetRefreshTime() < kRefreshInterval) return 0;
  // Stamped before the attempt, so a failed load waits too: after a try at tick 5000 the next
  // comes at 6000 or later.
  source->SetRefreshTime(now);
  ResourceKey key;
  source->GetResourceKey(&key);
  if (ImageDesc* record = Find(key)) {
    source->SetDesc(record);
    return 0;
  }
  if (!LoadImageByKey(key)) return 0;
  source->SetDesc(Find(key));
  return 1;
}

void PaintModule::FreeImageRecord(ImageDesc* desc) { ImageDesc::Free(desc); }

// ---- decoding ----------------------------------------------------------------

std::int32_t PaintModule::DecodeImage(const std::uint8_t* data, std::uint32_t size, std::uint32_t typeHash,
                                      ImageDesc* out) {
  if (!out) return 0;
  static const std::uint32_t kPpsType = HashName(".pps");
  if (typeHash == kPpsType) return DecodePpsImage(data, size, out);
  const std::uint32_t format = LibraryImageFormat(typeHash);
  if (format == 0) {
    WriteDailyLog("PaintModule::DecodeImage: no decoder for image type %u", typeHash);
    return 0;
  }
  std::string error;
  if (!DecodeLibraryImage(data, size, format, out, &error)) {
    WriteDailyLog("PaintModule::DecodeImage: %s", error.c_str());
    return 0;
  }
  return 1;
}

std::int32_t PaintModule::DecodePpsImage(const std::uint8_t* data, std::uint32_t size, ImageDesc* out) {
  if (!data || !out) return 0;
  std::string error;
  if (!DecodePps(data, size, out, &error)) {
    WriteDailyLog("PaintModule::DecodePpsImage: %s", error.c_str());
    return 0;
  }
  if (out->flags & IMAGE_PPS_BLOCK) {
    WriteDailyLog("PaintModule::DecodePpsImage: a pps image with a palette block is not drawn");
    // The decode itself succeeded, so out holds data that must be released before the refusal.
    ReleasePpsImage(out);
    return 0;
  }
  return 1;
}
