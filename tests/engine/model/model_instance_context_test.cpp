// Instance contexts: stream sets, user reservations, fill callbacks and their records.
#include "engine/model/model_instance_context.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "tests/engine/model/model_test_support.h"

namespace obgl {
namespace {

using testing::ModelTest;

// One pair per 16-byte row of an instance record. The second number of a pair comes out as the
// element's usageIndex, so entry 2, {5, 5}, gives rows[2].usageIndex 5. The last entry is the row
// that FillInstanceRecord uses for the colour.
constexpr InstanceElementUsage kRowUsages[4] = {{5, 3}, {5, 4}, {5, 5}, {10, 1}};

class InstanceContextTest : public ModelTest {
 protected:
  // Instancing is prepared for 10 instances on stream 8, and that 10 is what each context created
  // from the model later reports as its instance count.
  void SetUp() override {
    ModelTest::SetUp();
    model_ = Load(fixtures::InstanceableQuadModel());
    ASSERT_NE(model_, nullptr);
    S_VERTEX_ELEMENT rows[4];
    ASSERT_EQ(MakeInstanceElements(rows, 8, kRowUsages, 4), 4u);
    ASSERT_TRUE(model_->PrepareInstancing(rows, 4, 10));
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, so the model may still be null here.
    if (model_) model_->Release();
    ModelTest::TearDown();
  }
  CModelData* model_ = nullptr;
};

TEST_F(InstanceContextTest, MakeInstanceElementsPlacesFourFloat4Rows) {
  S_VERTEX_ELEMENT rows[4];
  // Only three of the four usages are asked for. Rows follow one another at 16 bytes, which puts
  // row 2 at 2 * 16 = 32.
  ASSERT_EQ(MakeInstanceElements(rows, 8, kRowUsages, 3), 3u);
  EXPECT_EQ(rows[2].stream, 8);
  EXPECT_EQ(rows[2].offset, 32);
  EXPECT_EQ(rows[2].type, 3);
  EXPECT_EQ(rows[2].usageIndex, 5);
}

// Set numbers 0 to 2 are valid whatever the number of extra sets. A set without a stream of its
// own answers with the last one there is and holds a reference to it: with one extra set, set 0
// stands alone (count 1) while sets 1 and 2 share a stream (count 2).
TEST_F(InstanceContextTest, ExtraSetsDecideWhichSetsShareAStream) {
  const int blocks = heap_.GetAllocatedBlockCount();
  struct Case {
    uint32_t extraSets;
    int32_t counts[3];  // references of each set's stream
    bool distinct[3];   // set k's stream differs from set k - 1's
  };
  for (const Case& k :
       {Case{0, {3, 3, 3}, {true, false, false}}, Case{1, {1, 2, 2}, {true, true, false}},
        Case{2, {1, 1, 1}, {true, true, true}}}) {
    SCOPED_TRACE(k.extraSets);
    CModelInstanceContext* context =
        CModelInstanceContext::Create(*model_, kStreamUsageDynamic, k.extraSets, &heap_, 1);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->GetStreamCount(), 1);
    EXPECT_EQ(context->GetInstanceCount(), 10);
    CDX9VertexStream* first = context->GetStream(0, 0);
    EXPECT_EQ(first->Length(), 10 * 2 * 64);
    // Four rows of 16 bytes make one 64-byte record.
    EXPECT_EQ(first->Stride(), 64);
    for (uint32_t set = 0; set < 3; ++set) {
      EXPECT_EQ(context->GetStream(set, 0)->GetRefCount(), k.counts[set]);
      if (set > 0) {
        EXPECT_EQ(context->GetStream(set, 0) != context->GetStream(set - 1, 0), k.distinct[set]);
      }
    }
    context->Release();
    // Checked inside the loop, so a block left behind is reported under the case that left it.
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
  }
}

TEST_F(InstanceContextTest, ModelsWithoutIndexBuffersGetNoContext) {
  CModelData* empty = CModelData::CreateEmpty(&heap_);
  EXPECT_EQ(CModelInstanceContext::Create(*empty, 0, 1, &heap_, 0), nullptr);
  empty->Release();
}

// A user's range starts at the context's running offset at the moment AssignInstanceOffsets is
// called, so the order of those calls decides who comes first: a gets records 0 to 4, b gets 5 to
// 11, and the running offset ends at 5 + 7 = 12.
TEST_F(InstanceContextTest, UsersReserveRangesFromTheRunningOffset) {
  CModelInstanceContext* context = CModelInstanceContext::Create(*model_, 1, 1, &heap_, 0);
  ASSERT_NE(context, nullptr);
  InstanceUserNode a, b;
  a.counts[0] = 2;
  a.counts[9] = 3;  // 5 in all
  b.counts[1] = 4;
  b.counts[15] = 3;  // 7 in all
  int keyA = 0, keyB = 0;
  context->AddInstanceUser(&keyA, a);
  context->AddInstanceUser(&keyB, b);
  // The context links the caller's node itself and makes no copy, so a node has to stay alive
  // while it is linked.
  EXPECT_EQ(context->FindInstanceUser(&keyA), &a);
  CModelInstanceContext::AssignInstanceOffsets(a);
  CModelInstanceContext::AssignInstanceOffsets(b);
  EXPECT_EQ(a.offsets[9], 2);
  EXPECT_EQ(b.offsets[0], 5);
  // Offsets are prefix sums over the slots: slot 1 takes 4 records from 5 on, so slot 2 starts at
  // 9. The empty slots 2 to 14 add nothing, and slot 15 starts at 9 too.
  EXPECT_EQ(b.offsets[2], 9);
  EXPECT_EQ(b.offsets[15], 9);
  EXPECT_EQ(context->GetRunningOffset(), 12);
  context->RemoveInstanceUser(&keyA);
  EXPECT_EQ(context->FindInstanceUser(&keyA), nullptr);
  EXPECT_EQ(a.owner, nullptr);
  EXPECT_EQ(context->FindInstanceUser(&keyB), &b);
  context->Release();
}

TEST_F(InstanceContextTest, FillWritesRecordsDownFromTheLastOfTheSlot) {
  CModelInstanceContext* context = CModelInstanceContext::Create(*model_, 1, 1, &heap_, 0);
  ASSERT_NE(context, nullptr);
  context->SetFillCallback(&CModelInstanceContext::FillInstanceRecord, true);
  ASSERT_NE(context->GetLockedData(0), nullptr);
  InstanceUserNode node;
  node.counts[3] = 3;
  int key = 0;
  context->AddInstanceUser(&key, node);
  // Set after AddInstanceUser on purpose: the counts are read when offsets are assigned, not when
  // the node is linked.
  node.counts[0] = 4;  // records 0..3 before slot 3's
  CModelInstanceContext::AssignInstanceOffsets(node);
  ASSERT_EQ(node.offsets[3], 4);
  ModelMatrix world;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) world.m[r][c] = static_cast<float>(10 * r + c);
  const ModelVector4 red{1, 0, 0, 1};
  bool done[3];
  for (int i = 0; i < 3; ++i) {
    // The second number is the slot. Its three items land in records 6, 5 and 4 in turn, and the
    // callback answers true once the slot's last outstanding item is written.
    InstanceFillItem item{0, 3, &node, &world, i == 0 ? &red : nullptr};
    done[i] = context->GetFillCallback()(*context, item);
  }
  EXPECT_FALSE(done[0]);
  EXPECT_TRUE(done[2]);
  // The pointer is fetched again while the stream is still locked. A record is 16 floats, so
  // record n starts at float 16 * n.
  const auto* records = static_cast<const float*>(context->GetLockedData(0));
  // The first item went to the slot's last record, 4 + 2, with its colour.
  const float* first = records + 16 * 6;
  EXPECT_EQ(first[0], 0.0f);  // column 0 as a row: m00, m10, m20, m30
  EXPECT_EQ(first[1], 10.0f);
  EXPECT_EQ(first[3], 30.0f);
  EXPECT_EQ(first[4], 1.0f);  // column 1 starts with m01
  EXPECT_EQ(first[12], 1.0f);
  EXPECT_EQ(first[13], 0.0f);
  const float* last = records + 16 * 4;
  // Floats 8 to 11 are column 2, so float 9 is m[1][2] = 10 * 1 + 2 = 12.
  EXPECT_EQ(last[9], 12.0f);  // m12 in column 2's row
  EXPECT_EQ(last[13], 1.0f);  // white without a colour
  // Clearing the callback also closes the lock, after which there is no data pointer to write
  // through.
  context->SetFillCallback(nullptr, false);
  EXPECT_EQ(context->GetLockedData(0), nullptr);
  EXPECT_EQ(context->GetFillCallback(), nullptr);
  // The owner moves to the next set between frames, never past the extra sets.
  context->SetCurrentSet(2);
  // With one extra set only 0 and 1 exist. The 2 is ignored rather than clamped, or the current
  // set would now be 1.
  EXPECT_EQ(context->GetCurrentSet(), 0);
  context->SetCurrentSet(1);
  EXPECT_EQ(context->GetCurrentSet(), 1);
  context->SetFillCallback(&CModelInstanceContext::FillInstanceRecord, true);
  // The lock is opened on the current set's stream alone; set 0 stays closed.
  EXPECT_TRUE(context->GetStream(1, 0)->Buffer()->Locked());
  EXPECT_FALSE(context->GetStream(0, 0)->Buffer()->Locked());
  context->SetFillCallback(nullptr, false);
  context->Release();
}

TEST_F(InstanceContextTest, RecordsPastTheStreamAreNotWritten) {
  CModelInstanceContext* context = CModelInstanceContext::Create(*model_, 1, 1, &heap_, 0);
  ASSERT_NE(context, nullptr);
  context->SetFillCallback(&CModelInstanceContext::FillInstanceRecord, true);
  InstanceUserNode node;
  int key = 0;
  context->AddInstanceUser(&key, node);
  node.counts[0] = 9;
  node.counts[1] = 3;  // records 9, 10 and 11 of a stream of 10
  CModelInstanceContext::AssignInstanceOffsets(node);
  ModelMatrix world;
  world.m[0][0] = 5.0f;
  // Slot 1 starts at record 9 and is filled downwards, so the items aim at 11, 10 and 9. The first
  // two lie past the stream and are dropped, yet they still use up their places, and the third
  // lands in record 9.
  for (int i = 0; i < 3; ++i) {
    InstanceFillItem item{0, 1, &node, &world, nullptr};
    context->GetFillCallback()(*context, item);
  }
  const auto* records = static_cast<const float*>(context->GetLockedData(0));
  EXPECT_EQ(records[16 * 9], 5.0f);
  context->SetFillCallback(nullptr, false);
  context->Release();
}

TEST_F(InstanceContextTest, ContextsWithoutExtraSetsAreNotFilledPerFrame) {
  CModelInstanceContext* context = CModelInstanceContext::Create(*model_, 1, 0, &heap_, 0);
  ASSERT_NE(context, nullptr);
  // Without extra sets, all set numbers share one stream. A request to fill it under a lock is
  // refused as a whole: neither the callback nor the lock is taken.
  context->SetFillCallback(&CModelInstanceContext::FillInstanceMatrix, true);
  EXPECT_EQ(context->GetFillCallback(), nullptr);
  EXPECT_EQ(context->GetLockedData(0), nullptr);
  // Without a lock the callback is installed and nothing is opened.
  context->SetFillCallback(&CModelInstanceContext::FillInstanceMatrix, false);
  EXPECT_NE(context->GetFillCallback(), nullptr);
  context->SetFillCallback(nullptr, false);
  context->Release();
}

}  // namespace
}  // namespace obgl
