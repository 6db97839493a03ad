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

template <class Node>
void EmptyPoolOf() {
  boost::singleton_pool<boost::fast_pool_allocator_tag, sizeof(Node), NodePoolUserAllocator,
                        boost::details::pool::null_mutex, kNodePoolFirstBlockNodes,
                        kNodePoolMaxBlockNodes>::purge_memory();
}

// List nodes of pointers and 32-bit values, and map nodes of pointer keys with 32-bit
// counters: the shapes the records' containers use.
struct CommonListNode {
  void* links[2];
  void* value;
};
struct CommonMapNode {
  void* links[3];
  int colour;
  void* key;
  int value;
};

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
  FillPoolOf<void*>();
  FillPoolOf<CommonListNode>();
  FillPoolOf<CommonMapNode>();
}

void EmptyNodePools() {
  EmptyPoolOf<void*>();
  EmptyPoolOf<CommonListNode>();
  EmptyPoolOf<CommonMapNode>();
}
