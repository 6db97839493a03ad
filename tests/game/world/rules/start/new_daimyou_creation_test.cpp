// The new daimyou's creation on a small road map: the castle sites offered beside a base, the
// starting values and stance, the decide that founds the clan (an earlier creation in the
// record undone first, its officers back where they stood) and a site that cannot take a
// castle, which changes nothing.
#include "game/world/rules/start/new_daimyou_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/map/road_map.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/officers/ronin_rules.h"
#include "game/world/rules/start/new_daimyou_setup.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

namespace {

using CreationHandle = fixtures::RoadMap::Handle;

// Founds, edits and dissolves a new clan on a hand-laid road map where each refused site has its
// own reason to be refused. The fixture lays nodes and roads, builds the graph, then adds bases,
// tribes and three candidate officers, and finally prepares the setup that reserves a clan. Tests
// describe a creation by ids and node numbers, hand it to the decide or the game start, and read
// the result back from the world. The setup carries its record from one decide to the next, so the
// order of decides within a test matters.
constexpr std::int32_t kCreationYear = 1560;
constexpr std::int32_t kCreationHomeBase = 20;
constexpr std::int32_t kCreationHomeNode = 100;
constexpr std::int32_t kCrowdedNode = 101;      // 1,500 east of the base: crowded out
constexpr std::int32_t kCreationFarNode = 102;  // two steps out, 5,000 east: offered
constexpr std::int32_t kFixedTribeNode = 103;
constexpr std::int32_t kFreeTribeNode = 104;
constexpr std::int32_t kNoStageSiteNode = 105;
constexpr std::int32_t kClosedNode = 106;
constexpr std::int32_t kOtherBaseNode = 107;
constexpr std::int32_t kOtherBase = 21;
// Registered officers (band 1).
constexpr std::int32_t kCreationLord = 1860;
constexpr std::int32_t kCreationRetainers[] = {1861, 1862};

class NewDaimyouCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(home_);
    world_.StartGame(CGameDate().Set(kCreationYear, 1, 1, 0));
    map_ = std::make_unique<fixtures::RoadMap>(world_);
    CKuni* province = map_->Province(6);
    CKuni* closed = map_->Province(7);
    // Only the closed province rules out its node, which otherwise lies free and 10,000 from its
    // neighbours.
    closed->SetClosedByte(1);
    const CreationHandle home = Place(province, kCreationHomeNode, {0, 0});
    const CreationHandle crowded = Place(province, kCrowdedNode, {1500, 0});
    const CreationHandle far = Place(province, kCreationFarNode, {5000, 0});
    // The far site is reached through the crowded one, which puts it two steps from the base: near
    // by road, yet distant enough to be offered.
    map_->Road(home, crowded);
    map_->Road(crowded, far);
    // The four nodes that are offered however close: one step and two steps from the base.
    const CreationHandle n122 = Place(province, 122, {0, 1500});
    const CreationHandle n140 = Place(province, 140, {1500, 1500});
    const CreationHandle n181 = Place(province, 181, {-1500, 0});
    const CreationHandle n1000 = Place(province, 1000, {-1500, -1500});
    map_->Road(home, n122);
    map_->Road(n122, n140);
    map_->Road(home, n181);
    map_->Road(n181, n1000);
    // From here on the nodes stand 10,000 or more apart, so closeness to a base cannot be what
    // removes the fixed tribe's site, the one without a stage entry or the closed one.
    const CreationHandle fixedTribe = Place(province, kFixedTribeNode, {20000, 0});
    const CreationHandle freeTribe = Place(province, kFreeTribeNode, {30000, 0});
    const CreationHandle noStage = Place(province, kNoStageSiteNode, {40000, 0});
    const CreationHandle closedSite = Place(closed, kClosedNode, {50000, 0});
    const CreationHandle otherBase = Place(province, kOtherBaseNode, {60000, 0});
    map_->Road(far, fixedTribe);
    map_->Road(fixedTribe, freeTribe);
    map_->Road(freeTribe, noStage);
    map_->Road(noStage, closedSite);
    map_->Road(closedSite, otherBase);
    // Bases and tribes are set on the finished graph, so all nodes and roads must be laid before
    // this call.
    map_->Build(100, 30000);
    homeBase_ = map_->PlaceBase(kCreationHomeBase, home_, home);
    // The population a new castle's share is taken from: at 50 percent it gives 2,500.
    homeBase_->SetJinkou(5000);
    // Makes node 107 an occupied site, which the refused decide later aims at.
    map_->PlaceBase(kOtherBase, home_, otherBase, false);
    PlaceTribe(0, fixedTribe, true);
    PlaceTribe(1, freeTribe, false);
    // Every node but 105 is given a stage entry. The source replaced here is kept so that TearDown
    // can put it back.
    previousSource_ =
        SetCastleSiteEntrySource([](std::int32_t node) { return node != kNoStageSiteNode; });
    lord_ = Registered(kCreationLord, 100);
    for (const std::int32_t id : kCreationRetainers) retainers_.push_back(Registered(id, 40));
    // A failure here leaves SetUp before front() is read from a list that may be empty, and the
    // test body is then not run.
    ASSERT_TRUE(PrepareNewDaimyouCandidates(setup_, kCreationYear));
    clan_ = setup_.reservedClans.front();
  }
  // The entry source outlives the fixture, so the earlier one is restored for later tests. The
  // map, built over world_, is released while that world still exists.
  void TearDown() override {
    SetCastleSiteEntrySource(previousSource_);
    map_.reset();
  }

  CreationHandle Place(CKuni* province, std::int32_t node, MapPoint point) {
    const CreationHandle h = map_->PlaceAtNode(province, point, node);
    world_.World().GetMapNode(node)->SetName(("Site" + std::to_string(node)).c_str());
    return h;
  }
  void PlaceTribe(std::int32_t id, CreationHandle at, bool fixedSite) {
    CKokujin* tribe = world_.PlaceKokujin(id, nullptr);
    tribe->SetNode(map_->Vertex(at));
    // Bit 1 of the flag byte: the tribe keeps its site.
    tribe->SetHeadNamedFromTribe(fixedSite);
  }
  // A registered officer serving at the home base.
  CBushou* Registered(std::int32_t id, std::int32_t innovation) {
    CBushou* officer = world_.World().GetBushou(id);
    BushouTemplate t;
    t.familyName = "Kaneda";
    t.givenName = "Shin" + std::to_string(id);
    t.status = static_cast<std::int32_t>(BushouStatus::General);
    // Equal to the creation year, the first in which the officer qualifies: 1560 passes and 1559
    // does not.
    t.debutYear = kCreationYear;
    // The value the stance is mixed from: 100 for the lord, 40 for each retainer.
    t.giri = innovation;
    officer->AssignFromTemplate(t);
    world_.World().AddBushou(officer);
    PlaceBushouAtKyoten(officer, homeBase_);
    return officer;
  }
  // Finds a vertex by node number in the shared graph, so tests need not keep the handles made in
  // SetUp.
  static CMapGraphVertex* VertexOf(std::int32_t node) {
    return CMapGraph::GetInstance().GetNodeVertex(std::uint32_t(node));
  }
  static std::vector<std::int32_t> Nodes(const std::vector<CMapGraphVertex*>& sites) {
    std::vector<std::int32_t> nodes;
    for (const CMapGraphVertex* site : sites) nodes.push_back(site->GetNodeIndex());
    // Sorted so that the comparison depends on which sites are offered and not on their order.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
  }
  NewDaimyouCreation Creation(std::int32_t node, std::int32_t crest) const {
    NewDaimyouCreation creation;
    creation.clan = clan_->GetIndex();
    creation.lord = kCreationLord;
    creation.retainers = {kCreationRetainers[0], kCreationRetainers[1]};
    creation.crest = crest;
    creation.siteNode = node;
    // Computed from the parameters in force at this moment, so a test sets its overrides before it
    // calls Creation.
    creation.summary = ComputeNewDaimyouSummary(VertexOf(node));
    return creation;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::unique_ptr<fixtures::RoadMap> map_;
  CSeiryoku* home_ = nullptr;
  CKyoten* homeBase_ = nullptr;
  CBushou* lord_ = nullptr;
  std::vector<CBushou*> retainers_;
  NewDaimyouSetup setup_;
  CSeiryoku* clan_ = nullptr;
  CastleSiteEntrySource previousSource_ = nullptr;
};

TEST_F(NewDaimyouCreationTest, SitesAreTheFreeOnesClearOfBasesAndFixedTribes) {
  // Kept: the far site, the free tribe's, and the four nodes beside the base. Gone: the
  // bases' own nodes, the crowded site, the fixed tribe's, the one without a stage entry and
  // the closed province's.
  EXPECT_EQ(Nodes(BuildNewDaimyouSites(nullptr)),
            (std::vector<std::int32_t>{kCreationFarNode, kFreeTribeNode, 122, 140, 181, 1000}));
  // An earlier creation's castle site stays on offer although a base stands there.
  const std::vector<CMapGraphVertex*> withChosen =
      BuildNewDaimyouSites(VertexOf(kCreationHomeNode));
  EXPECT_TRUE(IsNewDaimyouSite(withChosen, VertexOf(kCreationHomeNode)));
  // Naming a chosen site brings back that node alone; the crowded neighbour stays refused, and a
  // null vertex is no site.
  EXPECT_FALSE(IsNewDaimyouSite(withChosen, VertexOf(kCrowdedNode)));
  EXPECT_FALSE(IsNewDaimyouSite(withChosen, nullptr));
}

TEST_F(NewDaimyouCreationTest, TheSummaryFollowsTheParametersAndTheProvince) {
  // Small round values keep each result traceable by hand. The parameter reached by adding 6 to
  // the EZO one belongs to province 6, where the far site lies.
  params_.Set(ParamId::H07ZV_SHINKI_HONKYO_POPULATION, 50)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA, 321)
      .Set(ParamId::H07ZV_SHINKI_MONEY, 777)
      .Set(ParamId::H07ZV_SHINKI_HYOUROU, 888)
      .Set(ParamId::H07ZV_SHINKI_GUNBA, 99)
      .Set(ParamId::H07ZV_SHINKI_TEPPOU, 55)
      .Set(ParamId::JINKOU_MINPEI_RATE, 1)
      .Set(ParamId::JINKOU_MINPEI_RATE2, 10)
      .Set(static_cast<ParamId>(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) + 6), 40)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISYA, 200)
      .Set(ParamId::HEISUU_KOKUDAKA_KEISUU, 5);
  NewDaimyouSummary summary = ComputeNewDaimyouSummary(VertexOf(kCreationFarNode));
  EXPECT_EQ(summary.population, 2500);  // 5,000 x 50 / 100
  EXPECT_EQ(summary.crops, 321);
  // 2,500 x 1 / 10 is 250, of which 40 percent is 100; 200 x 5 / 2 adds 500, which makes 600. The
  // divisions are on integers, so their order matters.
  EXPECT_EQ(summary.soldiers, 40 * (2500 * 1 / 10) / 100 + 200 * 5 / 2);
  EXPECT_EQ(summary.gold, 777);
  EXPECT_EQ(summary.supplies, 888);
  EXPECT_EQ(summary.horses, 99);
  EXPECT_EQ(summary.muskets, 0);  // guns have not reached the province
  // The musket parameter was 55 all along; this flag of the province is the only thing changed
  // between the two summaries.
  world_.World().GetKuni(6)->SetEventFlagA(1);
  EXPECT_EQ(ComputeNewDaimyouSummary(VertexOf(kCreationFarNode)).muskets, 55);
}

TEST_F(NewDaimyouCreationTest, TheStanceMixesTheLordAndTheRetainers) {
  params_.Set(ParamId::H07_SOUZOUSEI_DAIMYOU_PARAM, 100)
      .Set(ParamId::H07_SOUZOUSEI_KASHIN_PARAM, 100);
  // No retainers: their mean counts as 50; 50 + 100 = 150 gives the conservative picture.
  EXPECT_EQ(NewDaimyouInnovation(*lord_, {}), 150);
  EXPECT_EQ(NewDaimyouStancePicture(*lord_, {}), 30123);
  // The retainers' mean of 40 replaces the 50 used for an empty list: 100 + 40 = 140.
  EXPECT_EQ(NewDaimyouInnovation(*lord_, retainers_), 140);
  // The weights are percentages: 1,000 percent of the lord's 100 is 1,000, and the empty list adds
  // its 50.
  params_.Set(ParamId::H07_SOUZOUSEI_DAIMYOU_PARAM, 1000);
  EXPECT_EQ(NewDaimyouInnovation(*lord_, {}), 1000);  // 1,050 clamped
  struct Case {
    std::int32_t value;
    std::int32_t stance;
  };
  // The pairs sit on both sides of each boundary: 700 and above gives 0, 300 to 699 gives 1,
  // anything lower 2.
  for (const Case c :
       {Case{1000, 0}, Case{700, 0}, Case{699, 1}, Case{300, 1}, Case{299, 2}, Case{0, 2}})
    EXPECT_EQ(StanceFromInnovation(c.value), c.stance) << c.value;
}

TEST_F(NewDaimyouCreationTest, OnlyRegisteredCandidatesOutsideOtherReservedClansQualify) {
  EXPECT_TRUE(IsNewDaimyouOfficer(lord_, kCreationYear, setup_.reservedClans, clan_));
  EXPECT_FALSE(IsNewDaimyouOfficer(lord_, kCreationYear - 1, setup_.reservedClans, clan_));
  EXPECT_FALSE(
      IsNewDaimyouOfficer(home_->GetDaimyou(), kCreationYear, setup_.reservedClans, clan_));
  // The lord is passed as the officer to leave out, so one already chosen is not offered again as
  // his own retainer.
  const std::vector<CBushou*> others =
      CollectNewDaimyouOfficers(kCreationYear, setup_.reservedClans, clan_, lord_);
  // Compared as ordered lists: the retainers are expected in the order SetUp registered them, 1861
  // before 1862.
  EXPECT_EQ(others, retainers_);
}

TEST_F(NewDaimyouCreationTest, DecideFoundsTheClanWithItsStartingValues) {
  // Set before Creation is called, as the summary is computed there; the castle and corps values
  // checked below come from these overrides.
  params_.Set(ParamId::H07ZV_SHINKI_MONEY, 777)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA, 321)
      .Set(ParamId::H07ZV_SHINKI_HONKYO_POPULATION, 50);
  ASSERT_EQ(DecideNewDaimyou(setup_, Creation(kCreationFarNode, 5)), NewDaimyouDecision::kFounded);
  ASSERT_TRUE(clan_->IsValid());
  EXPECT_EQ(clan_->GetKamon(), 5);
  EXPECT_EQ(clan_->GetDaimyou(), lord_);
  // Named after its lord's family, as the panel shows it.
  EXPECT_EQ(std::string(clan_->GetName()), std::string(lord_->GetFamilyNameText()) + " Clan");
  CKyoten* castle = GetObjectNodeBase(VertexOf(kCreationFarNode));
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetSeiryoku(), clan_);
  EXPECT_EQ(castle->GetKokudaka(), 321);
  EXPECT_EQ(castle->GetJinkou(), 2500);
  CGundan* corps = clan_->GetGundan(0);
  ASSERT_NE(corps, nullptr);
  EXPECT_EQ(corps->GetGold(), 777);
  for (const CBushou* officer : retainers_) {
    EXPECT_EQ(officer->GetSeiryoku(), clan_);
    EXPECT_EQ(officer->GetLocationKyoten(), castle);
  }
}

TEST_F(NewDaimyouCreationTest, DeleteThenDecideUndoesTheCreationAndPutsEveryOfficerBack) {
  ASSERT_EQ(DecideNewDaimyou(setup_, Creation(kCreationFarNode, 5)), NewDaimyouDecision::kFounded);
  // Only the clan is filled in. A creation without lord, retainers or site asks the decide to
  // delete what was founded for that clan.
  NewDaimyouCreation nothing;
  nothing.clan = clan_->GetIndex();
  EXPECT_EQ(DecideNewDaimyou(setup_, nothing), NewDaimyouDecision::kDissolved);
  EXPECT_FALSE(clan_->IsValid());
  EXPECT_EQ(GetObjectNodeBase(VertexOf(kCreationFarNode)), nullptr);
  // The officers served the home clan at its base before the founding, so both clan and place must
  // return, along with their rank as generals.
  for (const CBushou* officer : {lord_, retainers_[0], retainers_[1]}) {
    EXPECT_EQ(officer->GetSeiryoku(), home_);
    EXPECT_EQ(officer->GetLocationKyoten(), homeBase_);
    EXPECT_TRUE(officer->IsGeneral());
  }
  // Nothing left to undo.
  EXPECT_EQ(DecideNewDaimyou(setup_, nothing), NewDaimyouDecision::kNothing);
}

TEST_F(NewDaimyouCreationTest, ASiteThatCannotTakeACastleKeepsTheEarlierClan) {
  ASSERT_EQ(DecideNewDaimyou(setup_, Creation(kCreationFarNode, 5)), NewDaimyouDecision::kFounded);
  CKyoten* castle = GetObjectNodeBase(VertexOf(kCreationFarNode));
  // Another clan's base stands on the new site: the castle is refused before anything goes.
  EXPECT_EQ(DecideNewDaimyou(setup_, Creation(kOtherBaseNode, 7)), NewDaimyouDecision::kNoCastle);
  EXPECT_TRUE(clan_->IsValid());
  EXPECT_EQ(clan_->GetKamon(), 5);
  // The same object as before, not merely some base on the node: the refusal came before the
  // earlier castle was touched.
  EXPECT_EQ(GetObjectNodeBase(VertexOf(kCreationFarNode)), castle);
  EXPECT_EQ(lord_->GetSeiryoku(), clan_);
  // Its own castle's site takes the clan again (edited: a new crest).
  EXPECT_EQ(DecideNewDaimyou(setup_, Creation(kCreationFarNode, 7)), NewDaimyouDecision::kFounded);
  EXPECT_EQ(clan_->GetKamon(), 7);
  // Only presence is checked here, because the earlier creation is undone first and the castle
  // founded anew.
  EXPECT_NE(GetObjectNodeBase(VertexOf(kCreationFarNode)), nullptr);
}

TEST_F(NewDaimyouCreationTest, TheGameStartFoundsTheRecordedCreations) {
  const NewDaimyouCreations creations = {Creation(kCreationFarNode, 5)};
  // Success is an empty string; the refusal further down is told by a text that is not empty.
  EXPECT_EQ(ApplyNewDaimyouCreations(creations), "");
  EXPECT_TRUE(clan_->IsValid());
  EXPECT_EQ(GetObjectNodeBase(VertexOf(kCreationFarNode))->GetSeiryoku(), clan_);
  // The record is taken now: a second founding in it is refused.
  EXPECT_NE(ApplyNewDaimyouCreations(creations), "");
}

}  // namespace
