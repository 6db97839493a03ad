// Test double of the engine allocator interface: every block is its own malloc, so that
// AddressSanitizer sees any access outside it; can be told to fail after N allocations.
#pragma once

#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/core/memory_allocator.h"

namespace owtest {

// Hands out blocks straight from malloc and records each one with its requested size in a map,
// which answers the questions about block count, used size and block size. AllocateAligned goes
// through Allocate, so both share the failure countdown, the counter and the last tag. Free takes
// a block out of the map. Nothing here locks, so one thread at a time may use an instance.
class MallocAllocator final : public obgl::IMemoryAllocator {
public:
    ~MallocAllocator() override
    {
        // Blocks still held are released here, so a leak checker stays silent about them; a test
        // that cares must look at LiveBlocks first.
        for (auto& [p, size] : blocks_) std::free(p);
    }

    // Allocations after the next n succeed no more (-1: never fail).
    void FailAfter(int n) { failAfter_ = n; }
    size_t LiveBlocks() const { return blocks_.size(); }
    int Allocations() const { return allocations_; }
    uint32_t LastTag() const { return lastTag_; }

    size_t GetLargestFreeSize() override { return 0; }
    size_t GetUsedSizeByTag(uint16_t) override { return 0; }
    size_t GetUsedSize() override
    {
        size_t sum = 0;
        for (auto& [p, size] : blocks_) sum += size;
        return sum;
    }
    size_t GetTotalSize() override { return 0; }
    void* Allocate(size_t size, const obgl::S_ALLOCATION_TAG& tag) override
    {
        // After FailAfter(2) two calls succeed while the count goes 2, 1, 0, and the third returns
        // null. A refused call leaves the counter and the tag as they were.
        if (failAfter_ == 0) return nullptr;
        if (failAfter_ > 0) --failAfter_;
        ++allocations_;
        lastTag_ = tag.word0;
        // malloc(0) may return null, which would look like a failure, so an empty request gets one
        // byte while the map records 0.
        void* p = std::malloc(size == 0 ? 1 : size);
        if (p != nullptr) blocks_[p] = size;
        return p;
    }
    void* AllocateAligned(size_t size, size_t, const obgl::S_ALLOCATION_TAG& tag) override
    {
        return Allocate(size, tag);
    }
    void* Reallocate(void*, size_t, const obgl::S_ALLOCATION_TAG&) override { return nullptr; }
    void* ReallocateAligned(void*, size_t, size_t, const obgl::S_ALLOCATION_TAG&) override
    {
        return nullptr;
    }
    void Free(void* pointer) override
    {
        if (pointer == nullptr) return;
        // The entry must go, or the destructor would free the block a second time.
        blocks_.erase(pointer);
        std::free(pointer);
    }
    int GetAllocatedBlockCount() override { return int(blocks_.size()); }
    size_t GetPeakUsedSize() override { return 0; }
    void ResetPeakUsedSize() override {}
    size_t GetBlockSize(const void* pointer) override
    {
        auto it = blocks_.find(const_cast<void*>(pointer));
        return it == blocks_.end() ? 0 : it->second;
    }
    bool IsThreadSafe() override { return false; }
    obgl::S_ALLOCATION_TAG* GetBlockTag(void*) override { return nullptr; }

private:
    std::map<void*, size_t> blocks_;
    int failAfter_ = -1;
    int allocations_ = 0;
    uint32_t lastTag_ = 0;
};

}  // namespace owtest
