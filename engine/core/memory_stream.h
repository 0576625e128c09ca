// A growable byte buffer with a cursor, written front to back and read back
// through the cursor (the replay recorder's body).
#pragma once

#include <cstdint>
#include <memory>

class MemoryStream {
 public:
  static constexpr std::int32_t kInitialCapacity = 32;

  MemoryStream();
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  unsigned char* Data() { return data_.get(); }
  const unsigned char* Data() const { return data_.get(); }
  unsigned char* Cursor() { return data_.get() + cursor_; }
  std::int32_t Size() const { return size_; }
  std::int32_t Capacity() const { return capacity_; }

  // The address of byte i; i equal to the size gives the end; none for i
  // outside 0..size.
  unsigned char* At(std::int32_t i);
  // Copies n bytes at the cursor, moves the cursor on by n, adds n to the
  // size and answers the new size. Growing (doubling while the bytes would
  // not leave a free byte) puts the cursor at the end of the written bytes
  // first. A negative n, or one that would reach 2^30 bytes, writes nothing.
  std::int32_t Append(const void* bytes, std::int32_t n);
  // Size 0, cursor at the start, the data zero-filled; the capacity stays.
  void Clear();
  // Cursor at the position, cut to 0..size.
  void Seek(std::int32_t position);
  // Moves the cursor by n (the reader keeps within the size); it never
  // leaves the data array.
  void Advance(std::int32_t n);

 private:
  std::int32_t size_ = 0;
  std::int32_t capacity_ = kInitialCapacity;
  std::unique_ptr<unsigned char[]> data_;
  std::int32_t cursor_ = 0;  // offset into data_
};
