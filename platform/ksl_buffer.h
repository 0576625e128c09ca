// The socket library's growable byte buffer. Capacity is kept a multiple of
// 1024 bytes (at least 1024 once used), at least doubles when it grows (so
// appending piece by piece costs linear time) and never shrinks. The buffer
// itself sets no limit: what a peer may make it hold is bounded by its
// users (the frame reader's message limit, the codec's output limit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CKslBuffer {
 public:
  CKslBuffer() = default;
  virtual ~CKslBuffer() = default;
  CKslBuffer(const CKslBuffer&) = delete;
  CKslBuffer& operator=(const CKslBuffer&) = delete;

  // Empties the buffer; raises the capacity to 1024 when below.
  void Clear();
  std::size_t GetSize() const { return size_; }
  std::size_t GetCapacity() const { return capacity_; }
  std::uint8_t* GetData(std::size_t offset = 0) { return data_.get() + offset; }
  const std::uint8_t* GetData(std::size_t offset = 0) const { return data_.get() + offset; }

  // Add n bytes behind or in front; answer n.
  std::size_t Append(const void* bytes, std::size_t n);
  std::size_t Prepend(const void* bytes, std::size_t n);

  // Take min(n, size) bytes from the front (copied out by ReadFront); a
  // request larger than the capacity takes nothing. Answer the count taken.
  std::size_t ReadFront(void* out, std::size_t n);
  std::size_t Consume(std::size_t n);

 private:
  void Reserve(std::size_t size);

  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
