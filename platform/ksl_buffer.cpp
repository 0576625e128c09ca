/*
 * Keeps its bytes at the start of one heap array, with size_ never above capacity_. Append and
 * Prepend call Reserve before they copy; taking bytes from the front moves the remainder down.
 * Growth replaces the array, so pointers from GetData do not outlive it and added bytes must come
 * from elsewhere.
 */
#include "platform/ksl_buffer.h"

#include <cstring>

namespace {
constexpr std::size_t kBlock = 1024;
}

void CKslBuffer::Reserve(std::size_t size) {
  if (size <= capacity_ && capacity_ != 0) return;
  // At least double, so that appending piece by piece costs linear time.
  std::size_t wanted = size > 2 * capacity_ ? size : 2 * capacity_;
  // From a capacity of 1024, a request for 1500 gives 2048 by doubling, and one for 3000 is
  // rounded up to 3072.
  std::size_t capacity = (wanted + kBlock - 1) / kBlock * kBlock;
  if (capacity < kBlock) capacity = kBlock;
  auto data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (size_) std::memcpy(data.get(), data_.get(), size_);
  data_ = std::move(data);
  capacity_ = capacity;
}

void CKslBuffer::Clear() {
  Reserve(0);
  size_ = 0;
}

std::size_t CKslBuffer::Append(const void* bytes, std::size_t n) {
  Reserve(size_ + n);
  if (n) std::memcpy(data_.get() + size_, bytes, n);
  size_ += n;
  return n;
}

std::size_t CKslBuffer::Prepend(const void* bytes, std::size_t n) {
  Reserve(size_ + n);
  if (n) {
    std::memmove(data_.get() + n, data_.get(), size_);
    std::memcpy(data_.get(), bytes, n);
  }
  size_ += n;
  return n;
}

std::size_t CKslBuffer::ReadFront(void* out, std::size_t n) {
  if (n > capacity_) return 0;
  std::size_t take = n < size_ ? n : size_;
  if (take && out) std::memcpy(out, data_.get(), take);
  if (take) std::memmove(data_.get(), data_.get() + take, size_ - take);
  size_ -= take;
  return take;
}

std::size_t CKslBuffer::Consume(std::size_t n) { return ReadFront(nullptr, n); }
