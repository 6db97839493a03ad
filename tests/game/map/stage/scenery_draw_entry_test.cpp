// Draw entries of the scenery model library's slots on the recording device: each slot's
// draw owner and its mesh of opaque and blended parts, the node matrices that place a slot's
// model (and its posed bones) under an entry's world matrix, the filled entry's depth,
// shader variant and tint, the node stack's limits, and the queueing of entries into a
// stage draw queue.
#include "game/map/stage/models/scenery_draw_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "engine/scene/mesh_draw.h"
#include "engine/scene/scene.h"
#include "fixtures/map/scenery_model_data.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/game/map/render/scenery_library_files.h"

namespace {

// The library slot of the split box, of the plain box and of the skinned limb; slot 1 has no
// model file.
constexpr uint32_t kSceneryDrawSplitSlot = 0;
constexpr uint32_t kSceneryDrawEmptySlot = 1;
constexpr uint32_t kSceneryDrawBoxSlot = 2;
constexpr uint32_t kSceneryDrawLimbSlot = fixtures::kScenerySkinnedDataIndex;

// The unit cube with three mesh entries over its one submesh: two opaque ("STD", "STD-N") and
// one blended ("GLASS").
std::vector<uint8_t> SceneryDrawSplitBoxFile() {
  fixtures::ModelFileContent content = fixtures::UnitCubeModel();
  fixtures::ModelMeshGroupContent& group = content.geometry->groups[0];
  group.entryCountA = 2;
  group.entries = {
      {"STD", 0, 0, 0, 0, {0}}, {"STD-N", 0, 0, 0, 0, {0}}, {"GLASS", 0, 0, 0, 0, {0}}};
  return fixtures::ModelFileWriter::Write(content);
}

// The boxes and the limb beside the season remap tables and textures.
scenerytest::SceneryFiles SceneryDrawLibraryFiles() {
  scenerytest::SceneryFiles files = scenerytest::ScenerySeasonFiles();
  files[SceneryModelFileId(kSceneryDrawSplitSlot)] = SceneryDrawSplitBoxFile();
  files[SceneryModelFileId(kSceneryDrawBoxSlot)] = fixtures::SceneryBoxModelFile();
  files[SceneryModelFileId(kSceneryDrawLimbSlot)] =
      fixtures::ModelFileWriter::Write(fixtures::SkinnedLimbModel());
  return files;
}

Matrix44 SceneryDrawPlacement(float x, float y, float z, float yaw) {
  Matrix44 rotation;
  MatrixRotationY(&rotation, yaw);
  Matrix44 translation;
  MatrixTranslation(&translation, {x, y, z, 1.0f});
  return MatrixProduct(rotation, translation);
}

void ExpectSceneryDrawNode(const obgl::ModelMatrix& node, const Matrix44& want, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(node.m[r][c], want(r, c)) << what << r << c;
}

class SceneryDrawEntryTest : public obgl::testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    files_ = SceneryDrawLibraryFiles();
    library_ = scenerytest::LoadSceneryLibrary(device_, &heap_, files_, 0);
    owners_.Bind(library_.get(), nullptr);
  }
  void TearDown() override {
    owners_.Bind(nullptr, nullptr);
    library_.reset();
    ModelTest::TearDown();
  }
  CSceneryDrawOwner& Owner(uint32_t slot) {
    CSceneryDrawOwner* owner = owners_.Owner(slot);
    EXPECT_NE(owner, nullptr) << slot;
    return *owner;
  }
  const obgl::MeshGroup& Group(uint32_t slot) const {
    return library_->Slot(slot)->GetSource()->GetMeshGroups()->primary[0];
  }

  scenerytest::SceneryFiles files_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
  CSceneryDrawOwners owners_;
};

TEST_F(SceneryDrawEntryTest, EachSlotsOwnerDrawsItsModelsOpaqueThenBlendedEntries) {
  CSceneryDrawOwner& owner = Owner(kSceneryDrawSplitSlot);
  const S_STAGE_DRAW_MESH& mesh = owner.Mesh();
  ASSERT_EQ(mesh.opaqueCount, 2);
  ASSERT_EQ(mesh.blendedCount, 1);
  const obgl::MeshGroup& group = Group(kSceneryDrawSplitSlot);
  for (uint32_t i = 0; i < mesh.PartCount(); ++i) {
    const S_STAGE_DRAW_PART& part = mesh.parts[i];
    EXPECT_EQ(part.entry, &group.entries[i]) << i;
    // The parts take the owner's textures, the entry's tint and the phases' cull mode.
    EXPECT_EQ(part.colour, nullptr) << i;
    EXPECT_EQ(part.textures, nullptr) << i;
    EXPECT_EQ(part.cullMode, 0u) << i;
    EXPECT_EQ(part.flags, 0) << i;
    EXPECT_EQ(part.key, 0) << i;
    EXPECT_EQ(part.node, StagePartNode::kStatic) << i;
  }
  const CSceneryModelSlot& slot = *library_->Slot(kSceneryDrawSplitSlot);
  EXPECT_EQ(owner.Slot(), &slot);
  EXPECT_EQ(owner.DrawInstance().main, slot.GetSource());
  EXPECT_EQ(owner.DrawInstance().textures, slot.GetTextures());
  EXPECT_NE(owner.DrawInstance().textures, nullptr);
  // Every entry draws the first instance of the slot's streams, kept at rest: the identity
  // placement's columns and white.
  ASSERT_NE(slot.GetInstanceContext(), nullptr);
  EXPECT_EQ(owner.DrawInstance().streams, slot.GetInstanceContext());
  EXPECT_EQ(owner.DefaultInstanceCount(), 1);
  const obgl::CModelInstanceContext& streams = *slot.GetInstanceContext();
  obgl::CDX9VertexStream* records = streams.GetStream(streams.GetCurrentSet(), 0);
  ASSERT_NE(records, nullptr);
  const auto* first = static_cast<const float*>(records->Lock(0));
  ASSERT_NE(first, nullptr);
  const std::vector<float> resting(first, first + 16);
  records->Unlock();
  EXPECT_EQ(resting, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1}));

  // The mesh is made once: the next frame finds the same parts.
  EXPECT_EQ(&Owner(kSceneryDrawSplitSlot), &owner);
  EXPECT_EQ(owner.Mesh().parts, mesh.parts);
  const S_STAGE_DRAW_MESH& plain = Owner(kSceneryDrawBoxSlot).Mesh();
  EXPECT_EQ(plain.opaqueCount, 1);
  EXPECT_EQ(plain.blendedCount, 0);
}

// The tree species' slot and its two variant groups, which draw the same model: each entry
// binds the slot's own instance records at the instance stream its layouts read, whatever
// an earlier draw left bound there.
TEST_F(SceneryDrawEntryTest, EveryTreeSlotsEntryBindsItsOwnInstanceRecords) {
  constexpr uint32_t kInstanceStreamSlot = 12;
  constexpr uint32_t kTreeSlots[] = {kSceneryDrawLimbSlot, kSceneryVariantSlotFirst,
                                     kSceneryVariantSlotFirst + 1};
  Log().SetEnabled(true);
  for (const uint32_t s : kTreeSlots) {
    CSceneryDrawOwner& owner = Owner(s);
    const obgl::S_DRAW_INSTANCE& instance = owner.DrawInstance();
    ASSERT_NE(instance.main, nullptr) << s;
    ASSERT_EQ(instance.main->GetInstanceStreamCount(), 1u) << s;
    EXPECT_EQ(instance.main->GetInstanceStreamSlot(0), kInstanceStreamSlot) << s;
    ASSERT_NE(instance.streams, nullptr) << s;
    ASSERT_EQ(instance.streams->GetStreamCount(), 1u) << s;
    const obgl::CDX9VertexStream* own =
        instance.streams->GetStream(instance.streams->GetCurrentSet(), 0);
    ASSERT_NE(own, nullptr) << s;

    CSceneryDrawNodes nodes;
    S_STAGE_DRAW_ENTRY* entry =
        FillDrawEntry(nodes, owner, IdentityMatrix44(), 1.0f, kSceneryVariantBase, nullptr);
    ASSERT_NE(entry, nullptr) << s;
    obgl::S_MESH_DRAW draw;
    draw.entry = owner.Mesh().parts[0].entry;
    draw.instance = &instance;
    draw.params = entry->params;
    const size_t mark = Log().Mark();
    obgl::BindInstanceStreams(draw, *device_);
    std::vector<gfx9::Call> binds;
    for (const gfx9::Call& call : Log().CallsSince(mark))
      if (call.op == gfx9::Op::kSetStreamSource) binds.push_back(call);
    ASSERT_EQ(binds.size(), 1u) << s << Log().Dump(mark);
    EXPECT_EQ(binds[0].Arg(0), kInstanceStreamSlot) << s;
    EXPECT_EQ(binds[0].Arg(1), own->Buffer()->Serial()) << s;
  }
  device_->UnbindAll();
}

TEST_F(SceneryDrawEntryTest, SlotsWithoutAModelOrPastTheLibraryHaveNoOwner) {
  EXPECT_EQ(owners_.Owner(kSceneryDrawEmptySlot), nullptr);
  EXPECT_EQ(owners_.Owner(kSceneryModelSlotCount), nullptr);
  CSceneryDrawOwners unbound;
  EXPECT_EQ(unbound.Owner(kSceneryDrawSplitSlot), nullptr);
  CSceneryDrawOwner fresh;
  CSceneryDrawNodes nodes;
  EXPECT_EQ(FillDrawEntry(nodes, fresh, IdentityMatrix44(), 1.0f, kSceneryVariantBase, nullptr),
            nullptr);
  EXPECT_EQ(nodes.NodesUsed(), 0u);
}

TEST_F(SceneryDrawEntryTest, EntriesCarryTheirDepthVariantAndTintOrWhite) {
  constexpr float kShaded[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  constexpr float kFaded[4] = {1.0f, 1.0f, 1.0f, 0.3f};
  struct Case {
    int32_t variant;
    const float* tint;
    float depth;
  };
  // The main pass's variants (33, 34 with the other-graphics switch, 4 more over a cell with
  // bit 14) and the shadow pass's 0.
  const Case cases[] = {{33, nullptr, 12.5f},
                        {34, kShaded, 40.0f},
                        {37, kFaded, 0.0f},
                        {38, kShaded, 999.0f},
                        {0, nullptr, 3.0f}};
  CSceneryDrawOwner& owner = Owner(kSceneryDrawSplitSlot);
  CSceneryDrawNodes nodes;
  for (const Case& c : cases) {
    const Matrix44 world = SceneryDrawPlacement(c.depth, 1.0f, -2.0f, 0.5f);
    S_STAGE_DRAW_ENTRY* entry = FillDrawEntry(nodes, owner, world, c.depth, c.variant, c.tint);
    ASSERT_NE(entry, nullptr) << c.variant;
    EXPECT_EQ(entry->owner, &owner);
    EXPECT_EQ(entry->mesh, &owner.Mesh());
    EXPECT_EQ(entry->kind, StageDrawKind::kSplit);
    EXPECT_EQ(entry->depth, c.depth);
    EXPECT_EQ(entry->shaderOffset, c.variant);
    EXPECT_EQ(entry->key, 0);
    EXPECT_EQ(entry->group, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(entry->values[i], c.tint ? c.tint[i] : 1.0f) << c.variant;
    // Drawn alone, its model placed by the node matrices.
    const obgl::S_INSTANCE_DRAW_PARAMS& params = *entry->params;
    EXPECT_EQ(params.palette, nullptr);
    EXPECT_EQ(params.instanceCount[0], 0);
    EXPECT_EQ(params.instanceCount[1], 0);
    EXPECT_EQ(params.nodeTables[1], nullptr);
    ASSERT_NE(params.nodeTables[0], nullptr);
    // The box's one bone rests at its bind pose: its node is the world matrix.
    ExpectSceneryDrawNode(params.nodeTables[0][0], world, "box node ");
  }
  EXPECT_EQ(nodes.NodesUsed(), 5u);
  EXPECT_EQ(nodes.MatricesUsed(), 5u);
}

TEST_F(SceneryDrawEntryTest, NodesPlaceTheSlotsPosedBonesUnderTheEntrysWorld) {
  CSceneryDrawOwner& limb = Owner(kSceneryDrawLimbSlot);
  // The limb's bone maps name nodes 0 and 1; the boxes' only node 0.
  ASSERT_EQ(limb.NodeMatrixCount(), 2u);
  EXPECT_EQ(Owner(kSceneryDrawBoxSlot).NodeMatrixCount(), 1u);
  // The slot sways: bone 1 turned about the z axis, as the tree sway poses it.
  CSceneryModelSlot& slot = *library_->Slot(kSceneryDrawLimbSlot);
  ASSERT_EQ(slot.BoneCount(), 2u);
  Matrix44 turn;
  MatrixRotationZ(&turn, 0.3f);
  slot.BoneMatrices()[1] = MatrixProduct(turn, slot.BoneMatrices()[1]);

  CSceneryDrawNodes nodes;
  const Matrix44 world = SceneryDrawPlacement(10.0f, 2.0f, 30.0f, 1.2f);
  S_STAGE_DRAW_ENTRY* entry = FillDrawEntry(nodes, limb, world, 5.0f, 33, nullptr);
  ASSERT_NE(entry, nullptr);
  const obgl::ModelMatrix* node = entry->params->nodeTables[0];
  ExpectSceneryDrawNode(node[0], MatrixProduct(slot.BoneMatrices()[0], world), "bone 0 ");
  ExpectSceneryDrawNode(node[1], MatrixProduct(slot.BoneMatrices()[1], world), "bone 1 ");
  EXPECT_EQ(nodes.MatricesUsed(), 2u);
}

TEST_F(SceneryDrawEntryTest, TheNodeStackRunsOutOfNodesOrMatricesAndRewinds) {
  CSceneryDrawOwner& box = Owner(kSceneryDrawBoxSlot);
  CSceneryDrawOwner& limb = Owner(kSceneryDrawLimbSlot);
  const Matrix44 world = IdentityMatrix44();
  CSceneryDrawNodes nodes(3, 3);
  EXPECT_NE(FillDrawEntry(nodes, limb, world, 1.0f, 33, nullptr), nullptr);
  EXPECT_NE(FillDrawEntry(nodes, box, world, 1.0f, 33, nullptr), nullptr);
  // A node is left, but no matrix.
  EXPECT_EQ(FillDrawEntry(nodes, box, world, 1.0f, 33, nullptr), nullptr);
  EXPECT_EQ(nodes.NodesUsed(), 2u);
  EXPECT_EQ(nodes.MatricesUsed(), 3u);
  nodes.Rewind();
  EXPECT_EQ(nodes.NodesUsed(), 0u);
  EXPECT_EQ(nodes.MatricesUsed(), 0u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(FillDrawEntry(nodes, box, world, 1.0f, 33, nullptr), nullptr);
  // Matrices are left, but no node.
  EXPECT_EQ(FillDrawEntry(nodes, box, world, 1.0f, 33, nullptr), nullptr);
}

TEST_F(SceneryDrawEntryTest, RegisteredEntriesCountTheirPartsAndFlushIntoTintedRecords) {
  constexpr float kTint[4] = {0.5f, 0.25f, 1.0f, 0.75f};
  CStageDrawCoordinator queue;
  ASSERT_TRUE(queue.Reserve(&heap_, 8, 16, 8));
  CSceneryDrawNodes nodes;
  CSceneryDrawOwner& split = Owner(kSceneryDrawSplitSlot);
  S_STAGE_DRAW_ENTRY* near = FillDrawEntry(nodes, split, IdentityMatrix44(), 2.0f, 33, kTint);
  S_STAGE_DRAW_ENTRY* far = FillDrawEntry(nodes, split, IdentityMatrix44(), 8.0f, 37, nullptr);
  ASSERT_TRUE(near && far);
  EXPECT_FALSE(RegisterDrawEntry(queue, *near)) << "the queue is not collecting";

  ASSERT_TRUE(queue.Begin(nullptr));
  ASSERT_TRUE(RegisterDrawEntry(queue, *near));
  ASSERT_TRUE(RegisterDrawEntry(queue, *far));
  EXPECT_EQ(queue.EntryCount(), 2u);
  EXPECT_EQ(queue.OpaqueTotal(), 4u);
  EXPECT_EQ(queue.BlendedTotal(), 2u);
  EXPECT_EQ(queue.OpaqueCount(0), 4u);
  EXPECT_EQ(queue.BlendedCount(0), 2u);
  EXPECT_EQ(queue.SmallestDepth(), 2.0f);
  EXPECT_EQ(queue.LargestDepth(), 8.0f);
  queue.Flush(nullptr, false, true, false);

  // Nearest first: the near entry's two opaque parts, the far one's; the blended list
  // filled from the back, so the far entry's part comes first.
  ASSERT_EQ(queue.RecordCount(), 2u);
  const S_STAGE_DRAW_RECORD& nearRecord = queue.Records()[0];
  const S_STAGE_DRAW_RECORD& farRecord = queue.Records()[1];
  const S_STAGE_DRAW_PAIR* pairs = queue.Pairs();
  const S_STAGE_DRAW_PART* parts = split.Mesh().parts;
  const S_STAGE_DRAW_PAIR want[] = {{&parts[0], &nearRecord}, {&parts[1], &nearRecord},
                                    {&parts[0], &farRecord},  {&parts[1], &farRecord},
                                    {&parts[2], &farRecord},  {&parts[2], &nearRecord}};
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(pairs[i].part, want[i].part) << i;
    EXPECT_EQ(pairs[i].record, want[i].record) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(nearRecord.values[i], kTint[i]);
    EXPECT_EQ(farRecord.values[i], 1.0f);
  }
  EXPECT_EQ(nearRecord.shaderOffset, 33);
  EXPECT_EQ(farRecord.shaderOffset, 37);
  EXPECT_EQ(nearRecord.instanceCount, 1);
  EXPECT_EQ(nearRecord.owner, &split);
  EXPECT_EQ(nearRecord.params, near->params);

  // A queue without room for the mesh's three parts refuses the entry.
  CStageDrawCoordinator small;
  ASSERT_TRUE(small.Reserve(&heap_, 8, 2, 8));
  ASSERT_TRUE(small.Begin(nullptr));
  EXPECT_FALSE(RegisterDrawEntry(small, *near));
  EXPECT_TRUE(RegisterDrawEntry(small, *FillDrawEntry(nodes, Owner(kSceneryDrawBoxSlot),
                                                      IdentityMatrix44(), 1.0f, 33, nullptr)));
  small.Flush(nullptr, false, false, false);
}

TEST_F(SceneryDrawEntryTest, OwnersFollowTheSlotsModelAndBindItToTheScene) {
  // A scene that knows the material "STD" (and no other) at slot 5.
  obgl::CScene* scene = obgl::CScene::Create(device_, &heap_);
  ASSERT_NE(scene, nullptr);
  scene->SetSlotName(5, "STD");
  owners_.Bind(library_.get(), scene);
  const S_STAGE_DRAW_MESH& mesh = Owner(kSceneryDrawSplitSlot).Mesh();
  EXPECT_EQ(mesh.parts[0].entry->shaderSlot, 5);
  EXPECT_EQ(mesh.parts[1].entry->shaderSlot, obgl::kUnboundSlot);
  EXPECT_EQ(mesh.parts[2].entry->shaderSlot, obgl::kUnboundSlot);

  // The library lets its models go: the slot has no owner until it is loaded again, and
  // then its owner draws the new model.
  library_->Release();
  EXPECT_EQ(owners_.Owner(kSceneryDrawSplitSlot), nullptr);
  library_->Load(0);
  CSceneryDrawOwner& again = Owner(kSceneryDrawSplitSlot);
  EXPECT_EQ(again.DrawInstance().main, library_->Slot(kSceneryDrawSplitSlot)->GetSource());
  EXPECT_EQ(again.Mesh().parts[0].entry, &Group(kSceneryDrawSplitSlot).entries[0]);
  EXPECT_EQ(again.Mesh().parts[0].entry->shaderSlot, 5);
  owners_.Bind(nullptr, nullptr);
  scene->Release();
}

}  // namespace
