// Base set-up: starting values, names from the node, the founding building kind, the
// districts a population opens and the crest values.
#include "game/world/bases/kyoten_setup.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sets up, founds and grows bases in a small test world and checks the state they end in, along
// with the helpers for names, headings, crest values and nearest bases. The fixture makes clan 1
// valid and names map node 12, the site that the set-up and founding tests build on. The
// parameters, the achievements and the headless presentation are reached through global accessors
// and not through world_, so what a test does to them has to be dealt with in the destructor.
class KyotenSetUpTest : public ::testing::Test {
 protected:
  KyotenSetUpTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    node_ = world_.World().GetMapNode(12);
    node_->SetName("Kawagoe");
  }
  ~KyotenSetUpTest() override {
    for (const auto& [id, value] : saved_) SetParam(id, value);
    CSystemConfig::GetInstance().GetAchievements().Reset();
    GetHeadlessPresentation().Clear();
  }
  void SetParamForTest(ParamId id, std::int32_t value) {
    // The current value has to be read into saved_ before SetParam overwrites it.
    saved_.emplace_back(id, GetParam(id));
    SetParam(id, value);
  }
  // Clan 1 is the player's; its lord corps holds the base.
  CKyoten* PlayerBase(std::int32_t id) {
    // The corps is added to the player clan and also registered with the game state, so both lead
    // to the same corps. The base itself is placed but not added to the world's list; a test that
    // searches for bases has to call AddKyoten.
    CSeiryoku& player = world_.Seiryoku(1);
    player.SetPlayer(true);
    CGundan* corps = world_.CorpsOf(&player);
    player.AddGundan(corps, false);
    world_.GameState().SetPlayerGundan(corps);
    return world_.PlaceKyoten(id, &player);
  }
  // District d of the base built in the category over cells first..first+count-1, each
  // holding value, with the capacity contribution.
  static void BuildDistrict(CKyoten* base, std::int32_t d, std::int32_t category,
                            std::int32_t first, std::int32_t count, std::int32_t value,
                            std::int32_t contribution) {
    // The count is raised when district d lies beyond it and is not lowered otherwise, so
    // districts may be built in any order.
    if (base->GetDistrictCount() <= d) base->SetDistrictCount(d + 1);
    CKukaku& district = base->District(d);
    // Reset ties the district to its base and index, and it runs first so that the values written
    // below are the ones that stay.
    district.Reset(base, d);
    district.firstCell = static_cast<std::int16_t>(first);
    district.cellCount = static_cast<std::int16_t>(count);
    district.SetBuilt(true);
    // The contribution goes into the slot of this one category; 0 makes a district that holds
    // cells but adds no capacity.
    district.capacity[category] = static_cast<std::int16_t>(contribution);
    for (std::int32_t i = first; i < first + count; ++i) {
      base->Cell(i).category = static_cast<std::int8_t>(category);
      base->Cell(i).value = static_cast<std::int16_t>(value);
    }
  }

  fixtures::TestWorld world_;
  CMapNode* node_ = nullptr;
  std::vector<std::pair<ParamId, std::int32_t>> saved_;
};

// The base starts with values that set-up has to replace: a defence of 20 must rise to 10000 and
// flag 7 must be cleared. The level comes from the third argument, and the node must name the base
// as its occupant afterwards.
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
  // The default design of a slot is the first of a block of eight: slot 0 takes design 0 and slot
  // 1 takes design 8.
  for (std::int32_t slot = 0; slot < CKyoten::kDesignSlots; ++slot)
    EXPECT_EQ(base->GetDesign(slot), world_.World().GetKaishuuDesign(8 * slot)) << slot;
  const auto& list = world_.World().GetKyotenList();
  EXPECT_NE(std::find(list.begin(), list.end(), base), list.end());
}

// The corps a set-up base joins: one that may take it, else its clan's slot-0 corps.
TEST_F(KyotenSetUpTest, ASetUpBaseJoinsACorpsThatMayTakeItElseItsClansLordCorps) {
  CSeiryoku& clan = world_.Seiryoku(1);
  CSeiryoku& other = world_.Seiryoku(2);
  world_.MakeSeiryokuValid(&other);
  // This corps has to be in slot 0 of the clan before any base is set up, since it is the fallback
  // of the cases that are turned down.
  CGundan* lordCorps = world_.World().GetGundan(10);
  world_.MakeGundanValid(lordCorps, &clan);
  clan.AddGundan(lordCorps, false);
  ASSERT_EQ(clan.GetGundan(0), lordCorps);
  CGundan* open = world_.World().GetGundan(11);
  world_.MakeGundanValid(open, &clan);
  // Being active is what sets this corps apart from the closed one, which belongs to the same clan
  // and is not activated.
  open->SetActive(true);
  CGundan* closed = world_.World().GetGundan(12);
  world_.MakeGundanValid(closed, &clan);
  CGundan* foreign = world_.World().GetGundan(13);
  world_.MakeGundanValid(foreign, &other);
  foreign->SetActive(true);
  struct AdmissionCase {
    const char* what;
    CSeiryoku* baseClan;
    CGundan* corps;
    CGundan* joined;
  };
  // A corps must be active and of the base's clan to be joined. The last case shows that both
  // conditions fall away for a base without a clan, which stays with an inactive corps.
  const AdmissionCase cases[] = {
      {"an open corps of the base's clan", &clan, open, open},
      {"an inactive corps", &clan, closed, lordCorps},
      {"a corps of another clan", &clan, foreign, lordCorps},
      {"no corps", &clan, nullptr, lordCorps},
      {"a base of no clan keeps the corps", nullptr, closed, closed},
  };
  // The cases use bases 100 to 104 so that the corps joined in one case cannot carry over to the
  // next; they all share node 12.
  std::int32_t id = 100;
  for (const AdmissionCase& c : cases) {
    CKyoten* base = world_.PlaceKyoten(id++, c.baseClan);
    base->SetNodeIndex(12);
    SetUpKyoten(c.corps, base, 0, true);
    EXPECT_EQ(base->GetGundan(), c.joined) << c.what;
    // The link must hold in both directions: the base names its corps and the corps lists the
    // base.
    EXPECT_TRUE(c.joined->HasMemberBase(base)) << c.what;
  }
}

// Outside quiet set-up the map and the screens are asked to show the base: its node, the
// marked roads that end there, its main building and the base list; every district places
// its site model.
TEST_F(KyotenSetUpTest, ASetUpThatIsNotQuietRefreshesTheMapAndTheBaseList) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  base->SetNodeIndex(12);
  base->SetDistrictCount(1);
  // Reset followed by a cell count makes the district valid, which the assertion below requires
  // before the site model is tested.
  base->District(0).Reset(base, 0);
  base->District(0).cellCount = 4;
  ASSERT_TRUE(base->District(0).IsValid());
  CMapNode* far = world_.World().GetMapNode(13);
  CKaidou* marked = world_.World().GetKaidou(5);
  // The node is the second end here and the first end of the plain road, so the two roads together
  // cover both ends.
  marked->ends[0] = far;
  marked->ends[1] = node_;
  // Closing the road is what marks it. The other road also ends at the node but stays unmarked,
  // and so must not be redrawn.
  marked->SetClosed();
  CKaidou* plain = world_.World().GetKaidou(6);
  plain->ends[0] = node_;
  plain->ends[1] = far;
  using View = ISimPresentation::ViewRequest;
  // A null record matches any record, which suits the base list request because it is checked by
  // its kind alone.
  const auto requested = [](View kind, const void* record) {
    const auto& log = GetHeadlessPresentation().viewRequests;
    return std::any_of(log.begin(), log.end(), [&](const auto& entry) {
      return entry.kind == kind && (record == nullptr || entry.record == record);
    });
  };

  // The same base is set up twice, first quietly and then not. The log is emptied first so that
  // the quiet pass can be checked for no requests at all.
  GetHeadlessPresentation().Clear();
  SetUpKyoten(base->GetGundan(), base, 0, true);
  EXPECT_TRUE(GetHeadlessPresentation().viewRequests.empty());
  EXPECT_EQ(base->District(0).specialShown, 0);

  SetUpKyoten(base->GetGundan(), base, 0, false);
  EXPECT_TRUE(requested(View::kRefreshStageNode, base));
  EXPECT_TRUE(requested(View::kRedrawRoad, marked));
  EXPECT_FALSE(requested(View::kRedrawRoad, plain));
  EXPECT_TRUE(requested(View::kRefreshKyotenDisplay, base));
  EXPECT_TRUE(requested(View::kRefreshKyotenList, nullptr));
  EXPECT_EQ(base->District(0).specialShown, 1);
}

// With node index -1 the set-up still applies level 2 but leaves the defence at 20, where a base
// with a node would get 10000.
TEST_F(KyotenSetUpTest, SetUpWithoutANodeDoesOnlyTheLevel) {
  CKyoten* base = world_.PlaceKyoten(101, &world_.Seiryoku(1));
  base->SetNodeIndex(-1);
  base->SetDefence(20);
  SetUpKyoten(base->GetGundan(), base, 2, true);
  EXPECT_EQ(base->GetLevel(), 2);
  EXPECT_EQ(base->GetDefence(), 20);
}

TEST_F(KyotenSetUpTest, FoundedBasesTakeTheirNodesNameOthersKeepTheirOwn) {
  // The index decides where the name comes from: 326 takes it from the node, while 200 keeps the
  // name its own record already has.
  CKyoten* founded = world_.World().GetKyoten(326);
  CKyoten* scenario = world_.World().GetKyoten(200);
  world_.World().GetKyotenName(200)->SetName("Odawara");
  CKyotenName* name = PrepareKyotenName(founded, node_);
  ASSERT_EQ(name, world_.World().GetKyotenName(326));
  EXPECT_STREQ(name->name, "Kawagoe");
  // The node has no kind word: the base takes the title of a base there.
  EXPECT_STREQ(name->suffix, "Castle");
  EXPECT_TRUE(name->IsValid());
  // With a kuni on the node the title changes from Castle to Palace, and GetName joins name and
  // title with a space.
  node_->SetKuni(world_.World().GetKuni(0));
  ASSERT_EQ(PrepareKyotenName(world_.World().GetKyoten(327), node_),
            world_.World().GetKyotenName(327));
  EXPECT_STREQ(world_.World().GetKyotenName(327)->GetName(), "Kawagoe Palace");
  CKyotenName* kept = PrepareKyotenName(scenario, node_);
  ASSERT_EQ(kept, world_.World().GetKyotenName(200));
  EXPECT_STREQ(kept->name, "Odawara");
  // A founded base has no other source for its name, so a null node gives no record. A null name
  // record is refused with false.
  EXPECT_EQ(PrepareKyotenName(founded, nullptr), nullptr);
  EXPECT_FALSE(SetKyotenNameFromNode(nullptr, node_));
}

// The tribe site flag has no say in the choice: alone it leaves kind 7, and next to the keep flag
// it does not prevent kind 8.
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
  // The seven thresholds become 1000, 2000 and so on up to 7000, so the expected counts below can
  // be worked out by hand.
  std::int32_t value = 1000;
  for (const ParamId id : thresholds) {
    saved_.emplace_back(id, GetParam(id));
    SetParam(id, value);
    value += 1000;
  }
  // Three districts are open from the start and each threshold reached adds one; equality counts
  // as reached. A population of 3500 reaches 1000, 2000 and 3000, which gives 3 + 3 = 6, and 7000
  // reaches all seven, which gives the maximum of 10.
  EXPECT_EQ(CalcOpenDistrictCount(0), 3);
  EXPECT_EQ(CalcOpenDistrictCount(999), 3);
  EXPECT_EQ(CalcOpenDistrictCount(1000), 4);
  EXPECT_EQ(CalcOpenDistrictCount(3500), 6);
  EXPECT_EQ(CalcOpenDistrictCount(7000), 10);
  EXPECT_EQ(CalcOpenDistrictCount(99999), 10);
  // Counting stops at the first threshold not reached.
  SetParam(ParamId::JINKOU_SECT_JINKOU_2, 50000);
  // Only the first threshold counts now, 3 + 1 = 4, although 7000 would also meet the third to the
  // seventh.
  EXPECT_EQ(CalcOpenDistrictCount(7000), 4);
}

TEST_F(KyotenSetUpTest, ABaseFoundedOnANodeStandsThereFacingTheSite) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* vertex = map.AddVertex(12, {1000, 1000}, "Kawagoe");
  ASSERT_NE(vertex, nullptr);
  // The node's point differs from the vertex position of 1000, 1000, so the expected place shows
  // that the node's point is the one used.
  node_->SetPoint({1024, 896});
  node_->SetTerrainFlags(CMapNode::kKeepKind8Flag);
  CKyoten* base = FoundKyotenAtNode(vertex);
  ASSERT_NE(base, nullptr);
  CShisetsuObj* building = base->GetMainBuilding();
  ASSERT_NE(building, nullptr);
  // The keep's site is the node's point at 64 a map square: the base stands on the node.
  EXPECT_EQ(building->GetSitePoint(), (MapPoint{64, 56}));
  // At 64 to a cell, x is 64 / 64 = 1 and y is 56 / 64, rounded down to 0. A site unit is 16 map
  // units, so 64 x 16 = 1024 and 56 x 16 = 896 lead back to the node's point.
  EXPECT_EQ(building->GetCell(), (MapPoint{1, 0}));
  EXPECT_EQ(base->GetPosition(), (MapPoint{1024, 896}));
  EXPECT_EQ(building->GetShisetsu(), world_.World().GetShisetsu(8));
  EXPECT_EQ(building->GetKyoten(), base);
  EXPECT_EQ(base->GetNodeIndex(), 12);
  EXPECT_EQ(node_->GetOccupant().GetKyotenRaw(), base);
  EXPECT_EQ(base->GetLevel(), 0);
  EXPECT_EQ(base->GetNameRecord(), world_.World().GetKyotenName(base->GetIndex()));
  // The index is whatever the world hands out. Below the first founded id a base keeps the name of
  // its own record, so the node's name can be expected only from that id upwards.
  if (base->GetIndex() >= kFirstFoundedKyotenId) {
    EXPECT_STREQ(base->GetNameText(), "Kawagoe");
  }
}

// Founding on a node ends the strategic-point works raised there and redraws the node.
TEST_F(KyotenSetUpTest, FoundingOnANodeClearsItsWorksAndRedrawsIt) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* vertex = map.AddVertex(12, {1000, 1000}, "Kawagoe");
  ASSERT_NE(vertex, nullptr);
  // A level and a clan are both set so that the test shows each of them being cleared by the
  // founding.
  node_->SetFortLevel(2);
  node_->SetFortClan(&world_.Seiryoku(1));
  GetHeadlessPresentation().Clear();
  CKyoten* base = FoundKyotenAtNode(vertex);
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(node_->GetFortLevel(), 0);
  EXPECT_EQ(node_->GetFortClan(), nullptr);
  const auto& log = GetHeadlessPresentation().viewRequests;
  // The request is recognised by its value, the node index 12, and not by a base record as in the
  // set-up test.
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const auto& entry) {
    return entry.kind == ISimPresentation::ViewRequest::kRefreshStageNode && entry.value == 12;
  }));
}

TEST_F(KyotenSetUpTest, AFailedFoundingReleasesTheBuildingItTook) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* vertex = map.AddVertex(13, {500, 500}, "Nowhere");
  ASSERT_NE(vertex, nullptr);
  vertex->mapNodeIndex = CMapGraphElement::kNoNode;  // no node: no name for a new base
  // The count is taken before the attempt, because the founding fails after a building has been
  // taken and must leave the list as it was.
  const std::size_t buildings = world_.World().GetShisetsuObjList().size();
  EXPECT_EQ(FoundKyotenAtNode(vertex), nullptr);
  EXPECT_EQ(world_.World().GetShisetsuObjList().size(), buildings);
  // An unchanged size alone could hide a released building still in the list, so each one left is
  // checked for validity as well.
  for (const CShisetsuObj* building : world_.World().GetShisetsuObjList())
    EXPECT_TRUE(building->IsValid());
}

// A heading is the angle in degrees divided by two with the fraction dropped, so a full turn runs
// from 0 to 179. For the offset -10, 1 the angle is 275.7 degrees, and half of that, 137.8,
// becomes 137.
TEST_F(KyotenSetUpTest, HeadingsRunFromPlusYTowardPlusX) {
  EXPECT_EQ(FacingHeading({0, 0}, {0, 10}), 0);
  EXPECT_EQ(FacingHeading({0, 0}, {10, 0}), 45);
  EXPECT_EQ(FacingHeading({0, 0}, {0, -10}), 90);
  EXPECT_EQ(FacingHeading({0, 0}, {-10, 0}), 135);
  EXPECT_EQ(FacingHeading({0, 0}, {-10, 1}), 137);  // 275.7 degrees
  EXPECT_EQ(FacingHeading({0, 0}, {-1, 10}), 177);  // 354.3 degrees
}

// Crests 124 and 125 share the value 37, so a value cannot be turned back into one crest. Crest 1
// gives 0.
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
  // The two classes get separate ranges, so a wrong class or level shows in the number: level 2
  // gives 1002 for a main castle and 2002 for a branch.
  for (std::int32_t level = 0; level < 4; ++level) {
    saved_.emplace_back(honjou[level], GetParam(honjou[level]));
    saved_.emplace_back(shijou[level], GetParam(shijou[level]));
    SetParam(honjou[level], 1000 + level);
    SetParam(shijou[level], 2000 + level);
  }
  // The last argument of PlaceKyoten chooses the class: true for the main castle, false for a
  // branch.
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
  // ClearFlag7OfForeignKyoten is expected to spare this base, so the test first makes sure that it
  // belongs to the player's lord corps.
  ASSERT_TRUE(own->GetGundan()->IsPlayerLordCorps());
  // The bases have to be in the world's list, since the search for the nearest base looks at
  // active bases alone.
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
  // The setters take a null base without effect; SetJinkouOf is tried the same way below.
  SetFlag5(nullptr, true);

  SetJinkouOf(own, 500);
  // 500 - 700 would be -200. The stored value is the clamped 0, which is why adding 300 afterwards
  // gives 300 and not 100.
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
  // Placing the building moves its site; the base's own position is brought up to date by this
  // call and has to be before it is compared.
  foreign->RefreshPosition();
  ASSERT_GT(foreign->GetPosition().x, own->GetPosition().x);
  // The two points lie one unit from a base on the side facing the other, so the nearer base must
  // win in both directions of the list order.
  EXPECT_EQ(FindNearestKyoten({foreign->GetPosition().x - 1, 0}), foreign);
  EXPECT_EQ(FindNearestKyoten({own->GetPosition().x + 1, 0}), own);
  world_.World().RemoveKyoten(foreign);
  EXPECT_EQ(FindNearestKyoten({foreign->GetPosition().x, 0}), own);  // active bases only
}

TEST_F(KyotenSetUpTest, GrowthOpensDistrictsAndTellsThePlayer) {
  // The first three thresholds, 1000 to 3000, lie below the population of 20000 and the other four
  // at 90000 lie above it. That gives 3 + 3 = 6 open districts, within the 8 the base has.
  std::int32_t threshold = 1000;
  for (const ParamId id : {ParamId::JINKOU_SECT_JINKOU_1, ParamId::JINKOU_SECT_JINKOU_2,
                           ParamId::JINKOU_SECT_JINKOU_3}) {
    SetParamForTest(id, threshold);
    threshold += 1000;
  }
  for (const ParamId id : {ParamId::JINKOU_SECT_JINKOU_4, ParamId::JINKOU_SECT_JINKOU_5,
                           ParamId::JINKOU_SECT_JINKOU_6, ParamId::JINKOU_SECT_JINKOU_7})
    SetParamForTest(id, 90000);
  struct GrowthCase {
    std::int32_t workersNeeded;  // above the corps' workers: the short-handed text
    std::int32_t text;
  };
  // With no workers needed the plain text 16850 is used; a need of 999 is more than the corps has
  // and selects 16861.
  const GrowthCase cases[] = {{0, 16850}, {999, 16861}};
  CKyoten* base = PlayerBase(100);
  base->SetDistrictCount(8);
  CAchievementRecord& records = CSystemConfig::GetInstance().GetAchievements();
  records.Reset();
  for (const GrowthCase& c : cases) {
    SetParamForTest(ParamId::H07NUMWOKER_CMDNAISEISECTEXPAND, c.workersNeeded);
    GetHeadlessPresentation().Clear();
    const std::int32_t entries = GetKoudouLog()->GetCount();
    // Population and open districts are put back in each pass, so that the growth has three
    // districts to open again and writes a new entry.
    base->SetJinkou(20000);
    base->SetOpenDistrictCount(3);
    GrowKyotenJinkou(base);
    EXPECT_GE(base->GetJinkou(), 20000);
    EXPECT_EQ(base->GetOpenDistrictCount(), 6);
    // One action-log entry for the player's clan: the title names the base, the text the
    // workers.
    ASSERT_EQ(GetKoudouLog()->GetCount(), entries + 1) << c.text;
    const KoudouLogEntry* entry = GetKoudouLog()->Entries().back();
    // Texts come back here as the word msg and the message id, so the strings in the log can be
    // compared with ids.
    EXPECT_EQ(std::string(entry->title), "msg 19282");
    EXPECT_EQ(std::string(entry->text), "msg " + std::to_string(c.text));
    EXPECT_EQ(entry->clanCode, world_.Seiryoku(1).GetHouseCode());
    const auto& messages = GetHeadlessPresentation().messages;
    // The title and the text are fetched as one message each, the title first. The log was cleared
    // at the start of the pass, so these two belong to this growth.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].msgId, 19282);
    EXPECT_EQ(messages[1].msgId, c.text);
    EXPECT_EQ(records.GetTotalA(), base->GetJinkou());
  }
  // Nothing more opens: no entry; the record still follows.
  const std::int32_t entries = GetKoudouLog()->GetCount();
  GrowKyotenJinkou(base);
  EXPECT_EQ(base->GetOpenDistrictCount(), 6);
  EXPECT_EQ(GetKoudouLog()->GetCount(), entries);
  // Item 1 is still locked at about 20000 and opens once the population is 75000. That is still
  // under the fourth threshold of 90000.
  EXPECT_FALSE(records.IsUnlocked(1));
  base->SetJinkou(75000);
  GrowKyotenJinkou(base);
  EXPECT_TRUE(records.IsUnlocked(1));
  EXPECT_GE(records.GetTotalA(), 75000);
  // A smaller population later leaves the record at its largest.
  base->SetJinkou(30000);
  // Read before the growth call, so the check compares the record with its earlier value and not
  // with itself.
  const std::int32_t largest = records.GetTotalA();
  GrowKyotenJinkou(base);
  EXPECT_EQ(records.GetTotalA(), largest);
}

TEST_F(KyotenSetUpTest, NoGrowthWhileTheBaseIsBesiegedOrBusy) {
  CKyoten* base = PlayerBase(100);
  base->SetDistrictCount(8);
  base->SetJinkou(20000);
  base->SetOpenDistrictCount(3);
  const std::int32_t entries = GetKoudouLog()->GetCount();
  const std::int32_t record = CSystemConfig::GetInstance().GetAchievements().GetTotalA();
  // Flag 2 and the second busy state are tried one after the other, and the flag is taken back in
  // between, so each must stop the growth by itself.
  base->SetFlag(2, 1);
  GrowKyotenJinkou(base);
  base->SetFlag(2, 0);
  base->SetBusyState2(1);
  GrowKyotenJinkou(base);
  // Checked once after both calls: population, open districts, the log and the achievement record
  // must all be untouched.
  EXPECT_EQ(base->GetJinkou(), 20000);
  EXPECT_EQ(base->GetOpenDistrictCount(), 3);
  EXPECT_EQ(GetKoudouLog()->GetCount(), entries);
  EXPECT_EQ(CSystemConfig::GetInstance().GetAchievements().GetTotalA(), record);
  GrowKyotenJinkou(nullptr);
}

TEST_F(KyotenSetUpTest, FullDistrictsGetTheirCategorysBasicFacility) {
  // A district qualifies when the sum of its cell values is at least this percentage of its
  // capacity in the category.
  SetParamForTest(ParamId::NAISEI_H07_KENSETSU_IKICHI0, 30);
  // The four districts use cells 0 to 3, 4 to 7, 8 to 11 and 12 to 15. The ranges must not
  // overlap, because building a district overwrites the category and value of its cells.
  CKyoten* base = PlayerBase(100);
  // 4 x 30 = 120 of 400 is 30 %: enough. 4 x 29 = 116 is 29 %: not enough.
  BuildDistrict(base, 0, 1, 0, 4, 30, 400);
  BuildDistrict(base, 1, 1, 4, 4, 29, 400);
  BuildDistrict(base, 2, 0, 8, 4, 100, 400);  // another category
  BuildDistrict(base, 3, 1, 12, 4, 100, 0);   // contributes nothing
  CheckKukakuUpgrade(base, 1, true, true);
  // Category 1 gets kind 21 as its basic facility. It is complete at once, and no previous kind is
  // recorded because the district was empty.
  EXPECT_EQ(base->District(0).facility.kind, 21);
  EXPECT_EQ(base->District(0).facility.previousKind, CKukakuShisetsu::kNoKind);
  EXPECT_EQ(base->District(0).facility.state, CKukakuShisetsu::kStateComplete);
  for (std::int32_t d : {1, 2, 3})
    EXPECT_EQ(base->District(d).facility.kind, CKukakuShisetsu::kNoKind) << d;
  EXPECT_EQ(CSystemConfig::GetInstance().GetAchievements().GetItemState(12), 1);
  // One district was upgraded, so there is exactly one sound and one message for the whole check.
  ASSERT_EQ(GetHeadlessPresentation().sounds.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().sounds[0].id, 12);
  ASSERT_EQ(GetHeadlessPresentation().messages.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().messages[0].msgId, 19288);
  // A district that holds a facility keeps it; category 0 gets kind 9, quietly.
  GetHeadlessPresentation().Clear();
  CheckKukakuUpgrade(base, 0, false, true);
  // District 2 holds 4 x 100 = 400 of 400 and was passed over before only because the check was
  // for category 1.
  EXPECT_EQ(base->District(2).facility.kind, 9);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  // Runs the first check again: district 0 is occupied, and districts 1 and 3 still fall short, so
  // nothing is built or announced.
  CheckKukakuUpgrade(base, 1, true, true);
  EXPECT_EQ(base->District(0).facility.kind, 21);
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
}

TEST_F(KyotenSetUpTest, TheNearestPlayerBaseOfARoadLooksAtItsPointThenItsEnds) {
  fixtures::MapDouble map(world_);
  CMapGraphVertex* a = map.AddVertex(20, {0, 0}, "A");
  CMapGraphVertex* b = map.AddVertex(21, {1000, 0}, "B");
  world_.MakeSeiryokuValid(&world_.Seiryoku(2));
  CKyoten* own = PlayerBase(100);
  CKyoten* foreign = world_.PlaceKyoten(101, &world_.Seiryoku(2));
  // The two bases are set far apart, 10000 against 100 in x, so that every point used below has
  // one clear nearest base.
  own->GetMainBuilding()->Place(world_.World().GetShisetsu(1), {10000, 100}, 0,
                                CShisetsuObj::kStateStanding, false);
  foreign->GetMainBuilding()->Place(world_.World().GetShisetsu(1), {100, 100}, 0,
                                    CShisetsuObj::kStateStanding, false);
  // The positions must be refreshed after the buildings moved, since the road's points are derived
  // from them.
  own->RefreshPosition();
  foreign->RefreshPosition();
  world_.World().AddKyoten(own);
  world_.World().AddKyoten(foreign);
  CKaidou* road = map.AddRoad(5, {0, 0}, a, b);
  ASSERT_NE(road, nullptr);
  ASSERT_NE(road->ends[1], nullptr);
  // The road's point and its first end lie by the foreign base, its second end by ours.
  const MapPoint byForeign = {foreign->GetPosition().x + 10, foreign->GetPosition().y};
  road->SetPoint(byForeign);
  road->ends[0]->SetPoint(byForeign);
  road->ends[1]->SetPoint({own->GetPosition().x - 10, own->GetPosition().y});
  ASSERT_EQ(FindNearestKyoten(road->GetPoint()), foreign);
  // The road's point and its first end both lead to the foreign base, which does not count. The
  // second end leads to the player's base, which is the answer.
  EXPECT_EQ(FindNearestPlayerKyotenOfRoad(road), own);
  // Now the road's own point is already at the player's base.
  road->SetPoint(own->GetPosition());
  EXPECT_EQ(FindNearestPlayerKyotenOfRoad(road), own);
  road->SetPoint(byForeign);
  // Without the player's base in the list, the point and both ends find none of the player's, so
  // the result is null and not the foreign base.
  world_.World().RemoveKyoten(own);
  EXPECT_EQ(FindNearestPlayerKyotenOfRoad(road), nullptr);
  EXPECT_EQ(FindNearestPlayerKyotenOfRoad(nullptr), nullptr);
}

TEST_F(KyotenSetUpTest, ObjectsAroundTheSourcesAreCollectedOnceByClanAndDistance) {
  fixtures::CountingAllocator allocator;
  // The grid must be initialised before units can be inserted, and it is global, so the test
  // releases it again at the end.
  ASSERT_TRUE(GetMapObjectGrid().Init(&allocator));
  world_.MakeSeiryokuValid(&world_.Seiryoku(2));
  const auto unitAt = [&](std::int32_t id, std::int32_t clan, MapPoint at) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    unit->SetPosition(at);
    // The lambda returns the unit, and the fatal ASSERT macros of GoogleTest work only in
    // functions returning void, hence EXPECT.
    EXPECT_TRUE(GetMapObjectGrid().Insert(unit));
    return unit;
  };
  CButai* first = unitAt(1, 1, {5000, 5000});
  CButai* second = unitAt(2, 1, {5600, 5000});
  // It stands 300 from each source, inside both circles of 400, and must still appear once in the
  // result.
  CButai* between = unitAt(3, 2, {5300, 5000});  // near both sources
  CButai* edge = unitAt(4, 2, {5000, 5400});     // exactly at the radius
  CButai* beyond = unitAt(5, 2, {5000, 5401});
  // 300 x 300 + 300 x 300 = 180000 is more than 400 x 400 = 160000, so the unit lies outside both
  // circles, though neither offset exceeds 400.
  CButai* corner = unitAt(6, 2, {5300, 5300});  // inside the square, outside the circle
  // The list starts with a unit that must not be found, which shows that old contents are dropped
  // and not added to.
  std::vector<CMapObject*> out = {beyond};
  CollectObjectsAround(out, {first, second}, 400, &world_.Seiryoku(2));
  // The test does not rely on the order of the result, so both lists are sorted by pointer before
  // the comparison.
  std::sort(out.begin(), out.end());
  std::vector<CMapObject*> expected = {between, edge};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(out, expected);
  // A null clan lifts the filter by clan, but the distance rule still applies.
  CollectObjectsAround(out, {first}, 400, nullptr);
  EXPECT_EQ(std::count(out.begin(), out.end(), between), 1);
  EXPECT_EQ(std::count(out.begin(), out.end(), corner), 0);
  GetMapObjectGrid().Release();
  // A released grid yields nothing, and the results of the earlier call are cleared as well.
  CollectObjectsAround(out, {first}, 400, nullptr);
  EXPECT_TRUE(out.empty());
}

TEST_F(KyotenSetUpTest, ABaseGetsOneMarkerFromTheServices) {
  CKyoten* base = world_.PlaceKyoten(100, &world_.Seiryoku(1));
  base->SetDisplay(nullptr);
  base->EnsureDisplay();  // no services: still none
  EXPECT_EQ(base->GetDisplay(), nullptr);
  // From its construction on, this double is what EnsureDisplay gets its marker from, so it is
  // created after the check without services.
  fixtures::KyotenRuleServicesDouble services;
  base->EnsureDisplay();
  ASSERT_NE(base->GetDisplay(), nullptr);
  // The pointer is kept to show that a second call leaves the existing marker in place; the
  // counter confirms that no other was made.
  const IKyotenDisplay* marker = base->GetDisplay();
  base->EnsureDisplay();
  EXPECT_EQ(base->GetDisplay(), marker);
  EXPECT_EQ(services.displaysMade, 1);
}

TEST_F(KyotenSetUpTest, ANewMainBuildingGetsABaseNamedAfterItsNode) {
  fixtures::MapDouble map(world_);
  CGameDate today;
  today.Set(1561, 3, 4, 8);
  // The game is started on a known date because a founded base takes its date from the running
  // game.
  world_.StartGame(today);
  CMapGraphVertex* vertex = map.AddVertex(12, {1000, 1000}, "Kawagoe");
  ASSERT_NE(vertex, nullptr);
  CShisetsuObj* building = world_.World().AllocShisetsuObj();
  ASSERT_NE(building, nullptr);
  building->Place(world_.World().GetShisetsu(7), {1010, 990}, 0, CShisetsuObj::kStateStanding,
                  false);
  CGundan* corps = world_.CorpsOf(&world_.Seiryoku(1));
  // Without a site the vertex nearest to the building is taken.
  CKyoten* base = FoundKyotenForBuilding(corps, building, nullptr);
  ASSERT_NE(base, nullptr);
  // Unlike founding at a node, the building here already exists, so the base must adopt this very
  // building, and the building must point back to it.
  EXPECT_EQ(base->GetMainBuilding(), building);
  EXPECT_EQ(building->GetKyoten(), base);
  EXPECT_EQ(base->GetGundan(), corps);
  EXPECT_EQ(base->GetNodeIndex(), 12);
  EXPECT_EQ(base->GetLevel(), 0);
  EXPECT_EQ(base->GetDate().year, 1561);
  EXPECT_EQ(base->GetNameRecord(), world_.World().GetKyotenName(base->GetIndex()));
  if (base->GetIndex() >= kFirstFoundedKyotenId) {
    EXPECT_STREQ(base->GetNameText(), "Kawagoe");
  }
  // A site without a node gives no base.
  vertex->mapNodeIndex = CMapGraphElement::kNoNode;
  CShisetsuObj* other = world_.World().AllocShisetsuObj();
  ASSERT_NE(other, nullptr);
  // The site is passed explicitly, so the missing node is what makes this fail. A missing building
  // gives null in the same way.
  EXPECT_EQ(FoundKyotenForBuilding(corps, other, vertex), nullptr);
  EXPECT_EQ(FoundKyotenForBuilding(corps, nullptr, vertex), nullptr);
}

}  // namespace
