// The effect duplicator's arena: runs of matrix blocks from the bottom, entry records from
// the top, compaction on removal and the reset.
#include "engine/effect/particle/effect_duplicator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "fixtures/effect/effect_pool.h"

namespace obgl {
namespace {

// Object and buffer in one allocation, the way the duplicator's factory lays them out.
class EffectDuplicatorTest : public ::testing::Test {
 protected:
  // The 16-byte allocation alignment and the header rounded up to a multiple of 16 together put
  // the buffer on a 16-byte boundary; a 40-byte object, say, would get a 48-byte header. Because
  // object and buffer share one block, destroying the object must also account for the buffer.
  CEffectDuplicatorBase* Make(uint32_t length) {
    const size_t header = (sizeof(CEffectDuplicatorBase) + 15) & ~size_t{15};
    void* memory = pool_.Allocator()->AllocateAligned(header + length, 16, kEffectDupAllocationTag);
    auto* buffer = static_cast<uint8_t*>(memory) + header;
    return new (memory) CEffectDuplicatorBase(pool_.Allocator(), buffer, length);
  }
  // dup_ is null when a test releases its own object, so only an object still held is destroyed.
  // The count is compared afterwards, so a test that leaves a block allocated fails here.
  void TearDown() override {
    if (dup_) dup_->Destroy();
    EXPECT_EQ(pool_.LiveBlocks(), startBlocks_);
  }
  // Fills the first `used` blocks of an entry's run with a byte pattern of its key.
  void Fill(S_EFFECT_DUP_ENTRY& entry, uint16_t used) {
    // used is stored in the record because HoldsPattern reads it back to know how many blocks to
    // compare. Block 1 of key 3 is filled with 3 * 16 + 1 = 49, so small keys and runs under 16
    // blocks give every block its own byte.
    entry.used = used;
    for (uint16_t b = 0; b < used; ++b)
      std::memset(dup_->Blocks(entry) + b * kEffectDupBlockBytes, entry.key * 16 + b,
                  kEffectDupBlockBytes);
  }
  // Blocks are located through the record passed in, so after a compaction this proves both that
  // the record points at the new place and that the bytes arrived there. The cast narrows the
  // expected value the same way memset does.
  bool HoldsPattern(const S_EFFECT_DUP_ENTRY& entry) const {
    for (uint16_t b = 0; b < entry.used; ++b) {
      const uint8_t* block = dup_->Blocks(entry) + b * kEffectDupBlockBytes;
      for (uint32_t i = 0; i < kEffectDupBlockBytes; ++i)
        if (block[i] != static_cast<uint8_t>(entry.key * 16 + b)) return false;
    }
    return true;
  }

  fixtures::EffectPool pool_;
  // Must stay declared after pool_: members are initialised in declaration order, and this
  // initialiser already calls the pool.
  int startBlocks_ = pool_.LiveBlocks();
  CEffectDuplicatorBase* dup_ = nullptr;
};

TEST_F(EffectDuplicatorTest, ConstructionSetsCursorsAtBothEnds) {
  dup_ = Make(1024);
  EXPECT_EQ(dup_->GetRefCount(), 1);
  EXPECT_EQ(dup_->EntryCount(), 0u);
  EXPECT_EQ(dup_->BlockCursor(), dup_->BufferBegin());
  // The entry cursor starts one past the last byte, since records are taken downwards from it.
  EXPECT_EQ(dup_->EntryCursor(), dup_->BufferBegin() + 1024);
  EXPECT_EQ(dup_->CommandCursor(), nullptr);
  EXPECT_EQ(dup_->CommandTag(), 0);
}

// length is in bytes, blocks in units of 64 bytes. Two blocks and a record need 128 + 16 = 144
// bytes: a buffer of 144 is refused because the comparison is strict, and one of 148 is accepted.
struct AddEntryCase {
  const char* name;
  uint32_t length;
  uint32_t blocks;
  bool fits;
};

// The entry cursor must lie strictly above block cursor + run + 16.
constexpr AddEntryCase kAddEntryCases[] = {
    {"run and record exactly fill the gap", 2 * 64 + 16, 2, false},
    {"one byte to spare", 2 * 64 + 16 + 4, 2, true},
    {"no blocks in 16 bytes", 16, 0, false},
    {"no blocks in 20 bytes", 20, 0, true},
    {"run larger than the buffer", 256, 8, false},
};

TEST_F(EffectDuplicatorTest, AddEntryNeedsTheRunAndRecordStrictlyInsideTheGap) {
  for (const AddEntryCase& c : kAddEntryCases) {
    SCOPED_TRACE(c.name);
    // Each pass frees the previous duplicator before making the next; the last one is left to
    // TearDown.
    if (dup_) dup_->Destroy();
    dup_ = Make(c.length);
    // Both cursors are taken before the call, so a refused entry can be shown to have moved
    // neither of them.
    uint8_t* const blockCursor = dup_->BlockCursor();
    uint8_t* const entryCursor = dup_->EntryCursor();
    S_EFFECT_DUP_ENTRY* entry = dup_->AddEntry(7, c.blocks, 1.5f);
    EXPECT_EQ(entry != nullptr, c.fits);
    if (!entry) {
      EXPECT_EQ(dup_->EntryCount(), 0u);
      EXPECT_EQ(dup_->BlockCursor(), blockCursor);
      EXPECT_EQ(dup_->EntryCursor(), entryCursor);
      continue;
    }
    EXPECT_EQ(dup_->Blocks(*entry), blockCursor);  // the run starts at the old block cursor
    // The returned pointer is the record itself inside the buffer, 16 bytes below the old entry
    // cursor, and not a copy.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(entry), entryCursor - 16);
    EXPECT_EQ(dup_->EntryCursor(), entryCursor - 16);
    EXPECT_EQ(dup_->BlockCursor(), blockCursor + 64 * c.blocks);
    EXPECT_EQ(entry->key, 7);
    EXPECT_EQ(entry->value, 1.5f);
    EXPECT_EQ(entry->GetBlockCapacity(), c.blocks);
    EXPECT_EQ(entry->used, 0);
  }
}

// The key is tried with a run of zero blocks, the smallest request there is, so the refusal comes
// from the absent buffer and not from the size of the run.
TEST_F(EffectDuplicatorTest, NullBufferRefusesEveryEntry) {
  void* memory =
      pool_.Allocator()->Allocate(sizeof(CEffectDuplicatorBase), kEffectDupAllocationTag);
  dup_ = new (memory) CEffectDuplicatorBase(pool_.Allocator(), nullptr, 0);
  EXPECT_EQ(dup_->AddEntry(1, 0, 0.0f), nullptr);
  EXPECT_EQ(dup_->FindEntry(1), nullptr);
}

TEST_F(EffectDuplicatorTest, FindEntryReturnsTheNewestOfAKey) {
  dup_ = Make(2048);
  S_EFFECT_DUP_ENTRY* older = dup_->AddEntry(5, 1, 1.0f);
  dup_->AddEntry(6, 1, 2.0f);
  S_EFFECT_DUP_ENTRY* newer = dup_->AddEntry(5, 2, 3.0f);
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  // Index 0 is the newest record and higher indices are older, so a search in index order meets
  // the second entry of key 5 before the first.
  EXPECT_EQ(dup_->FindEntry(5), newer);
  EXPECT_EQ(dup_->EntryAt(0), newer);
  EXPECT_EQ(dup_->EntryAt(2), older);
  EXPECT_EQ(dup_->FindEntry(9), nullptr);
}

TEST_F(EffectDuplicatorTest, RemovingTheNewestMovesNothing) {
  dup_ = Make(2048);
  S_EFFECT_DUP_ENTRY* first = dup_->AddEntry(1, 2, 0.0f);
  Fill(*first, 2);
  S_EFFECT_DUP_ENTRY* newest = dup_->AddEntry(2, 3, 0.0f);
  uint8_t* const runStart = dup_->Blocks(*newest);
  dup_->RemoveEntryAt(0);
  EXPECT_EQ(dup_->EntryCount(), 1u);
  EXPECT_EQ(dup_->BlockCursor(), runStart);
  // The removed record was the lowest one, so the older record keeps its address and first stays
  // valid.
  EXPECT_EQ(dup_->EntryAt(0), first);
  EXPECT_TRUE(HoldsPattern(*first));
}

// Runs start at blocks 0, 2, 5 and 9. Removing b closes a gap of three, so c moves to block 2, d
// to block 6 and the block cursor to block 8. The records of c and d also shift up by 16 bytes,
// which leaves the pointers b, c and d no longer naming their entries; only a keeps its address.
TEST_F(EffectDuplicatorTest, RemovingAnOlderEntryCompactsTheNewerRuns) {
  dup_ = Make(4096);
  S_EFFECT_DUP_ENTRY* a = dup_->AddEntry(1, 2, 10.0f);
  S_EFFECT_DUP_ENTRY* b = dup_->AddEntry(2, 3, 20.0f);
  S_EFFECT_DUP_ENTRY* c = dup_->AddEntry(3, 4, 30.0f);
  S_EFFECT_DUP_ENTRY* d = dup_->AddEntry(4, 2, 40.0f);
  // a, c and d use fewer blocks than they reserve, so the expected positions only come out if runs
  // are packed by capacity and not by used blocks.
  Fill(*a, 1);
  Fill(*b, 3);
  Fill(*c, 2);
  Fill(*d, 1);
  uint8_t* const bRun = dup_->Blocks(*b);
  uint8_t* const entryCursor = dup_->EntryCursor();
  dup_->RemoveEntryAt(2);  // b

  ASSERT_EQ(dup_->EntryCount(), 3u);
  EXPECT_EQ(dup_->EntryCursor(), entryCursor + 16);
  // Fetched again by index because the pointers returned by AddEntry do not follow a record that
  // moves.
  const S_EFFECT_DUP_ENTRY& movedC = *dup_->EntryAt(1);
  const S_EFFECT_DUP_ENTRY& movedD = *dup_->EntryAt(0);
  EXPECT_EQ(dup_->EntryAt(2), a);
  EXPECT_EQ(movedC.key, 3);
  EXPECT_EQ(movedC.value, 30.0f);
  EXPECT_EQ(movedC.capacity, 4);
  EXPECT_EQ(dup_->Blocks(movedC), bRun);
  EXPECT_EQ(movedD.key, 4);
  EXPECT_EQ(movedD.value, 40.0f);
  EXPECT_EQ(dup_->Blocks(movedD), bRun + 4 * 64);
  EXPECT_EQ(dup_->BlockCursor(), bRun + 6 * 64);
  EXPECT_TRUE(HoldsPattern(*a));
  EXPECT_TRUE(HoldsPattern(movedC));
  EXPECT_TRUE(HoldsPattern(movedD));
  // The freed space is one gap again: a run of three more blocks fits where it did not.
  EXPECT_NE(dup_->AddEntry(5, 3, 0.0f), nullptr);
}

TEST_F(EffectDuplicatorTest, RemoveEntriesDropsEveryMatchInOnePass) {
  dup_ = Make(4096);
  for (int32_t key : {1, 2, 1, 3, 1}) {
    S_EFFECT_DUP_ENTRY* e = dup_->AddEntry(key, 1, static_cast<float>(key));
    ASSERT_NE(e, nullptr);
    Fill(*e, 1);
  }
  // Matches sit at the oldest end, in the middle and at the newest end. The survivors, keys 2 and
  // 3, keep their order and take blocks 0 and 1, which puts the block cursor at 128 bytes.
  EXPECT_EQ(dup_->RemoveEntries(1), 3u);
  ASSERT_EQ(dup_->EntryCount(), 2u);
  EXPECT_EQ(dup_->EntryAt(0)->key, 3);
  EXPECT_EQ(dup_->EntryAt(1)->key, 2);
  EXPECT_EQ(dup_->Blocks(*dup_->EntryAt(1)), dup_->BufferBegin());
  EXPECT_EQ(dup_->Blocks(*dup_->EntryAt(0)), dup_->BufferBegin() + 64);
  EXPECT_EQ(dup_->BlockCursor(), dup_->BufferBegin() + 128);
  EXPECT_TRUE(HoldsPattern(*dup_->EntryAt(0)));
  EXPECT_TRUE(HoldsPattern(*dup_->EntryAt(1)));
  EXPECT_EQ(dup_->RemoveEntries(9), 0u);
  dup_->RemoveEntryAt(5);  // past the entries: nothing
  EXPECT_EQ(dup_->EntryCount(), 2u);
}

TEST_F(EffectDuplicatorTest, ResetRestoresTheConstructedState) {
  dup_ = Make(2048);
  uint8_t* const top = dup_->EntryCursor();
  dup_->AddEntry(1, 2, 0.0f);
  dup_->AddEntry(2, 1, 0.0f);
  dup_->AddEntry(3, 3, 0.0f);
  dup_->RemoveEntryAt(1);
  // The command cursor and tag are given values other than their initial ones, so the checks after
  // the reset can tell that they were cleared.
  dup_->SetCommandCursor(dup_->BlockCursor());
  dup_->SetCommandTag(12);
  // Three entries less the one removed leave two records of 16 bytes, hence 32. A second reset
  // finds none and returns 0.
  EXPECT_EQ(dup_->Reset(), 32u);
  EXPECT_EQ(dup_->EntryCount(), 0u);
  EXPECT_EQ(dup_->BlockCursor(), dup_->BufferBegin());
  EXPECT_EQ(dup_->EntryCursor(), top);
  EXPECT_EQ(dup_->CommandCursor(), nullptr);
  EXPECT_EQ(dup_->CommandTag(), 0);
  EXPECT_EQ(dup_->Reset(), 0u);
}

TEST_F(EffectDuplicatorTest, ReleaseOfTheLastReferenceFreesTheAllocation) {
  // Held in a local and not in dup_, so TearDown does not destroy an object that Release has
  // already freed.
  CEffectDuplicatorBase* dup = Make(256);
  dup->AddEntry(1, 1, 0.0f);
  EXPECT_EQ(pool_.LiveBlocks(), startBlocks_ + 1);
  EXPECT_EQ(dup->Release(), 0);
  EXPECT_EQ(pool_.LiveBlocks(), startBlocks_);
}

}  // namespace
}  // namespace obgl
