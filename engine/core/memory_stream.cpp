#include "engine/core/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace {

// The capacity doubles up to 2^30 bytes at the most.
constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

}  // namespace

MemoryStream::MemoryStream() : data_(new unsigned char[kInitialCapacity]()) {}

unsigned char* MemoryStream::At(std::int32_t i) {
  if (i < 0 || i > size_) return nullptr;
  return data_.get() + i;
}

std::int32_t MemoryStream::Append(const void* bytes, std::int32_t n) {
  if (n < 0 || (n > 0 && !bytes)) return size_;
  // Normally the cursor is within the size; after Advance past it the end
  // of the write counts too, so the copy always fits.
  std::int64_t written = std::max<std::int64_t>(size_, cursor_);
  if (written + n >= kMaxBytes) return size_;
  if (written + n >= capacity_) {
    std::int32_t capacity = capacity_;
    while (written + n >= capacity) capacity *= 2;
    std::unique_ptr<unsigned char[]> data(new unsigned char[capacity]());
    std::memcpy(data.get(), data_.get(), static_cast<std::size_t>(capacity_));
    data_ = std::move(data);
    capacity_ = capacity;
    cursor_ = size_;
  }
  if (n > 0) std::memcpy(data_.get() + cursor_, bytes, static_cast<std::size_t>(n));
  cursor_ += n;
  size_ += n;
  return size_;
}

void MemoryStream::Clear() {
  size_ = 0;
  cursor_ = 0;
  std::memset(data_.get(), 0, static_cast<std::size_t>(capacity_));
}

void MemoryStream::Seek(std::int32_t position) { cursor_ = std::clamp(position, 0, size_); }

void MemoryStream::Advance(std::int32_t n) {
  std::int64_t cursor = static_cast<std::int64_t>(cursor_) + n;
  cursor_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(cursor, 0, capacity_));
}
