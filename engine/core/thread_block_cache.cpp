// Per-thread caches of freed blocks in front of a locked pool (see thread_block_cache.h).
#include "engine/core/thread_block_cache.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <mutex>

namespace obgl {
namespace {

// Pools one thread caches for at once; a thread using more pools goes to the others' locks.
constexpr int kThreadBlockPools = 4;

// Guards binding bins to caches and the caches' lists of bins; never destroyed, since threads
// end after the exit-time destructors ran.
std::mutex& ThreadBlockRegistry() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Request classes: 16-byte steps up to 128 bytes, then four classes a doubling up to 8 KiB.
// Class b serves the needs above the bound of class b - 1 up to its own bound, and keeps the
// blocks of at least its bound and less than the next one, so that every block it keeps
// serves every request it gets.
int ThreadBlockClassOf(size_t need) {
  if (need <= 128) return int((need - 1) / 16);
  const int log = int(std::bit_width(need - 1)) - 1;  // 7 for 129..256
  const size_t step = size_t{1} << (log - 2);
  return 8 + (log - 7) * 4 + int((need - 1 - (size_t{1} << log)) / step);
}

size_t ThreadBlockBound(int bin) {
  if (bin < 8) return size_t(bin + 1) * 16;
  const int log = 7 + (bin - 8) / 4;
  return (size_t{1} << log) + size_t((bin - 8) % 4 + 1) * (size_t{1} << (log - 2));
}

// The class that keeps a block of this payload: the highest whose bound it reaches.
int ThreadBlockKeeperOf(size_t payload) {
  const int bin = ThreadBlockClassOf(payload);
  return ThreadBlockBound(bin) > payload ? bin - 1 : bin;
}

// Blocks a class keeps: about 128 KiB of them, at least 8 and at most 256.
int ThreadBlockDepth(int bin) {
  return int(std::clamp<size_t>((size_t{128} << 10) / ThreadBlockBound(bin), 8, 256));
}

size_t ThreadBlockNeed(size_t size) { return size == 0 ? 16 : (size + 15) & ~size_t{15}; }

inline void ThreadBlockRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Cached blocks of one pool taken out of a thread's bins, freed later under the pool's lock.
struct ThreadBlockChain {
  void* heads[CThreadBlockCache::kBinCount] = {};
  CThreadBlockCache* cache = nullptr;
};

}  // namespace

// One thread's bins for one pool: trivially destructible, so they stay usable while the
// thread's other exit-time destructors free memory; the reaper gives the blocks back.
struct SThreadBlockBins {
  std::atomic<CThreadBlockCache*> owner{nullptr};
  // Taken by the owning thread for every change and by other threads that empty the bins.
  std::atomic<bool> busy{false};
  void* heads[CThreadBlockCache::kBinCount] = {};  // each block's payload starts with the next
  uint16_t counts[CThreadBlockCache::kBinCount] = {};
  size_t bytes = 0;
  SThreadBlockBins* prev = nullptr;  // in the owner's list, under the registry lock
  SThreadBlockBins* next = nullptr;

  void Lock() {
    while (busy.exchange(true, std::memory_order_acquire)) {
      while (busy.load(std::memory_order_relaxed)) ThreadBlockRelax();
    }
  }
  void Unlock() { busy.store(false, std::memory_order_release); }

  // Under the lock: hands the blocks over to `chain` (or forgets them) and empties the bins.
  void TakeAll(ThreadBlockChain* chain) {
    for (int bin = 0; bin < CThreadBlockCache::kBinCount; ++bin) {
      if (chain != nullptr && heads[bin] != nullptr) {
        void** tail = &heads[bin];
        while (*static_cast<void**>(*tail) != nullptr) tail = static_cast<void**>(*tail);
        *static_cast<void**>(*tail) = chain->heads[bin];
        chain->heads[bin] = heads[bin];
      }
      heads[bin] = nullptr;
      counts[bin] = 0;
    }
    bytes = 0;
  }
  // Under the registry lock: leaves the owner's list.
  void UnbindLocked(CThreadBlockCache& cache) {
    if (prev != nullptr) prev->next = next;
    if (next != nullptr) next->prev = prev;
    if (cache.bound_ == this) cache.bound_ = next;
    prev = next = nullptr;
    owner.store(nullptr, std::memory_order_relaxed);
  }
};

namespace {

constinit thread_local SThreadBlockBins t_threadBlockBins[kThreadBlockPools];
constinit thread_local bool t_threadBlockRetired = false;

// Gives the thread's cached blocks back when the thread ends.
struct ThreadBlockReaper {
  bool armed = false;
  ~ThreadBlockReaper() { CThreadBlockCache::ReleaseThread(); }
};
thread_local ThreadBlockReaper t_threadBlockReaper;

// Frees the chain's blocks under their pool's lock.
void ThreadBlockFreeChain(const ThreadBlockChain& chain, IThreadCachedPool& pool,
                          CMemoryAllocator& allocator) {
  if (std::all_of(std::begin(chain.heads), std::end(chain.heads),
                  [](void* p) { return p == nullptr; })) {
    return;
  }
  pool.LockPool();
  for (void* p : chain.heads) {
    while (p != nullptr) {
      void* next = *static_cast<void**>(p);
      allocator.Free(p);
      p = next;
    }
  }
  pool.UnlockPool();
}

}  // namespace

CThreadBlockCache::CThreadBlockCache(IThreadCachedPool& pool, CMemoryAllocator& allocator,
                                     size_t smallest)
    : pool_(pool), allocator_(allocator), smallest_(smallest) {}

CThreadBlockCache::~CThreadBlockCache() {
  std::lock_guard<std::mutex> hold(ThreadBlockRegistry());
  while (SThreadBlockBins* bins = bound_) {
    bins->Lock();
    bins->TakeAll(nullptr);
    bins->UnbindLocked(*this);
    bins->Unlock();
  }
}

bool CThreadBlockCache::NoteUser(uintptr_t me) {
  uintptr_t first = firstUser_.load(std::memory_order_relaxed);
  if (first == me) return false;
  if (first == 0 && firstUser_.compare_exchange_strong(first, me, std::memory_order_relaxed)) {
    return false;
  }
  shared_.store(true, std::memory_order_relaxed);
  return true;
}

void CThreadBlockCache::Resize(size_t poolBytes) {
  threadBudget_.store(std::min(kThreadBytes, poolBytes / 32), std::memory_order_relaxed);
}

SThreadBlockBins* CThreadBlockCache::BinsOfThread(bool bind) {
  for (SThreadBlockBins& bins : t_threadBlockBins) {
    if (bins.owner.load(std::memory_order_relaxed) == this) return &bins;
  }
  if (!bind || t_threadBlockRetired) return nullptr;
  for (SThreadBlockBins& bins : t_threadBlockBins) {
    if (bins.owner.load(std::memory_order_relaxed) != nullptr) continue;
    t_threadBlockReaper.armed = true;  // registers the reaper for this thread
    std::lock_guard<std::mutex> hold(ThreadBlockRegistry());
    bins.next = bound_;
    if (bound_ != nullptr) bound_->prev = &bins;
    bound_ = &bins;
    bins.owner.store(this, std::memory_order_relaxed);
    return &bins;
  }
  return nullptr;
}

void* CThreadBlockCache::Acquire(size_t size, const S_ALLOCATION_TAG& tag) {
  const size_t need = ThreadBlockNeed(size);
  if (need > kLargestPayload || need < smallest_) return nullptr;
  SThreadBlockBins* bins = BinsOfThread(true);
  if (bins == nullptr) return nullptr;
  const int bin = ThreadBlockClassOf(need);
  bins->Lock();
  void* found = bins->heads[bin];
  if (found != nullptr) {
    bins->heads[bin] = *static_cast<void**>(found);
    --bins->counts[bin];
    bins->bytes -= allocator_.GetBlockSize(found);
  }
  const size_t budget = threadBudget_.load(std::memory_order_relaxed);
  const size_t room = budget > bins->bytes ? budget - bins->bytes : 0;
  bins->Unlock();
  if (found != nullptr) {
    *allocator_.GetBlockTag(found) = tag;
    return found;
  }

  // One trip to the lock for this request and the next few of its class, all of the class's
  // bound, so that they come back to this class when freed.
  const size_t bound = ThreadBlockBound(bin);
  const int wanted = std::min(kRefill, ThreadBlockDepth(bin) / 2);
  void* extra[kRefill] = {};
  int extras = 0;
  {
    CQuietAllocatorFailures quiet;
    pool_.LockPool();
    found = allocator_.Allocate(bound, tag);
    for (size_t taken = bound; found != nullptr && extras < wanted && taken <= room;
         taken += bound) {
      extra[extras] = allocator_.Allocate(bound, tag);
      if (extra[extras] == nullptr) break;
      ++extras;
    }
    pool_.UnlockPool();
  }
  if (extras > 0) {
    // A near fit can be a block of the next class, which may be full.
    ThreadBlockChain rejected;
    bins->Lock();
    for (int i = 0; i < extras; ++i) {
      const size_t payload = allocator_.GetBlockSize(extra[i]);
      const int keeper = ThreadBlockKeeperOf(payload);
      const bool keep = keeper < kBinCount && bins->counts[keeper] < ThreadBlockDepth(keeper);
      void*& head = keep ? bins->heads[keeper] : rejected.heads[0];
      *static_cast<void**>(extra[i]) = head;
      head = extra[i];
      if (keep) {
        ++bins->counts[keeper];
        bins->bytes += payload;
      }
    }
    bins->Unlock();
    ThreadBlockFreeChain(rejected, pool_, allocator_);
  }
  return found;
}

bool CThreadBlockCache::Release(void* pointer) {
  const size_t budget = threadBudget_.load(std::memory_order_relaxed);
  if (budget == 0) return false;
  // The block's own header, which only its holder changes while it is allocated.
  const size_t payload = allocator_.GetBlockSize(pointer);
  if (payload > kLargestPayload) return false;
  const int bin = ThreadBlockKeeperOf(payload);
  if (bin < 0 || ThreadBlockBound(bin) < smallest_) return false;
  SThreadBlockBins* bins = BinsOfThread(true);
  if (bins == nullptr) return false;
  const int depth = ThreadBlockDepth(bin);
  void* spill = nullptr;
  bins->Lock();
  if (bins->counts[bin] >= depth) {
    // Keeps the newer half of the class and gives the older half back.
    void** cut = &bins->heads[bin];
    for (int kept = 0; kept < depth / 2; ++kept) cut = static_cast<void**>(*cut);
    spill = *cut;
    *cut = nullptr;
    for (void* p = spill; p != nullptr; p = *static_cast<void**>(p)) {
      bins->bytes -= allocator_.GetBlockSize(p);
      --bins->counts[bin];
    }
  }
  const bool kept = bins->bytes + payload <= budget;
  if (kept) {
    *static_cast<void**>(pointer) = bins->heads[bin];
    bins->heads[bin] = pointer;
    ++bins->counts[bin];
    bins->bytes += payload;
  }
  bins->Unlock();
  if (spill != nullptr) {
    ThreadBlockChain chain;
    chain.heads[0] = spill;
    ThreadBlockFreeChain(chain, pool_, allocator_);
  }
  return kept;
}

void CThreadBlockCache::DrainAll() {
  // The blocks leave the bins under the registry lock and go back under the pool's lock
  // alone: a thread that holds the pool's lock may bind bins meanwhile.
  ThreadBlockChain chain;
  {
    std::lock_guard<std::mutex> hold(ThreadBlockRegistry());
    for (SThreadBlockBins* bins = bound_; bins != nullptr; bins = bins->next) {
      bins->Lock();
      bins->TakeAll(&chain);
      bins->Unlock();
    }
  }
  ThreadBlockFreeChain(chain, pool_, allocator_);
}

void CThreadBlockCache::ForgetAll() {
  std::lock_guard<std::mutex> hold(ThreadBlockRegistry());
  for (SThreadBlockBins* bins = bound_; bins != nullptr; bins = bins->next) {
    bins->Lock();
    bins->TakeAll(nullptr);
    bins->Unlock();
  }
}

void CThreadBlockCache::ReleaseThread() {
  ThreadBlockChain chains[kThreadBlockPools];
  {
    std::lock_guard<std::mutex> hold(ThreadBlockRegistry());
    t_threadBlockRetired = true;
    for (int i = 0; i < kThreadBlockPools; ++i) {
      SThreadBlockBins& bins = t_threadBlockBins[i];
      CThreadBlockCache* cache = bins.owner.load(std::memory_order_relaxed);
      if (cache == nullptr) continue;
      bins.Lock();
      bins.TakeAll(&chains[i]);
      bins.UnbindLocked(*cache);
      bins.Unlock();
      chains[i].cache = cache;
    }
  }
  for (const ThreadBlockChain& chain : chains) {
    if (chain.cache != nullptr)
      ThreadBlockFreeChain(chain, chain.cache->pool_, chain.cache->allocator_);
  }
}

}  // namespace obgl
