// Node pools behind the game's standard lists, maps and sets.
//
// Every node of a game container comes from one process-wide pool per node size. A pool
// obtains its first block of 16 nodes on first use, doubles the block size each time it
// runs dry (at most 8,192 nodes per block), takes no lock and never gives a block back
// while the program runs. Released nodes go to the pool's free list and are reused before
// the pool grows again. Blocks come from the chunk source, by default the global no-throw
// array allocation (the game heap once the program installs it); tests install their own.
#pragma once

#include <boost/pool/pool_alloc.hpp>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <new>
#include <set>

// Nodes in the first block of every pool, and the cap on nodes per block.
inline constexpr std::size_t kNodePoolFirstBlockNodes = 16;
inline constexpr std::size_t kNodePoolMaxBlockNodes = 8192;

// Where the pools take their blocks from. `allocate` returns null when no memory is left;
// the pooled container operation then fails with the standard allocation failure.
struct NodePoolChunkSource {
  void* (*allocate)(std::size_t bytes) = nullptr;
  void (*release)(void* block) = nullptr;
};

// The default source: global no-throw array new and array delete.
NodePoolChunkSource DefaultNodePoolChunkSource();

// Installs a chunk source and returns the previous one. Only blocks obtained after the
// call come from the new source; blocks are released through the source that gave them
// only when a pool is purged, which the game never does while running.
NodePoolChunkSource InstallNodePoolChunkSource(NodePoolChunkSource source);

// Boost.Pool user allocator that forwards to the installed chunk source.
struct NodePoolUserAllocator {
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  static char* malloc(size_type bytes);
  static void free(char* block);
};

// The pooled node allocator of every game container: one singleton pool per node size,
// no lock, 16 nodes in the first block, doubling up to 8,192 nodes per block. It draws from
// the pools of Boost's fast pool allocator and allocates as that does, but constructing it
// costs nothing: Boost's constructor asks its pool whether it owns a null pointer (to create
// the pool during static initialisation), a walk over every block of the pool, and
// containers construct and copy allocators all the time. The pool is created on first use.
template <class T>
class PooledNodeAllocator {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  template <class U>
  struct rebind {
    using other = PooledNodeAllocator<U>;
  };

  PooledNodeAllocator() noexcept = default;
  template <class U>
  PooledNodeAllocator(const PooledNodeAllocator<U>&) noexcept {}

  static T* allocate(size_type n) {
    void* block = n == 1 ? (Pool::malloc)() : Pool::ordered_malloc(n);
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  static void deallocate(T* node, size_type n) {
    if (node == nullptr || n == 0) return;
    if (n == 1)
      (Pool::free)(node);
    else
      (Pool::free)(node, n);
  }

  template <class U>
  bool operator==(const PooledNodeAllocator<U>&) const noexcept {
    return true;
  }

 private:
  using Pool = boost::singleton_pool<boost::fast_pool_allocator_tag, sizeof(T),
                                     NodePoolUserAllocator, boost::details::pool::null_mutex,
                                     kNodePoolFirstBlockNodes, kNodePoolMaxBlockNodes>;
};

template <class T>
using GameList = std::list<T, PooledNodeAllocator<T>>;

// Whether `value` is an element of `list` (a linear scan).
template <class T, class U>
bool ListContains(const GameList<T>& list, const U& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

template <class K, class V, class Less = std::less<K>>
using GameMap = std::map<K, V, Less, PooledNodeAllocator<std::pair<const K, V>>>;

template <class K, class Less = std::less<K>>
using GameSet = std::set<K, Less, PooledNodeAllocator<K>>;

// Fills the pools of the game's common node sizes once, so that their first blocks exist
// before play (the program entry calls it at start-up).
void FillNodePools();
// Gives the blocks of those pools back (the program entry calls it at exit, when no game
// container holds a node any more).
void EmptyNodePools();
