// Base set-up: starting values, names from the node, the founding building kind, the
// districts a population opens and the crest values.
#include "game/world/bases/kyoten_setup.h"

#include "fixtures/world/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class KyotenSetUpTest : public ::testing::Test {
 protected:
  KyotenSetUpTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    node_ = world_.World().GetMapNode(12);
    node_->SetName("Kawagoe");
  }
  ~KyotenSetUpTest() override {
    for (const auto& [id, value] : saved_) SetParam(id, value);
  }

  fixtures::TestWorld world_;
  CMapNode* node_ = nullptr;
  std::vector<std::pair<ParamId, std::int32_t>> saved_;
};

TEST_F(KyotenSetUpTest, SetUpGivesNoSoldiersFullDefenceAndTheDefaultDesigns) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  base->SetNodeIndex(12);
  base->SetDefence(20);
  base->SetFlag(7, 1);
  CGundan* corps = world_.CorpsOf(&world_.Seiryoku(1));
  SetUpKyoten(corps, base, 1, true);
  EXPECT_EQ(base->GetSoldiers(), 0);
  EXPECT_EQ(base->GetDefence(), 10000);
  EXPECT_EQ(base->GetLevel(), 1);
  EXPECT_FALSE(base->TestFlag(7));
  EXPECT_EQ(node_->GetOccupant().GetKyotenRaw(), base);
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
    EXPECT_EQ(base->GetDesign(slot), world_.World().GetKaishuuDesign(8 * slot)) << slot;
  const auto& list = world_.World().GetKyotenList();
  EXPECT_NE(std::find(list.begin(), list.end(), base), list.end());
}

TEST_F(KyotenSetUpTest, SetUpWithoutANodeDoesOnlyTheLevel) {
  CKyoten* base = world_.PlaceKyoten(101, &world_.Seiryoku(1));
  base->SetNodeIndex(-1);
  base->SetDefence(20);
  SetUpKyoten(base->GetGundan(), base, 2, true);
  EXPECT_EQ(base->GetLevel(), 2);
  EXPECT_EQ(base->GetDefence(), 20);
}

TEST_F(KyotenSetUpTest, FoundedBasesTakeTheirNodesNameOthersKeepTheirOwn) {
  CKyoten* founded = world_.World().GetKyoten(326);
  CKyoten* scenario = world_.World().GetKyoten(200);
  world_.World().GetKyotenName(200)->SetName("Odawara");
  CKyotenName* name = PrepareKyotenName(founded, node_);
  ASSERT_EQ(name, world_.World().GetKyotenName(326));
  EXPECT_STREQ(name->name, "Kawagoe");
  CKyotenName* kept = PrepareKyotenName(scenario, node_);
  ASSERT_EQ(kept, world_.World().GetKyotenName(200));
  EXPECT_STREQ(kept->name, "Odawara");
  EXPECT_EQ(PrepareKyotenName(founded, nullptr), nullptr);
  EXPECT_FALSE(SetKyotenNameFromNode(nullptr, node_));
}

TEST_F(KyotenSetUpTest, TerrainBit2GivesAMainBuildingOfKind8) {
  node_->SetTerrainFlags(0);
  EXPECT_EQ(GetFoundingFacilityKind(node_), 7);
  node_->SetTerrainFlags(CMapNode::kKeepKind8Flag | CMapNode::kTribeSiteFlag);
  EXPECT_EQ(GetFoundingFacilityKind(node_), 8);
  node_->SetTerrainFlags(CMapNode::kTribeSiteFlag);
  EXPECT_EQ(GetFoundingFacilityKind(node_), 7);
}

TEST_F(KyotenSetUpTest, APopulationOpensThreeToTenDistricts) {
  const ParamId thresholds[] = {ParamId::JINKOU_SECT_JINKOU_1, ParamId::JINKOU_SECT_JINKOU_2,
                                ParamId::JINKOU_SECT_JINKOU_3, ParamId::JINKOU_SECT_JINKOU_4,
                                ParamId::JINKOU_SECT_JINKOU_5, ParamId::JINKOU_SECT_JINKOU_6,
                                ParamId::JINKOU_SECT_JINKOU_7};
  std::int32_t value = 1000;
  for (const ParamId id : thresholds) {
    saved_.emplace_back(id, GetParam(id));
    SetParam(id, value);
    value += 1000;
  }
  EXPECT_EQ(CalcOpenDistrictCount(0), 3);
  EXPECT_EQ(CalcOpenDistrictCount(999), 3);
  EXPECT_EQ(CalcOpenDistrictCount(1000), 4);
  EXPECT_EQ(CalcOpenDistrictCount(3500), 6);
  EXPECT_EQ(CalcOpenDistrictCount(7000), 10);
  EXPECT_EQ(CalcOpenDistrictCount(99999), 10);
  // Counting stops at the first threshold not reached.
  SetParam(ParamId::JINKOU_SECT_JINKOU_2, 50000);
  EXPECT_EQ(CalcOpenDistrictCount(7000), 4);
}

TEST_F(KyotenSetUpTest, ABaseFoundedOnANodeStandsThereFacingTheSite) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* vertex = map.AddVertex(12, {1000, 1000}, "Kawagoe");
  ASSERT_NE(vertex, nullptr);
  node_->SetPoint({1000, 900});
  node_->SetTerrainFlags(CMapNode::kKeepKind8Flag);
  CKyoten* base = FoundKyotenAtNode(vertex);
  ASSERT_NE(base, nullptr);
  CShisetsuObj* building = base->GetMainBuilding();
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->GetShisetsu(), world_.World().GetShisetsu(8));
  EXPECT_EQ(building->GetKyoten(), base);
  EXPECT_EQ(base->GetNodeIndex(), 12);
  EXPECT_EQ(node_->GetOccupant().GetKyotenRaw(), base);
  EXPECT_EQ(base->GetLevel(), 0);
  EXPECT_EQ(base->GetNameRecord(), world_.World().GetKyotenName(base->GetIndex()));
  if (base->GetIndex() >= kFirstFoundedKyotenId) {
    EXPECT_STREQ(base->GetNameText(), "Kawagoe");
  }
}

TEST_F(KyotenSetUpTest, AFailedFoundingReleasesTheBuildingItTook) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* vertex = map.AddVertex(13, {500, 500}, "Nowhere");
  ASSERT_NE(vertex, nullptr);
  vertex->mapNodeIndex = CMapGraphElement::kNoNode;  // no node: no name for a new base
  const std::size_t buildings = world_.World().GetShisetsuObjList().size();
  EXPECT_EQ(FoundKyotenAtNode(vertex), nullptr);
  EXPECT_EQ(world_.World().GetShisetsuObjList().size(), buildings);
  for (const CShisetsuObj* building : world_.World().GetShisetsuObjList())
    EXPECT_TRUE(building->IsValid());
}

TEST_F(KyotenSetUpTest, HeadingsRunFromPlusYTowardPlusX) {
  EXPECT_EQ(FacingHeading({0, 0}, {0, 10}), 0);
  EXPECT_EQ(FacingHeading({0, 0}, {10, 0}), 45);
  EXPECT_EQ(FacingHeading({0, 0}, {0, -10}), 90);
  EXPECT_EQ(FacingHeading({0, 0}, {-10, 0}), 135);
  EXPECT_EQ(FacingHeading({0, 0}, {-10, 1}), 137);  // 275.7 degrees
  EXPECT_EQ(FacingHeading({0, 0}, {-1, 10}), 177);  // 354.3 degrees
}

TEST_F(KyotenSetUpTest, CrestValuesComeFromTheTable) {
  EXPECT_EQ(LookupCrestValue(182), 11);
  EXPECT_EQ(LookupCrestValue(124), 37);
  EXPECT_EQ(LookupCrestValue(125), 37);
  EXPECT_EQ(LookupCrestValue(49), 42);
  EXPECT_EQ(LookupCrestValue(1), 0);
}

TEST_F(KyotenSetUpTest, PopulationMaximumByCastleClassAndLevel) {
  const ParamId honjou[] = {ParamId::JINKOU_H07_HONJOU_MAX_LV0, ParamId::JINKOU_H07_HONJOU_MAX_LV1,
                            ParamId::JINKOU_H07_HONJOU_MAX_LV2, ParamId::JINKOU_H07_HONJOU_MAX_LV3};
  const ParamId shijou[] = {ParamId::JINKOU_H07_SHIJOU_MAX_LV0, ParamId::JINKOU_H07_SHIJOU_MAX_LV1,
                            ParamId::JINKOU_H07_SHIJOU_MAX_LV2, ParamId::JINKOU_H07_SHIJOU_MAX_LV3};
  for (std::int32_t level = 0; level < 4; ++level) {
    saved_.emplace_back(honjou[level], GetParam(honjou[level]));
    saved_.emplace_back(shijou[level], GetParam(shijou[level]));
    SetParam(honjou[level], 1000 + level);
    SetParam(shijou[level], 2000 + level);
  }
  CKyoten* main = world_.PlaceKyoten(100, &world_.Seiryoku(1), true);
  CKyoten* branch = world_.PlaceKyoten(101, &world_.Seiryoku(1), false);
  for (std::int32_t level = 0; level < 4; ++level) {
    main->SetLevel(level);
    branch->SetLevel(level);
    EXPECT_EQ(main->GetJinkouMax(), 1000 + level) << level;
    EXPECT_EQ(branch->GetJinkouMax(), 2000 + level) << level;
  }
}

TEST_F(KyotenSetUpTest, FlagSettersAndTheNearestActiveBase) {
  CSeiryoku& player = world_.Seiryoku(1);
  player.SetPlayer(true);
  CGundan* lordCorps = world_.CorpsOf(&player);
  player.AddGundan(lordCorps, false);
  world_.MakeSeiryokuValid(&world_.Seiryoku(2));
  CKyoten* own = world_.PlaceKyoten(100, &player);
  CKyoten* foreign = world_.PlaceKyoten(101, &world_.Seiryoku(2));
  ASSERT_TRUE(own->GetGundan()->IsPlayerLordCorps());
  world_.World().AddKyoten(own);
  world_.World().AddKyoten(foreign);
  for (CKyoten* base : {own, foreign}) SetFlag7(base, true);
  ClearFlag7OfForeignKyoten();
  EXPECT_TRUE(own->TestFlag(7));
  EXPECT_FALSE(foreign->TestFlag(7));
  ClearFlag7OfAllKyoten();
  EXPECT_FALSE(own->TestFlag(7));
  SetFlag5(own, true);
  EXPECT_TRUE(own->TestFlag(5));
  SetFlag5(nullptr, true);

  SetJinkouOf(own, 500);
  AddJinkou(own, -700);
  EXPECT_EQ(own->GetJinkou(), 0);  // clamped
  AddJinkou(own, 300);
  EXPECT_EQ(own->GetJinkou(), 300);
  SetSoldiersOf(own, -5);
  EXPECT_EQ(own->GetSoldiers(), 0);
  SetJinkouOf(nullptr, 1);

  // Both bases stand at the same point: the first of the list wins the tie.
  EXPECT_EQ(own->GetPosition().x, foreign->GetPosition().x);
  EXPECT_EQ(FindNearestKyoten(own->GetPosition()), own);
  CShisetsuObj* building = foreign->GetMainBuilding();
  building->Place(building->GetShisetsu(), {6400, 0}, 0, building->GetBuildState(), false);
  foreign->RefreshPosition();
  ASSERT_GT(foreign->GetPosition().x, own->GetPosition().x);
  EXPECT_EQ(FindNearestKyoten({foreign->GetPosition().x - 1, 0}), foreign);
  EXPECT_EQ(FindNearestKyoten({own->GetPosition().x + 1, 0}), own);
  world_.World().RemoveKyoten(foreign);
  EXPECT_EQ(FindNearestKyoten({foreign->GetPosition().x, 0}), own);  // active bases only
}

}  // namespace
