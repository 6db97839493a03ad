// Mesh groups after loading: palette offsets and totals, bone-id ranges, secondary groups;
// and the model's instancing limits and preparation.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/graphics_device.h"
#include "engine/model/model_data.h"
#include "tests/engine/model/model_test_support.h"

namespace obgl {
namespace {

using fixtures::ModelFileContent;
using testing::ModelTest;

class MeshGroupsTest : public ModelTest {};

// Bone maps X (three ids, one marked) and Y (two, one marked); the primary group's entries
// use X, X and Y; a secondary group's entries name primary entries 1 and 0.
ModelFileContent PalettedModel(const char* geometryVersion) {
  ModelFileContent c = fixtures::UnitCubeModel(false);
  fixtures::ModelGeometryContent& g = *c.geometry;
  g.version = geometryVersion;
  // The top bit of an id marks it: 0x80000002 is marked id 2 and 0x80000007 is marked id 7.
  g.boneMaps = {{{0, 0, 0}, {1, 1, 1}, {0x8000'0002u, 2, 2}}, {{5, 3, 3}, {0x8000'0007u, 4, 4}}};
  // All three submeshes start as copies of the cube's one, so 0 and 1 share map X and only submesh
  // 2 is moved to Y.
  g.submeshes.resize(3, g.submeshes[0]);
  g.submeshes[2].boneMap = 1;
  fixtures::ModelMeshGroupContent primary;
  primary.entryCountA = 2;
  // Four distinct values, so a test can tell ranges read from the file from ranges computed out of
  // the bone maps.
  primary.idRanges = {10, 11, 12, 13};
  primary.entries = {{"first", 0, 0, 0, 0, {0, 1}}, {"second", 0, 0, 0, 0, {2}}};
  fixtures::ModelMeshGroupContent secondary;
  secondary.kindWord = 1;
  secondary.entryCountA = 2;
  // The primary entries are named in reverse order, so pairing by name and pairing by position
  // give different offsets.
  secondary.entries = {{"first2", 0, 0, 1, 0, {0}}, {"second2", 0, 0, 0, 0, {2}}};
  g.groups = {primary, secondary};
  return c;
}

// Submeshes 0 and 1 of the first entry share map X and take its 3 slots once. The second entry
// therefore starts at 3, and Y's 2 slots bring the total to 5. In version 0044 the secondary entry
// naming primary entry 1 gets offset 3 and the one naming entry 0 gets 0.
TEST_F(MeshGroupsTest, PaletteOffsetsRunOverTheBoneMapsAndReachTheSecondaryGroup) {
  struct Case {
    const char* version;
    uint32_t secondaryOffsets[2];  // up to 0043 the entries pair by position
  };
  for (const Case& k :
       {Case{"0040", {0, 3}}, Case{"0041", {0, 3}}, Case{"0042", {0, 3}}, Case{"0044", {3, 0}}}) {
    SCOPED_TRACE(k.version);
    CModelData* model = Load(PalettedModel(k.version));
    ASSERT_NE(model, nullptr);
    const MeshGroupTable* groups = model->GetMeshGroups();
    ASSERT_EQ(groups->primaryCount, 1u);
    ASSERT_EQ(groups->secondaryCount, 1u);
    const MeshGroup& primary = groups->primary[0];
    EXPECT_EQ(primary.entries[0].paletteOffset, 0u);
    EXPECT_EQ(primary.entries[1].paletteOffset, 3u);
    EXPECT_EQ(primary.paletteTotal, 5u);
    const MeshGroup& secondary = groups->secondary[0];
    EXPECT_EQ(secondary.paletteTotal, 5u);
    EXPECT_EQ(secondary.entries[0].paletteOffset, k.secondaryOffsets[0]);
    EXPECT_EQ(secondary.entries[1].paletteOffset, k.secondaryOffsets[1]);
    // Comparing the text works because the versions are all four digits long, so alphabetical
    // order is numeric order.
    if (std::string(k.version) <= "0041") {
      // Plain ids 0, 1, 5 and marked ids 2, 7 of the maps visited.
      EXPECT_EQ(primary.firstPlainId, 0u);
      // The count spans the range from lowest to highest id, gaps included: 0 to 5 is 6, though
      // three plain ids occur. Marked ids 2 to 7 likewise give 6.
      EXPECT_EQ(primary.plainIdCount, 6u);
      EXPECT_EQ(primary.firstMarkedId, 2u);
      EXPECT_EQ(primary.markedIdCount, 6u);
    } else {
      // From 0042 on, the numbers stored in the group are used as they stand: 10 is the first of
      // idRanges and 13 the last.
      EXPECT_EQ(primary.firstPlainId, 10u);
      EXPECT_EQ(primary.markedIdCount, 13u);
    }
    model->Release();
  }
}

TEST_F(MeshGroupsTest, EntriesOfKindThreeTakeNoPaletteFromVersion0042) {
  for (const char* version : {"0041", "0042"}) {
    SCOPED_TRACE(version);
    ModelFileContent c = PalettedModel(version);
    c.geometry->groups[0].entries[0].kind = 3;
    CModelData* model = Load(c);
    ASSERT_NE(model, nullptr);
    const MeshGroup& primary = model->GetMeshGroups()->primary[0];
    const bool skipped = std::string(version) >= "0042";
    // Skipping the first entry removes X's 3 slots, so the second starts at 0 and the total is Y's
    // 2. Version 0041 ignores the kind and keeps 3 and 5.
    EXPECT_EQ(primary.entries[1].paletteOffset, skipped ? 0u : 3u);
    EXPECT_EQ(primary.paletteTotal, skipped ? 2u : 5u);
    model->Release();
  }
}

TEST_F(MeshGroupsTest, SameBoneMapOnAnEntrysFirstSubmeshReusesItsPalette) {
  ModelFileContent c = PalettedModel("0044");
  // Entry b opens with map X, which entry a has just placed, so b shares offset 0. Its second
  // submesh then adds Y's 2 slots after X's 3, for a total of 5.
  c.geometry->groups[0].entries = {{"a", 0, 0, 0, 0, {0}}, {"b", 0, 0, 0, 0, {1, 2}}};
  c.geometry->groups.pop_back();
  CModelData* model = Load(c);
  ASSERT_NE(model, nullptr);
  const MeshGroup& primary = model->GetMeshGroups()->primary[0];
  EXPECT_EQ(primary.entries[1].paletteOffset, 0u);
  EXPECT_EQ(primary.paletteTotal, 5u);
  model->Release();
}

// The added buffer decides the limit. Going from 8 to 9 indices lowers it from 65,535 to 58,253,
// and 65,536 indices, one more than 16 bits can count, rule instancing out with 0.
TEST_F(MeshGroupsTest, InstanceLimitFollowsTheLargestIndexBuffer) {
  struct Case {
    uint32_t indices;
    uint32_t limit;
  };
  for (const Case& k : {Case{9, 58'253}, Case{8, 65'535}, Case{65'536, 0}}) {
    SCOPED_TRACE(k.indices);
    ModelFileContent c = fixtures::InstanceableQuadModel();
    c.geometry->indexBuffers.push_back({32, 0, std::vector<uint32_t>(k.indices, 1)});
    CModelData* model = Load(c);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetMaxInstanceCount(), k.limit);
    model->Release();
  }
}

// Per-instance rows on slot 8: three rows of the world matrix and a colour.
constexpr S_VERTEX_ELEMENT kInstanceRows[4] = {
    {8, 0, 3, 0, 5, 3}, {8, 16, 3, 0, 5, 4}, {8, 32, 3, 0, 5, 5}, {8, 48, 3, 0, 10, 1}};

// Preparation is a one-time change of the model's state: a second call is refused even with
// identical arguments, and releasing the model must also free the layouts it made.
TEST_F(MeshGroupsTest, PrepareInstancingMakesOwnedLayoutsOnce) {
  const int blocks = heap_.GetAllocatedBlockCount();
  CModelData* model = Load(fixtures::InstanceableQuadModel());
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->PrepareInstancing(kInstanceRows, 4, 100));
  EXPECT_EQ(model->GetInstanceCount(), 100);
  EXPECT_EQ(model->GetInstanceStreamCount(), 1);
  EXPECT_EQ(model->GetInstanceStreamSlot(0), 8);
  // The last element starts at byte 48 and takes 16 bytes, so one instance occupies 64.
  EXPECT_EQ(model->GetInstanceStreamStride(0), 64);
  // 0xFF marks a stream position that is not in use.
  EXPECT_EQ(model->GetInstanceStreamSlot(1), 0xFF);
  ASSERT_NE(model->GetOwnedLayouts(), nullptr);
  // After preparation the model hands out its own extended layouts in place of those it was loaded
  // with.
  EXPECT_EQ(model->GetVertexLayouts(), model->GetOwnedLayouts());
  S_VERTEX_ELEMENT elements[kMaxVertexElements];
  EXPECT_EQ(model->GetVertexLayouts()->layouts[0].declaration->GetElements(elements), 6u);
  EXPECT_EQ(model->GetVertexLayouts()->layouts[0].buffers[0], 0u);
  const CDX9IndexStream* indices = model->GetIndexBuffers()->entries[0].stream;
  // The index stream has received the instance count, and the quad's indices run from 0 to 3,
  // giving a minimum of 0 and a range of 4.
  EXPECT_EQ(indices->RangeSetting(), 100);
  EXPECT_EQ(indices->MinimumIndex(), 0);
  EXPECT_EQ(indices->IndexRange(), 4);
  EXPECT_FALSE(model->PrepareInstancing(kInstanceRows, 4, 100));
  model->Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), blocks);
}

TEST_F(MeshGroupsTest, PrepareInstancingRefusalsLeaveTheSlotsUnused) {
  struct Case {
    const char* what;
    std::vector<S_VERTEX_ELEMENT> elements;
  };
  const Case cases[] = {
      {"five stream slots",
       {{8, 0, 3, 0, 5, 3},
        {9, 0, 3, 0, 5, 4},
        {10, 0, 3, 0, 5, 5},
        {11, 0, 3, 0, 5, 6},
        {12, 0, 3, 0, 5, 7}}},
      {"a slot the model's own layout reads", {{0, 32, 3, 0, 5, 3}}},
      {"an element type without a size", {{8, 0, 31, 0, 5, 3}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh model for each case, so no state from an earlier refusal can decide the next.
    CModelData* model = Load(fixtures::InstanceableQuadModel());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(
        model->PrepareInstancing(k.elements.data(), static_cast<uint32_t>(k.elements.size()), 10));
    // A refusal must leave the model as it was after loading: four unused slots, no instance
    // streams and an instance count of 1.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(model->GetInstanceStreamSlot(i), 0xFF);
    EXPECT_EQ(model->GetInstanceStreamCount(), 0);
    EXPECT_EQ(model->GetInstanceCount(), 1);
    model->Release();
  }
}

}  // namespace
}  // namespace obgl
