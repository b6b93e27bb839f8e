#include "object/node_memory.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "common/huge_pages.h"

namespace kurvex {

#ifdef NODE_BLOCKS_FROM_HEAP

void* AllocateNodeBlock(std::size_t bytes) { return ::operator new(bytes); }
void FreeNodeBlock(void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef __cpp_sized_deallocation
  ::operator delete(block, bytes);  // so that the sanitizer also checks the size given
#else
  ::operator delete(block);
#endif
}

#else

namespace {

constexpr std::size_t kGrain = 8;  // no node needs more alignment
constexpr std::size_t kLargest = 512;  // larger blocks (long child lists) come from the heap
constexpr std::size_t kChunkBytes = common::kHugePageBytes;

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so nothing runs at thread exit and no block is invalidated.
struct BlockStore {
  std::array<FreeBlock*, kLargest / kGrain + 1> free{};
  std::byte* cursor = nullptr;
  std::byte* end = nullptr;
};

thread_local BlockStore store;

// A block of no bytes still takes the smallest class.
std::size_t SizeClass(std::size_t bytes) { return bytes == 0 ? 1 : (bytes + kGrain - 1) / kGrain; }

// Keeps every chunk reachable for the life of the process.
void* NewChunk() {
  static std::mutex mutex;
  static auto* chunks = new std::vector<void*>;
  void* chunk = ::operator new(kChunkBytes, std::align_val_t(kChunkBytes));
  common::AdviseHugePages(chunk, kChunkBytes);
  const std::lock_guard lock(mutex);
  chunks->push_back(chunk);
  return chunk;
}

}  // namespace

void* AllocateNodeBlock(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  const std::size_t c = SizeClass(bytes);
  if (FreeBlock* block = store.free[c]) {
    store.free[c] = block->next;
    return block;
  }
  const std::size_t size = c * kGrain;
  if (static_cast<std::size_t>(store.end - store.cursor) < size) {
    store.cursor = static_cast<std::byte*>(NewChunk());
    store.end = store.cursor + kChunkBytes;
  }
  void* block = store.cursor;
  store.cursor += size;
  return block;
}

void FreeNodeBlock(void* block, std::size_t bytes) {
  if (block == nullptr) return;
  if (bytes > kLargest) return ::operator delete(block);
  const std::size_t c = SizeClass(bytes);
  store.free[c] = new (block) FreeBlock{store.free[c]};
}

#endif

}  // namespace kurvex
