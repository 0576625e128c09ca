/*
 * Checks a pool that hands out items from blocks through a first-fit free list, by comparing
 * addresses, block counts and byte totals after calls. An item takes its size rounded up to a
 * multiple of 8 plus an 8-byte header, so Init(16, 64) makes a block of (16 + 8) * 64 = 1536
 * bytes. The used counter adds up rounded item sizes without their headers. Each test calls Init
 * before its first Alloc.
 */
#include "engine/core/memory_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

// The process-wide counters as they change during one test.
struct CounterDelta {
  // Both starting values are read at construction, so a CounterDelta has to be made before the
  // pool whose bytes it measures.
  std::uint32_t reserved = PoolReservedBytes;
  std::uint32_t used = PoolUsedBytes;
  std::uint32_t Reserved() const { return PoolReservedBytes - reserved; }
  std::uint32_t Used() const { return PoolUsedBytes - used; }
};

TEST(MemoryPool, BlocksGrowByDoublingWhenFull) {
  CounterDelta delta;
  MemoryPool pool;
  pool.Init(16, 64);
  EXPECT_EQ(pool.BlockCount(), 1u);
  EXPECT_EQ(pool.TotalBytes(), 1536u);
  EXPECT_EQ(delta.Reserved(), 1536u);

  std::set<void*> items;
  for (int i = 0; i < 64; ++i) items.insert(pool.Alloc(16));
  EXPECT_EQ(items.size(), 64u);
  EXPECT_EQ(pool.BlockCount(), 1u);  // 64 items fill the first block exactly
  EXPECT_EQ(delta.Used(), 64u * 16);
  // The full block still reports 512 free bytes: they are the 64 headers of 8, and no further item
  // fits in them.
  EXPECT_EQ(pool.FreeBytes(), 1536u - 64 * 16);

  items.insert(pool.Alloc(16));  // the 65th
  EXPECT_EQ(pool.BlockCount(), 2u);
  EXPECT_EQ(pool.TotalBytes(), 3072u);  // a second block of 1536
  EXPECT_EQ(pool.NextBlockSize(), 3072u);
  // 63 of these fill the second block and the last opens the third, which gives 64 + 64 + 1 = 129
  // items.
  for (int i = 0; i < 64; ++i) items.insert(pool.Alloc(16));
  EXPECT_EQ(pool.BlockCount(), 3u);
  EXPECT_EQ(pool.TotalBytes(), 3072u + 3072u);
  EXPECT_EQ(delta.Reserved(), 6144u);
  EXPECT_EQ(items.size(), 129u);
  for (void* item : items) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(item) % 8, 0u);
}

TEST(MemoryPool, ItemsDoNotOverlapAndKeepTheirBytes) {
  MemoryPool pool;
  pool.Init(40, 8);
  std::vector<unsigned char*> items;
  for (int i = 0; i < 30; ++i) {
    auto* p = static_cast<unsigned char*>(pool.Alloc(40));
    std::memset(p, i, 40);
    items.push_back(p);
  }
  // Reading starts after the last write, so an item that ran into another shows as a wrong byte.
  for (int i = 0; i < 30; ++i)
    for (int j = 0; j < 40; ++j) ASSERT_EQ(items[i][j], i);
}

TEST(MemoryPool, FreedChunksAreReusedFirstFit) {
  CounterDelta delta;
  MemoryPool pool;
  pool.Init(32, 4);
  void* a = pool.Alloc(32);
  void* b = pool.Alloc(32);
  pool.Free(a);
  EXPECT_EQ(delta.Used(), 32u);
  EXPECT_EQ(pool.Alloc(32), a);  // the freed chunk heads the free list
  pool.Free(b);
  // A smaller item splits the freed chunk: it goes at the chunk's start.
  EXPECT_EQ(pool.Alloc(8), b);
  // The 32 freed bytes are used up exactly: 8 for the first item, 8 for a new header and 16 for
  // this item.
  EXPECT_EQ(pool.Alloc(16), static_cast<unsigned char*>(b) + 8 + MemoryPool::kChunkHeader);
  EXPECT_EQ(delta.Used(), 32u + 8 + 16);
  EXPECT_EQ(pool.FreeBytes(), pool.TotalBytes() - (32 + 8 + 16));
}

TEST(MemoryPool, LargeItemsGetABlockOfTheirOwn) {
  MemoryPool pool;
  pool.Init(16, 4);  // blocks of 96
  void* big = pool.Alloc(500);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(pool.BlockCount(), 2u);
  EXPECT_EQ(pool.TotalBytes(), 96u + 512u);  // 500 rounded to 504, + its header
  // The next size doubles from 96, not from the 512 of the oversized block.
  EXPECT_EQ(pool.NextBlockSize(), 192u);
  std::memset(big, 0xAB, 500);
}

TEST(MemoryPool, FreeIgnoresForeignAndRepeatedAddresses) {
  CounterDelta delta;
  MemoryPool pool;
  pool.Init(16, 4);
  void* a = pool.Alloc(16);
  int outside = 0;
  pool.Free(&outside);
  pool.Free(nullptr);
  pool.Free(static_cast<char*>(a) + 4);  // inside an item, not its start
  EXPECT_EQ(delta.Used(), 16u);
  pool.Free(a);
  pool.Free(a);  // a second time changes nothing
  EXPECT_EQ(delta.Used(), 0u);
  // A chunk listed twice by the repeated free could be handed out twice here.
  void* b = pool.Alloc(16);
  void* c = pool.Alloc(16);
  EXPECT_NE(b, c);
}

TEST(MemoryPool, ResetFreesEverythingAndReleaseAllReturnsTheBlocks) {
  CounterDelta delta;
  {
    MemoryPool pool;
    pool.Init(16, 4);
    void* first = pool.Alloc(16);
    for (int i = 0; i < 10; ++i) pool.Alloc(16);
    // Eleven items: 4 and 4 in the blocks of 96, then 3 in a block of 192.
    EXPECT_EQ(pool.BlockCount(), 3u);
    pool.Reset();
    EXPECT_EQ(delta.Used(), 0u);
    EXPECT_EQ(pool.FreeBytes(), pool.TotalBytes());
    EXPECT_EQ(pool.Alloc(16), first);  // the first block starts over
    pool.Reset();
    pool.ReleaseAll();
    EXPECT_EQ(delta.Reserved(), 0u);
    EXPECT_EQ(pool.BlockCount(), 0u);
  }
  {
    MemoryPool pool;  // the destructor returns what is still out
    pool.Init(96, 64);
    pool.Alloc(96);
    pool.Alloc(50);
  }
  EXPECT_EQ(delta.Used(), 0u);
  EXPECT_EQ(delta.Reserved(), 0u);
}

TEST(MemoryPool, OddSizesAreRoundedToKeepItemsAligned) {
  CounterDelta delta;
  MemoryPool pool;
  pool.Init(52, 64);
  EXPECT_EQ(pool.TotalBytes(), (56u + 8) * 64);
  void* a = pool.Alloc(52);
  void* b = pool.Alloc(28);
  void* c = pool.Alloc(1);
  for (void* p : {a, b, c}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
  EXPECT_EQ(delta.Used(), 56u + 32 + 8);
  EXPECT_EQ(pool.Alloc(0x80000000u), nullptr);  // beyond any block
}

}  // namespace
