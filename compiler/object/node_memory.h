#pragma once
// Memory for the node tree.
//
// A compile makes millions of small nodes, each with a vector or two, and frees them all at the
// end. The general-purpose heap spends more time on that than the compile spends on geometry,
// and adds a header to every block. Node blocks come instead from per-thread free lists of
// 8-byte size classes, carved from large chunks: no header, and nodes made one after the
// other lie next to each other, which the writer's walks over the tree profit from. Nodes
// themselves take their blocks through Node3D's operator new and delete, the vectors inside
// them through NodeAllocator.
//
// Chunks are never given back, so a block freed on another thread than the one that made it
// simply joins that thread's lists. Builds with AddressSanitizer take every block from the
// ordinary heap instead, so that the sanitizer still sees each one.

#include <cstddef>

namespace kurvex {

void* AllocateNodeBlock(std::size_t bytes);
void FreeNodeBlock(void* block, std::size_t bytes);

template <class T>
struct NodeAllocator {
  using value_type = T;
  NodeAllocator() = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateNodeBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { FreeNodeBlock(p, n * sizeof(T)); }
  friend bool operator==(const NodeAllocator&, const NodeAllocator&) { return true; }
};

}  // namespace kurvex
