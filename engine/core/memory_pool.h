// A fixed-item allocator: heap blocks cut into chunks, first fit from each
// block's free list, a new block (of doubling size) when no block has room,
// and Reset to free every item at once. The per-frame and per-event records
// of the engine come from pools so that they never go to the heap one by one.
//
// Each chunk starts with an 8-byte header {data size, next free chunk}; the
// next free chunk is kept as an offset inside the block, so the header stays
// 8 bytes with 64-bit pointers. Sizes are rounded up to a multiple of 8 so
// that every item is 8-byte aligned.
#pragma once

#include <cstdint>

// Process-wide byte counters, shown by the engine's system-detail overlay:
// the payload sizes of all pool blocks that exist, and the sizes of all pool
// items handed out and not returned. Plain counters: the pools are used on
// the UI thread only.
extern std::uint32_t PoolReservedBytes;
extern std::uint32_t PoolUsedBytes;

class MemoryPool {
 public:
  static constexpr std::uint32_t kChunkHeader = 8;

  MemoryPool() = default;
  // Returns every item and frees every block.
  ~MemoryPool();
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // Counters to 0; blocks of (item size + 8) x items per block, the first
  // one made now.
  void Init(std::uint32_t itemSize, std::uint32_t itemsPerBlock);
  // An item of at least `size` bytes; none only when the heap fails.
  void* Alloc(std::uint32_t size);
  // Returns an item; an address this pool did not hand out is ignored.
  void Free(void* item);
  // Makes every item of every block free at once.
  void Reset();
  // Frees all blocks.
  void ReleaseAll();

  std::uint32_t TotalBytes() const { return total_; }
  // Total bytes minus the sizes of the items handed out (headers not counted).
  std::uint32_t FreeBytes() const { return free_; }
  std::uint32_t NextBlockSize() const { return nextBlockSize_; }
  std::uint32_t BlockCount() const { return blockCount_; }

 private:
  struct Block;
  Block* MakeBlock(std::uint32_t payload);
  void* AllocFrom(Block* block, std::uint32_t size);

  std::uint32_t total_ = 0;
  std::uint32_t free_ = 0;
  std::uint32_t nextBlockSize_ = 0;
  std::uint32_t blockCount_ = 0;
  Block* first_ = nullptr;
};
