// Boundary-tag allocator with segregated free lists (see memory_allocator.h).
#include "engine/core/memory_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace obgl {
namespace {

std::atomic<ICMemoryAllocatorCallBack*> g_callBack{nullptr};
std::atomic<uint32_t> g_settingValue{0};
std::atomic<uint32_t> g_settingFlags{0};

// Largest area one allocator manages: payload sizes and offsets must fit in 31 bits.
constexpr int64_t kMaxUsable = 0x7FFFFF00;

// Depth of the calling thread's CQuietAllocatorFailures scopes.
constinit thread_local int t_quietFailures = 0;

// Each Notify function goes through here, so a live quiet scope on this thread silences all four
// kinds of failure. The acquire load pairs with the release store in SetMemoryAllocatorCallBack,
// so a thread that sees the pointer also sees the object behind it as it was when installed.
ICMemoryAllocatorCallBack* CallBack() {
  return t_quietFailures > 0 ? nullptr : g_callBack.load(std::memory_order_acquire);
}

void NotifyAllocate(size_t size, const S_ALLOCATION_TAG& tag) {
  if (auto* cb = CallBack()) cb->OnAllocateFailed(size, tag);
}
void NotifyAllocateAligned(size_t size, size_t alignment, const S_ALLOCATION_TAG& tag) {
  if (auto* cb = CallBack()) cb->OnAllocateAlignedFailed(size, alignment, tag);
}
void NotifyReallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) {
  if (auto* cb = CallBack()) cb->OnReallocateFailed(pointer, size, tag);
}
void NotifyReallocateAligned(void* pointer, size_t size, size_t alignment,
                             const S_ALLOCATION_TAG& tag) {
  if (auto* cb = CallBack()) cb->OnReallocateAlignedFailed(pointer, size, alignment, tag);
}

// Works only for an alignment that is a power of two, since it masks the low bits: 0x1038 at 64
// gives 0x1040. The addition can wrap, so callers bound the value first where it comes from a
// request.
uintptr_t AlignUp(uintptr_t value, uintptr_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

bool IsPowerOfTwo(size_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

// The depth is counted per thread, so scopes may nest, and a scope has to end on the thread that
// began it.
CQuietAllocatorFailures::CQuietAllocatorFailures() { ++t_quietFailures; }
CQuietAllocatorFailures::~CQuietAllocatorFailures() { --t_quietFailures; }

ICMemoryAllocatorCallBack* SetMemoryAllocatorCallBack(ICMemoryAllocatorCallBack* callBack,
                                                      bool queryOnly) {
  if (!queryOnly) g_callBack.store(callBack, std::memory_order_release);
  // The answer is filtered like any notification: inside a quiet scope it is null even while a
  // callback is installed.
  return CallBack();
}

uint32_t SetMemoryAllocatorValue(uint32_t value, bool queryOnly) {
  if (!queryOnly) g_settingValue.store(value);
  return g_settingValue.load();
}

uint32_t SetMemoryAllocatorFlags(uint32_t flags, bool queryOnly) {
  if (!queryOnly) g_settingFlags.store(flags & 0x7u);
  return g_settingFlags.load();
}

// ---- IMemoryAllocator defaults ----

void* IMemoryAllocator::AllocateZeroed(size_t size, const S_ALLOCATION_TAG& tag) {
  // Only the requested bytes are cleared. What rounding adds to the block keeps its old contents:
  // with 16-byte alignment, a request for 20 gets 32 bytes and the last 12 are not zeroed.
  void* p = Allocate(size, tag);
  if (p != nullptr && size != 0) std::memset(p, 0, size);
  return p;
}

void* IMemoryAllocator::AllocateAlignedZeroed(size_t size, size_t alignment,
                                              const S_ALLOCATION_TAG& tag) {
  void* p = AllocateAligned(size, alignment, tag);
  if (p != nullptr && size != 0) std::memset(p, 0, size);
  return p;
}

CMemoryAllocator* IMemoryAllocator::GetBaseAllocator() { return nullptr; }

// ---- layout helpers ----

CMemoryAllocator::Header* CMemoryAllocator::At(uint32_t offset) const {
  // Offset 0 can stand for "none" because the list heads occupy the start of the area, so no
  // header ever lies there.
  return offset == 0 ? nullptr : reinterpret_cast<Header*>(base_ + offset);
}

uint32_t CMemoryAllocator::OffsetOf(const Header* header) const {
  return header == nullptr
             ? 0
             : static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(header) - base_);
}

// Steps back by headerSize_, not by the size of Header, as the two differ once the alignment
// exceeds 16. The pointer must be exactly the one a request returned.
CMemoryAllocator::Header* CMemoryAllocator::HeaderOf(const void* payload) const {
  return reinterpret_cast<Header*>(const_cast<uint8_t*>(static_cast<const uint8_t*>(payload)) -
                                   headerSize_);
}

// The payload's sign only tells free from allocated, so its magnitude gives the distance. For the
// last block the result is end_, which holds no header; test BeforeEnd before reading through it.
CMemoryAllocator::Header* CMemoryAllocator::NextOf(const Header* header) const {
  const int64_t size = header->payload < 0 ? -int64_t{header->payload} : header->payload;
  return reinterpret_cast<Header*>(
      const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(header) + headerSize_ + size));
}

bool CMemoryAllocator::BeforeEnd(const Header* header) const {
  return reinterpret_cast<const uint8_t*>(header) < end_;
}

// Equals payload >> classShift_, capped at the last list. With a shift of 8 and 8 lists, 600 goes
// to list 2 and 5000 (19 before the cap) to list 7. A block in a higher list is therefore larger
// than any block in a lower one, which Allocate relies on.
int CMemoryAllocator::ClassOf(int64_t payload) const {
  int64_t c = (payload >> classShift_) + 1;
  c = std::clamp<int64_t>(c, 1, listCount_);
  return static_cast<int>(c - 1);
}

uint32_t& CMemoryAllocator::Head(int list) const {
  return reinterpret_cast<uint32_t*>(heads_)[list];
}

// The list must be the one the block is in now, because it is used to move the head when the block
// is first. Unlink before changing the payload, or ClassOf names another list. topList_ is left
// alone even if the list becomes empty.
void CMemoryAllocator::Unlink(Header* header, int list) {
  if (header->word2 != 0) {
    At(header->word2)->word3 = header->word3;
  } else {
    Head(list) = header->word3;
  }
  if (header->word3 != 0) At(header->word3)->word2 = header->word2;
  header->word2 = header->word3 = 0;
}

// Newest blocks go first, so a list is in order of release, not of size. topList_ is not raised
// here; the caller does that with the returned index where the block may belong to a higher list.
int CMemoryAllocator::Push(Header* header) {
  const int list = ClassOf(header->payload);
  header->word2 = 0;
  header->word3 = Head(list);
  if (Head(list) != 0) At(Head(list))->word2 = OffsetOf(header);
  Head(list) = OffsetOf(header);
  return list;
}

int64_t CMemoryAllocator::RoundedNeed(size_t size) const {
  // Computed in 64 bits; a size beyond the managed area can never be met.
  if (size > static_cast<size_t>(usableSize_)) return -1;
  int64_t need = static_cast<int64_t>(AlignUp(size, static_cast<uintptr_t>(alignment_)));
  // An allocated payload may not be 0: its negation is still 0 and would read as free. With an
  // alignment of 16, requests for 0, 1 and 17 bytes need 16, 16 and 32.
  if (need == 0) need = alignment_;
  return need;
}

// No list above topList_ holds a block, but the list at topList_ may have been emptied since. The
// index is lowered here, on the next request, and stays at 0 with a false result when nothing is
// free.
bool CMemoryAllocator::SkipEmptyLists() {
  while (Head(topList_) == 0) {
    if (--topList_ < 0) {
      topList_ = 0;
      return false;
    }
  }
  return true;
}

// Hands out `chosen` (a free block of the given list, or unlinked when `linked` is false)
// with `need` bytes, splitting off the remainder when it can hold a header and a payload.
void CMemoryAllocator::Take(Header* chosen, int64_t need, bool linked, int list) {
  const int64_t payload = chosen->payload;
  if (linked) Unlink(chosen, list);
  // All sizes are multiples of the alignment, so a remainder that passes this test has at least
  // one alignment unit of payload. With 16-byte headers and a need of 64, a payload of 112 leaves
  // a free block of 32, while a payload of 80 is handed out whole and counted as 80 used.
  if (payload > headerSize_ + need) {
    auto* rest = reinterpret_cast<Header*>(reinterpret_cast<uint8_t*>(chosen) + headerSize_ + need);
    rest->prev = OffsetOf(chosen);
    rest->payload = static_cast<int32_t>(payload - headerSize_ - need);
    Header* after = NextOf(rest);
    // The block behind must name the remainder as its predecessor, or a later Free of that block
    // would merge with the wrong header.
    if (BeforeEnd(after)) after->prev = OffsetOf(rest);
    chosen->payload = static_cast<int32_t>(-need);
    // The remainder needs no merge, since free blocks are never adjacent and the one behind it is
    // therefore allocated. Nor does topList_ rise: the remainder is smaller than the block it came
    // from, which was in the top list.
    Push(rest);
  } else {
    chosen->payload = static_cast<int32_t>(-payload);
  }
  used_ += -int64_t{chosen->payload};
  if (static_cast<uint32_t>(used_) > peakUsed_) peakUsed_ = static_cast<uint32_t>(used_);
}

// ---- lifecycle ----

bool CMemoryAllocator::Initialize(void* block, size_t size, int alignmentShift, int classShift,
                                  int listCount) {
  // Detached first, so each failing return below leaves the allocator refusing requests instead of
  // using its former block.
  base_ = nullptr;
  if (block == nullptr || alignmentShift < 0 || alignmentShift > 12 || listCount < 1 ||
      listCount > 64 || classShift < 0 || classShift > 30) {
    return false;
  }
  const int32_t alignment = int32_t{1} << alignmentShift;
  // 16 bytes rounded up to the alignment, so that a payload is aligned whenever its header is:
  // alignments of 8, 16 and 32 give 16, 16 and 32.
  const int32_t headerSize = (alignment + 15) & ~(alignment - 1);
  auto* b = static_cast<uint8_t*>(block);
  const uintptr_t start = reinterpret_cast<uintptr_t>(b);
  const uintptr_t heads = AlignUp(start, alignof(uint32_t));
  // The heads come first and the blocks start at the next aligned address. For a block at 0x1000
  // with 32 lists and an alignment of 16, the heads take 0x80 bytes and the first header is at
  // 0x1080.
  const uintptr_t first =
      AlignUp(heads + 4u * static_cast<uintptr_t>(listCount), static_cast<uintptr_t>(alignment));
  const uintptr_t limit = start + size;
  // The first test catches an address range that wraps, the second a block used up by the heads
  // alone.
  if (limit < start || first >= limit) return false;
  int64_t usable = static_cast<int64_t>((limit - first) & ~static_cast<uintptr_t>(alignment - 1));
  usable = std::min<int64_t>(usable, kMaxUsable & ~int64_t{alignment - 1});
  if (usable < headerSize + alignment) return false;

  alignment_ = alignment;
  headerSize_ = headerSize;
  // Payloads differ by at least one alignment unit, so a finer class step would only leave lists
  // that nothing can enter.
  classShift_ = std::max(classShift, alignmentShift);
  listCount_ = listCount;
  base_ = b;
  heads_ = reinterpret_cast<uint8_t*>(heads);
  first_ = reinterpret_cast<uint8_t*>(first);
  usableSize_ = static_cast<int32_t>(usable);
  end_ = first_ + usableSize_;
  used_ = 0;
  peakUsed_ = 0;
  Reset();
  return true;
}

// Pointers handed out earlier become invalid, as their headers are no longer part of the block
// sequence.
void CMemoryAllocator::Reset() {
  if (base_ == nullptr) return;
  used_ = 0;
  peakUsed_ = 0;
  auto* h = reinterpret_cast<Header*>(first_);
  h->prev = 0;
  h->payload = usableSize_ - headerSize_;
  h->word2 = h->word3 = 0;
  // The heads must be zero before Push, which links the new block to whatever the head names.
  for (int i = 0; i < listCount_; ++i) Head(i) = 0;
  topList_ = Push(h);
}

// base_ alone marks the attached state. Requests then fail with a notification, and a late Free
// does nothing.
void CMemoryAllocator::Detach() { base_ = nullptr; }

void CMemoryAllocator::Clear() {
  Reset();
  Detach();
}

// ---- requests ----

void* CMemoryAllocator::Allocate(size_t size, const S_ALLOCATION_TAG& tag) {
  if (base_ == nullptr) {
    NotifyAllocate(size, tag);
    return nullptr;
  }
  const int64_t need = RoundedNeed(size);
  if (need < 0 || !SkipEmptyLists()) {
    NotifyAllocate(size, tag);
    return nullptr;
  }
  // Searching the top list is enough: blocks in lower lists are smaller than every block here, so
  // if none of these fits, none of those can. Within the list the first fit wins, not the best.
  Header* chosen = At(Head(topList_));
  while (chosen != nullptr && chosen->payload < need) chosen = At(chosen->word3);
  if (chosen == nullptr) {
    NotifyAllocate(size, tag);
    return nullptr;
  }
  Take(chosen, need, true, topList_);
  // The tag replaces the list links, so it may only be written once Take has unlinked the block.
  chosen->word2 = tag.word0;
  chosen->word3 = tag.word1;
  return reinterpret_cast<uint8_t*>(chosen) + headerSize_;
}

void* CMemoryAllocator::AllocateAligned(size_t size, size_t alignment,
                                        const S_ALLOCATION_TAG& tag) {
  if (base_ == nullptr) {
    NotifyAllocateAligned(size, alignment, tag);
    return nullptr;
  }
  if (alignment <= static_cast<size_t>(alignment_)) {
    void* p = Allocate(size, tag);
    // Allocate has already reported its own failure, so the callback hears of this request twice,
    // once in each form.
    if (p == nullptr) NotifyAllocateAligned(size, alignment, tag);
    return p;
  }
  const int64_t need = RoundedNeed(size);
  if (need < 0 || !IsPowerOfTwo(alignment) || alignment > static_cast<size_t>(usableSize_) ||
      !SkipEmptyLists()) {
    NotifyAllocateAligned(size, alignment, tag);
    return nullptr;
  }
  const int64_t total = headerSize_ + need;
  Header* chosen = At(Head(topList_));
  int64_t pad = 0;
  for (; chosen != nullptr; chosen = At(chosen->word3)) {
    if (need > chosen->payload) continue;
    const uintptr_t p = reinterpret_cast<uintptr_t>(chosen) + headerSize_;
    uintptr_t q = AlignUp(p, alignment);
    pad = static_cast<int64_t>(q - p);
    // The skipped front becomes a free block of its own and needs a full header; a smaller gap
    // would make the two headers overlap. With 16-byte headers and an alignment of 64, a payload
    // at 0x1010 moves by 48 to 0x1040, but one at 0x1038 would move by only 8 and goes on to
    // 0x1080, a gap of 72.
    if (pad > 0 && pad < headerSize_) {
      q = AlignUp(p + headerSize_, alignment);
      pad = static_cast<int64_t>(q - p);
    }
    if (total <= chosen->payload - pad) break;
  }
  if (chosen == nullptr) {
    NotifyAllocateAligned(size, alignment, tag);
    return nullptr;
  }
  Header* candidate = chosen;
  bool linked = true;
  if (pad > 0) {
    const int64_t old = chosen->payload;
    // The block is cut in two: the front keeps its header with pad - headerSize_ bytes, possibly
    // 0, and the candidate takes the rest. The candidate enters no list, hence linked = false for
    // Take.
    candidate = reinterpret_cast<Header*>(reinterpret_cast<uint8_t*>(chosen) + pad);
    candidate->prev = OffsetOf(chosen);
    candidate->payload = static_cast<int32_t>(old - pad);
    candidate->word2 = candidate->word3 = 0;
    Unlink(chosen, topList_);
    chosen->payload = static_cast<int32_t>(pad - headerSize_);
    Push(chosen);
    Header* after = NextOf(candidate);
    if (BeforeEnd(after)) after->prev = OffsetOf(candidate);
    linked = false;
  }
  Take(candidate, need, linked, topList_);
  candidate->word2 = tag.word0;
  candidate->word3 = tag.word1;
  return reinterpret_cast<uint8_t*>(candidate) + headerSize_;
}

void* CMemoryAllocator::Reallocate(void* pointer, size_t size, const S_ALLOCATION_TAG& tag) {
  if (base_ == nullptr) {
    NotifyReallocate(pointer, size, tag);
    return nullptr;
  }
  if (pointer == nullptr) {
    void* p = Allocate(size, tag);
    if (p == nullptr) NotifyReallocate(nullptr, size, tag);
    return p;
  }
  Header* h = HeaderOf(pointer);
  const size_t current = static_cast<size_t>(-int64_t{h->payload});
  // A block that is large enough stays where it is and is not shrunk; only its tag changes.
  if (current >= size) {
    h->word2 = tag.word0;
    h->word3 = tag.word1;
    return pointer;
  }
  // The old block is freed only after the copy, so both must fit at once, and on failure the
  // caller still owns the old one with its contents.
  void* moved = Allocate(size, tag);
  if (moved == nullptr) {
    NotifyReallocate(pointer, size, tag);
    return nullptr;
  }
  std::memcpy(moved, pointer, current);
  Free(pointer);
  return moved;
}

void* CMemoryAllocator::ReallocateAligned(void* pointer, size_t size, size_t alignment,
                                          const S_ALLOCATION_TAG& tag) {
  if (base_ == nullptr) {
    NotifyReallocateAligned(pointer, size, alignment, tag);
    return nullptr;
  }
  if (pointer == nullptr) {
    void* p = AllocateAligned(size, alignment, tag);
    if (p == nullptr) NotifyReallocateAligned(nullptr, size, alignment, tag);
    return p;
  }
  Header* h = HeaderOf(pointer);
  const size_t current = static_cast<size_t>(-int64_t{h->payload});
  const bool aligned = alignment != 0 && reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
  if (aligned && current >= size) {
    h->word2 = tag.word0;
    h->word3 = tag.word1;
    return pointer;
  }
  void* moved = AllocateAligned(size, alignment, tag);
  if (moved == nullptr) {
    NotifyReallocateAligned(pointer, size, alignment, tag);
    return nullptr;
  }
  // A move made only for alignment may go to a smaller block, so the copy is bounded by both
  // sizes.
  std::memcpy(moved, pointer, std::min(current, GetBlockSize(moved)));
  Free(pointer);
  return moved;
}

void CMemoryAllocator::Free(void* pointer) {
  if (pointer == nullptr || base_ == nullptr) return;
  Header* b = HeaderOf(pointer);
  const int64_t size = -int64_t{b->payload};
  used_ -= size;
  Header* next = NextOf(b);
  Header* prev = At(b->prev);
  // A free block may have a payload of 0 (the pad left before an aligned block); allocated
  // payloads are never 0, so a payload that is not negative always means free.
  if (prev != nullptr && prev->payload >= 0) {
    // Unlinked while its payload still gives the class it was filed under. Merging both sides at
    // once keeps free blocks from ever being neighbours: with 16-byte headers, freeing 64 bytes
    // between free blocks of 32 and 48 gives 32 + 16 + 64 = 112, then 112 + 16 + 48 = 176.
    Unlink(prev, ClassOf(prev->payload));
    prev->payload = static_cast<int32_t>(prev->payload + headerSize_ + size);
    if (BeforeEnd(next)) next->prev = OffsetOf(prev);
    b = prev;
  } else {
    b->payload = static_cast<int32_t>(size);
  }
  if (BeforeEnd(next) && next->payload >= 0) {
    Unlink(next, ClassOf(next->payload));
    b->payload = static_cast<int32_t>(b->payload + headerSize_ + next->payload);
    Header* after = NextOf(next);
    if (BeforeEnd(after)) after->prev = OffsetOf(b);
  }
  const int list = Push(b);
  // Merging can create a block of a higher class than any listed so far, and requests would never
  // look above topList_.
  topList_ = std::max(topList_, list);
}

// ---- statistics ----

size_t CMemoryAllocator::GetLargestFreeSize() {
  if (base_ == nullptr) return 0;
  // The first non-empty list from the top holds the largest block, but in no order, so it is
  // scanned whole. topList_ is not lowered here.
  for (int list = topList_; list >= 0; --list) {
    if (Head(list) == 0) continue;
    int64_t largest = 0;
    for (Header* h = At(Head(list)); h != nullptr; h = At(h->word3)) {
      largest = std::max<int64_t>(largest, h->payload);
    }
    return static_cast<size_t>(largest);
  }
  return 0;
}

size_t CMemoryAllocator::GetUsedSizeByTag(uint16_t tagNumber) {
  if (base_ == nullptr) return 0;
  size_t sum = 0;
  for (Header* h = reinterpret_cast<Header*>(first_); BeforeEnd(h); h = NextOf(h)) {
    // The sign must be checked first: in a free block word2 is a list link, not a tag.
    if (h->payload < 0 && (h->word2 & 0xFFFFu) == tagNumber) {
      sum += static_cast<size_t>(-int64_t{h->payload});
    }
  }
  return sum;
}

size_t CMemoryAllocator::GetUsedSize() { return base_ == nullptr ? 0 : static_cast<size_t>(used_); }

size_t CMemoryAllocator::GetTotalSize() {
  return base_ == nullptr ? 0 : static_cast<size_t>(usableSize_);
}

int CMemoryAllocator::GetAllocatedBlockCount() {
  if (base_ == nullptr) return -1;
  int count = 0;
  for (Header* h = reinterpret_cast<Header*>(first_); BeforeEnd(h); h = NextOf(h)) {
    if (h->payload < 0) ++count;
  }
  return count;
}

size_t CMemoryAllocator::GetPeakUsedSize() { return peakUsed_; }

void CMemoryAllocator::ResetPeakUsedSize() { peakUsed_ = static_cast<uint32_t>(used_); }

size_t CMemoryAllocator::GetBlockSize(const void* pointer) {
  // The usable payload, which can exceed the size asked for through rounding or an unsplit
  // remainder. The pointer must belong to an allocated block.
  return static_cast<size_t>(-int64_t{HeaderOf(pointer)->payload});
}

S_ALLOCATION_TAG* CMemoryAllocator::GetBlockTag(void* pointer) {
  // The two words lie side by side in the header and are read as one tag. Writing through the
  // result changes what GetUsedSizeByTag counts.
  return reinterpret_cast<S_ALLOCATION_TAG*>(&HeaderOf(pointer)->word2);
}

int CMemoryAllocator::GetFreeListPayloads(int list, size_t* out, int maxOut) const {
  if (base_ == nullptr || list < 0 || list >= listCount_) return 0;
  int count = 0;
  for (Header* h = At(Head(list)); h != nullptr; h = At(h->word3), ++count) {
    if (out != nullptr && count < maxOut) out[count] = static_cast<size_t>(h->payload);
  }
  return count;
}

int CMemoryAllocator::Validate() const {
  if (base_ == nullptr) return -1;
  constexpr int kBroken = -2;
  // Validate allocates nothing: a heap whose owner routes the global new to this allocator
  // checks it while holding the heap lock. The state is fixed-size: the walk keeps the
  // offsets of a bounded number of evenly spaced blocks, from which a listed offset is
  // looked up by walking forward from the nearest one at or below it.
  constexpr int kMarks = 512;
  uint32_t marks[kMarks];
  int allocated = 0;
  int freeBlocks = 0;
  int blocks = 0;
  int64_t tiled = 0;
  int64_t usedSum = 0;
  const Header* previous = nullptr;
  bool previousFree = false;
  for (const Header* h = reinterpret_cast<const Header*>(first_); BeforeEnd(h); h = NextOf(h)) {
    if (h->prev != OffsetOf(previous)) return kBroken;
    const int64_t size = h->payload < 0 ? -int64_t{h->payload} : h->payload;
    if (size % alignment_ != 0) return kBroken;
    const bool isFree = h->payload >= 0;
    if (isFree && previousFree) return kBroken;
    if (isFree) {
      ++freeBlocks;
    } else {
      ++allocated;
      usedSum += size;
    }
    ++blocks;
    tiled += headerSize_ + size;
    // Stops before a damaged payload size can lead the walk past the end of the area.
    if (tiled > usableSize_) return kBroken;
    previous = h;
    previousFree = isFree;
  }
  if (tiled != usableSize_ || usedSum != used_ || peakUsed_ < static_cast<uint32_t>(used_)) {
    return kBroken;
  }
  // The block sequence is sound now; mark every stride-th block.
  const int stride = std::max(1, (blocks + kMarks - 1) / kMarks);
  int markCount = 0;
  int index = 0;
  for (const Header* h = reinterpret_cast<const Header*>(first_); BeforeEnd(h);
       h = NextOf(h), ++index) {
    // The stride is the block count divided by kMarks, rounded up, so the marks always fit: 1000
    // blocks give a stride of 2 and 500 marks.
    if (index % stride == 0) marks[markCount++] = OffsetOf(h);
  }
  // True when offset starts a free block of the walk.
  const auto isFreeBlock = [&](uint32_t offset) {
    const uint32_t* mark = std::upper_bound(marks, marks + markCount, offset);
    if (mark == marks) return false;
    const Header* h = At(*(mark - 1));
    for (int steps = 0; steps < stride && BeforeEnd(h); ++steps, h = NextOf(h)) {
      const uint32_t at = OffsetOf(h);
      if (at >= offset) return at == offset && h->payload >= 0;
    }
    return false;
  };
  // Every list entry must be a distinct free block of the list's class. Entries are
  // distinct without a record of the ones seen: an entry's back link must name the entry
  // before it, so the first entry to come round again would need the same predecessor as
  // its first visit (or none, for the head), which fails the back-link check; and a block
  // listed under two lists would need two classes.
  int listed = 0;
  for (int list = 0; list < listCount_; ++list) {
    const Header* before = nullptr;
    for (uint32_t offset = Head(list); offset != 0; offset = At(offset)->word3) {
      // Checked before the entry is read, so a damaged link is never followed.
      if (!isFreeBlock(offset)) return kBroken;
      const Header* h = At(offset);
      if (ClassOf(h->payload) != list || h->word2 != OffsetOf(before) || list > topList_ ||
          ++listed > freeBlocks) {
        return kBroken;
      }
      before = h;
    }
  }
  // Equal counts show that no free block is missing from the lists, as the loop has already shown
  // the entries to be distinct free blocks.
  return listed == freeBlocks ? allocated : kBroken;
}

}  // namespace obgl
