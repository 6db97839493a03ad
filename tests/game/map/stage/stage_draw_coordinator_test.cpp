// The stage draw queue: its storage, the depth buckets, the key-ordered pairs, instanced
// groups and the drawing of both lists on the recording device with recording shaders.
#include "game/map/stage/stage_draw_coordinator.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_context.h"
#include "engine/shaders/shader.h"
#include "fixtures/gfx/device_host.h"
#include "tests/engine/shaders/shader_fixture.h"

namespace {

using obgl::S_DRAW_INSTANCE;
using obgl::S_INSTANCE_DRAW_PARAMS;

// Completes a group when the entry's counter reaches 0.
class StageDrawCountingOwner final : public IStageDrawOwner {
 public:
  // The instance count of an entry that has no group; entries with a group take their counts from
  // the group instead.
  uint16_t DefaultInstanceCount() const override { return defaultCount; }
  bool IsGroupComplete(const S_STAGE_DRAW_GROUP& group, const S_STAGE_DRAW_ENTRY& entry) override {
    // The counter has to be lowered for this entry before the question is asked: with a counter of
    // 3, the third entry finds 0 and completes the group.
    return group.counters[entry.groupIndex[0]] == 0;
  }
  void OnGroupDone(S_STAGE_DRAW_GROUP& /*group*/) override { ++groupsDone; }
  const S_DRAW_INSTANCE& DrawInstance() const override { return instance; }

  uint16_t defaultCount = 1;
  int groupsDone = 0;
  S_DRAW_INSTANCE instance;
};

// Parts 0 and 1 opaque (keys 3, 1), parts 2 and 3 blended (keys 2, 0).
struct StageDrawFourPartMesh {
  // The mesh keeps a pointer into this array, so a copy of the struct would still refer to the
  // parts of the original. Tests use it in place.
  S_STAGE_DRAW_PART parts[4];
  S_STAGE_DRAW_MESH mesh{parts, 2, 2};
  StageDrawFourPartMesh() {
    // The keys are neither ascending nor grouped by list, so a result in key order cannot be
    // mistaken for plain mesh order.
    const uint8_t keys[4] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i) parts[i].key = keys[i];
  }
};

class StageDrawQueueTest : public ::testing::Test {
 protected:
  // 16 buckets, 64 pairs and 16 records. Tests that need tighter limits or a single bucket reserve
  // again, which replaces this storage.
  void SetUp() override { ASSERT_TRUE(queue_.Reserve(&heap_, 16, 64, 16)); }

  // Builds an entry without inserting it, so a test can change more fields first or expect the
  // insertion to fail.
  S_STAGE_DRAW_ENTRY& Entry(float depth, const S_STAGE_DRAW_MESH& mesh, StageDrawKind kind,
                            uint32_t word, uint16_t key = 0) {
    S_STAGE_DRAW_ENTRY& e = entries_.emplace_back();
    e.depth = depth;
    e.mesh = &mesh;
    e.kind = kind;
    e.word = word;
    e.key = key;
    e.owner = &owner_;
    e.params = &params_;
    return e;
  }
  void Add(float depth, const S_STAGE_DRAW_MESH& mesh, StageDrawKind kind, uint32_t word,
           uint16_t key = 0) {
    EXPECT_TRUE(queue_.Insert(&Entry(depth, mesh, kind, word, key)));
  }
  // Reads the pair array, which is put in order by Flush, so this is meaningful only after a
  // flush. The expected values are part addresses, not keys.
  std::vector<const S_STAGE_DRAW_PART*> Parts(uint32_t first, uint32_t count) const {
    std::vector<const S_STAGE_DRAW_PART*> out;
    for (uint32_t i = first; i < first + count; ++i) out.push_back(queue_.Pairs()[i].part);
    return out;
  }
  std::vector<const S_STAGE_DRAW_PART*> OpaqueParts() const {
    return Parts(0, queue_.OpaqueTotal());
  }
  // Both lists share one pair array: the blended pairs start right behind the last opaque one.
  std::vector<const S_STAGE_DRAW_PART*> BlendedParts() const {
    return Parts(queue_.OpaqueTotal(), queue_.BlendedTotal());
  }
  // The record words of the pairs in order (-1 for a pair without a record).
  std::vector<int64_t> Words(uint32_t first, uint32_t count) const {
    // The words are unsigned 32-bit values, so the wider signed type leaves -1 free to mean "no
    // record" without clashing with a real word.
    std::vector<int64_t> out;
    for (uint32_t i = first; i < first + count; ++i) {
      const S_STAGE_DRAW_RECORD* r = queue_.Pairs()[i].record;
      out.push_back(r ? int64_t{r->word} : -1);
    }
    return out;
  }

  // Declared before the queue because members are destroyed in reverse order: the queue's
  // destructor gives its block back to this heap, which must still exist then.
  fixtures::HeapAllocator heap_;
  CStageDrawCoordinator queue_;
  StageDrawCountingOwner owner_;
  S_INSTANCE_DRAW_PARAMS params_;
  // A deque, because the queue holds pointers to inserted entries until the flush and emplace_back
  // on a deque does not move existing elements. A vector could reallocate and leave those pointers
  // dangling.
  std::deque<S_STAGE_DRAW_ENTRY> entries_;
};

TEST(StageDrawStorageTest, ReserveTakesOneClearedBlockAndTheDestructorGivesItBack) {
  fixtures::HeapAllocator heap;
  {
    CStageDrawCoordinator queue;
    EXPECT_FALSE(queue.IsCollecting());
    ASSERT_TRUE(queue.Reserve(&heap, 256, 1024, 360));
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 1);
    // The largest single request equals the size of the whole layout, which together with the
    // count of one block shows that the three arrays were not allocated separately.
    EXPECT_EQ(heap.LargestRequest(), CStageDrawCoordinator::StorageBytes(256, 1024, 360));
    // Bucket heads, then the pairs, then the records, in the one block of tag 7.
    const auto* pairs = reinterpret_cast<const char*>(queue.Pairs());
    // With no pairs and no records, StorageBytes is just the size of the 256 bucket heads, so
    // stepping back that far from the first pair gives the address the allocator handed out.
    void* block = const_cast<char*>(pairs - CStageDrawCoordinator::StorageBytes(256, 0, 0));
    ASSERT_NE(heap.GetBlockTag(block), nullptr);
    EXPECT_EQ(heap.GetBlockTag(block)->word0, 7u);
    EXPECT_EQ(static_cast<const void*>(queue.Records()),
              static_cast<const void*>(queue.Pairs() + 1024));
    // The last pair stands for the clearing of the block: a fresh reservation must hold null parts
    // up to its end.
    EXPECT_EQ(queue.Pairs()[1023].part, nullptr);
    EXPECT_EQ(queue.ItemCapacity(), 1024u);
    EXPECT_EQ(queue.RecordCapacity(), 360u);
    // A second reservation frees the first block.
    ASSERT_TRUE(queue.Reserve(&heap, 256, 8192, 1952));
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 1);
    // From here the next allocation fails. The old block is gone as well, so a failed reservation
    // leaves the queue without storage rather than with its former one.
    heap.FailAfter(0);
    EXPECT_FALSE(queue.Reserve(&heap, 256, 8192, 1952));
    EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
    heap.FailAfter(-1);
    // Allocation works again at this point, so this refusal comes from the bucket count of zero
    // alone.
    EXPECT_FALSE(queue.Reserve(&heap, 0, 16, 16));
    // Leaves a live block behind on purpose, so that the count of zero after the scope is the
    // destructor's doing.
    ASSERT_TRUE(queue.Reserve(&heap, 4, 16, 16));
  }
  EXPECT_EQ(heap.GetAllocatedBlockCount(), 0);
}

TEST_F(StageDrawQueueTest, BeginWhileCollectingAnswersFalseAndChangesNothing) {
  obgl::CSceneContext* context =
      obgl::CSceneContext::Create(obgl::PackContextWord(1, 0, 0, 0, false), &heap_);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(queue_.Begin(context));
  StageDrawFourPartMesh m;
  Add(4.0f, m.mesh, StageDrawKind::kSplit, 1);
  // A different context is passed here, so a Begin that overwrote the state before refusing would
  // show up in the checks below.
  EXPECT_FALSE(queue_.Begin(nullptr));
  EXPECT_TRUE(queue_.IsCollecting());
  EXPECT_EQ(queue_.GetContext(), context);
  EXPECT_EQ(queue_.EntryCount(), 1u);
  // The totals are counted at insertion, before any flush: the split mesh has two opaque parts.
  EXPECT_EQ(queue_.OpaqueTotal(), 2u);
  EXPECT_EQ(queue_.LargestDepth(), 4.0f);
  // Flush ends the collection and drops the context, which is what allows the next Begin to
  // succeed.
  queue_.Flush(nullptr, false, false, false);
  EXPECT_FALSE(queue_.IsCollecting());
  EXPECT_EQ(queue_.GetContext(), nullptr);
  EXPECT_TRUE(queue_.Begin(nullptr));
  // The totals outlive the flush, since drawing and the helpers above read them afterwards; Begin
  // is what resets them.
  EXPECT_EQ(queue_.OpaqueTotal(), 0u);
  // The empty range is inverted: the largest depth starts at the smallest positive normal float
  // and the smallest depth at the largest float, so the first ordinary positive depth replaces
  // both.
  EXPECT_EQ(queue_.LargestDepth(), 1.1754944e-38f);
  EXPECT_EQ(queue_.SmallestDepth(), 3.4028235e38f);
  context->Release();
}

TEST_F(StageDrawQueueTest, InsertRefusesWhatDoesNotFit) {
  StageDrawFourPartMesh m;
  S_STAGE_DRAW_ENTRY& early = Entry(0, m.mesh, StageDrawKind::kSplit, 0);
  EXPECT_FALSE(queue_.Insert(&early));  // not collecting
  // Six pairs and a single record, so both limits can be reached with two small meshes.
  ASSERT_TRUE(queue_.Reserve(&heap_, 4, 6, 1));
  ASSERT_TRUE(queue_.Begin(nullptr));
  S_STAGE_DRAW_ENTRY& ownerless = Entry(0, m.mesh, StageDrawKind::kSplit, 0);
  // An entry without an owner is refused at insertion, before the flush would have to ask the
  // owner about instances.
  ownerless.owner = nullptr;
  EXPECT_FALSE(queue_.Insert(&ownerless));
  Add(0, m.mesh, StageDrawKind::kSplit, 1);
  EXPECT_FALSE(queue_.Insert(&Entry(0, m.mesh, StageDrawKind::kSplit, 2)));  // 8 parts > 6
  S_STAGE_DRAW_PART one;
  // Fits where the four-part mesh did not: 4 + 1 = 5 of 6 pairs. A refused entry therefore does
  // not block smaller ones that follow.
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  Add(0, single, StageDrawKind::kSplit, 3);
  EXPECT_FALSE(queue_.Insert(&Entry(0, m.mesh, StageDrawKind::kSplit, 4)));  // 9 parts > 6
  // The refused insertions left no trace: two entries, with 4 + 1 parts.
  EXPECT_EQ(queue_.EntryCount(), 2u);
  EXPECT_EQ(queue_.OpaqueTotal() + queue_.BlendedTotal(), 5u);
  // One record: the entry flushed second keeps its part without one.
  queue_.Flush(nullptr, false, false, false);
  EXPECT_EQ(queue_.RecordCount(), 1u);
  // Both entries have the same depth, so the one inserted first is flushed first and takes the
  // only record. The other entry's part has key 0 and sorts to the front, which puts the -1 there.
  EXPECT_EQ(Words(0, 5), (std::vector<int64_t>{-1, 1, 1, 1, 1}));  // key 0 first
}

TEST_F(StageDrawQueueTest, DepthsAreNormalisedIntoBuckets) {
  S_STAGE_DRAW_PART one;
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  struct Case {
    std::vector<float> depths;
    std::vector<float> normalised;
    std::vector<uint32_t> buckets;  // of the entries, in order
  };
  // The normalised depth is (depth - smallest) / range and the bucket is that value times 15, cut
  // to an integer. For 2, 12 and 7 the range is 10, so 7 gives 5 / 10 = 0.5, and 0.5 * 15 = 7.5
  // lands in bucket 7.
  const Case kCases[] = {
      {{2.0f, 12.0f, 7.0f}, {0.0f, 1.0f, 0.5f}, {0, 15, 7}},
      // One depth: the range falls back to the largest depth, everything in bucket 0.
      {{5.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}, {0, 0}},
      // The largest depth starts at the smallest positive float, so depths below 0 share the
      // range up to 0.
      {{-4.0f, -2.0f}, {0.0f, 0.5f}, {0, 7}},
  };
  for (const Case& c : kCases) {
    // Entries may be dropped here because the previous flush is over and the queue is not drawn
    // again before the next one.
    entries_.clear();
    ASSERT_TRUE(queue_.Begin(nullptr));
    for (float d : c.depths) Add(d, single, StageDrawKind::kOpaque, 0);
    // One count for each of the 16 buckets reserved in SetUp; a different bucket count there needs
    // a different array size here.
    uint32_t counts[16];
    queue_.Flush(counts, false, false, false);
    uint32_t expected[16] = {};
    for (size_t i = 0; i < c.depths.size(); ++i) {
      // Flush writes the normalised depth back into the entry, so an entry that is to be inserted
      // again needs its real depth set anew.
      EXPECT_FLOAT_EQ(entries_[i].depth, c.normalised[i]) << c.depths[0] << " entry " << i;
      ++expected[c.buckets[i]];
    }
    for (uint32_t b = 0; b < 16; ++b) EXPECT_EQ(counts[b], expected[b]) << "bucket " << b;
  }
}

TEST_F(StageDrawQueueTest, BucketsKeepInsertionOrderOnEqualDepth) {
  S_STAGE_DRAW_PART one;
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  // With one bucket all depths fall together, so the order inside the bucket is the only thing
  // that can decide the result.
  ASSERT_TRUE(queue_.Reserve(&heap_, 1, 16, 16));  // a single bucket
  for (bool sorted : {false, true}) {
    ASSERT_TRUE(queue_.Begin(nullptr));
    Add(3.0f, single, StageDrawKind::kOpaque, 10);
    Add(1.0f, single, StageDrawKind::kOpaque, 11);
    Add(3.0f, single, StageDrawKind::kOpaque, 12);
    Add(1.0f, single, StageDrawKind::kOpaque, 13);
    // The third argument sorts inside a bucket by depth. The sort has to be stable: 11 stays
    // before 13 and 10 before 12, as inserted.
    queue_.Flush(nullptr, false, sorted, false);
    const std::vector<int64_t> expected =
        sorted ? std::vector<int64_t>{11, 13, 10, 12} : std::vector<int64_t>{10, 11, 12, 13};
    EXPECT_EQ(Words(0, 4), expected) << "sorted " << sorted;
  }
}

TEST_F(StageDrawQueueTest, KindsRouteThePartsAndKeysOrderThem) {
  StageDrawFourPartMesh m;
  const S_STAGE_DRAW_PART* p = m.parts;
  // The expected parts of both lists in ascending key order. With the four-part mesh a split entry
  // gives keys 1, 3 and 0, 2; the other kinds put all four parts, keys 0 to 3, in one list.
  struct Case {
    StageDrawKind kind;
    std::vector<const S_STAGE_DRAW_PART*> opaque;
    std::vector<const S_STAGE_DRAW_PART*> blended;
  };
  const Case kCases[] = {
      {StageDrawKind::kSplit, {&p[1], &p[0]}, {&p[3], &p[2]}},
      {StageDrawKind::kBlended, {}, {&p[3], &p[1], &p[2], &p[0]}},
      {StageDrawKind::kOpaque, {&p[3], &p[1], &p[2], &p[0]}, {}},
  };
  for (const Case& c : kCases) {
    // The entry's key is added to each part's key, so 10 shifts all sums alike and must not change
    // the order.
    for (uint16_t key : {0, 10}) {
      ASSERT_TRUE(queue_.Begin(nullptr));
      Add(1.0f, m.mesh, c.kind, 0, key);
      EXPECT_EQ(queue_.OpaqueTotal(), c.opaque.size());
      EXPECT_EQ(queue_.BlendedTotal(), c.blended.size());
      // The part with key 1 goes to the opaque list for split and for opaque entries, so exactly
      // one part is counted at key + 1. A blended entry must count nothing there, not even at its
      // lowest key.
      const uint32_t firstKey = key + (c.kind == StageDrawKind::kBlended ? 0 : 1);
      EXPECT_EQ(queue_.OpaqueCount(firstKey), c.opaque.empty() ? 0u : 1u);
      queue_.Flush(nullptr, false, false, false);
      EXPECT_EQ(OpaqueParts(), c.opaque) << static_cast<int>(c.kind) << " key " << key;
      EXPECT_EQ(BlendedParts(), c.blended) << static_cast<int>(c.kind) << " key " << key;
    }
  }
}

TEST_F(StageDrawQueueTest, PartsOfOneKeyKeepTheMeshOrderInBothLists) {
  // The four parts keep their default key and so tie, which leaves the order within the mesh to
  // decide.
  S_STAGE_DRAW_PART parts[4];
  const S_STAGE_DRAW_MESH mesh{parts, 2, 2};
  ASSERT_TRUE(queue_.Begin(nullptr));
  Add(1.0f, mesh, StageDrawKind::kSplit, 0);
  queue_.Flush(nullptr, false, false, false);
  EXPECT_EQ(OpaqueParts(), (std::vector<const S_STAGE_DRAW_PART*>{&parts[0], &parts[1]}));
  EXPECT_EQ(BlendedParts(), (std::vector<const S_STAGE_DRAW_PART*>{&parts[2], &parts[3]}));
}

TEST_F(StageDrawQueueTest, OpaqueRunsNearToFarAndBlendedFarToNearWithinAKey) {
  S_STAGE_DRAW_PART one;
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  // The same three entries run through both lists. Keys 5, 5 and 1 with depths 0, 10 and 5 make
  // key order and depth order disagree, so each rule can be told apart.
  for (StageDrawKind kind : {StageDrawKind::kOpaque, StageDrawKind::kBlended}) {
    for (bool unkeyed : {false, true}) {
      ASSERT_TRUE(queue_.Begin(nullptr));
      Add(0.0f, single, kind, 100, 5);
      Add(10.0f, single, kind, 101, 5);
      Add(5.0f, single, kind, 102, 1);
      // The second argument drops the keys from the blended order only. Blended entries then run
      // purely by depth, 10, 5, 0, which is 101, 102, 100, while the opaque result stays the same.
      queue_.Flush(nullptr, unkeyed, false, false);
      std::vector<int64_t> expected{102, 100, 101};  // key 1, then key 5 near to far
      if (kind == StageDrawKind::kBlended) expected = {102, 101, 100};
      if (kind == StageDrawKind::kBlended && unkeyed) expected = {101, 102, 100};
      EXPECT_EQ(Words(0, 3), expected) << static_cast<int>(kind) << " unkeyed " << unkeyed;
    }
  }
}

TEST_F(StageDrawQueueTest, AnEntryWithoutAGroupDrawsTheOwnersCountAndCarriesItsValues) {
  S_STAGE_DRAW_PART one;
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  owner_.defaultCount = 4;
  ASSERT_TRUE(queue_.Begin(nullptr));
  // Inserted by hand rather than through Add, because the extra values are set before the
  // insertion.
  S_STAGE_DRAW_ENTRY& e = Entry(1.0f, single, StageDrawKind::kOpaque, 77, 9);
  e.bytes[2] = 5;
  e.shaderOffset = -2;
  e.values[1] = 0.5f;
  ASSERT_TRUE(queue_.Insert(&e));
  queue_.Flush(nullptr, false, false, false);
  ASSERT_EQ(queue_.RecordCount(), 1u);
  const S_STAGE_DRAW_RECORD& r = queue_.Records()[0];
  // A pair refers to its record by address inside the record array; it holds no copy.
  EXPECT_EQ(queue_.Pairs()[0].record, &r);
  EXPECT_EQ(r.instanceCount, 4);
  EXPECT_EQ(r.firstInstance, 0);
  EXPECT_EQ(r.rangeCount, 4);
  // The last instance is inclusive: first 0 plus count 4 minus 1.
  EXPECT_EQ(r.lastInstance, 3);
  EXPECT_EQ(r.word, 77u);
  EXPECT_EQ(r.key, 9);
  EXPECT_EQ(r.bytes[2], 5);
  EXPECT_EQ(r.shaderOffset, -2);
  EXPECT_EQ(r.values[1], 0.5f);
  EXPECT_EQ(r.params, &params_);
  EXPECT_EQ(r.owner, &owner_);
}

TEST_F(StageDrawQueueTest, AnIncompleteGroupLeavesItsPartsWithoutRecordUntilTheLastEntry) {
  S_STAGE_DRAW_PART one;
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  // Three entries are expected on this counter. The group's instances start at 5 rather than 0, so
  // a result that ignored the starting point would be noticed.
  uint16_t counters[1] = {3};
  S_STAGE_DRAW_GROUP group{counters, 1, 3, 0, 5};
  ASSERT_TRUE(queue_.Begin(nullptr));
  for (uint32_t i = 0; i < 3; ++i) {
    S_STAGE_DRAW_ENTRY& e = Entry(static_cast<float>(i), single, StageDrawKind::kOpaque, i);
    e.group = &group;
    ASSERT_TRUE(queue_.Insert(&e));
  }
  queue_.Flush(nullptr, false, false, false);
  // The rising depths fix the flush order, so the entry with word 2 comes last, finds the counter
  // at 0 and takes the one record for all three.
  EXPECT_EQ(Words(0, 3), (std::vector<int64_t>{-1, -1, 2}));
  ASSERT_EQ(queue_.RecordCount(), 1u);
  const S_STAGE_DRAW_RECORD& r = queue_.Records()[0];
  EXPECT_EQ(r.firstInstance, 5);
  EXPECT_EQ(r.instanceCount, 3);
  EXPECT_EQ(r.rangeCount, 3);
  // Instances 5, 6 and 7: first 5 plus count 3 minus 1.
  EXPECT_EQ(r.lastInstance, 7);
  // The group moves on past the instances it has used, 5 + 3 = 8, so a following run would not
  // overlap them.
  EXPECT_EQ(group.firstInstance, 8);
  EXPECT_EQ(group.pending, 0);
  EXPECT_EQ(group.remaining, 0);
  EXPECT_EQ(counters[0], 0);
  EXPECT_EQ(owner_.groupsDone, 1);
}

TEST_F(StageDrawQueueTest, ForcedBlendingGivesEachBlendedEntryItsOwnInstance) {
  S_STAGE_DRAW_PART one;
  const S_STAGE_DRAW_MESH single{&one, 1, 0};
  // The blended entries use counter 0, which reaches zero after three of them. The opaque entry
  // uses counter 1, which only drops from 2 to 1 and stays incomplete.
  uint16_t counters[2] = {3, 2};
  S_STAGE_DRAW_GROUP group{counters, 2, 4, 0, 0};
  ASSERT_TRUE(queue_.Begin(nullptr));
  for (uint32_t i = 0; i < 3; ++i) {
    S_STAGE_DRAW_ENTRY& e = Entry(static_cast<float>(i), single, StageDrawKind::kBlended, i);
    e.group = &group;
    ASSERT_TRUE(queue_.Insert(&e));
  }
  // An opaque entry of an incomplete group draws nothing of its own even when forced.
  S_STAGE_DRAW_ENTRY& opaque = Entry(3.0f, single, StageDrawKind::kOpaque, 9);
  opaque.group = &group;
  opaque.groupIndex[0] = 1;
  ASSERT_TRUE(queue_.Insert(&opaque));
  // The last argument forces blended entries to be drawn one by one, so each gets a record at once
  // instead of waiting for its group to be complete. That lets them be drawn in depth order with
  // other blended parts.
  queue_.Flush(nullptr, false, false, true);
  ASSERT_EQ(queue_.RecordCount(), 3u);
  for (uint16_t i = 0; i < 3; ++i) {
    // Records are stored in flush order, near to far, even though the blended pairs that point at
    // them are drawn far to near.
    const S_STAGE_DRAW_RECORD& r = queue_.Records()[i];
    EXPECT_EQ(r.word, i);
    EXPECT_EQ(r.instanceCount, 1);
    EXPECT_EQ(r.firstInstance, i);
    EXPECT_EQ(r.lastInstance, i);
    // The range grows with each entry while the drawn count stays at 1: the third record draws
    // instance 2 alone but has a range of 3.
    EXPECT_EQ(r.rangeCount, i + 1);
  }
  // Opaque pairs come first in the array, so the waiting opaque part is pair 0 although its entry
  // was inserted last.
  EXPECT_EQ(queue_.Pairs()[0].record, nullptr);  // the opaque entry
  EXPECT_EQ(group.firstInstance, 3);             // the third entry completed the group
  // The opaque entry is still waiting on counter 1, so one entry stays pending after the other
  // three were settled.
  EXPECT_EQ(group.pending, 1);
  EXPECT_EQ(owner_.groupsDone, 1);
}

TEST(StageDrawKeyTest, KeySumsPast255AreClamped) {
  EXPECT_EQ(StagePartKey(200, 55), 255u);
  EXPECT_EQ(StagePartKey(3, 4), 7u);
  // The threadsafe style runs the death test in a freshly started process instead of continuing in
  // a plain fork of this one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A build with asserts stops on a sum above 255, while one without them clamps it, so each build
  // checks its own behaviour.
  if (StagePartKeyAsserts()) {
    EXPECT_DEATH(StagePartKey(200, 56), "");
  } else {
    EXPECT_EQ(StagePartKey(200, 56), 255u);
    // 65535 + 255 = 65790 does not fit in 16 bits and would wrap to 254. The sum must be formed in
    // a wider type before it is clamped.
    EXPECT_EQ(StagePartKey(65535, 255), 255u);
  }
}

// ---- Drawing ----------------------------------------------------------------------------

// What a shader was asked, and the item state at each commit (one per drawn submesh).
class StageDrawRecordingShader : public obgl::CShader {
 public:
  explicit StageDrawRecordingShader(obgl::IMemoryAllocator* allocator) : CShader(allocator) {}
  static const obgl::S_SHADER_PARAM_DESC* OwnParamDescription() { return &kDescription; }

  // Noted before the outcome is known, so a Begin that fails still leaves its line in the log.
  // With failBegin set the base class is not called at all.
  bool Begin() override {
    Note("begin");
    return !failBegin && CShader::Begin();
  }
  bool BeginPass(int32_t index) override {
    Note("pass" + std::to_string(index));
    return CShader::BeginPass(index);
  }
  void EndPass() override {
    Note("endpass");
    CShader::EndPass();
  }
  void EndPasses() override { Note("end"); }
  // Reads the device and the change marks before the base class commits, so the log shows what the
  // coordinator prepared for this submesh and not what the commit left behind.
  void CommitChanges() override {
    obgl::CDX9GraphicsDevice& device = *GetDevice();
    Note("draw cull" + std::to_string(device.GetCullMode()) + " ref" +
         std::to_string(device.GetAlphaRef()) + " fog" +
         std::to_string(GetStateManager()->FogSwitch()));
    if (const obgl::CShaderParamBlock* own = GetOwnBlock()) {
      // The shift binds tighter than the mask, so this reads (mask >> 13) & 1, the change bit of
      // register 13.
      nodesChanged = (own->ChangeMask() >> 13 & 1) != 0;
      nodesFirstChanged = own->Slot(13).firstChanged;
      nodesChangedCount = own->Slot(13).changedCount;
    }
    CShader::CommitChanges();
  }

  std::vector<std::string>* log = nullptr;
  char name = '?';
  bool failBegin = false;
  // Register 13 of the own block as the commit found it.
  bool nodesChanged = false;
  uint16_t nodesFirstChanged = 0;
  uint16_t nodesChangedCount = 0;

 private:
  void Note(const std::string& what) {
    if (log) log->push_back(std::string(1, name) + " " + what);
  }
  // The thirteen plain vectors are only there to push "nodes" to index 13, the slot the node rows
  // are sent to. Removing or reordering entries would move it.
  static constexpr obgl::S_SHADER_PARAM_ENTRY kEntries[14] = {
      {"p0", 0, obgl::ShaderParamType::Vector, 0},  {"p1", 0, obgl::ShaderParamType::Vector, 0},
      {"p2", 0, obgl::ShaderParamType::Vector, 0},  {"p3", 0, obgl::ShaderParamType::Vector, 0},
      {"p4", 0, obgl::ShaderParamType::Vector, 0},  {"p5", 0, obgl::ShaderParamType::Vector, 0},
      {"p6", 0, obgl::ShaderParamType::Vector, 0},  {"p7", 0, obgl::ShaderParamType::Vector, 0},
      {"p8", 0, obgl::ShaderParamType::Vector, 0},  {"p9", 0, obgl::ShaderParamType::Vector, 0},
      {"p10", 0, obgl::ShaderParamType::Vector, 0}, {"p11", 0, obgl::ShaderParamType::Vector, 0},
      {"p12", 0, obgl::ShaderParamType::Vector, 0}, {"nodes", 0, obgl::ShaderParamType::Vector, 64},
  };
  static constexpr obgl::S_SHADER_PARAM_DESC kDescription = {nullptr, 0, 14, kEntries};
};

class StageDrawRenderTest : public obgl::testing::ShaderTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the scene and the models below need its device and heap.
    ShaderTest::SetUp();
    scene_ = obgl::CScene::Create(device_, &heap_);
    ASSERT_NE(scene_, nullptr);
    main_ = obgl::CModelData::CreateEmpty(&heap_);
    second_ = obgl::CModelData::CreateEmpty(&heap_);
    ASSERT_NE(main_, nullptr);
    ASSERT_NE(second_, nullptr);
    // Table and submesh are fixture members, so they live as long as the model that points at
    // them.
    submeshTable_ = {1, &submesh_};
    main_->SetSubmeshes(&submeshTable_);
    owner_.instance.main = main_;
    owner_.instance.secondary = second_;
    ASSERT_TRUE(queue_.Reserve(&heap_, 8, 64, 32));
  }
  void TearDown() override {
    // The queue is a member and would otherwise give its block back only after TearDown, when the
    // base class has already wound up its side.
    queue_.ReleaseStorage();
    // SetUp may have stopped at a failed assertion, and TearDown still runs then, so the pointers
    // can be null.
    if (main_) main_->Release();
    if (second_) second_->Release();
    if (scene_) scene_->Release();  // releases the slots' shaders
    ShaderTest::TearDown();
  }
  // A recording shader in scene slot `slot`.
  StageDrawRecordingShader* AddShader(uint32_t slot, char name, uint32_t passes = 1,
                                      bool skinning = false) {
    fixtures::ShaderLibraryContent content = obgl::testing::MovLibrary();
    content.passes = passes;
    if (skinning) content.skinning = {{0, 0, 64, 0}};
    obgl::CShader* shader = Make<StageDrawRecordingShader>(content);
    EXPECT_NE(shader, nullptr);
    if (!shader) return nullptr;
    // The cast is valid because Make was asked for exactly this class and only returns it as the
    // base type.
    auto* recording = static_cast<StageDrawRecordingShader*>(shader);
    recording->log = &log_;
    recording->name = name;
    scene_->SetShader(slot, shader);
    // The scene slot keeps the shader alive from here on. The returned pointer is borrowed and
    // stays valid while the shader sits in that slot.
    shader->Release();
    return recording;
  }
  // A mesh entry of the model bound to `slot`, drawing its one submesh.
  obgl::MeshEntry& MeshEntryFor(uint16_t slot) {
    // Parts store the address of the returned entry, and the deque keeps that address valid while
    // more entries are added.
    obgl::MeshEntry& e = meshEntries_.emplace_back();
    e.shaderSlot = slot;
    e.submeshCount = 1;
    e.submeshes = &submeshIndex_;
    return e;
  }
  S_STAGE_DRAW_ENTRY& Add(float depth, const S_STAGE_DRAW_MESH& mesh, StageDrawKind kind) {
    S_STAGE_DRAW_ENTRY& e = entries_.emplace_back();
    e.depth = depth;
    e.mesh = &mesh;
    e.kind = kind;
    e.owner = &owner_;
    e.params = &params_;
    // Depth, mesh, kind and owner must be set before this call, as the insertion uses them for its
    // checks, totals and depth range. Fields such as the group or shader offset are read at the
    // flush, so callers may still set them on the returned entry.
    EXPECT_TRUE(queue_.Insert(&e));
    return e;
  }
  std::vector<std::string> Draw() {
    log_.clear();
    // Render leaves the pairs and records in place, so a test can draw one flushed queue several
    // times with different settings.
    queue_.Render(*scene_);
    return log_;
  }

  obgl::CScene* scene_ = nullptr;
  obgl::CModelData* main_ = nullptr;
  obgl::CModelData* second_ = nullptr;
  obgl::Submesh submesh_;
  obgl::SubmeshTable submeshTable_;
  uint32_t submeshIndex_ = 0;
  std::deque<obgl::MeshEntry> meshEntries_;
  std::deque<S_STAGE_DRAW_ENTRY> entries_;
  StageDrawCountingOwner owner_;
  S_INSTANCE_DRAW_PARAMS params_;
  CStageDrawCoordinator queue_;
  std::vector<std::string> log_;
};

TEST_F(StageDrawRenderTest, EachRunOfEqualShadersIsBegunOnce) {
  AddShader(1, 'A');
  AddShader(2, 'B');
  // Keys order the parts A, A, B, B, A.
  S_STAGE_DRAW_PART parts[5];
  const uint16_t slots[5] = {1, 2, 1, 2, 1};
  // Sorted by key the parts run 0, 2, 1, 3, 4, which gives slots 1, 1, 2, 2, 1.
  const uint8_t keys[5] = {0, 2, 1, 3, 4};
  for (int i = 0; i < 5; ++i) {
    parts[i].entry = &MeshEntryFor(slots[i]);
    parts[i].key = keys[i];
  }
  const S_STAGE_DRAW_MESH mesh{parts, 5, 0};
  ASSERT_TRUE(queue_.Begin(nullptr));
  Add(1.0f, mesh, StageDrawKind::kSplit);
  queue_.Flush(nullptr, false, false, false);
  // The parts name no cull mode of their own, so they take the mode the device has when Render
  // starts; D3DCULL_CW is the 2 in the expected lines.
  device_->SetCullMode(gfx9::D3DCULL_CW);
  const std::string item = " draw cull2 ref0 fog1";
  EXPECT_EQ(Draw(), (std::vector<std::string>{
                        "A begin", "A pass0", "A" + item, "A" + item, "A endpass", "A end",
                        "B begin", "B pass0", "B" + item, "B" + item, "B endpass", "B end",
                        "A begin", "A pass0", "A" + item, "A endpass", "A end"}));
  EXPECT_FALSE(device_->GetAlphaTestEnable());
  // Drawing again after the flush draws the same.
  EXPECT_EQ(Draw().size(), 17u);
}

TEST_F(StageDrawRenderTest, PassesRunOutermostUnlessTheShaderDrawsItemsInAllPasses) {
  StageDrawRecordingShader* shader = AddShader(1, 'A', 2);
  ASSERT_NE(shader, nullptr);
  S_STAGE_DRAW_PART parts[2];
  parts[0].entry = parts[1].entry = &MeshEntryFor(1);
  // The second part differs in its cull mode only, so the log can tell the two items apart.
  parts[1].cullMode = gfx9::D3DCULL_CCW;
  const S_STAGE_DRAW_MESH mesh{parts, 2, 0};
  ASSERT_TRUE(queue_.Begin(nullptr));
  Add(1.0f, mesh, StageDrawKind::kSplit);
  queue_.Flush(nullptr, false, false, false);
  device_->SetCullMode(gfx9::D3DCULL_CW);
  const std::string first = "A draw cull2 ref0 fog1";
  const std::string second = "A draw cull3 ref0 fog1";
  EXPECT_EQ(Draw(), (std::vector<std::string>{"A begin", "A pass0", first, second, "A endpass",
                                              "A pass1", first, second, "A endpass", "A end"}));
  EXPECT_EQ(device_->GetCullMode(), gfx9::D3DCULL_CW);  // the default is restored
  // With this flag the loops change places: each item goes through both passes before the next one
  // starts, still inside a single begin and end.
  shader->SetFlags(obgl::shader_flag::kMultiPass);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"A begin", "A pass0", first, "A endpass", "A pass1",
                                              first, "A endpass", "A pass0", second, "A endpass",
                                              "A pass1", second, "A endpass", "A end"}));
}

TEST_F(StageDrawRenderTest, ItemStateFollowsThePartFlagsAndThePhase) {
  AddShader(1, 'A');
  using namespace stage_part_flag;
  struct Case {
    uint16_t flags;
    uint32_t cullMode;
    StageDrawKind kind;
    const char* expected;
  };
  // Each no-cull flag counts in its own phase only and wins over the part's cull mode there. In
  // the blended phase the low bits of the flags are the alpha reference, so kNoFog | 7 gives
  // reference 7 with fog off, while the opaque cases show 0.
  const Case kCases[] = {
      {0, 0, StageDrawKind::kOpaque, "A draw cull2 ref0 fog1"},
      {0, gfx9::D3DCULL_CCW, StageDrawKind::kOpaque, "A draw cull3 ref0 fog1"},
      {kNoCullOpaque, gfx9::D3DCULL_CCW, StageDrawKind::kOpaque, "A draw cull1 ref0 fog1"},
      {kNoCullBlended, gfx9::D3DCULL_CCW, StageDrawKind::kOpaque, "A draw cull3 ref0 fog1"},
      {kNoCullBlended, 0, StageDrawKind::kBlended, "A draw cull1 ref0 fog1"},
      {kNoCullOpaque, 0, StageDrawKind::kBlended, "A draw cull2 ref0 fog1"},
      {kNoFog | 7, 0, StageDrawKind::kBlended, "A draw cull2 ref7 fog0"},
      {1, 0, StageDrawKind::kBlended, "A draw cull2 ref1 fog1"},
  };
  for (const Case& c : kCases) {
    S_STAGE_DRAW_PART part;
    part.entry = &MeshEntryFor(1);
    part.flags = c.flags;
    part.cullMode = c.cullMode;
    const S_STAGE_DRAW_MESH mesh{&part, 1, 0};
    ASSERT_TRUE(queue_.Begin(nullptr));
    Add(1.0f, mesh, c.kind);
    queue_.Flush(nullptr, false, false, false);
    device_->SetCullMode(gfx9::D3DCULL_CW);
    const std::vector<std::string> log = Draw();
    // Begin, pass, draw, end of pass and end: one item makes five lines, and the draw is the one
    // at index 2.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2], c.expected) << c.flags << " " << c.cullMode;
    // Cull mode and fog are changed per item, so Render has to put both back, or the last item's
    // state would leak into whatever is drawn next.
    EXPECT_EQ(device_->GetCullMode(), gfx9::D3DCULL_CW);
    EXPECT_TRUE(manager_->FogSwitch());  // the pass fog again
  }
  // The blended phase tests alpha (NOTEQUAL, reference 1) and blends only when asked.
  EXPECT_TRUE(device_->GetAlphaTestEnable());
  EXPECT_EQ(device_->GetAlphaFunc(), 6);
  EXPECT_FALSE(device_->GetAlphaBlendEnable(0));
  queue_.SetBlendedAlphaBlend(true);
  Draw();
  EXPECT_TRUE(device_->GetAlphaBlendEnable(0));
  // Locked fog leaves the fog and the alpha reference alone.
  queue_.SetStateLocks(stage_draw_lock::kFog);
  manager_->SetFogSwitch(false);
  EXPECT_EQ(Draw()[2], "A draw cull2 ref1 fog0");
  manager_->SetFogSwitch(true);
}

TEST_F(StageDrawRenderTest, WindowsLimitWhatEachPhaseDraws) {
  AddShader(1, 'A');
  S_STAGE_DRAW_PART parts[5];
  for (S_STAGE_DRAW_PART& p : parts) p.entry = &MeshEntryFor(1);
  // Three opaque and two blended parts. The totals differ, so a window applied to the wrong list
  // changes the count.
  const S_STAGE_DRAW_MESH mesh{parts, 3, 2};
  ASSERT_TRUE(queue_.Begin(nullptr));
  Add(1.0f, mesh, StageDrawKind::kSplit);
  queue_.Flush(nullptr, false, false, false);
  // Renders afresh on each call and counts the draw lines only, since the begin and pass lines
  // depend on the runs.
  const auto draws = [&] {
    size_t n = 0;
    for (const std::string& line : Draw()) n += line.find("draw") != std::string::npos;
    return n;
  };
  EXPECT_EQ(draws(), 5u);
  struct Case {
    uint32_t opaqueStart, opaqueLimit, blendedStart, blendedLimit;
    size_t expected;
  };
  // The first case skips one opaque part and draws 2 + 2 = 4; the second cuts the opaque list to
  // one and draws 1 + 2 = 3. Starts past the end, such as 9 and 7, draw nothing, and UINT32_MAX
  // leaves the list unlimited.
  const Case kCases[] = {
      {1, UINT32_MAX, 0, UINT32_MAX, 4}, {0, 1, 0, UINT32_MAX, 3}, {3, UINT32_MAX, 0, 1, 1},
      {0, 0, 1, UINT32_MAX, 1},          {0, 3, 2, UINT32_MAX, 3}, {9, 1, 7, 1, 0},
  };
  for (const Case& c : kCases) {
    queue_.SetOpaqueWindow(c.opaqueStart, c.opaqueLimit);
    queue_.SetBlendedWindow(c.blendedStart, c.blendedLimit);
    EXPECT_EQ(draws(), c.expected) << c.opaqueStart << " " << c.blendedStart;
  }
  // A blended window starting at or past the blended total touches no blended state.
  device_->SetAlphaTestEnable(false);
  queue_.SetOpaqueWindow(0, UINT32_MAX);
  queue_.SetBlendedWindow(2, UINT32_MAX);
  EXPECT_EQ(draws(), 3u);
  EXPECT_FALSE(device_->GetAlphaTestEnable());
}

TEST_F(StageDrawRenderTest, MissingShadersAndFailedBeginsSkipTheirRuns) {
  StageDrawRecordingShader* failing = AddShader(2, 'B');
  ASSERT_NE(failing, nullptr);
  failing->failBegin = true;
  AddShader(3, 'C');
  S_STAGE_DRAW_PART parts[3];
  // The rising keys fix the order: empty slot, failing shader, unbound slot, then the one that can
  // be drawn. The skipped runs therefore all come first and must not stop the last.
  parts[0].entry = &MeshEntryFor(1);  // an empty slot
  parts[1].entry = &MeshEntryFor(2);
  parts[2].entry = &MeshEntryFor(obgl::kUnboundSlot);
  parts[1].key = 1;
  parts[2].key = 2;
  S_STAGE_DRAW_PART last;
  last.entry = &MeshEntryFor(1);
  last.key = 3;
  const S_STAGE_DRAW_MESH mesh{parts, 3, 0};
  const S_STAGE_DRAW_MESH offsetMesh{&last, 1, 0};
  ASSERT_TRUE(queue_.Begin(nullptr));
  Add(1.0f, mesh, StageDrawKind::kSplit);
  Add(1.0f, offsetMesh, StageDrawKind::kSplit).shaderOffset = 2;  // slot 1 + 2 = C
  queue_.Flush(nullptr, false, false, false);
  device_->SetCullMode(gfx9::D3DCULL_CW);
  // The failing shader leaves its begin line and nothing else: no pass is started, and no end is
  // sent for a begin that failed.
  EXPECT_EQ(Draw(), (std::vector<std::string>{"B begin", "C begin", "C pass0",
                                              "C draw cull2 ref0 fog1", "C endpass", "C end"}));
}

TEST_F(StageDrawRenderTest, PartsOfAnIncompleteGroupAreNotDrawnAndDoNotSplitARun) {
  AddShader(1, 'A');
  S_STAGE_DRAW_PART part;
  part.entry = &MeshEntryFor(1);
  const S_STAGE_DRAW_MESH mesh{&part, 1, 0};
  uint16_t counters[1] = {3};
  // Three entries share the group, so the first two pairs have no record and only the third leads
  // to a draw. One begin and one draw line show that the empty pairs neither draw nor end the run.
  S_STAGE_DRAW_GROUP group{counters, 1, 3, 0, 0};
  ASSERT_TRUE(queue_.Begin(nullptr));
  for (int i = 0; i < 3; ++i)
    Add(static_cast<float>(i), mesh, StageDrawKind::kOpaque).group = &group;
  queue_.Flush(nullptr, false, false, false);
  device_->SetCullMode(gfx9::D3DCULL_CW);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"A begin", "A pass0", "A draw cull2 ref0 fog1",
                                              "A endpass", "A end"}));
}

TEST_F(StageDrawRenderTest, AnItemTakesItsPartsTexturesOrItsOwnersUnlessTexturesAreLocked) {
  StageDrawRecordingShader* shader = AddShader(1, 'A');
  ASSERT_NE(shader, nullptr);
  obgl::ModelMaterial material;
  // The table is a local of this test while the model lives until TearDown, which is why it is
  // detached again at the end.
  obgl::ModelMaterialTable materials{1, &material};
  main_->SetMaterials(&materials);
  obgl::CDX9TexContext* ownerTextures = device_->CreateTexContext(1, 0, 0);
  obgl::CDX9TexContext* partTextures = device_->CreateTexContext(1, 0, 0);
  ASSERT_NE(ownerTextures, nullptr);
  ASSERT_NE(partTextures, nullptr);
  owner_.instance.textures = ownerTextures;
  // The first part names no textures and falls back to the owner's; the second brings its own. The
  // second is drawn last, which the locked case below relies on.
  S_STAGE_DRAW_PART parts[2];
  parts[0].entry = parts[1].entry = &MeshEntryFor(1);
  parts[1].textures = partTextures;
  for (const S_STAGE_DRAW_PART& part : parts) {
    const S_STAGE_DRAW_MESH mesh{&part, 1, 0};
    ASSERT_TRUE(queue_.Begin(nullptr));
    Add(1.0f, mesh, StageDrawKind::kOpaque);
    queue_.Flush(nullptr, false, false, false);
    queue_.Render(*scene_);
    EXPECT_EQ(shader->GetTextureContext(), part.textures ? partTextures : ownerTextures);
  }
  queue_.SetStateLocks(stage_draw_lock::kTextures);
  // This part would normally switch the shader back to the owner's textures. Under the lock the
  // shader must keep those of the previous draw, so the two outcomes differ.
  const S_STAGE_DRAW_MESH mesh{&parts[0], 1, 0};
  ASSERT_TRUE(queue_.Begin(nullptr));
  Add(1.0f, mesh, StageDrawKind::kOpaque);
  queue_.Flush(nullptr, false, false, false);
  queue_.Render(*scene_);
  EXPECT_EQ(shader->GetTextureContext(), partTextures);  // what the shader held
  // The shader lets go of its textures before the test releases both contexts, and the owner's
  // pointer is cleared afterwards so that it does not refer to a released one.
  shader->ReleaseTextureArray();
  ownerTextures->Release();
  partTextures->Release();
  owner_.instance.textures = nullptr;
  main_->SetMaterials(nullptr);
}

TEST_F(StageDrawRenderTest, ABoundNodeSendsItsRowsAsRegister13) {
  StageDrawRecordingShader* skinned = AddShader(1, 'A', 1, true);
  StageDrawRecordingShader* plain = AddShader(2, 'B');
  ASSERT_NE(skinned, nullptr);
  ASSERT_NE(plain, nullptr);
  obgl::ModelVector4 mainRows[3];
  obgl::ModelVector4 secondRows[5];
  obgl::SimObject1 mainNode;
  // Word 1 holds the number of rows of the node: 3 here and 5 for the second model, so the byte
  // counts tell which node was taken.
  mainNode.words[1] = 3;
  mainNode.points = mainRows;
  obgl::SimObject1Table mainTable{1, &mainNode};
  main_->SetSimObjects1(&mainTable);
  obgl::SimObject4 secondNodes[2];
  secondNodes[1].words[1] = 5;
  secondNodes[1].points = secondRows;
  obgl::SimObject4Table secondTable{2, secondNodes};
  second_->SetSimObjects4(&secondTable);
  struct Case {
    uint16_t slot;
    uint16_t word;
    const void* rows;
    uint32_t count;
    bool changed;
  };
  // Word 0 picks the first node of the main model. In the second case the top bit selects the
  // secondary model, and the remaining 10001 leads to index 1 of its other node table, the one
  // with 5 rows.
  const Case kCases[] = {
      {1, 0, mainRows, 3, true},
      {1, 0x8000 | 10'001, secondRows, 5, true},
      {2, 0, mainRows, 3, false},  // no skinning table: bound, but not marked for sending
  };
  for (const Case& c : kCases) {
    obgl::MeshEntry& entry = MeshEntryFor(c.slot);
    entry.clothReference = c.word;
    S_STAGE_DRAW_PART part;
    part.entry = &entry;
    part.node = StagePartNode::kBound;
    const S_STAGE_DRAW_MESH mesh{&part, 1, 0};
    StageDrawRecordingShader* shader = c.slot == 1 ? skinned : plain;
    obgl::CShaderParamBlock* block = shader->GetOwnBlock();
    ASSERT_NE(block, nullptr);
    // Both skinned cases use the same shader, so marks left by the first would make the second
    // pass without anything being sent.
    block->ClearChanges();
    ASSERT_TRUE(queue_.Begin(nullptr));
    Add(1.0f, mesh, StageDrawKind::kOpaque);
    queue_.Flush(nullptr, false, false, false);
    queue_.Render(*scene_);
    const obgl::S_SHADER_PARAM_SLOT& slot = block->Slot(13);
    // The slot refers to the node's rows by address, so the rows must stay alive until the draw is
    // done.
    EXPECT_EQ(slot.value.array.data, c.rows) << c.word;
    // A row is one vector of four floats, 16 bytes, so 5 rows make 80 bytes.
    EXPECT_EQ(slot.value.array.bytes, c.count * 16) << c.word;
    // Compared with what the shader saw at its commit, as the marks in the block may differ once
    // the draw is over.
    EXPECT_EQ(shader->nodesChanged, c.changed) << c.word;
    if (c.changed) {
      EXPECT_EQ(shader->nodesFirstChanged, 0);
      EXPECT_EQ(shader->nodesChangedCount, c.count);
    }
  }
}

}  // namespace
