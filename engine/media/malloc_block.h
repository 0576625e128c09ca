// Heap blocks that end up in an ImageDesc, which frees them with std::free:
// held by a unique_ptr until the descriptor takes them over, so that a
// decode that fails half-way leaves nothing behind.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

struct FreeWithStdFree {
  void operator()(void* block) const { std::free(block); }
};

template <typename T>
using MallocBlock = std::unique_ptr<T, FreeWithStdFree>;

// count zero-filled items of T; none when count is 0 or the heap fails.
template <typename T>
MallocBlock<T> CallocBlock(std::size_t count) {
  if (count == 0) return MallocBlock<T>();
  return MallocBlock<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}
