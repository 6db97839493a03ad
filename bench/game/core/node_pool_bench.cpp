// Node-pool allocation against the standard allocator: alloc/free pairs of one list node.
#include "game/core/node_pool.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Three pointers, the size of a doubly linked node with a pointer payload: 24 bytes where pointers
// take 8.
struct ListNode {
  void* links[2];
  void* value;
};

void BM_NodePoolAllocFreePair(benchmark::State& state) {
  PooledNodeAllocator<ListNode> allocator;
  for (auto _ : state) {
    // Each node goes back before the next is requested, so at most one is outstanding.
    ListNode* node = allocator.allocate(1);
    benchmark::DoNotOptimize(node);
    allocator.deallocate(node, 1);
  }
}
BENCHMARK(BM_NodePoolAllocFreePair)->Iterations(10'000'000);

void BM_StdAllocatorAllocFreePair(benchmark::State& state) {
  std::allocator<ListNode> allocator;
  for (auto _ : state) {
    ListNode* node = allocator.allocate(1);
    // Letting the pointer escape matters here, since compilers may remove a matching new and
    // delete whose result is unused.
    benchmark::DoNotOptimize(node);
    allocator.deallocate(node, 1);
  }
}
BENCHMARK(BM_StdAllocatorAllocFreePair)->Iterations(10'000'000);

// A list churned the way per-frame candidate lists are: fill 64, clear, repeat.
template <class List>
void ListChurn(benchmark::State& state) {
  // The list outlives the iterations, so its allocator can serve later fills from nodes that
  // clear() gave back.
  List list;
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) list.push_back(nullptr);
    // This has to come before clear(), as back() on an empty list is undefined.
    benchmark::DoNotOptimize(list.back());
    list.clear();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}
void BM_GameListChurn(benchmark::State& state) { ListChurn<GameList<void*>>(state); }
void BM_StdListChurn(benchmark::State& state) { ListChurn<std::list<void*>>(state); }
BENCHMARK(BM_GameListChurn);
BENCHMARK(BM_StdListChurn);

}  // namespace
