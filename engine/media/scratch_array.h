// A working array of a drawing call: its first N items live inside the
// object (on the caller's stack), so that the common small draw (a card)
// takes nothing from the heap; a larger array goes to the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

template <typename T, std::size_t N>
class ScratchArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                "the items are left uninitialised until written");

 public:
  ScratchArray() = default;
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;

  // Room for n items, their values unspecified; earlier pointers are no
  // longer valid.
  T* Resize(std::size_t n) {
    if (n <= N) {
      data_ = inline_;
    } else {
      if (n > heapSize_) {
        heap_.reset(new T[n]);
        heapSize_ = n;
      }
      data_ = heap_.get();
    }
    size_ = n;
    return data_;
  }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  T inline_[N];
  std::unique_ptr<T[]> heap_;
  std::size_t heapSize_ = 0;
  std::size_t size_ = 0;
  T* data_ = inline_;
};
