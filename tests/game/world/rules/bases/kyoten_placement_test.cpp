// The structures the base rules put on the map: a new castle's construction site, a base's
// new main building with and without another base's settings, the exchange of two bases'
// roles and the dealing of resource specialities by the province's weights.
#include "game/world/rules/bases/kyoten_placement.h"

#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/kyoten_settings.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "lib/owinsys/system/random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// The base kinds 0..8 as named records of the base category.
void NameBaseKinds() {
  // Called from the fixture's constructor body, when the member world already exists and
  // GetWorld() can reach it.
  for (std::int32_t id = 0; id <= 8; ++id) {
    CShisetsu* kind = GetWorld()->GetShisetsu(id);
    // A kind that already has a name keeps its sub-name and category too; only blank records are
    // filled in.
    if (kind->Name[0] != '\0') continue;
    std::snprintf(kind->Name, sizeof kind->Name, "Castle%d", id);
    kind->SubName[0] = ' ';
    kind->Category = 0;
  }
}

// Shared ground for the placement tests: clan 1 is valid, the base kinds are named, and each test
// ends with a consistency check of the whole world, so a test must leave bases, nodes and
// buildings agreeing with each other.
class KyotenPlacementTest : public ::testing::Test {
 protected:
  KyotenPlacementTest() {
    NameBaseKinds();
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
  }
  // The check sits in the destructor body because world_ and map_ are still alive there; members
  // are destroyed only after it.
  ~KyotenPlacementTest() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  // A base of the clan on map node `node` at the point, in a valid province.
  CKyoten* BaseOnNode(std::int32_t id, std::int32_t node, MapPoint point) {
    // The vertex goes in first, since the later steps look up the node by the same number. Bases
    // made here share clan 1 and province 3, so a test that needs another owner or province has to
    // set it afterwards.
    map_.AddVertex(node, point, "Node" + std::to_string(node));
    CKyoten* base = world_.PlaceKyotenAt(id, world_.Seiryoku(1), point);
    base->SetNodeIndex(node);
    CKuni* province = world_.World().GetKuni(3);
    world_.MakeKuniValid(province);
    world_.World().GetMapNode(node)->SetKuni(province);
    // The link is kept on both sides: the base knows its node index, and the node names the base
    // as its occupant.
    world_.World().GetMapNode(node)->SetOccupantKyoten(base);
    return base;
  }
  CMapNode* Node(std::int32_t id) { return world_.World().GetMapNode(id); }

  // Must stay declared before map_, which is built from it and has to be destroyed first.
  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
};

TEST_F(KyotenPlacementTest, ACastleSiteIsOfKind8OnAFlaggedNodeElseOfKind7) {
  struct Case {
    std::uint8_t nodeFlags;
    std::int32_t kind;
  };
  std::int32_t node = 300;
  // The third case sets other bits and still expects kind 7: only kKeepKind8Flag counts, not just
  // a non-zero flag byte.
  for (const Case& c : std::vector<Case>{{0, 7}, {CMapNode::kKeepKind8Flag, 8}, {0x03, 7}}) {
    SCOPED_TRACE(c.kind);
    // Nodes 300, 301 and 302 get x = 640, 1280 and 1920, so no two sites share a point.
    CMapGraphVertex* site = map_.AddVertex(node, {640 * (node - 299), 320}, "Site");
    Node(node)->SetTerrainFlags(c.nodeFlags);
    CShisetsuObj* building = CreateChikujouSite(site, &world_.Seiryoku(2));
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(building->IsKindId(c.kind));
    // A site starts in the construction state with durability 0, yet it already has its owner and
    // occupies the node.
    EXPECT_EQ(building->GetBuildState(), kCastleSiteState);
    EXPECT_EQ(building->GetTaikyuu(), 0);
    EXPECT_EQ(building->GetOwnerClan(), &world_.Seiryoku(2));
    EXPECT_EQ(Node(node)->GetOccupant().GetShisetsuObjRaw(), building);
    ++node;
  }
  EXPECT_EQ(CreateChikujouSite(nullptr, &world_.Seiryoku(2)), nullptr);
}

// A castle site and a new main building stand on their node's map point: their sites are
// that point at 64 a map square (a point between the site grid's steps goes to the step below).
TEST_F(KyotenPlacementTest, CastleSitesAndNewMainBuildingsStandOnTheirNodesPoint) {
  CMapGraphVertex* site = map_.AddVertex(301, {6400, 3200}, "Site");
  Node(301)->SetPoint({6400, 3200});
  const CShisetsuObj* castleSite = CreateChikujouSite(site, &world_.Seiryoku(2));
  ASSERT_NE(castleSite, nullptr);
  // One site step is 16 map units: 6400 / 16 = 400 and 3200 / 16 = 200. A cell is 64 steps, so 400
  // / 64 and 200 / 64 round down to cell (6, 3).
  EXPECT_EQ(castleSite->GetSitePoint(), (MapPoint{400, 200}));
  EXPECT_EQ(castleSite->GetMapPoint(), (MapPoint{6400, 3200}));
  EXPECT_EQ(castleSite->GetCell(), (MapPoint{6, 3}));

  CKyoten* base = BaseOnNode(20, 120, {9000, 4008});
  Node(120)->SetPoint({9000, 4008});
  ASSERT_EQ(RebuildKyotenMainBuilding(base, 2, nullptr), base);
  // Off the grid the division rounds down: 9000 / 16 = 562.5 gives 562, and 4008 / 16 = 250.5
  // gives 250. The position read back is therefore 562 x 16 = 8992 and 250 x 16 = 4000, not the
  // node's own point.
  EXPECT_EQ(base->GetMainBuilding()->GetSitePoint(), (MapPoint{562, 250}));
  EXPECT_EQ(base->GetPosition(), (MapPoint{8992, 4000}));
}

TEST_F(KyotenPlacementTest, AFreshMainBuildingGivesRankDesignsAndFullDurability) {
  struct Case {
    std::int32_t kind;
    std::int32_t rank;
  };
  // The rank follows from the building kind alone when no settings are passed. The level is set to
  // 2 beforehand, which is none of the expected ranks, so a level left as it was fails the test.
  for (const Case& c : std::vector<Case>{{2, 0}, {4, 3}, {5, 3}, {0, 0}}) {
    SCOPED_TRACE(c.kind);
    CKyoten* base = BaseOnNode(20, 120, {6400, 3200});
    base->SetLevel(2);
    CShisetsuObj* old = base->GetMainBuilding();
    // Each slot gets the design with its own number, so slots 0, 2 and 5 hold 0, 2 and 5 before
    // the rebuild and must hold 6, 19 and 43 after it.
    for (std::int32_t part = 0; part < CKyoten::kDesignSlots; ++part)
      base->SetDesign(part, world_.World().GetKaishuuDesign(part));
    // A plan under way, here design 30 with progress 5, must not survive the rebuild: both the
    // plan and its progress are expected to be cleared.
    base->SetPlannedDesign(2, world_.World().GetKaishuuDesign(30), 5);

    EXPECT_EQ(RebuildKyotenMainBuilding(base, c.kind, nullptr), base);
    CShisetsuObj* building = base->GetMainBuilding();
    ASSERT_NE(building, nullptr);
    EXPECT_TRUE(building->IsKindId(c.kind));
    EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateStanding);
    EXPECT_EQ(building->GetKyoten(), base);
    EXPECT_EQ(base->GetLevel(), c.rank);
    EXPECT_EQ(base->GetDesign(0), world_.World().GetKaishuuDesign(6));
    EXPECT_EQ(base->GetDesign(1), world_.World().GetKaishuuDesign(1));
    EXPECT_EQ(base->GetDesign(2), world_.World().GetKaishuuDesign(19));
    EXPECT_EQ(base->GetDesign(5), world_.World().GetKaishuuDesign(43));
    EXPECT_EQ(base->GetPlannedDesign(2), nullptr);
    EXPECT_EQ(base->GetDesignProgress(2), 0);
    // The maximum is worked out after the rebuild, from the new rank and designs. Base and
    // building each report a durability, and the two must agree.
    EXPECT_EQ(base->GetTaikyuu(), CalcMaxTaikyuu(base));
    EXPECT_EQ(building->GetTaikyuu(), base->GetTaikyuu());
    EXPECT_EQ(Node(120)->GetOccupant().GetKyotenRaw(), base);
    // The rebuild may hand back the same building record; only when it took a different one must
    // the old record be invalid.
    if (old != building) {
      EXPECT_FALSE(old->IsValid());
    }
  }
  EXPECT_EQ(RebuildKyotenMainBuilding(nullptr, 2, nullptr), nullptr);
}

TEST_F(KyotenPlacementTest, SettingsOfAnotherBaseAreTakenOverWithinTheLimits) {
  CKyoten* source = BaseOnNode(21, 121, {6400, 3200});
  CKyoten* target = BaseOnNode(22, 122, {12800, 3200});
  source->SetLevel(3);
  source->SetJinkou(12345);
  source->SetTamichuu(77);
  source->SetDesign(3, world_.World().GetKaishuuDesign(25));
  // The settings are a snapshot of the source base; the two district entries are then written by
  // hand, so they do not depend on the source's own districts.
  CKyotenSettings settings(source);
  // A district built as crops with facility 9, one left unbuilt.
  settings.districts[0] = {0, 9, true};
  settings.districts[1] = {1, 255, false};
  for (CKyoten* base : {target}) {
    base->SetDistrictCount(CKyoten::kDistrictCount);
    for (std::int32_t d = 0; d < 2; ++d) {
      base->District(d).Reset(base, d);
      // District 0 gets cells 0 to 3 and district 1 cells 4 to 7, which is why cells 0 and 4 are
      // the ones checked below.
      base->District(d).firstCell = static_cast<std::int16_t>(4 * d);
      base->District(d).cellCount = 4;
    }
  }

  struct Case {
    std::int32_t kind;
    std::int32_t rank;
    bool facility;
  };
  // Kind 2 can carry the source's rank 3 and the facility; kind 7 cuts the rank to 1 and drops the
  // facility. The second case runs on the base the first one left, so facility 9 has to be removed
  // again, not merely not added.
  for (const Case& c : std::vector<Case>{{2, 3, true}, {7, 1, false}}) {
    SCOPED_TRACE(c.kind);
    RebuildKyotenMainBuilding(target, c.kind, &settings);
    EXPECT_EQ(target->GetLevel(), c.rank);
    EXPECT_EQ(target->GetJinkou(), 12345);
    EXPECT_EQ(target->GetTamichuu(), 77);
    EXPECT_EQ(target->GetDesign(3), world_.World().GetKaishuuDesign(25));
    EXPECT_TRUE(target->District(0).IsBuilt());
    EXPECT_EQ(target->Cell(0).category, 0);
    EXPECT_FALSE(target->District(1).IsBuilt());
    EXPECT_EQ(target->District(0).facility.kind == 9, c.facility);
    // The count went in as kDistrictCount and must come out as 2, the number of districts given
    // cells above.
    EXPECT_EQ(target->GetDistrictCount(), 2);
    // With settings taken over, the durability is only bounded by the maximum; a rebuild without
    // settings must reach it exactly.
    EXPECT_LE(target->GetTaikyuu(), CalcMaxTaikyuu(target));
    EXPECT_EQ(target->GetMainBuilding()->GetTaikyuu(), target->GetTaikyuu());
  }
  // The branch castle leaves the unused district's cells free.
  EXPECT_EQ(target->Cell(4).category, -1);
}

TEST_F(KyotenPlacementTest, SwappedRolesFollowTheNodeAndExchangeTheSettings) {
  struct Case {
    std::int32_t nodeA;
    std::uint8_t flagsB;
    std::int32_t kindA, kindB;
  };
  std::int32_t id = 30;
  // Base a's kind depends on its node number (38 gives 4, 44 gives 5), while b's depends on its
  // node's flag: 8 with kKeepKind8Flag, otherwise 7.
  for (const Case& c : std::vector<Case>{{38, 0, 4, 7},
                                         {44, CMapNode::kKeepKind8Flag, 5, 8},
                                         {16, 0, 0, 7},
                                         {183, 0, 1, 7},
                                         {77, 0, 2, 7}}) {
    SCOPED_TRACE(c.nodeA);
    CKyoten* a = BaseOnNode(id, c.nodeA, {6400, 6400});
    // The id rises by 2 per case, so each pair is new (30 and 31, then 32 and 33), and b's nodes
    // from 430 up stay clear of a's node numbers.
    CKyoten* b = BaseOnNode(id + 1, 400 + id, {640 * id, 9600});
    // The flags have to be on the node before the swap, which picks b's kind from them.
    Node(400 + id)->SetTerrainFlags(c.flagsB);
    a->SetJinkou(11111);
    b->SetJinkou(22222);
    ASSERT_TRUE(SwapKyotenRoles(a->GetIndex(), b->GetIndex()));
    EXPECT_TRUE(a->GetMainBuilding()->IsKindId(c.kindA));
    EXPECT_TRUE(b->GetMainBuilding()->IsKindId(c.kindB));
    EXPECT_TRUE(b->IsShijou());
    // The populations cross over: what goes with the role is the settings, while each base keeps
    // its index and node.
    EXPECT_EQ(a->GetJinkou(), 22222);
    EXPECT_EQ(b->GetJinkou(), 11111);
    id += 2;
  }
}

TEST_F(KyotenPlacementTest, NoSwapUnlessBothBasesAreActive) {
  CKyoten* a = BaseOnNode(40, 140, {6400, 6400});
  CKyoten* b = BaseOnNode(41, 141, {9600, 6400});
  // Kept to show that a refused swap has not already rebuilt the first base.
  CShisetsuObj* before = a->GetMainBuilding();
  world_.SetInactive(b);
  EXPECT_FALSE(SwapKyotenRoles(a->GetIndex(), b->GetIndex()));
  // Indexes outside the table are refused in either position, below zero as well as far above the
  // range.
  EXPECT_FALSE(SwapKyotenRoles(a->GetIndex(), -1));
  EXPECT_FALSE(SwapKyotenRoles(100000, a->GetIndex()));
  EXPECT_EQ(a->GetMainBuilding(), before);
}

// Adds one base with its full count of districts, alternately built and unbuilt, so that the two
// chance parameters can be told apart by odd and even district numbers.
class DistrictResourcesTest : public KyotenPlacementTest {
 protected:
  DistrictResourcesTest() {
    base_ = BaseOnNode(50, 150, {6400, 6400});
    base_->SetDistrictCount(CKyoten::kDistrictCount);
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
      CKukaku& district = base_->District(d);
      district.Reset(base_, d);
      district.firstCell = static_cast<std::int16_t>(4 * d);
      district.cellCount = 4;
      // Even districts built, odd ones not; all on crop ground.
      district.SetBuilt(d % 2 == 0);
      base_->Cell(4 * d).category = 0;
    }
    // Kind 70 grows on crop ground, kind 71 does not.
    world_.World().GetShisetsu(70)->Param10 = 0x2;
    world_.World().GetShisetsu(71)->Param10 = 0x4;
    // At 100 percent the chance stops nothing, which leaves the weights, the ground and the limit
    // to decide; a test lowers one of them when it wants the chance itself.
    params_.Set(ParamId::SIGEN_H07ZV_PERCENTAGE_EXPANDED, 100)
        .Set(ParamId::SIGEN_H07ZV_PERCENTAGE_NOTEXPANDED, 100);
    // A fixed seed makes the dealing the same on each run.
    SetRandomState(12345);
  }
  CKuni& Province() { return *base_->GetKuni(); }
  // The speciality of each district in order, taken before and after a call to show that nothing
  // moved.
  std::vector<std::int32_t> Specialities() const {
    std::vector<std::int32_t> kinds;
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
      kinds.push_back(base_->District(d).specialKind);
    return kinds;
  }

  fixtures::ParamOverride params_;
  CKyoten* base_ = nullptr;
};

TEST_F(DistrictResourcesTest, ResourcesGoByTheProvinceWeightsUpToTheLimit) {
  // The weight of a resource kind lies in the province's spare byte at kind - 66: kind 70 in byte
  // 4, kind 71 in byte 5. Equal weights give both kinds the same share.
  Province().SetSpareByte(70 - 66, 5);
  Province().SetSpareByte(71 - 66, 5);
  AssignDistrictResources(base_);
  std::int32_t dealt = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    const std::int32_t kind = base_->District(d).specialKind;
    // A negative kind means the district has no speciality.
    if (kind < 0) continue;
    ++dealt;
    SCOPED_TRACE(d);
    // Unbuilt districts take only what suits their ground; built ones either kind.
    if (!base_->District(d).IsBuilt()) {
      EXPECT_EQ(kind, 70);
    }
    EXPECT_TRUE(kind == 70 || kind == 71);
  }
  // With the chance at 100 the dealing ends only at the limit, so the count is exact.
  EXPECT_EQ(dealt, GetParam(ParamId::SIGEN_H07ZV_NUM_LIMIT));
}

TEST_F(DistrictResourcesTest, NothingIsDealtWhereNothingMayBe) {
  struct Case {
    const char* name;
    std::int32_t weight70;
    std::int32_t alreadyHeld;
    bool scenarioFlag;
    bool inactive;
  };
  const std::vector<Case> cases = {
      {"no resource in the province", 0, 0, false, false},
      {"six already held", 5, 6, false, false},
      {"scenario resources", 5, 0, true, false},
      {"inactive base", 5, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Province().SetSpareByte(70 - 66, static_cast<std::uint8_t>(c.weight70));
    // Districts 0 to 5 hold kind 68 in the second case and the rest -1. Kind 68 has no weight
    // here, so a newly dealt 70 would show up in the comparison.
    for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
      base_->District(d).specialKind = static_cast<std::int16_t>(d < c.alreadyHeld ? 68 : -1);
    // Written in each case, also as 0, so the flag does not carry over into the next one.
    base_->SetFlag(30, c.scenarioFlag ? 1 : 0);
    if (c.inactive) world_.SetInactive(base_);
    const std::vector<std::int32_t> before = Specialities();
    AssignDistrictResources(base_);
    EXPECT_EQ(Specialities(), before);
    // Made active again so the fixture's closing consistency check sees the base as it was set up.
    if (c.inactive) world_.SetActive(base_);
  }
  // A null base has nothing to compare; the call just has to return.
  AssignDistrictResources(nullptr);
}

TEST_F(DistrictResourcesTest, TheChanceGatesEachDistrict) {
  Province().SetSpareByte(70 - 66, 5);
  // This percentage governs the unbuilt districts, the odd ones, while the built ones keep the 100
  // from the constructor. Only kind 70 has a weight, so whatever is dealt must be 70.
  params_.Set(ParamId::SIGEN_H07ZV_PERCENTAGE_EXPANDED, 0);
  AssignDistrictResources(base_);
  for (std::int32_t d = 1; d < CKyoten::kDistrictCount; d += 2)
    EXPECT_EQ(base_->District(d).specialKind, -1) << d;
  std::int32_t builtDealt = 0;
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; d += 2)
    builtDealt += base_->District(d).specialKind == 70 ? 1 : 0;
  // Without this a dealing that gave nothing to anyone would pass the check on the odd districts.
  EXPECT_GT(builtDealt, 0);
}

}  // namespace
