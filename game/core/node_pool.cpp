// Node pools behind the game's standard lists, maps and sets.
#include "game/core/node_pool.h"

#include <new>

namespace {

void* DefaultAllocate(std::size_t bytes) { return ::operator new[](bytes, std::nothrow); }
void DefaultRelease(void* block) { ::operator delete[](block); }

NodePoolChunkSource& CurrentSource() {
  static NodePoolChunkSource source{&DefaultAllocate, &DefaultRelease};
  return source;
}

// Touches the pool of one node type: one allocation and release leave its first block
// in place for later use.
template <class Node>
void FillPoolOf() {
  PooledNodeAllocator<Node> allocator;
  Node* node = allocator.allocate(1);
  allocator.deallocate(node, 1);
}

}  // namespace

NodePoolChunkSource DefaultNodePoolChunkSource() { return {&DefaultAllocate, &DefaultRelease}; }

NodePoolChunkSource InstallNodePoolChunkSource(NodePoolChunkSource source) {
  NodePoolChunkSource previous = CurrentSource();
  CurrentSource() = source;
  return previous;
}

char* NodePoolUserAllocator::malloc(size_type bytes) {
  return static_cast<char*>(CurrentSource().allocate(bytes));
}

void NodePoolUserAllocator::free(char* block) { CurrentSource().release(block); }

void FillNodePools() {
  // List nodes of pointers and 32-bit values, and map nodes of pointer keys with 32-bit
  // counters: the shapes the records' containers use.
  struct ListNode {
    void* links[2];
    void* value;
  };
  struct MapNode {
    void* links[3];
    int colour;
    void* key;
    int value;
  };
  FillPoolOf<void*>();
  FillPoolOf<ListNode>();
  FillPoolOf<MapNode>();
}
