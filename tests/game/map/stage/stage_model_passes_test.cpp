// The visible-model passes over the shared list: instance data for at most 16 parts a frame,
// the drawing order, the submission of batch and own-instance parts by pass (tones, pass
// values, tints, owner textures, the models that cast no shadow), the season variants, the
// end of the frame, and the shaded-footprint rule at 49 and 50 percent.
#include "game/map/stage/models/stage_model_passes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/model_data.h"
#include "engine/model/model_object.h"
#include "fixtures/map/terrain_builder.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "game/map/render/scenery_model_library.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/terrain/terrain_height_field.h"

namespace {

constexpr std::int32_t kMaxTestParts = 4;

// A stage object of up to four parts whose bindings the test sets: each part is bound to
// its own instance, to a shared (library) instance or to nothing.
class PassTestModel : public CStagePlacedObject {
 public:
  // Identity matrices let a test set only a translation and still have a valid transform for each
  // part.
  PassTestModel() {
    for (Matrix44& m : matrices_) gfx9::D3DXMatrixIdentity(&m);
  }
  std::int32_t GetKindCount() const override { return 1; }
  std::int32_t GetMainModelId(std::int32_t) const override { return ids_[0]; }
  void Build(CStageRender*) override {}
  std::int32_t GetFootprintX() const override { return footprint_[0]; }
  std::int32_t GetFootprintZ() const override { return footprint_[1]; }
  std::int32_t GetPartCount() const override { return partCount_; }
  // The slot holds whatever the part is bound to, while the attachment below is the part's own
  // instance in every case. The two agree for an own part and differ for a shared or unbound one.
  obgl::CModelObject** GetPartModelSlot(std::int32_t part) override {
    return &bound_[std::size_t(part)];
  }
  obgl::CModelObject* GetPartAttachment(std::int32_t part) override {
    return &own_[std::size_t(part)];
  }
  std::int32_t GetPartModelId(std::int32_t part) const override { return ids_[std::size_t(part)]; }
  Matrix44* GetPartMatrix(std::int32_t part) override { return &matrices_[std::size_t(part)]; }
  const Matrix44* GetPartMatrix(std::int32_t part) const override {
    return &matrices_[std::size_t(part)];
  }
  void SetPartMatrix(const Matrix44& m, std::int32_t part) override {
    matrices_[std::size_t(part)] = m;
  }
  // Only the bindings are cleared; ids, own instances and matrices stay, so a test can still
  // identify the model after the frame has ended.
  void ReleaseModels() override {
    ++releases_;
    bound_.fill(nullptr);
  }

  // Part `part` with model `id`: its own instance of `mesh`, or the shared instance.
  void SetOwnPart(std::int32_t part, std::int32_t id, obgl::CModelData* mesh) {
    // A null mesh is allowed and gives a part that is bound to an instance with nothing to draw.
    own_[std::size_t(part)].SetModel(mesh);
    bound_[std::size_t(part)] = &own_[std::size_t(part)];
    ids_[std::size_t(part)] = id;
  }
  // The shared instance may be null, which leaves the part with an id but no binding.
  void SetBatchPart(std::int32_t part, std::int32_t id, obgl::CModelObject* shared) {
    bound_[std::size_t(part)] = shared;
    ids_[std::size_t(part)] = id;
  }
  // Moves part 0 only. The translation sits in the fourth row of the matrix, and y is left as it
  // is.
  void SetPosition(float x, float z) {
    matrices_[0].m[3][0] = x;
    matrices_[0].m[3][2] = z;
  }

  std::int32_t partCount_ = 1;
  std::array<std::int32_t, 2> footprint_{2, 2};
  std::array<std::int32_t, kMaxTestParts> ids_{kStageNoModel, kStageNoModel, kStageNoModel,
                                               kStageNoModel};
  // bound_ may point into this array, so a model must not be copied or moved once an own part has
  // been set.
  std::array<obgl::CModelObject, kMaxTestParts> own_;
  std::array<obgl::CModelObject*, kMaxTestParts> bound_{};
  std::array<Matrix44, kMaxTestParts> matrices_{};
  int releases_ = 0;
};

// The model library's batches: batch = id, pending where the test says; uses are logged.
class RecordingBatches final : public IStageInstanceBatches {
 public:
  // An id without an entry in batchOf is its own batch, so most tests can use ids and batch
  // numbers interchangeably.
  std::int32_t GetInstanceBatch(std::int32_t id) const override {
    const auto it = batchOf.find(id);
    return it != batchOf.end() ? it->second : id;
  }
  bool HasPendingInstances(std::int32_t batch) const override {
    // A batch at or past the count is never pending, even when a test has put it into the set.
    return batch < kStageInstanceBatchCount && pending.count(batch) != 0;
  }
  // The address is logged and not the matrix, so tests can tell which model's matrix was handed
  // over.
  void SetDrawMatrix(std::int32_t batch, const Matrix44* world) override {
    drawMatrices.push_back({batch, world});
  }
  void MarkBatchUsed(std::int32_t batch) override { used.push_back(batch); }

  std::map<std::int32_t, std::int32_t> batchOf;
  std::set<std::int32_t> pending;
  std::vector<std::int32_t> used;
  std::vector<std::pair<std::int32_t, const Matrix44*>> drawMatrices;
};

class StageModelPassesTest : public ::testing::Test {
 protected:
  // The frame object is shared by all tests in the program, so it is closed and its list emptied
  // before it is opened afresh. Each test starts with the shader path and shadows switched on.
  void SetUp() override {
    mesh_ = obgl::CModelData::CreateEmpty(&heap_);
    ASSERT_NE(mesh_, nullptr);
    shared_.SetModel(mesh_);
    Frame().Close();
    Frame().Visible().clear();
    ASSERT_TRUE(Frame().Open(64));
    inputs_.settings.highDetail = 1;
    inputs_.settings.shadowFlag = 1;
    inputs_.batches = &batches_;
  }
  // The order matters: ending the frame calls into the listed models, so they may be destroyed
  // only afterwards, and the shared instance lets go of its resources before the mesh reference is
  // given back.
  void TearDown() override {
    passes_.EndModelFrame();
    Frame().Close();
    models_.clear();
    shared_.ReleaseResources();
    if (mesh_) mesh_->Release();
  }
  static CStageObjectFrame& Frame() { return CStageObjectFrame::Get(); }
  // A listed model, its part 0 at (x, 0, z).
  PassTestModel& List(float x = 0.0f, float z = 0.0f) {
    // Models are held by unique_ptr so that their addresses, which the visible list and the
    // returned reference rely on, survive growth of the vector.
    models_.push_back(std::make_unique<PassTestModel>());
    PassTestModel& m = *models_.back();
    m.SetPosition(x, z);
    Frame().Visible().push_back(&m);
    return m;
  }
  // Both lists are cleared first, so they show the result of this one pass. The logs in batches_
  // are not cleared and grow from call to call.
  void Submit(bool shadowPass) {
    parts_.Clear();
    batch_.Clear();
    passes_.SubmitModelPasses(parts_, batch_, shadowPass, inputs_);
  }
  static std::vector<std::int32_t> Passes(const CStageModelDrawList& list) {
    std::vector<std::int32_t> out;
    for (const StageModelDrawItem& item : list.Items()) out.push_back(item.pass);
    return out;
  }

  fixtures::MallocAllocator heap_;
  obgl::CModelData* mesh_ = nullptr;
  obgl::CModelObject shared_;
  std::vector<std::unique_ptr<PassTestModel>> models_;
  CStageModelPasses passes_;
  RecordingBatches batches_;
  StageModelPassInputs inputs_;
  CStageModelDrawList parts_;
  CStageModelDrawList batch_;
};

TEST_F(StageModelPassesTest, TwentyPartsWithoutInstancingBindTheFirstSixteenInListOrder) {
  for (int i = 0; i < 20; ++i) {
    PassTestModel& m = List(float(i), 2.0f * float(i));
    m.SetOwnPart(0, 100 + i, mesh_);
  }
  passes_.BindInstanceData();
  EXPECT_EQ(passes_.BoundInstanceCount(), 16u);
  // A record is 16 floats or 64 bytes, so 16 parts use 16 * 64 = 1024 bytes.
  EXPECT_EQ(Frame().InstanceBytesUsed(), 1024u);
  for (int i = 0; i < 20; ++i) {
    const std::byte* data = passes_.InstanceData(*models_[std::size_t(i)], 0);
    ASSERT_EQ(data != nullptr, i < 16) << "model " << i;
    if (!data) continue;
    float record[16];
    std::memcpy(record, data, sizeof record);
    // The first three matrix columns as rows: the translation sits in their fourth floats.
    EXPECT_EQ(record[3], float(i)) << "model " << i;
    EXPECT_EQ(record[11], 2.0f * float(i)) << "model " << i;
    EXPECT_EQ(record[0], 1.0f);
    EXPECT_EQ(record[15], 1.0f) << "white";
  }
  // Binding again rewrites the records from the moved matrices and takes nothing more.
  models_[3]->SetPosition(50.0f, 0.0f);
  // Part 3 keeps its record from the first call and no part beyond the sixteenth gains one; only
  // the contents follow the new position.
  passes_.BindInstanceData();
  EXPECT_EQ(passes_.BoundInstanceCount(), 16u);
  float record[16];
  std::memcpy(record, passes_.InstanceData(*models_[3], 0), sizeof record);
  EXPECT_EQ(record[3], 50.0f);

  Submit(false);
  ASSERT_EQ(parts_.Items().size(), 16u) << "the parts without instance data are skipped";
  for (std::size_t i = 0; i < 16; ++i)
    EXPECT_EQ(parts_.Items()[i].transform, models_[i]->GetPartMatrix(0)) << "list order";
  EXPECT_TRUE(batch_.Items().empty());
  // Once the frame's block is reset the pieces are handed out again from its start, to the
  // same first sixteen.
  const std::byte* first = passes_.InstanceData(*models_[0], 0);
  // Closing the frame resets the block but leaves the visible list, so the next binding hands out
  // pieces to the same models again.
  Frame().Close();
  passes_.BindInstanceData();
  EXPECT_EQ(passes_.BoundInstanceCount(), 16u);
  EXPECT_EQ(Frame().InstanceBytesUsed(), 1024u);
  EXPECT_EQ(passes_.InstanceData(*models_[0], 0), first);
  EXPECT_EQ(passes_.InstanceData(*models_[16], 0), nullptr);
}

TEST_F(StageModelPassesTest, ModelsFortyThreeFortySixToSixtySevenNeverReachTheShadowPass) {
  for (std::int32_t id = 41; id <= 68; ++id) {
    List().SetBatchPart(0, id, &shared_);
    // Each id is made pending, so a model missing from the shadow pass was left out because of its
    // id and not for want of instances.
    batches_.pending.insert(id);
  }
  Submit(true);
  std::set<std::int32_t> shadowIds;
  for (const StageModelDrawItem& item : batch_.Items()) {
    // The draw item is traced back to its model through the address of the part matrix, which is
    // unique to each model.
    for (const auto& m : models_)
      if (m->GetPartMatrix(0) == item.transform) shadowIds.insert(m->GetPartModelId(0));
    EXPECT_EQ(item.pass, kStageBatchPass);
    EXPECT_EQ(item.tone, 0);
    EXPECT_EQ(item.colour, nullptr);
  }
  for (std::int32_t id = 41; id <= 68; ++id) {
    // From 43 to 67 every third id is left out: 46 gives 3 % 3 = 0 and is dropped, 44 gives 1 and
    // stays. Nine of the 28 ids are dropped.
    const bool top = id >= 43 && id <= 67 && (id - 43) % 3 == 0;
    EXPECT_EQ(shadowIds.count(id) == 0, top) << "model " << id;
  }
  EXPECT_EQ(shadowIds.count(44), 1u);
  EXPECT_EQ(shadowIds.count(45), 1u);
  // The colour pass takes them all.
  Submit(false);
  EXPECT_EQ(batch_.Items().size(), 28u);
  // Without the shadow switch the shadow pass adds nothing at all.
  inputs_.settings.shadowFlag = 0;
  // The log still holds the batches of the earlier passes, so it is emptied to show that this pass
  // marks none.
  batches_.used.clear();
  Submit(true);
  EXPECT_TRUE(batch_.Items().empty());
  EXPECT_TRUE(parts_.Items().empty());
  EXPECT_TRUE(batches_.used.empty());
}

TEST_F(StageModelPassesTest, OwnInstancePartsOfTheTopModelsAreLeftOutOfTheShadowPassToo) {
  // Three of the four ids belong to the dropped series; 44 is the one that remains. All four get
  // instance data, so that is not what holds the others back.
  for (std::int32_t id : {43, 44, 46, 67}) List().SetOwnPart(0, id, mesh_);
  passes_.BindInstanceData();
  Submit(true);
  std::vector<std::int32_t> ids;
  for (const StageModelDrawItem& item : parts_.Items()) {
    for (const auto& m : models_)
      if (m->GetPartMatrix(0) == item.transform) ids.push_back(m->GetPartModelId(0));
    EXPECT_EQ(item.pass, 0);
    EXPECT_EQ(item.tone, 0);
    EXPECT_EQ(item.colour, nullptr);
    EXPECT_NE(item.instanceData, nullptr);
  }
  EXPECT_EQ(ids, std::vector<std::int32_t>{44});
}

TEST_F(StageModelPassesTest, BatchPartsTakeTheirPassFromThePassFlagAndTheCellUnderTheModel) {
  // A 16 x 16 grid of 2.5-unit cells; cell (1, 1) carries flag 0x4000.
  fixtures::TerrainBuilder builder(16, 16, 4);
  // Cell (1, 1) spans 2.5 to 5 in both directions, so the model at (3, 3) stands on it and those
  // at (1, 1) stand in cell (0, 0).
  builder.CellFlags(1, 1, 0x4000);
  CTerrainHeightField terrain;
  ASSERT_EQ(terrain.Init(builder.Desc()), 1);
  inputs_.terrain = &terrain;
  // The two colours are told apart later by the address of their table entry, not by their values.
  passes_.SetOutlineColour(0, {0.1f, 0.2f, 0.3f, 1.0f});
  passes_.SetOutlineColour(5, {0.5f, 0.5f, 0.5f, 1.0f});
  batches_.pending = {7};

  PassTestModel& plain = List(1.0f, 1.0f);
  plain.SetBatchPart(0, 7, &shared_);
  plain.SetTintIndex(5);
  PassTestModel& flagged = List(3.0f, 3.0f);
  flagged.SetBatchPart(0, 7, &shared_);
  flagged.SetTintIndex(9);  // 8 or more: outline colour 0
  PassTestModel& greyed = List(1.0f, 1.0f);
  greyed.SetBatchPart(0, 7, &shared_);
  greyed.SetTintIndex(5);
  // The shaded colour takes precedence over the tint, so tint index 5 has no effect on this model.
  greyed.SetGreyed(true);

  struct Case {
    std::int32_t passFlag;
    std::vector<std::int32_t> passes;
  };
  // The pass is 33 plus the pass flag, plus 4 on a flagged cell: 33 + 1 + 4 = 38.
  for (const Case& c : {Case{0, {33, 37, 33}}, Case{1, {34, 38, 34}}}) {
    inputs_.settings.passFlag = c.passFlag;
    batches_.used.clear();
    Submit(false);
    EXPECT_EQ(Passes(batch_), c.passes) << "pass flag " << c.passFlag;
    EXPECT_EQ(batches_.used, (std::vector<std::int32_t>{7, 7, 7}));
  }
  // Each batch part points the batch at its own matrix before it is added.
  ASSERT_EQ(batches_.drawMatrices.size(), 6u);
  // The log covers both submissions, three entries each. Entry 4 is therefore the second model of
  // the second submission.
  EXPECT_EQ(batches_.drawMatrices[4].first, 7);
  EXPECT_EQ(batches_.drawMatrices[4].second, flagged.GetPartMatrix(0));
  ASSERT_EQ(batch_.Items().size(), 3u);
  EXPECT_EQ(batch_.Items()[0].colour, passes_.OutlineColour(5).data());
  EXPECT_EQ(batch_.Items()[1].colour, passes_.OutlineColour(0).data());
  // The grey is compared by its 16 bytes, which are four floats, so the check does not depend on
  // where the colour is stored.
  EXPECT_EQ(std::memcmp(batch_.Items()[2].colour, CStageModelPasses::kShadedColour.data(), 16), 0);
  EXPECT_EQ(batch_.Items()[0].tone, 1) << "tone table entry 1 with the shadow switch";
  EXPECT_EQ(batch_.Items()[0].model, &shared_);
  EXPECT_EQ(batch_.Items()[0].instanceData, nullptr);
  EXPECT_EQ(batch_.Items()[0].textureVariant, -1);
}

TEST_F(StageModelPassesTest, BatchPartsWithoutPendingInstancesOrPastTheBatchesAreNotDrawn) {
  // Model 1 uses batch 462, the last valid one, model 2 uses 463, one past the end, and model 3
  // uses batch 12, which has nothing pending. Only the first is drawn.
  batches_.batchOf = {{1, 462}, {2, 463}, {3, 12}};
  batches_.pending = {462, 463};  // 463 is past the batches whatever it holds
  for (std::int32_t id : {1, 2, 3}) List().SetBatchPart(0, id, &shared_);
  Submit(false);
  EXPECT_EQ(batch_.Items().size(), 1u);
  EXPECT_EQ(batches_.used, std::vector<std::int32_t>{462});
  inputs_.batches = nullptr;  // no library: no batch parts
  Submit(false);
  EXPECT_TRUE(batch_.Items().empty());
}

TEST_F(StageModelPassesTest, OwnInstancePartsAreTintedOnTheShaderPathAndTexturedOtherwise) {
  // The texture pointers are made-up distinct addresses that serve as labels. They are only
  // compared, and following one would crash.
  std::array<obgl::CDX9TexContext*, kStageOutlineColourCount> textures{};
  for (std::size_t i = 0; i < textures.size(); ++i)
    textures[i] = reinterpret_cast<obgl::CDX9TexContext*>(0x1000 * (i + 1));  // never read
  inputs_.ownerTextures = textures;
  passes_.SetOutlineColour(3, {0.3f, 0.3f, 0.3f, 1.0f});
  PassTestModel& model = List();
  model.SetOwnPart(0, 100, mesh_);
  // One binding serves all the cases, because the instance data stays valid from one submission to
  // the next within the frame.
  passes_.BindInstanceData();

  struct Case {
    const char* what;
    std::int32_t highDetail;
    std::uint8_t altFlag;
    std::int32_t shadowFlag;
    std::int32_t flags;
    bool greyed;
    const float* colour;
    obgl::CDX9TexContext* texture;
    std::uint16_t tone;
  };
  // High detail without the alternate flag selects a colour, and anything else selects an owner
  // texture. The two treat index 0 differently: an index of 12 falls back to texture entry 0, but
  // an index of 0 takes no texture. The tone follows the shadow switch alone.
  const Case kCases[] = {
      {"shader path: outline colour", 1, 0, 1, 3, false, passes_.OutlineColour(3).data(), nullptr,
       1},
      {"shader path, 8 or more: colour 0", 1, 0, 0, 9, false, passes_.OutlineColour(0).data(),
       nullptr, 0},
      {"shader path, shaded footprint: grey", 1, 0, 1, 3, true,
       CStageModelPasses::kShadedColour.data(), nullptr, 1},
      {"limited device: owner texture", 1, 1, 1, 3, false, nullptr, textures[3], 1},
      {"no shader path: owner texture", 0, 0, 0, 6, false, nullptr, textures[6], 0},
      {"owner texture of 8 or more: entry 0", 0, 0, 1, 12, false, nullptr, textures[0], 1},
      {"owner texture of 0: none", 0, 0, 1, 0, false, nullptr, nullptr, 1},
  };
  for (const Case& c : kCases) {
    inputs_.settings.highDetail = c.highDetail;
    inputs_.settings.altFlag = c.altFlag;
    inputs_.settings.shadowFlag = c.shadowFlag;
    // For own parts the pass flag is the pass value itself, without the offsets that batch parts
    // get.
    inputs_.settings.passFlag = 1;
    model.SetTintIndex(c.flags);
    model.SetGreyed(c.greyed);
    Submit(false);
    ASSERT_EQ(parts_.Items().size(), 1u) << c.what;
    const StageModelDrawItem& item = parts_.Items()[0];
    EXPECT_EQ(item.colour, c.colour) << c.what;
    EXPECT_EQ(item.ownerTexture, c.texture) << c.what;
    EXPECT_EQ(item.tone, c.tone) << c.what;
    EXPECT_EQ(item.pass, 1) << c.what;
    EXPECT_EQ(item.model, &model.own_[0]) << c.what;
  }
}

TEST_F(StageModelPassesTest, MixedPartsOfOneModelGoToTheirOwnLists) {
  PassTestModel& castle = List();
  // One part of each sort: shared, own, unbound and own without a mesh. Sorting happens for each
  // part and not for the whole model.
  castle.partCount_ = 4;
  castle.SetBatchPart(0, 7, &shared_);
  castle.SetOwnPart(1, 100, mesh_);
  castle.SetBatchPart(2, 8, nullptr);  // no attachment: skipped
  castle.SetOwnPart(3, 101, nullptr);  // an instance without a mesh: skipped
  batches_.pending = {7};
  passes_.BindInstanceData();
  EXPECT_EQ(passes_.BoundInstanceCount(), 1u) << "only the part with a mesh";
  Submit(false);
  ASSERT_EQ(batch_.Items().size(), 1u);
  EXPECT_EQ(batch_.Items()[0].transform, castle.GetPartMatrix(0));
  ASSERT_EQ(parts_.Items().size(), 1u);
  EXPECT_EQ(parts_.Items()[0].transform, castle.GetPartMatrix(1));
}

TEST_F(StageModelPassesTest, SeasonVariantsReachThePartsOfModelsWithSeasonTextures) {
  CStageModelSeasonTable table;
  // The table is given variant 2 for all four ids, so the -1 left on 4, 45 and 66 comes from the
  // rule about season textures and not from a missing entry.
  for (std::int32_t id : {4, 45, 66, 100}) table.SetVariant(id, 2);
  for (std::int32_t id : {4, 45, 66, 100}) List().SetOwnPart(0, id, mesh_);
  List().SetBatchPart(0, 100, &shared_);
  batches_.pending = {100};
  passes_.BindInstanceData();
  Submit(false);
  for (const StageModelDrawItem& item : parts_.Items()) EXPECT_EQ(item.textureVariant, -1);
  // Variants reach only models that are in the visible list at this moment, and they take effect
  // in the next submission.
  passes_.ApplySeasonToVisibleModels(table);
  Submit(false);
  std::vector<std::int32_t> variants;
  for (const StageModelDrawItem& item : parts_.Items()) variants.push_back(item.textureVariant);
  EXPECT_EQ(variants, (std::vector<std::int32_t>{-1, -1, -1, 2}));
  ASSERT_EQ(batch_.Items().size(), 1u);
  EXPECT_EQ(batch_.Items()[0].textureVariant, -1) << "batch parts keep the library's textures";
  // The fixed ids are 0 to 5, 44 to 46 and 65 to 67; the loop covers the whole table so that the
  // edges of each range are checked.
  for (std::int32_t id = 0; id < CStageModelSeasonTable::kEntries; ++id) {
    const bool fixed = id <= 5 || (id >= 44 && id <= 46) || (id >= 65 && id <= 67);
    EXPECT_EQ(CStageModelSeasonTable::HasSeasonVariant(id), !fixed) << id;
  }
  EXPECT_FALSE(CStageModelSeasonTable::HasSeasonVariant(kStageNoModel));
}

TEST_F(StageModelPassesTest, ALibraryWithoutModelsHasNoPendingBatches) {
  CMapSceneryModelLibrary library;  // nothing loaded
  CSceneryLibraryBatches batches(library);
  EXPECT_EQ(batches.GetInstanceBatch(0), 216);
  // An id outside the library's range is mapped to the batch count, a number past the last batch
  // that can never be pending.
  EXPECT_EQ(batches.GetInstanceBatch(273), kStageInstanceBatchCount);
  EXPECT_EQ(batches.GetInstanceBatch(-1), kStageInstanceBatchCount);
  EXPECT_FALSE(batches.HasPendingInstances(216));
  EXPECT_FALSE(batches.HasPendingInstances(-1));
  inputs_.batches = &batches;
  List().SetBatchPart(0, 0, &shared_);
  Submit(false);
  EXPECT_TRUE(batch_.Items().empty());
  // A batch that is skipped must not be marked as used either.
  EXPECT_FALSE(library.IsBatchUsed(216));
  Matrix44 world{};
  // The slot keeps the address of the matrix, so the matrix has to live as long as the slot may be
  // drawn.
  batches.SetDrawMatrix(216, &world);
  EXPECT_EQ(library.Slot(216)->GetDrawMatrix(), &world);
  EXPECT_EQ(library.Slot(216)->GetDrawIndex(), -1);
  batches.SetDrawMatrix(kStageInstanceBatchCount, &world);  // no slot: nothing
  batches.MarkBatchUsed(216);
  EXPECT_TRUE(library.IsBatchUsed(216));
}

// The library as the facilities bind through it: one shared instance, every id drawable.
class SharedPartModels final : public IStagePartModels {
 public:
  SharedPartModels(obgl::CModelObject& shared, obgl::CModelData* mesh)
      : shared_(shared), mesh_(mesh) {}
  // One instance answers for every id, so a part's pointer shows that it is shared but not which
  // model it stands for.
  obgl::CModelObject* SharedModel(std::int32_t) override { return &shared_; }
  bool BindModel(std::int32_t, obgl::CModelObject& instance) override {
    instance.SetModel(mesh_);
    return true;
  }
  bool IsInstanced(std::int32_t) const override { return true; }

 private:
  obgl::CModelObject& shared_;
  obgl::CModelData* mesh_;
};

TEST_F(StageModelPassesTest, FacilitiesBoundWithInstancingAreBatchPartsAndWithoutOwnParts) {
  SharedPartModels library(shared_, mesh_);
  std::array<CStageFacilityModel, 2> facilities;
  for (CStageFacilityModel& f : facilities) {
    f.Place(nullptr, 3, 640, 320, 0);
    Frame().Visible().push_back(&f);
  }
  const std::int32_t id = facilities[0].GetMainModelId(0);
  batches_.pending = {id};
  // The two facilities differ only in the middle flag of the binding: true binds the shared
  // instance, false fills the facility's own.
  ASSERT_TRUE(facilities[0].LoadModels(0, StageModelBinding{&library, true, true}));
  ASSERT_TRUE(facilities[1].LoadModels(0, StageModelBinding{&library, false, true}));
  EXPECT_TRUE(IsBatchPart(facilities[0], 0));
  EXPECT_FALSE(IsBatchPart(facilities[1], 0));
  passes_.BindInstanceData();
  // Only the own part needs a record, since batch parts take no instance data here.
  EXPECT_EQ(passes_.BoundInstanceCount(), 1u);
  Submit(false);
  ASSERT_EQ(batch_.Items().size(), 1u);
  EXPECT_EQ(batch_.Items()[0].model, &shared_);
  EXPECT_EQ(batch_.Items()[0].transform, facilities[0].GetPartMatrix(0));
  ASSERT_EQ(parts_.Items().size(), 1u);
  EXPECT_EQ(parts_.Items()[0].model, facilities[1].GetPartAttachment(0));
  // The facilities are locals listed by address, so the frame is ended here; TearDown would run
  // after they are gone.
  passes_.EndModelFrame();
  for (CStageFacilityModel& f : facilities) EXPECT_EQ(*f.GetPartModelSlot(0), nullptr);
}

// Logs the renderer calls.
class RecordingRenderer final : public IStageModelRenderer {
 public:
  void Begin(std::int32_t pass) override { log += "begin " + std::to_string(pass) + " "; }
  void Draw(CStageObject& model) override {
    log += "draw " + std::to_string(model.GetPartModelId(0)) + " ";
  }
  void DrawEffectInstances() override { log += "effects "; }
  void End() override { log += "end"; }
  std::string log;
};

TEST_F(StageModelPassesTest, DrawingVisitsTheListInOrderThenTheEffectsAndTheFrameEndReleases) {
  // The ids are in neither rising nor falling order, so the log shows that the list order decides
  // and not the id.
  for (std::int32_t id : {9, 3, 5}) List().SetOwnPart(0, id, mesh_);
  passes_.BindInstanceData();
  RecordingRenderer renderer;
  passes_.DrawVisibleModels(renderer, 2);
  EXPECT_EQ(renderer.log, "begin 2 draw 9 draw 3 draw 5 effects end");
  passes_.EndModelFrame();
  EXPECT_TRUE(Frame().Visible().empty());
  EXPECT_EQ(passes_.BoundInstanceCount(), 0u);
  for (const auto& m : models_) {
    // Ending the frame releases each listed model once and empties the list, so the second call in
    // TearDown finds nothing to release.
    EXPECT_EQ(m->releases_, 1);
    EXPECT_EQ(passes_.InstanceData(*m, 0), nullptr);
  }
}

// The first call to Tone settles the table, whichever entry is asked for. After that the switch
// has no effect: set late it leaves entry 2 at 1, and cleared late it leaves entry 2 at 2.
TEST(StageModelTones, TheThirdToneIsFixedAtTheFirstUse) {
  CStageModelPasses standard;
  EXPECT_EQ(standard.Tone(0), 0);
  standard.SetAlternateToneSwitch(true);  // too late
  EXPECT_EQ(standard.Tone(2), 1);
  CStageModelPasses alternate;
  alternate.SetAlternateToneSwitch(true);
  EXPECT_EQ(alternate.Tone(1), 1);
  alternate.SetAlternateToneSwitch(false);
  EXPECT_EQ(alternate.Tone(2), 2);
  EXPECT_EQ(alternate.OutlineColour(7), (StageColour{1, 1, 1, 1})) << "white at start";
}

// A pool of pass test models.
class PassTestPool final : public CStageObjectPoolOf<PassTestModel> {
 public:
  PassTestPool() : CStageObjectPoolOf<PassTestModel>(4) {}
  std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t) const override { return {9, 9}; }
};

TEST(StageShadedFootprint, FiftyPercentOfTheFootprintShadesAndFortyNineDoesNot) {
  // 2.5-unit cells; a 9 x 9 footprint (22.5 units) centred at (13.75, 13.75) covers cells
  // 1..10 in both directions: 100 cells.
  fixtures::TerrainBuilder builder(32, 32, 4);
  CTerrainHeightField terrain;
  // Flags are changed through the builder after Init and the results follow them, so the terrain
  // reads the builder's cells and the builder has to outlive it.
  ASSERT_EQ(terrain.Init(builder.Desc()), 1);
  PassTestModel model;
  model.footprint_ = {9, 9};
  model.SetPosition(13.75f, 13.75f);
  // Clears the grid, then darkens n footprint cells row by row, ten to a row from cell (1, 1).
  // With n = 50 the last one is k = 49, cell (10, 5). It can fill at most the 100 cells of the
  // footprint.
  const auto flag = [&](int n) {
    for (std::uint32_t z = 0; z < 32; ++z)
      for (std::uint32_t x = 0; x < 32; ++x) builder.Cell(x, z).flags = 0;
    // Outside the footprint: never counted.
    builder.Cell(0, 0).flags = kCellFlagDark;
    builder.Cell(11, 5).flags = kCellFlagDark;
    for (int k = 0; k < n; ++k)
      builder.Cell(std::uint32_t(1 + k % 10), std::uint32_t(1 + k / 10)).flags = kCellFlagDark;
  };
  struct Case {
    int flagged;
    bool shaded;
  };
  // The extent is 13.75 - 11.25 = 2.5 to 25, and the cell that starts at 25 counts too, hence ten
  // cells a side and not nine. 50 of 100 is enough to shade, 49 is not.
  for (const Case& c : {Case{50, true}, Case{49, false}, Case{100, true}, Case{0, false}}) {
    flag(c.flagged);
    // The flag starts as the opposite of the expected answer, so it can match only if the
    // computation writes it.
    model.SetGreyed(!c.shaded);
    CStageModelPasses::ComputeShadedFootprint(model, terrain);
    EXPECT_EQ(model.IsGreyed(), c.shaded) << c.flagged << " flagged cells";
  }
  // A footprint off the terrain covers nothing: the flag stays.
  model.SetPosition(-100.0f, 13.75f);
  model.SetGreyed(true);
  CStageModelPasses::ComputeShadedFootprint(model, terrain);
  EXPECT_TRUE(model.IsGreyed());
  // At the edge only the cells on the grid count: cells 0..5 of 10 columns, so 6 x 10.
  flag(0);
  // Three columns of ten rows give 30 dark cells, which is half of the 60 that count.
  for (std::uint32_t z = 1; z <= 10; ++z)
    for (std::uint32_t x = 0; x <= 2; ++x) builder.Cell(x, z).flags = kCellFlagDark;
  model.SetPosition(2.5f, 13.75f);  // x from -8.75 to 13.75: cells 0..5
  CStageModelPasses::ComputeShadedFootprint(model, terrain);
  EXPECT_TRUE(model.IsGreyed()) << "30 of 60";
}

TEST(StageShadedFootprint, ThePendingPlacementsAreComputedAndTheListEmptied) {
  fixtures::TerrainBuilder builder(32, 32, 4);
  // The whole grid is dark, so any placement that is computed turns grey. Elements 0 and 2 stay
  // clear because they are not pending, not because of their ground.
  for (std::uint32_t z = 0; z < 32; ++z)
    for (std::uint32_t x = 0; x < 32; ++x) builder.Cell(x, z).flags = kCellFlagDark;
  CTerrainHeightField terrain;
  ASSERT_EQ(terrain.Init(builder.Desc()), 1);
  PassTestPool pool;
  for (std::int32_t i = 0; i < 4; ++i) {
    pool.Element(i).footprint_ = {4, 4};
    pool.Element(i).SetPosition(20.0f, 20.0f);
  }
  // Only the indices added here are visited; the call empties the list so that they are not
  // computed again.
  pool.AddDeferred(1);
  pool.AddDeferred(3);
  CStageModelPasses::UpdateShadedFootprints(pool, terrain);
  EXPECT_TRUE(pool.Deferred().empty());
  EXPECT_FALSE(pool.Element(0).IsGreyed());
  EXPECT_TRUE(pool.Element(1).IsGreyed());
  EXPECT_FALSE(pool.Element(2).IsGreyed());
  EXPECT_TRUE(pool.Element(3).IsGreyed());
}

}  // namespace
