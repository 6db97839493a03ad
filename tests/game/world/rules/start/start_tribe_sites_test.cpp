// The tribe and resource passes of a new game: free sites dealt to the tribes in list order
// until they run out, kinds drawn from the allowed kinds (the firearms kind only near
// firearms provinces), the clean-up and minimum of the ore veins and the tutorial's
// resources.
#include "game/world/rules/start/start_tribe_sites.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kFirstSiteNode = 200;
// No kind mask in these tests allows kind 9, so a tribe that still has it was not given a drawn
// kind.
constexpr std::int32_t kScenarioKind = 9;

// District d of the base holds cells and the speciality.
void AddResourceDistrict(CKyoten* base, std::int32_t d, std::int32_t speciality) {
  // The count only grows, so adding a lower district later does not cut off a higher one. Cells
  // start at ten times the district's index and number four, so district 0 has cells 0 to 3 and
  // district 1 has 10 to 13, without overlap.
  if (base->GetDistrictCount() <= d) base->SetDistrictCount(d + 1);
  CKukaku& district = base->District(d);
  district.Reset(base, d);
  district.firstCell = static_cast<std::int16_t>(d * 10);
  district.cellCount = 4;
  district.specialKind = static_cast<std::int16_t>(speciality);
}

std::int32_t CountSpeciality(const CKyoten* base, std::int32_t kind) {
  std::int32_t n = 0;
  // The loop runs to the fixed maximum and not to the base's own count, so the validity test is
  // what leaves out unused districts.
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d)
    if (base->District(d).IsValid() && base->District(d).specialKind == kind) ++n;
  return n;
}

// Keeps the ore-vein minimum of a test.
class OreMinimumParam {
 public:
  explicit OreMinimumParam(std::int32_t value) {
    SetParam(ParamId::SHIGEN_H07ZV_KOUMYAKU_MINIMUM, value);
  }
  ~OreMinimumParam() { SetParam(ParamId::SHIGEN_H07ZV_KOUMYAKU_MINIMUM, saved_); }
  // A copy would write the saved value back a second time, at the end of its own life.
  OreMinimumParam(const OreMinimumParam&) = delete;
  OreMinimumParam& operator=(const OreMinimumParam&) = delete;

 private:
  // This initializer runs before the constructor's body, so it reads the parameter while the old
  // value is still in place. The destructor can then restore it for later tests, as the parameter
  // table is shared.
  std::int32_t saved_ = GetParam(ParamId::SHIGEN_H07ZV_KOUMYAKU_MINIMUM);
};

class StartTribeSitesTest : public ::testing::Test {
 protected:
  // n free tribe sites on nodes 200.. named Site0..
  void AddSites(std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t node = kFirstSiteNode + i;
      // The vertex is added first, and the flag then goes on the map node of the same index. The
      // flag is what makes the node a candidate, as a plain vertex is not collected.
      map_.AddVertex(node, {1000 * (i + 1), 500}, "Site" + std::to_string(i));
      world_.World().GetMapNode(node)->SetTerrainFlags(CMapNode::kTribeSiteFlag);
    }
  }
  // A tribe with a head, a designated leader and the allowed kinds, of the scenario's kind.
  CKokujin* AddTribe(std::int32_t id, std::uint16_t kinds, CKuni* province = nullptr) {
    // Bit k of the mask allows kind k, so 1u << 2 allows only kind 2. The two heads come from
    // separate id ranges, so a test can see which one leads: tribe 1 starts under officer 101 and
    // has officer 401 as its designated leader.
    fixtures::TestMapObject& object = map_.AddKokujin(nullptr, id);
    object.kuni = province;
    CKokujin* tribe = &object.Kokujin();
    tribe->SetHead(&world_.Bushou(100 + id));
    tribe->SetHistoricalHead(&world_.Bushou(400 + id));
    tribe->SetFlags16(kinds);
    tribe->SetKind(kScenarioKind);
    return tribe;
  }
  static CMapNode* NodeOf(const CKokujin* tribe) { return GetObjectNode(tribe->GetNode()); }

  fixtures::TestWorld world_;
  // Built from world_, so it must be declared after it. It is then also destroyed before it.
  fixtures::MapDouble map_{world_};
};

TEST_F(StartTribeSitesTest, OnlyFreeTribeSiteNodesAreCandidates) {
  AddSites(3);
  // A site with a base on it and a node without the site flag are no candidates.
  world_.World().GetMapNode(kFirstSiteNode + 1)->SetOccupantKyoten(world_.PlaceKyoten(5, nullptr));
  map_.AddVertex(kFirstSiteNode + 3, {9000, 500}, "Plain");
  const std::vector<CMapGraphElement*> sites = CollectFreeTribeSites();
  ASSERT_EQ(sites.size(), 2u);
  // Nodes 200 and 202 remain, in node order: 201 is occupied and 203 lacks the flag.
  EXPECT_EQ(sites[0]->GetNodeIndex(), kFirstSiteNode);
  EXPECT_EQ(sites[1]->GetNodeIndex(), kFirstSiteNode + 2);
}

// A tribe's camp stands on its node's map point (its site is that point at 64 a map square),
// and the tribe with it.
TEST_F(StartTribeSitesTest, ATribesCampAndTheTribeStandOnTheSitesNode) {
  AddSites(1);
  CMapGraphElement* site = CollectFreeTribeSites().front();
  world_.World().GetMapNode(kFirstSiteNode)->SetPoint({3072, 1536});
  CKokujin* tribe = AddTribe(1, 1u << 2);
  const CShisetsuObj* camp = PlaceKokujinAtSite(site, tribe);
  ASSERT_NE(camp, nullptr);
  // A map square is 1024 map units or 64 site units, so the site point is the map point divided by
  // 16: 3072 / 16 = 192 and 1536 / 16 = 96.
  EXPECT_EQ(camp->GetSitePoint(), (MapPoint{192, 96}));
  EXPECT_EQ(camp->GetMapPoint(), (MapPoint{3072, 1536}));
  EXPECT_EQ(tribe->GetMapPoint(), (MapPoint{3072, 1536}));
}

TEST_F(StartTribeSitesTest, ThreeSitesGoToTheFirstThreeTribesAndTheRestKeepTheirScenarioKind) {
  AddSites(3);
  constexpr std::uint16_t kKinds = 1u << 2 | 1u << 6;
  std::vector<CKokujin*> tribes;
  for (std::int32_t id = 1; id <= 5; ++id) tribes.push_back(AddTribe(id, kKinds));
  AssignFreeTribeSites();

  // The sites are shuffled, so no tribe can be tied to a particular node. The test gathers the
  // nodes and compares them as a set, which also shows that no site was dealt twice.
  std::set<std::int32_t> nodes;
  for (std::int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CKokujin* tribe = tribes[static_cast<std::size_t>(i)];
    CMapNode* node = NodeOf(tribe);
    ASSERT_NE(node, nullptr);
    nodes.insert(node->GetIndex());
    // The link must hold both ways: the tribe knows its node, and the node names the tribe as its
    // occupant.
    EXPECT_EQ(node->GetOccupant().GetKokujinRaw(), tribe);
    EXPECT_STREQ(tribe->GetPlainName(), node->GetName());
    EXPECT_TRUE(tribe->GetKind() == 2 || tribe->GetKind() == 6) << tribe->GetKind();
    // A settled tribe changes to its designated leader. For i = 0 that is tribe 1 and officer 401.
    EXPECT_EQ(tribe->GetHead(), &world_.Bushou(400 + i + 1));
    if (CShisetsuObj* camp = tribe->GetBuilding()) {
      EXPECT_EQ(camp->GetOwnerKind(), ShisetsuOwnerKind::Kokujin);
      EXPECT_TRUE(camp->IsKindId(51));
    }
  }
  EXPECT_EQ(nodes,
            (std::set<std::int32_t>{kFirstSiteNode, kFirstSiteNode + 1, kFirstSiteNode + 2}));
  // Tribes 4 and 5 come after the last site is gone, so they get no node and keep kind 9 and their
  // first heads, officers 104 and 105.
  for (std::int32_t i = 3; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CKokujin* tribe = tribes[static_cast<std::size_t>(i)];
    EXPECT_EQ(tribe->GetNode(), nullptr);
    EXPECT_EQ(tribe->GetKind(), kScenarioKind);
    EXPECT_EQ(tribe->GetHead(), &world_.Bushou(100 + i + 1));
  }
}

// With no site every draw would point at position 0 of an empty list; with one the
// shuffle has nothing to swap.
TEST(StartTribeSitesCountTest, NoneOrOneCandidateSiteRunsClean) {
  for (const std::int32_t sites : {0, 1}) {
    SCOPED_TRACE(sites);
    // Each count gets a world of its own, so the site and the tribes of one round cannot reach the
    // next.
    fixtures::TestWorld world;
    fixtures::MapDouble map(world);
    for (std::int32_t i = 0; i < sites; ++i) {
      map.AddVertex(kFirstSiteNode + i, {1000, 500}, "Lone");
      world.World().GetMapNode(kFirstSiteNode + i)->SetTerrainFlags(CMapNode::kTribeSiteFlag);
    }
    std::vector<CKokujin*> tribes;
    for (std::int32_t id = 1; id <= 2; ++id) {
      CKokujin* tribe = &map.AddKokujin(nullptr, id).Kokujin();
      tribe->SetHead(&world.Bushou(100 + id));
      tribe->SetKind(kScenarioKind);
      tribes.push_back(tribe);
    }
    AssignFreeTribeSites();
    // The single site goes to the first tribe in the list, and the second stays without a node in
    // both rounds.
    EXPECT_EQ(tribes[0]->GetNode() != nullptr, sites == 1);
    EXPECT_EQ(tribes[1]->GetNode(), nullptr);
    EXPECT_EQ(tribes[1]->GetKind(), kScenarioKind);
  }
}

TEST(StartTribeKindTest, TheFirearmsKindFarFromFirearmsProvincesIsReplaced) {
  struct Case {
    std::int32_t tribe;
    bool firearmsProvince;
    bool firearmsNeighbour;
    // Equal limits demand one exact kind, while 0 and 2 leave room for a random draw.
    std::int32_t lowest, highest;  // the kinds it may end with
    bool randomKind;
  };
  const Case cases[] = {
      {17, false, false, 4, 4, false}, {57, false, false, 10, 10, false},
      {99, false, false, 0, 2, true},  {99, true, false, 5, 5, false},
      {99, false, true, 5, 5, false},
  };
  // The mask allows only kind 5, the firearms kind. With no firearms province near, tribe 17 gets
  // kind 4 and tribe 57 kind 10, while tribe 99 draws from 0 to 2 and is marked as random.
  // Firearms in the site's own province or in a neighbour are enough to keep kind 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tribe);
    fixtures::TestWorld world;
    fixtures::MapDouble map(world);
    map.AddVertex(kFirstSiteNode, {1000, 500}, "Site");
    CMapNode* node = world.World().GetMapNode(kFirstSiteNode);
    node->SetTerrainFlags(CMapNode::kTribeSiteFlag);
    CKuni* province = world.World().GetKuni(3);
    // The province is read from the site's node, since the tribe itself is given none here.
    node->SetKuni(province);
    CKuni* neighbour = world.World().GetKuni(4);
    world.MakeKuniValid(province);
    world.MakeKuniValid(neighbour);
    province->SetEventFlagA(c.firearmsProvince ? 1 : 0);
    neighbour->SetEventFlagA(c.firearmsNeighbour ? 1 : 0);
    // The link is entered only on the side of the site's province, which is the side the search
    // starts from.
    province->Neighbours().push_back(neighbour);
    CKokujin& tribe = map.AddKokujin(nullptr, c.tribe).Kokujin();
    tribe.SetHead(&world.Bushou(100));
    tribe.SetHistoricalHead(&world.Bushou(101));
    tribe.SetFlags16(1u << 5);
    AssignFreeTribeSites();
    EXPECT_GE(tribe.GetKind(), c.lowest);
    EXPECT_LE(tribe.GetKind(), c.highest);
    EXPECT_EQ(tribe.IsRandomKind(), c.randomKind);
  }
}

TEST_F(StartTribeSitesTest, AnEmptyKindMaskGivesKindZero) {
  AddSites(1);
  CKokujin* tribe = AddTribe(1, 0);
  // No bit is set, so there is no kind to draw. The tribe still settles, and its kind changes from
  // the scenario's 9 to 0.
  AssignFreeTribeSites();
  EXPECT_EQ(tribe->GetKind(), 0);
}

// Each try converts at most one district, and there are three tries per mine base: two
// mine bases can reach a minimum of 4.
TEST(StartResourcesTest, TheOreMinimumNeedsEnoughResourceDistrictsAtTheMines) {
  const OreMinimumParam minimum(4);
  // Two districts at each mine make four that can be converted, which meets the minimum of 4. One
  // at each makes only two, and then none is converted: the expected count is 0, not 2.
  for (const std::int32_t districts : {2, 1}) {
    SCOPED_TRACE(districts);
    fixtures::TestWorld world;
    std::vector<CKyoten*> mines;
    for (std::int32_t i = 0; i < 2; ++i) {
      CKyoten* base = world.PlaceKyoten(10 + i, &world.Seiryoku(1));
      CShisetsuObj* keep = base->GetMainBuilding();
      // The keeps stand 5000 apart so that each mine has its own base. RefreshPosition has to
      // follow, because the mine is created at the base's position, which must first take over the
      // keep's new place.
      keep->Place(keep->GetShisetsu(), {5000 * i, 0}, 0, CShisetsuObj::kStateStanding, false);
      base->RefreshPosition();
      for (std::int32_t d = 0; d < districts; ++d) AddResourceDistrict(base, d, 66);
      ASSERT_NE(CreateShisetsuObjByKind(56, base->GetPosition(), 0, CShisetsuObj::kStateStanding),
                nullptr);
      mines.push_back(base);
    }
    SettleStartResources(0, 1600);
    // The two bases are added together, because the minimum applies to the total and not to each
    // base.
    EXPECT_EQ(CountSpeciality(mines[0], 74) + CountSpeciality(mines[1], 74),
              districts == 2 ? 4 : 0);
  }
}

TEST_F(StartTribeSitesTest, OreVeinsStayNearTheirMineAndCraftResourcesFarFromCraftsFallBack) {
  CKyoten* nearMine = world_.PlaceKyoten(10, &world_.Seiryoku(1));
  // District 0 holds an ore vein with a mine at the base, so 74 stays. District 1 holds craft
  // resource 72 with no craft building placed near it, so it falls back to 66.
  AddResourceDistrict(nearMine, 0, 74);
  AddResourceDistrict(nearMine, 1, 72);
  ASSERT_NE(CreateShisetsuObjByKind(56, nearMine->GetPosition(), 0, CShisetsuObj::kStateStanding),
            nullptr);
  CleanUpSpecialResources();
  EXPECT_EQ(nearMine->District(0).specialKind, 74);
  EXPECT_EQ(nearMine->District(1).specialKind, 66);
}

TEST_F(StartTribeSitesTest, TheTutorialSkipsTheOreMinimumAndGivesTwoBasesResource73) {
  const OreMinimumParam minimum(4);
  CKyoten* first = world_.PlaceKyoten(32, &world_.Seiryoku(1));
  CKyoten* second = world_.PlaceKyoten(108, &world_.Seiryoku(1));
  // Five districts of 66 and a mine give the ore step something to convert, so finding no 74
  // afterwards shows that the step was skipped.
  for (std::int32_t d = 0; d < 5; ++d) AddResourceDistrict(first, d, 66);
  AddResourceDistrict(second, 0, 66);
  AddResourceDistrict(second, 1, 66);
  ASSERT_NE(CreateShisetsuObjByKind(56, first->GetPosition(), 0, CShisetsuObj::kStateStanding),
            nullptr);
  // The first argument is 1 for the tutorial, where the test of the ore minimum passes 0.
  SettleStartResources(1, 1600);
  EXPECT_EQ(CountSpeciality(first, 74), 0);
  // In both bases the resource goes to the district with index 1, so each needs at least two
  // districts.
  EXPECT_EQ(first->District(1).specialKind, 73);
  EXPECT_EQ(second->District(1).specialKind, 73);
}

}  // namespace
