// The castle structures over the fixture's battle grounds: the castle ground gives the
// towers, fences and cores its placed models hold, and the stage hears what is shown.
#include "fixtures/battle/battle_setup_files.h"
#include "fixtures/map/kaisen_ground_files.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_field.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/battle/siege/siege_test_ground.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using battle_test::BattleField;

// Loads a fixture battle ground into the manager's field, builds the grid on it, has
// SetupCastleStructures make the structures, and compares these with the placed models, their
// shown flags and the calls the default stage recorded. The order is fixed: ground, grid,
// structures. The manager is reached both through field_ and through GetUnitManager(), and it
// outlives a test together with the stage and the siege structures, so TearDown clears them.
class SiegeGroundTest : public ::testing::Test {
 protected:
  // Loads the ground of battle type `type` into the manager's field and builds the grid on it.
  bool LoadGround(std::int32_t type) {
    // The file bytes are members, so they stay alive after LoadFromBytes returns.
    terrain_ = fixtures::KaisenGroundTerrainFile(type);
    placements_ = fixtures::KaisenGroundPlacementFile(type);
    layout_ = fixtures::KaisenGroundLayoutFile(type);
    CKaisenButaiManager& manager = field_.Manager();
    if (!manager.field.LoadFromBytes(type, {terrain_, placements_, layout_})) return false;
    // The grid is built on the field just loaded, so a refused ground returns before this.
    return manager.Terrain().Init(&field_.Heap(), &manager.field) == 1;
  }
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    // The stage records its calls, and the tests compare exact counts, so each starts from an
    // empty record.
    DefaultKaisenStage().Clear();
    field_.Manager().castleSide = 1;
  }
  void TearDown() override {
    // The grid was given the field's address, so it goes before the field is cleared.
    field_.Manager().Terrain().Release();
    field_.Manager().field.Clear();
    DefaultKaisenStage().Clear();
    siege_test::ResetSiegeConditions(field_.Manager());
  }

  std::uint32_t ShownCount(std::int32_t type) const {
    std::uint32_t shown = 0;
    const CKaisenField& ground = GetUnitManager().field;
    // Each shown model adds 1. The flags are the ground's own, not those the stage was told of.
    for (const std::int32_t i : ground.ObjectsOfType(type)) shown += ground.IsShown(std::size_t(i));
    return shown;
  }

  BattleField field_;
  std::vector<std::uint8_t> terrain_;
  std::vector<std::uint8_t> placements_;
  std::vector<std::uint8_t> layout_;
};

TEST_F(SiegeGroundTest, TheCastleGroundYieldsTheStructuresItsModelsGive) {
  ASSERT_TRUE(LoadGround(3));
  const CKaisenField& ground = GetUnitManager().field;
  const auto towers = static_cast<std::uint32_t>(ground.ObjectsOfType(kStructureTower).size());
  // At least, not exactly: the ground may hold more tower models than the constant, so later
  // checks use the number found.
  ASSERT_GE(towers, fixtures::kKaisenCastleTowers);
  ASSERT_EQ(
      ground.ObjectsOfType(kStructureCoreA).size() + ground.ObjectsOfType(kStructureCoreB).size(),
      fixtures::kKaisenCastleCores);
  // No archive is open in this test: in fresh mode the structures come from the models placed on
  // the ground, not from a links file.
  field_.Manager().SetupCastleStructures(kStructureModeFresh);

  CKaisenSiegeStructures& siege = GetSiegeStructures();
  EXPECT_EQ(field_.Manager().castleStructures, &siege);
  EXPECT_EQ(std::uint32_t(siege.TowerCount()), towers);
  EXPECT_EQ(std::uint32_t(siege.FenceCount()),
            fixtures::kKaisenCastleShortFences + fixtures::kKaisenCastleLongFences);
  // Five core models, four cores: the fifth model is hidden.
  EXPECT_EQ(siege.CoreCount(), 4);
  EXPECT_EQ(ShownCount(kStructureCoreA) + ShownCount(kStructureCoreB), 4u);
  EXPECT_EQ(ShownCount(kStructureTower), towers);
  // The structures stand where their models do, on the grid.
  for (const CKaisenTower* t = siege.Towers().Head(); t != nullptr; t = t->next) {
    const KaisenPlacedObject& model = ground.Object(std::size_t(t->placedObject));
    EXPECT_EQ(t->position, KaisenPlacedObjectPoint(model.x, model.z, ground.UnitScale()));
    // A link keeps its height in 1024ths of a world unit, and the tower's centre lies that far
    // below its model's y: a height of 512 would put it 0.5 lower.
    EXPECT_NEAR(model.y - t->worldCentre.y, float(t->link->payload.height) / 1024.0f, 1e-2f);
  }
  // With 1024 units to a cell, a long fence reaches one and a half cells and a short one half a
  // cell.
  for (const CKaisenFence* f = siege.Fences().Head(); f != nullptr; f = f->next)
    EXPECT_EQ(f->radius,
              ground.Object(std::size_t(f->placedObject)).type == kStructureLongFence ? 1536 : 512);
  // The stage was told of every shown flag and asked to refresh.
  const CRecordingKaisenStage& stage = DefaultKaisenStage();
  // Hidden models are reported as well: the sum counts all five core models, although only four
  // are shown.
  EXPECT_EQ(stage.Count(KaisenStageCall::kSetPlacedObjectShown),
            towers + fixtures::kKaisenCastleShortFences + fixtures::kKaisenCastleLongFences +
                fixtures::kKaisenCastleCores);
  EXPECT_EQ(stage.Count(KaisenStageCall::kRefreshPlacedObjects), 1u);
  // A tower destroyed by a command hides its model on the ground and on the stage.
  siege.SetTowerStrength(0, 0);
  // Index 0 is the head of the tower list, so the flag read below belongs to this tower's model.
  siege.HideTowerModel(0);
  EXPECT_FALSE(ground.IsShown(std::size_t(siege.Towers().Head()->placedObject)));
}

TEST_F(SiegeGroundTest, ALayoutVariantFromItsFilePlacesTheModelsAndHidesTheUnmatched) {
  // Variant 4 of the castle ground: one long-fence link and one tower link.
  owtest::TempDir dir;
  // The archives are written to this folder and looked up through it, so it is set before Init.
  SetHostFolder(dir.Path().string());
  const std::vector<fixtures::StructureLinkContent> links = {
      {kStructureLongFence, 0, 512, 30 * 1024, 40 * 1024},
      {kStructureTower, 0, 0, 50 * 1024, 40 * 1024},
  };
  std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::BattleSetupFiles();
  // The id is built from battle type 3 times the stride, plus variant 4.
  files[kaisen_ids::kStructureLinksFile + 3 * kaisen_ids::kBattleFileTypeStride + 4] =
      fixtures::StructureLinksFileBytes(2, links);
  ASSERT_TRUE(
      fixtures::WriteResourceArchives(dir.Path().string(), fixtures::kFullArchiveCounts, files));
  ASSERT_TRUE(CDataFileLoader::Init());
  ASSERT_TRUE(LoadGround(3));
  // The ground's type and this one are set apart and must agree: the first chose the models, this
  // one picks the links file.
  field_.Manager().conditions.battleType = 3;
  // A mode of 0 or more names a layout variant, whose links decide which structures exist.
  field_.Manager().SetupCastleStructures(4);

  CKaisenSiegeStructures& siege = GetSiegeStructures();
  const CKaisenField& ground = GetUnitManager().field;
  EXPECT_EQ(siege.Links().Count(), 2u);
  ASSERT_EQ(siege.FenceCount(), 1);
  ASSERT_EQ(siege.TowerCount(), 1);
  const CKaisenFence& fence = *siege.Fences().Head();
  EXPECT_EQ(fence.position, (battle_math::IntVec{30 * 1024, 40 * 1024}));
  const std::vector<std::int32_t> longFences = ground.ObjectsOfType(kStructureLongFence);
  ASSERT_EQ(longFences.size(), fixtures::kKaisenCastleLongFences);
  // A link takes the first model of its type, so the single long-fence link leaves the second long
  // fence unmatched and hidden. No link asks for a short fence, so all of those are hidden too.
  EXPECT_EQ(fence.placedObject, longFences[0]);
  EXPECT_TRUE(ground.IsShown(std::size_t(longFences[0])));
  EXPECT_FALSE(ground.IsShown(std::size_t(longFences[1])));
  EXPECT_EQ(ShownCount(kStructureShortFence), 0u);
  EXPECT_EQ(ShownCount(kStructureTower), 1u);
  // The model sits half a unit above the ground at the link's place.
  const KaisenPlacedObject& model = ground.Object(std::size_t(fence.placedObject));
  // The half unit is the link's own height: 512 / 1024 = 0.5.
  EXPECT_NEAR(model.y, GetUnitManager().TerrainPoint(fence.position).y + 0.5f, 1e-4f);
  // One move for each of the two links; models without a link are hidden but not moved.
  EXPECT_EQ(DefaultKaisenStage().Count(KaisenStageCall::kMovePlacedObject), 2u);
  // The folder is local to this test, so the loader is closed and the host folder reset before it
  // is removed.
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

TEST_F(SiegeGroundTest, TheOpenFieldHasNoStructures) {
  ASSERT_TRUE(LoadGround(0));
  field_.Manager().SetupCastleStructures(kStructureModeFresh);
  EXPECT_EQ(GetSiegeStructures().TowerCount() + GetSiegeStructures().FenceCount() +
                GetSiegeStructures().CoreCount(),
            0);
  // The manager points at the siege structures only when the ground gives some, so code that uses
  // the pointer must allow for null on an open field.
  EXPECT_EQ(field_.Manager().castleStructures, nullptr);
}

}  // namespace
