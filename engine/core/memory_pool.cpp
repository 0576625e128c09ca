#include "engine/core/memory_pool.h"

#include <cstdlib>
#include <cstring>

std::uint32_t PoolReservedBytes = 0;
std::uint32_t PoolUsedBytes = 0;

namespace {

constexpr std::uint32_t kEndOfList = 0xFFFFFFFFu;  // no next free chunk
constexpr std::uint32_t kHandedOut = 0xFFFFFFFEu;  // the chunk is in use

struct ChunkHeader {
  std::uint32_t size;  // bytes of data after the header
  std::uint32_t next;  // offset of the next free chunk, or a mark above
};
static_assert(sizeof(ChunkHeader) == MemoryPool::kChunkHeader);

constexpr std::uint32_t kMaxSize = 0x7FFFFFF0u;

std::uint32_t RoundUp8(std::uint32_t n) { return (n + 7u) & ~7u; }

}  // namespace

struct MemoryPool::Block {
  std::uint32_t payloadSize;
  std::uint32_t freeHead;  // offset of the first free chunk, or kEndOfList
  Block* next;

  unsigned char* Payload() { return reinterpret_cast<unsigned char*>(this + 1); }
  ChunkHeader* ChunkAt(std::uint32_t offset) { return reinterpret_cast<ChunkHeader*>(Payload() + offset); }
  // One free chunk over the whole payload.
  void MakeEmpty() {
    freeHead = 0;
    *ChunkAt(0) = ChunkHeader{payloadSize - kChunkHeader, kEndOfList};
  }
};

MemoryPool::~MemoryPool() {
  if (!first_) return;
  Reset();
  ReleaseAll();
}

void MemoryPool::Init(std::uint32_t itemSize, std::uint32_t itemsPerBlock) {
  if (first_) {  // made again: the old blocks go first
    Reset();
    ReleaseAll();
  }
  std::uint64_t blockSize =
      static_cast<std::uint64_t>(RoundUp8(itemSize > kMaxSize ? kMaxSize : itemSize) + kChunkHeader) * itemsPerBlock;
  nextBlockSize_ = blockSize > kMaxSize ? kMaxSize : static_cast<std::uint32_t>(blockSize);
  MakeBlock(nextBlockSize_ < kChunkHeader ? kChunkHeader : nextBlockSize_);
}

MemoryPool::Block* MemoryPool::MakeBlock(std::uint32_t payload) {
  static_assert(sizeof(Block) % 8 == 0, "payloads start 8-byte aligned");
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + payload));
  if (!block) return nullptr;
  block->payloadSize = payload;
  block->next = nullptr;
  block->MakeEmpty();
  if (!first_) {
    first_ = block;
  } else {
    Block* last = first_;
    while (last->next) last = last->next;
    last->next = block;
  }
  PoolReservedBytes += payload;
  total_ += payload;
  free_ += payload;
  ++blockCount_;
  return block;
}

void* MemoryPool::AllocFrom(Block* block, std::uint32_t size) {
  std::uint32_t* link = &block->freeHead;
  while (*link != kEndOfList) {
    std::uint32_t offset = *link;
    ChunkHeader* chunk = block->ChunkAt(offset);
    if (chunk->size >= size) {
      if (chunk->size >= size + kChunkHeader) {
        // Split: the rest becomes a free chunk in this chunk's place.
        std::uint32_t restOffset = offset + kChunkHeader + size;
        *block->ChunkAt(restOffset) = ChunkHeader{chunk->size - size - kChunkHeader, chunk->next};
        *link = restOffset;
      } else {
        // Exact, or too few spare bytes for a chunk of their own: they stay
        // unusable until Reset.
        *link = chunk->next;
      }
      chunk->size = size;
      chunk->next = kHandedOut;
      PoolUsedBytes += size;
      free_ -= size;
      return block->Payload() + offset + kChunkHeader;
    }
    link = &chunk->next;
  }
  return nullptr;
}

void* MemoryPool::Alloc(std::uint32_t size) {
  if (size > kMaxSize) return nullptr;
  size = RoundUp8(size);
  for (Block* block = first_; block; block = block->next)
    if (void* item = AllocFrom(block, size)) return item;
  std::uint32_t payload = size + kChunkHeader > nextBlockSize_ ? size + kChunkHeader : nextBlockSize_;
  Block* block = MakeBlock(payload);
  if (!block) return nullptr;
  if (nextBlockSize_ <= kMaxSize / 2) nextBlockSize_ *= 2;
  return AllocFrom(block, size);
}

void MemoryPool::Free(void* item) {
  if (!item) return;
  auto address = reinterpret_cast<std::uintptr_t>(item);
  for (Block* block = first_; block; block = block->next) {
    auto payload = reinterpret_cast<std::uintptr_t>(block->Payload());
    if (address < payload + kChunkHeader || address > payload + block->payloadSize) continue;
    if ((address - payload) % kChunkHeader != 0) return;  // never an item's address
    std::uint32_t offset = static_cast<std::uint32_t>(address - payload) - kChunkHeader;
    ChunkHeader* chunk = block->ChunkAt(offset);
    if (chunk->next != kHandedOut) return;  // not an item in use: a second Free changes nothing
    PoolUsedBytes -= chunk->size;
    free_ += chunk->size;
    chunk->next = block->freeHead;
    block->freeHead = offset;
    return;
  }
}

void MemoryPool::Reset() {
  PoolUsedBytes -= total_ - free_;
  for (Block* block = first_; block; block = block->next) block->MakeEmpty();
  free_ = total_;
}

void MemoryPool::ReleaseAll() {
  while (first_) {
    Block* next = first_->next;
    PoolReservedBytes -= first_->payloadSize;
    std::free(first_);
    first_ = next;
  }
  total_ = free_ = blockCount_ = 0;
}
