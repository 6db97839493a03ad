// The scenery model library on the recording device with the fixture model set: its tables,
// the slots and their budgets, the season textures and their remap tables, the castle layout
// poses, the instance-batch and model-table queries, and the program's one library.
#include "game/map/render/scenery_model_library.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "fixtures/map/scenery_model_data.h"
#include "fixtures/map/stage_fixture_data.h"
#include "game/map/stage/stage_env_table.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/model/model_test_support.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace {

using Files = std::map<uint32_t, std::vector<uint8_t>>;

// The fixture set is built on the first call and shared by reference afterwards. SetUp copies it
// into files_, so a test can erase or replace entries there without changing what the next test
// starts from.
const Files& SceneryFiles() {
  static const Files files = fixtures::SceneryModelEntries();
  return files;
}

// One row of a lookup table: an argument and the answer expected for it. The loops stream the
// argument into the failure message, because the line number alone would not tell which row
// failed.
struct UintCase {
  uint32_t in;
  uint32_t out;
};

TEST(SceneryModelTables, ModelFilesFollowTheDataIndexRanges) {
  // The rows sit at the ends of runs that share one offset. 0 and 69 are both 833 below their
  // file, 94 and 157 are both 1052 below, and 158 and 191 are both 601 below. Files may serve two
  // indices (84 and 85 give 903, 216 and 220 give 927), so the mapping cannot be inverted. Index
  // 451 answers 0.
  const UintCase cases[] = {
      {0, 833},    {69, 902},   {70, 905},  {73, 908},  {74, 913},  {83, 922},  {84, 903},
      {85, 903},   {86, 909},   {87, 909},  {88, 911},  {89, 911},  {90, 923},  {93, 926},
      {94, 1146},  {157, 1209}, {158, 759}, {191, 792}, {192, 931}, {196, 829}, {200, 809},
      {202, 795},  {215, 808},  {216, 927}, {219, 930}, {220, 927}, {221, 928}, {222, 935},
      {432, 1145}, {433, 811},  {450, 828}, {451, 0}};
  for (const UintCase& c : cases) EXPECT_EQ(SceneryModelFileId(c.in), c.out) << c.in;
}

TEST(SceneryModelTables, CapacitiesFollowTheSlotRanges) {
  // Neighbouring rows pin the places where the limit changes, including single slots inside a
  // longer run: 338 and 340 hold 16 while 339 between them holds 1, and 353 does the same between
  // 352 and 354. Slot 463 answers 0, which leaves it no instances.
  const UintCase cases[] = {{0, 16},     {87, 16},   {88, 32},   {94, 1},     {96, 256}, {97, 64},
                            {98, 96},    {102, 24},  {124, 300}, {129, 128},  {134, 2},  {157, 32},
                            {158, 1024}, {168, 512}, {188, 256}, {194, 2048}, {222, 2},  {223, 1},
                            {224, 2},    {225, 1},   {226, 2},   {241, 1},    {242, 16}, {338, 16},
                            {339, 1},    {340, 16},  {352, 16},  {353, 1},    {354, 16}, {355, 16},
                            {356, 64},   {430, 2},   {450, 8},   {451, 96},   {458, 96}, {459, 24},
                            {462, 24},   {463, 0}};
  for (const UintCase& c : cases) EXPECT_EQ(InstanceCapacity(c.in), c.out) << c.in;
}

TEST(SceneryModelTables, PoseRowsAndVariantSlotsMapToModelSlots) {
  // Pose rows are not one to one with slots: rows 3 and 11 share slot 228, rows 7 and 15 share
  // 231, and row 20 steps back to 230 after row 19 gave 234. Row 21 is past the end and answers
  // the slot count, which serves as "no slot".
  const UintCase rows[] = {
      {0, 223},  {1, 225},  {2, 227},  {3, 228},  {7, 231},
      {11, 228}, {15, 231}, {19, 234}, {20, 230}, {21, kSceneryModelSlotCount}};
  for (const UintCase& c : rows) EXPECT_EQ(PoseModelIndex(c.in), c.out) << "row " << c.in;
  // Slots up to 450 use the model data of their own number. From 451 on, two slots share one tree
  // model, 98 + (slot - 451) / 2, so 462 gives 98 + 5 = 103. Slot 463 answers the data count,
  // meaning no model.
  const UintCase variants[] = {{0, 0},
                               {450, 450},
                               {451, 98},
                               {452, 98},
                               {453, 99},
                               {462, 103},
                               {463, kSceneryModelDataCount}};
  for (const UintCase& c : variants) EXPECT_EQ(SlotModelDataIndex(c.in), c.out) << c.in;
  // Pose slots are numbered densely from 0 to 16, unlike the pose rows above. Slot 17 answers the
  // model slot count as "none".
  const UintCase poses[] = {{0, 223}, {1, 225}, {2, 227}, {16, 241}, {17, kSceneryModelSlotCount}};
  for (const UintCase& c : poses) EXPECT_EQ(PoseSlotModelIndex(c.in), c.out) << c.in;
}

TEST(SceneryModelTables, CastleKindsAndVariantsPickPoseSlots) {
  struct Case {
    uint32_t kind, variant;
    int32_t slot;
  };
  // For kinds 3 to 8 the variant is added to a base slot: kinds 3 and 4 start at 3, kinds 5 and 6
  // at 6, kind 7 at 9 and kind 8 at 13, so kind 8 variant 3 is the last slot, 16. Kinds 1 and 2
  // keep their slot whatever variant these rows pass. In the last row 3 + 0xFFFFFFFF would wrap to
  // 2, a valid slot number, so the variant must be checked before it is added.
  const Case cases[] = {{0, 0, 0},  {1, 3, 1},  {2, 5, 2},  {3, 0, 3},           {4, 2, 5},
                        {5, 2, 8},  {6, 0, 6},  {7, 0, 9},  {7, 3, 12},          {8, 0, 13},
                        {8, 3, 16}, {8, 4, -1}, {9, 0, -1}, {3, 0xFFFFFFFFu, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(CastlePoseSlot(c.kind, c.variant), c.slot) << c.kind << "/" << c.variant;
}

TEST(SceneryModelTables, SeasonsShowTheirTextures) {
  // Rows are seasons (0 spring, 1 summer, 2 autumn, 3 winter) and columns are the four season
  // textures. Texture 0 shows in every season; the other columns decide what a change of season
  // has to load and release.
  const bool shows[4][4] = {{true, true, false, true},
                            {true, true, false, false},
                            {true, false, true, false},
                            {true, false, true, false}};
  for (uint32_t s = 0; s < 4; ++s)
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(SeasonShowsTexture(s, i), shows[s][i]) << s << i;
  // A season past the last row shows nothing, even texture 0.
  EXPECT_FALSE(SeasonShowsTexture(4, 0));
}

// Gives each test its own copy of the model files, a source that reads from that copy and logs the
// requests, and a library built on the device and heap of the base class. Tests edit files_ first
// and then call Build, because the models and remap tables are read during the load.
class SceneryModelLibraryTest : public obgl::testing::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    files_ = SceneryFiles();
  }
  // Both libraries were built with device_ and heap_, so they go before the base class is torn
  // down. The program's library and the stage key are global: without resetting them a test would
  // find the library or the season its predecessor left.
  void TearDown() override {
    library_.reset();
    CMapSceneryModelLibrary::DestroyInstance();
    StageEnvKey() = {};
    ModelTest::TearDown();
  }

  // The loader captures the fixture and looks in files_ at the time of each request, so later
  // calls such as ApplySeason go through the same map and the same log.
  SceneryModelSources Sources() {
    SceneryModelSources s;
    s.device = device_;
    s.allocator = &heap_;
    s.loadFile = [this](uint32_t id, std::vector<uint8_t>& data) {
      // Logged before the lookup, so a request for a missing file counts too. A count of 0
      // therefore proves that the library never asked for the file.
      reads_.push_back(id);
      const auto found = files_.find(id);
      if (found == files_.end()) return false;
      data = found->second;
      return true;
    };
    return s;
  }
  // Replaces the library of an earlier call, so a reference from that call dangles. The returned
  // one is valid until the next Build or TearDown.
  CMapSceneryModelLibrary& Build(int32_t season) {
    library_ = std::make_unique<CMapSceneryModelLibrary>(Sources());
    library_->Load(season);
    return *library_;
  }
  uint32_t Reads(uint32_t id) const {
    uint32_t n = 0;
    for (uint32_t r : reads_) n += r == id;
    return n;
  }
  // The texture record entry j of the table shows: (texture, sub-texture), (-1, -1) for none.
  std::pair<int32_t, int32_t> Entry(const CMapSceneryModelLibrary& library, uint32_t j) const {
    // The table points at the season textures' own records, so comparing addresses is enough to
    // find where an entry came from. Season textures that are not loaded are null and are passed
    // over.
    const obgl::S_DX9_GD_TEX_RECORD* record = library.TextureTable()->Records()[j];
    for (uint32_t i = 0; i < 4; ++i) {
      const obgl::CDX9TexContext* texture = library.SeasonTexture(i);
      for (uint32_t k = 0; texture && k < texture->Count(); ++k)
        if (texture->Record(static_cast<int32_t>(k)) == record)
          return {static_cast<int32_t>(i), static_cast<int32_t>(k)};
    }
    return {-1, -1};
  }

  Files files_;
  // File ids in the order they were requested, kept across the loads and season changes of one
  // test.
  std::vector<uint32_t> reads_;
  std::unique_ptr<CMapSceneryModelLibrary> library_;
};

TEST_F(SceneryModelLibraryTest, EverySlotDrawsItsModelWithinTheSmallerOfTableAndModelLimit) {
  // The capacity has two sources, the table's limit for the slot and the number of instances the
  // model's index count allows, and the smaller one wins.
  CMapSceneryModelLibrary& library = Build(0);
  for (uint32_t s = 0; s < kSceneryModelSlotCount; ++s) {
    const CSceneryModelSlot* slot = library.Slot(s);
    ASSERT_TRUE(slot->HasSource()) << s;
    // Every slot draws a copy of its model, set up for instancing on its own; the loaded
    // model keeps the layouts it was read with.
    const obgl::CModelData* model = library.ModelData(SlotModelDataIndex(s));
    EXPECT_EQ(slot->GetSource()->GetSourceModel(), model) << s;
    EXPECT_EQ(slot->GetSource()->GetInstanceStreamCount(), 1u) << s;
    EXPECT_EQ(model->GetInstanceStreamCount(), 0u) << s;
    EXPECT_EQ(slot->GetTextures(), library.TextureTable()) << s;
    EXPECT_NE(slot->GetInstanceContext(), nullptr) << s;
  }
  EXPECT_EQ(library.Capacity(0), 16u);
  EXPECT_EQ(library.Capacity(124), 300u);
  // 720 indices allow 524,280 / 720 instances, fewer than the table's 2,048.
  EXPECT_EQ(library.Capacity(fixtures::kSceneryDenseDataIndex), 728u);
  // 524,280 / 720 is 728.17, and the fraction is dropped. The slot after it runs into the same
  // limit.
  EXPECT_EQ(library.Capacity(fixtures::kSceneryDenseDataIndex + 1), 728u);
  // The instancing copy is set up for the final capacity, so the budget and the room in the model
  // agree.
  EXPECT_EQ(library.Slot(0)->GetSource()->GetInstanceCount(), 16u);
  EXPECT_TRUE(library.IsInstanced(0));
  EXPECT_EQ(library.Slot(kSceneryModelSlotCount), nullptr);
}

TEST_F(SceneryModelLibraryTest, BudgetsRunOutUntilTheNextFrame) {
  CMapSceneryModelLibrary& library = Build(0);
  ASSERT_EQ(library.Capacity(0), 16u);
  // Asking does not consume anything; CountDraw does. The sixteenth count uses up the capacity of
  // 16, and the next question is answered with no.
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(library.CanDraw(0)) << i;
    library.CountDraw(0);
  }
  EXPECT_FALSE(library.CanDraw(0));
  EXPECT_EQ(library.DrawCount(0), 16u);
  EXPECT_TRUE(library.CanDraw(1)) << "budgets are per slot";
  // Ending a frame leaves the counts as they are. The budget comes back with BeginFrame, so a
  // caller that skips it draws nothing more from a full slot.
  library.EndFrame();
  EXPECT_FALSE(library.CanDraw(0));
  library.BeginFrame();
  EXPECT_TRUE(library.CanDraw(0));
  EXPECT_EQ(library.DrawCount(0), 0u);
  // A slot number past the end is harmless: it can never be drawn, counting it changes nothing,
  // and its count reads 0.
  EXPECT_FALSE(library.CanDraw(kSceneryModelSlotCount));
  library.CountDraw(kSceneryModelSlotCount);
  EXPECT_EQ(library.DrawCount(kSceneryModelSlotCount), 0u);
}

TEST_F(SceneryModelLibraryTest, TreeVariantSlotsShareTheModelButNotBonesOrBudgets) {
  CMapSceneryModelLibrary& library = Build(0);
  CSceneryModelSlot& tree = *library.Slot(98);
  CSceneryModelSlot& a = *library.Slot(451);
  CSceneryModelSlot& b = *library.Slot(452);
  EXPECT_EQ(a.GetSource()->GetSourceModel(), library.ModelData(98));
  EXPECT_EQ(b.GetSource()->GetSourceModel(), library.ModelData(98));
  // The skinned limb: two bones in each slot, three separate places in the block.
  ASSERT_EQ(tree.BoneCount(), 2u);
  ASSERT_EQ(a.BoneCount(), 2u);
  ASSERT_EQ(b.BoneCount(), 2u);
  // Three different addresses end up as three set members; two slots sharing bones would shrink
  // the set. The distance check below adds that the two bones of one slot do not reach into those
  // of the next.
  const std::set<const Matrix44*> blocks = {tree.BoneMatrices(), a.BoneMatrices(),
                                            b.BoneMatrices()};
  EXPECT_EQ(blocks.size(), 3u);
  EXPECT_GE(b.BoneMatrices() - a.BoneMatrices(), 2) << "the blocks do not overlap";
  // The bind pose: bone 1 one unit up.
  EXPECT_FLOAT_EQ(a.BoneMatrices()[1](3, 1), 1.0f);
  // Translation sits in row 3 of these matrices. Moving the root by x = 5 carries bone 1 along
  // from its bind position at x = 0, while slot 452 keeps x = 0 although it draws the same model.
  Matrix44 moved = IdentityMatrix44();
  moved(3, 0) = 5.0f;
  a.PoseAt(moved);
  EXPECT_FLOAT_EQ(a.BoneMatrices()[1](3, 0), 5.0f);
  EXPECT_FLOAT_EQ(b.BoneMatrices()[1](3, 0), 0.0f) << "posing one group leaves the other";
  EXPECT_EQ(library.Capacity(451), 96u);
  library.CountDraw(451);
  EXPECT_EQ(library.DrawCount(451), 1u);
  EXPECT_EQ(library.DrawCount(452), 0u);
  EXPECT_EQ(library.DrawCount(98), 0u);
}

TEST_F(SceneryModelLibraryTest, WinterLoadsTwoTexturesAndSpringSwapsThem) {
  // The file of season texture i is 755 + i. Winter shows textures 0 and 2, so 755 and 757 are
  // read once and the other two are not requested.
  CMapSceneryModelLibrary& library = Build(3);
  EXPECT_NE(library.SeasonTexture(0), nullptr);
  EXPECT_EQ(library.SeasonTexture(1), nullptr);
  EXPECT_NE(library.SeasonTexture(2), nullptr);
  EXPECT_EQ(library.SeasonTexture(3), nullptr);
  EXPECT_EQ(Reads(755), 1u);
  EXPECT_EQ(Reads(756), 0u);
  EXPECT_EQ(Reads(757), 1u);
  EXPECT_EQ(Reads(758), 0u);
  // Spring shows textures 0, 1 and 3. Texture 0 is common to both seasons and is kept, 1 and 3 are
  // read now, and 2 is released.
  library.ApplySeason(0);
  EXPECT_EQ(Reads(755), 1u) << "a texture already loaded stays";
  EXPECT_EQ(Reads(756), 1u);
  EXPECT_EQ(Reads(758), 1u);
  EXPECT_NE(library.SeasonTexture(1), nullptr);
  EXPECT_EQ(library.SeasonTexture(2), nullptr);
  EXPECT_NE(library.SeasonTexture(3), nullptr);
  // With the release first every texture of the season loads again.
  library.ReloadSeason(0, true);
  EXPECT_EQ(Reads(755), 2u);
  EXPECT_NE(library.SeasonTexture(0), nullptr);
}

TEST_F(SceneryModelLibraryTest, RemapTablesFillEntriesUpToTheirOwnLength) {
  CMapSceneryModelLibrary& library = Build(2);
  ASSERT_NE(library.TextureTable(), nullptr);
  EXPECT_EQ(library.TextureTableCount(), fixtures::kSceneryRemapEntries);
  EXPECT_EQ(library.RemapEntryCount(0), fixtures::kSceneryRemapEntries);
  EXPECT_EQ(library.RemapEntryCount(2), fixtures::kSceneryShortRemapEntries);
  // Autumn: texture 2 overwrites texture 0 on the three entries its table has; the rest keep
  // texture 0's sub-texture j % 4.
  using E = std::pair<int32_t, int32_t>;
  // Texture 2's table names sub-texture (j + 2) % 4, so entries 0 to 2 become 2, 3 and 0. Entry 3
  // lies past the end of that table and shows texture 0's sub-texture 3.
  const E autumn[] = {{2, 2}, {2, 3}, {2, 0}, {0, 3}, {0, 0}, {0, 1}};
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(Entry(library, j), autumn[j]) << j;
  // Summer: texture 1 names no sub-texture for entry 1, which keeps texture 0's.
  library.ApplySeason(1);
  // Texture 1's table names sub-texture (j + 1) % 4 except for entry 1, so entry 4 gives 1 and
  // entry 5 gives 2. Nothing of autumn's texture 2 may remain in the first three entries.
  const E summer[] = {{1, 1}, {0, 1}, {1, 3}, {1, 0}, {1, 1}, {1, 2}};
  for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(Entry(library, j), summer[j]) << j;
}

TEST_F(SceneryModelLibraryTest, EntriesOfAReleasedTextureDoNotStayBehind) {
  // Without file 755 there is no texture 0 underneath to fill the gaps, and cutting texture 3's
  // table to one entry leaves entry 1 with no source in spring. That makes a leftover pointer
  // visible.
  files_.erase(755);
  files_[754] = fixtures::SceneryRemapTableFile({3});
  CMapSceneryModelLibrary& library = Build(2);
  EXPECT_EQ(Entry(library, 1), (std::pair<int32_t, int32_t>{2, 3}));
  // Texture 2 is released here, so an entry that still pointed at its record would dangle. The
  // table has to be cleared before the new season's textures are written into it.
  library.ApplySeason(0);
  EXPECT_EQ(library.SeasonTexture(2), nullptr);
  // Entry 1: texture 1 names none, texture 3's table is one entry long.
  EXPECT_EQ(library.TextureTable()->Records()[1], nullptr);
  // Texture 3 is applied after texture 1 and wins entry 0, the single entry its table has. Entry 2
  // stays with texture 1, sub-texture (2 + 1) % 4 = 3.
  EXPECT_EQ(Entry(library, 0), (std::pair<int32_t, int32_t>{3, 3}));
  EXPECT_EQ(Entry(library, 2), (std::pair<int32_t, int32_t>{1, 3}));
}

TEST_F(SceneryModelLibraryTest, AMissingRemapTableEndsTheStepWithoutATextureTable) {
  // File 753 is the third remap table. The two before it stay loaded, but no texture table is made
  // from an incomplete set.
  files_.erase(753);
  CMapSceneryModelLibrary& library = Build(0);
  EXPECT_EQ(Reads(754), 0u) << "the tables after the missing one are not read";
  EXPECT_EQ(library.RemapEntryCount(1), fixtures::kSceneryRemapEntries);
  EXPECT_EQ(library.RemapEntryCount(2), 0u);
  EXPECT_EQ(library.TextureTable(), nullptr);
  // The failure is confined to the table: season textures and models still load, and the slots
  // then carry a null texture table, which a caller has to expect.
  EXPECT_NE(library.SeasonTexture(0), nullptr);
  ASSERT_TRUE(library.Slot(0)->HasSource());
  EXPECT_EQ(library.Slot(0)->GetTextures(), nullptr);
}

TEST_F(SceneryModelLibraryTest, AMissingModelLeavesItsSlotsWithoutADrawable) {
  // Two model files are absent and the third is cut off after six bytes. A file that cannot be
  // read as a model must end in the same state as a missing one: no model, no source, a capacity
  // of 0 and no bounds.
  files_.erase(SceneryModelFileId(0));
  files_.erase(SceneryModelFileId(223));
  files_[SceneryModelFileId(1)] = {'_', 'M', '1', 'G', 0, 0};
  CMapSceneryModelLibrary& library = Build(0);
  for (uint32_t s : {0u, 1u, 223u}) {
    EXPECT_EQ(library.ModelData(s), nullptr) << s;
    EXPECT_FALSE(library.Slot(s)->HasSource()) << s;
    EXPECT_EQ(library.Capacity(s), 0u) << s;
    EXPECT_FALSE(library.CanDraw(s)) << s;
    EXPECT_EQ(library.ModelBounds(s), nullptr) << s;
  }
  EXPECT_EQ(library.PoseModel(0), nullptr) << "row 0 poses slot 223";
  EXPECT_NE(library.PoseModel(1), nullptr);
  Matrix44 parts[kCastlePosePartCount] = {};
  // Kind 0 uses pose slot 0, whose model slot 223 has no file, so there is no skeleton to pose.
  // Kind 1 uses pose slot 1 with model slot 225 and is unaffected.
  EXPECT_FALSE(library.ComputeCastlePose(IdentityMatrix44(), 0, 0, parts));
  EXPECT_TRUE(library.ComputeCastlePose(IdentityMatrix44(), 1, 0, parts));
}

// A pure translation, written to row 3 where these matrices keep it.
Matrix44 SceneryTranslation(float x, float y, float z) {
  Matrix44 m = IdentityMatrix44();
  m(3, 0) = x;
  m(3, 1) = y;
  m(3, 2) = z;
  return m;
}

TEST_F(SceneryModelLibraryTest, CastlePosesMapBonesToParts) {
  CMapSceneryModelLibrary& library = Build(0);
  Matrix44 parts[kCastlePosePartCount] = {};
  // Kind 5, variant 2: pose slot 8, whose skeleton carries z = 8.
  ASSERT_TRUE(library.ComputeCastlePose(SceneryTranslation(10, 2, 20), 5, 2, parts));
  // Part 0 stays at the world position. Parts 1 to 3 lie 1 to 3 units along x, and from part 4 on
  // a part lies p - 1 units along, so parts 3 and 4 coincide and part 36 ends at 10 + 35 = 45.
  // Every listed part but 0 also gets the skeleton's z: 20 + 8 = 28.
  const struct {
    uint32_t part;
    float x, z;
  } cases[] = {{0, 10, 20}, {1, 11, 28}, {2, 12, 28}, {3, 13, 28},
               {4, 13, 28}, {5, 14, 28}, {6, 15, 28}, {36, 45, 28}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(parts[c.part](3, 0), c.x) << c.part;
    EXPECT_FLOAT_EQ(parts[c.part](3, 1), 2.0f) << c.part;
    EXPECT_FLOAT_EQ(parts[c.part](3, 2), c.z) << c.part;
  }
  // The matrices start as zeros, and a written pose would have 1 in element (3, 3). Zeros there
  // show that a refused kind leaves the caller's array alone.
  Matrix44 untouched[kCastlePosePartCount] = {};
  EXPECT_FALSE(library.ComputeCastlePose(SceneryTranslation(1, 1, 1), 9, 0, untouched));
  for (const Matrix44& m : untouched) EXPECT_FLOAT_EQ(m(3, 3), 0.0f);
}

TEST_F(SceneryModelLibraryTest, AShortLayoutSkeletonPosesOnlyThePartsItHasBonesFor) {
  // Pose slot 0's model (slot 223) with ten bones: parts 0..10 (bones 0..9) only.
  files_[SceneryModelFileId(223)] = fixtures::CastleSkeletonModelFile(10, 0);
  CMapSceneryModelLibrary& library = Build(0);
  Matrix44 parts[kCastlePosePartCount];
  // The marker value -1 shows which parts get written. The call succeeds with a short skeleton, so
  // a caller must give the array sensible contents beforehand or ignore the parts without bones.
  for (Matrix44& m : parts) m = SceneryTranslation(-1, -1, -1);
  ASSERT_TRUE(library.ComputeCastlePose(IdentityMatrix44(), 0, 0, parts));
  // Part 4 takes bone 3 and part 10 takes bone 9, the last of the ten. Part 11 would need bone 10
  // and keeps its marker.
  EXPECT_FLOAT_EQ(parts[4](3, 0), 3.0f);
  EXPECT_FLOAT_EQ(parts[10](3, 0), 9.0f);
  for (uint32_t p = 11; p < kCastlePosePartCount; ++p) EXPECT_FLOAT_EQ(parts[p](3, 0), -1.0f) << p;
}

TEST_F(SceneryModelLibraryTest, SkeletonsBeyondThePoseMatricesGetNoPose) {
  // Seventeen skeletons of 60 bones: eleven fit the 680 pose matrices.
  for (uint32_t p = 0; p < kSceneryPoseSlotCount; ++p)
    files_[SceneryModelFileId(PoseSlotModelIndex(p))] =
        fixtures::CastleSkeletonModelFile(60, static_cast<float>(p));
  CMapSceneryModelLibrary& library = Build(0);
  // Eleven skeletons take 660 matrices and leave 20, too few for the twelfth. A skeleton gets its
  // full set or none at all, so slot 11 reports 0 bones rather than 20.
  EXPECT_EQ(library.PoseSlot(10)->BoneCount(), 60u);
  EXPECT_EQ(library.PoseSlot(11)->BoneCount(), 0u);
  EXPECT_EQ(library.PoseSlot(16)->BoneCount(), 0u);
  Matrix44 parts[kCastlePosePartCount] = {};
  EXPECT_TRUE(library.ComputeCastlePose(IdentityMatrix44(), 7, 1, parts));   // pose slot 10
  EXPECT_FALSE(library.ComputeCastlePose(IdentityMatrix44(), 8, 0, parts));  // pose slot 13
}

TEST_F(SceneryModelLibraryTest, InstanceBatchesAndTheModelTableAnswerByModelId) {
  CMapSceneryModelLibrary& library = Build(0);
  // Batches and the model table are looked up by model id, not by slot number: id 272 belongs to
  // slot 216 and id 68 to slot 222. Ids without a slot answer the slot count, or null where a
  // pointer is returned.
  EXPECT_EQ(library.GetInstanceBatch(272), 216u);
  EXPECT_EQ(library.GetInstanceBatch(273), kSceneryModelSlotCount);
  EXPECT_EQ(CMapSceneryModelLibrary::ModelIndex(68), 222u);
  EXPECT_EQ(CMapSceneryModelLibrary::ModelIndex(300), kSceneryModelSlotCount);
  EXPECT_EQ(library.GetModel(68), library.Slot(222)->GetSource());
  EXPECT_EQ(library.GetModel(273), nullptr);
  EXPECT_FALSE(library.IsInstanced(273));
  EXPECT_EQ(library.PartModel(68), library.Slot(222));
  EXPECT_EQ(library.PartModel(273), nullptr);
  EXPECT_EQ(library.PoseModel(2), library.Slot(227)->GetSource());
  EXPECT_EQ(library.PoseModel(21), nullptr);
  // Slot 223 draws one instance a frame.
  const uint32_t batch = 223;
  // Pending here means that the batch still has room this frame, so it is true before anything was
  // drawn. With a capacity of 1, marking the batch used takes its one instance and turns the
  // answer around; BeginFrame restores both.
  EXPECT_TRUE(library.HasPendingInstances(batch));
  EXPECT_FALSE(library.IsBatchUsed(batch));
  library.MarkBatchUsed(batch);
  EXPECT_TRUE(library.IsBatchUsed(batch));
  EXPECT_FALSE(library.HasPendingInstances(batch));
  EXPECT_FALSE(library.HasPendingInstances(kSceneryModelSlotCount));
  library.BeginFrame();
  EXPECT_TRUE(library.HasPendingInstances(batch));
  EXPECT_FALSE(library.IsBatchUsed(batch));
  const SceneryModelBounds* bounds = library.ModelBounds(0);
  ASSERT_NE(bounds, nullptr);
  EXPECT_FLOAT_EQ(bounds->minimum.x, -0.5f);
  EXPECT_FLOAT_EQ(bounds->maximum.y, 0.5f);
  EXPECT_FLOAT_EQ(bounds->maximum.w, 1.0f);
  EXPECT_EQ(library.ModelBounds(kSceneryModelSlotCount), nullptr);
}

TEST_F(SceneryModelLibraryTest, TheDrawMatrixAndInstanceIndexTravelWithTheSlot) {
  CMapSceneryModelLibrary& library = Build(0);
  CSceneryModelSlot& slot = *library.Slot(5);
  EXPECT_EQ(slot.GetDrawIndex(), -1);
  const Matrix44 world = SceneryTranslation(1, 2, 3);
  // The slot keeps the address and not a copy, so the matrix has to stay alive for as long as the
  // slot may be drawn with it.
  slot.SetDrawMatrix(&world, -1);
  EXPECT_EQ(slot.GetDrawMatrix(), &world);
  const obgl::S_DRAW_INSTANCE instance = slot.DrawInstance();
  EXPECT_EQ(instance.main, slot.GetSource());
  EXPECT_EQ(instance.textures, library.TextureTable());
  EXPECT_EQ(instance.streams, slot.GetInstanceContext());
  // The streams step once per instance: an instanced draw reads one record an instance.
  const obgl::CModelInstanceContext& streams = *slot.GetInstanceContext();
  ASSERT_EQ(streams.GetStreamCount(), 1);
  // The stream must hold one record for every instance the capacity allows, since otherwise a full
  // batch would write past its end.
  const obgl::CDX9VertexStream* records = streams.GetStream(streams.GetCurrentSet(), 0);
  ASSERT_NE(records, nullptr);
  EXPECT_FALSE(records->IsGeometry());
  EXPECT_EQ(records->Stride(), obgl::kInstanceRecordBytes);
  EXPECT_EQ(records->Length(), int32_t(library.Capacity(5) * obgl::kInstanceRecordBytes));
}

TEST_F(SceneryModelLibraryTest, FramesAnimateOnAttachedObjectsUntilTheyAreDetached) {
  SceneryModelSources sources = Sources();
  // Declared before the library, because the callback holds a reference to it and is called
  // through the library.
  int animated = 0;
  sources.animateFrames = [&](obgl::CModelObject& object) {
    EXPECT_NE(object.GetModel(), nullptr);
    ++animated;
  };
  // One slot is left without a model. The count of slots minus one shows that such a slot is
  // passed over instead of handing the callback an empty object.
  files_.erase(SceneryModelFileId(7));
  CMapSceneryModelLibrary library(sources);
  library.Load(0);
  library.AnimateMaterialFrames();
  EXPECT_EQ(animated, static_cast<int>(kSceneryModelSlotCount) - 1);
  // Detaching ends the frame animation but does not unload: the second pass adds nothing to the
  // count, while slot 0 can still be drawn.
  EXPECT_EQ(library.DetachModels(), 0);
  EXPECT_TRUE(library.Slot(0)->HasSource()) << "detaching keeps the slot's drawable";
  library.AnimateMaterialFrames();
  EXPECT_EQ(animated, static_cast<int>(kSceneryModelSlotCount) - 1);
  EXPECT_EQ(library.ResetInstances(), 0);
  EXPECT_NE(library.Slot(0)->GetInstanceContext(), nullptr);
}

TEST_F(SceneryModelLibraryTest, ReleaseEmptiesEverythingAndALoadFillsItAgain) {
  CMapSceneryModelLibrary& library = Build(0);
  // Release empties the object without destroying it, so the pointers taken from it before are
  // stale, but the same library can be loaded again, here in another season.
  library.Release();
  EXPECT_EQ(library.ModelData(0), nullptr);
  EXPECT_FALSE(library.Slot(0)->HasSource());
  EXPECT_EQ(library.PoseSlot(0)->GetSource(), nullptr);
  EXPECT_EQ(library.TextureTable(), nullptr);
  EXPECT_EQ(library.SeasonTexture(0), nullptr);
  EXPECT_EQ(library.RemapEntryCount(0), 0u);
  EXPECT_FALSE(library.CanDraw(0));
  library.Load(1);
  EXPECT_TRUE(library.CanDraw(0));
  EXPECT_NE(library.PoseSlot(0)->BoneMatrices(), nullptr);
}

TEST_F(SceneryModelLibraryTest, TheProgramsLibraryIsBuiltOnceWithTheCurrentSeason) {
  EXPECT_EQ(CMapSceneryModelLibrary::Get(), nullptr);
  StageEnvKey().season = 3;
  SceneryModelSources sources = Sources();
  int followUps = 0;
  // The follow-up runs inside Instance, after the load and after Get already answers the new
  // library. Code called from it may therefore go through Get.
  sources.afterLoad = [&](CMapSceneryModelLibrary& library) {
    EXPECT_EQ(CMapSceneryModelLibrary::Get(), &library);
    EXPECT_TRUE(library.CanDraw(0)) << "the follow-up runs on the loaded library";
    ++followUps;
  };
  // The answer is 1 when this call built the library. The season comes from the stage key: winter
  // loads texture 2 and leaves texture 1 out.
  EXPECT_EQ(CMapSceneryModelLibrary::Instance(sources), 1);
  CMapSceneryModelLibrary* library = CMapSceneryModelLibrary::Get();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(followUps, 1);
  EXPECT_NE(library->SeasonTexture(2), nullptr);
  EXPECT_EQ(library->SeasonTexture(1), nullptr);
  // With a library in place the call answers 0, keeps the object and does not run the follow-up
  // again.
  EXPECT_EQ(CMapSceneryModelLibrary::Instance(sources), 0);
  EXPECT_EQ(followUps, 1);
  EXPECT_EQ(CMapSceneryModelLibrary::Get(), library);
  CMapSceneryModelLibrary::DestroyInstance();
  EXPECT_EQ(CMapSceneryModelLibrary::Get(), nullptr);
}

TEST_F(SceneryModelLibraryTest, TheProgramsOwnSourcesReadTheStageArchives) {
  owtest::TempDir dir;
  // The host folder comes first, since the archive loader opens its files from there, and the
  // library comes last because it reads through the loader. The end of the test undoes this in
  // reverse.
  SetHostFolder(dir.Path().string());
  ASSERT_TRUE(fixtures::WriteStageFixtureData(dir.Path().string()));
  ASSERT_TRUE(CDataFileLoader::Init());
  // Neither a device nor a loadFile is given, so the library has to fall back on the program's own
  // for both.
  SceneryModelSources sources;
  sources.allocator = &heap_;
  ASSERT_EQ(CMapSceneryModelLibrary::Instance(sources), 1);
  CMapSceneryModelLibrary& library = *CMapSceneryModelLibrary::Get();
  for (uint32_t s = 0; s < kSceneryModelSlotCount; ++s)
    EXPECT_TRUE(library.Slot(s)->HasSource()) << s;
  EXPECT_EQ(library.TextureTableCount(), fixtures::kSceneryRemapEntries);
  EXPECT_NE(library.SeasonTexture(0), nullptr);
  EXPECT_EQ(library.PoseSlot(0)->BoneCount(), fixtures::kCastleSkeletonBones);
  CMapSceneryModelLibrary::DestroyInstance();
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

}  // namespace
