// The new castle order (kind 14): the main building and its base on the first working step,
// the daily work to the maximum durability, the handing over with the starting level, the
// new castle's town (working districts and starting development), the reports, a stop that
// leaves the unfinished castle to the clan's first corps, a lost site and the saved form.
#include "game/command/domestic/chikujou_order.h"

#include "fixtures/world/map/map_graph_builder.h"
#include "game/save/achievement_record.h"
#include "game/save/system_config.h"
#include "game/world/bases/building_work.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "tests/game/command/domestic/domestic_order_harness.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Trait index set on the leader in the mountain castle test. With it the completed castle starts
// at the level in NAISEI_H07_CHIKUJOUMEISYU_LEVEL (2) instead of 0.
constexpr std::int32_t kChikujouTestMasterTrait = 26;

// Each test issues an order through Issue and then drives it with Pass(day, hour), where the 8:00
// passes do the work. A completed or interrupted order is gone from the manager, so tests fetch
// its id, building and castle while it is still live and use those afterwards.
class ChikujouOrderTest : public domestic_order_harness::DomesticOrderTest {
 protected:
  void SetUp() override {
    DomesticOrderTest::SetUp();
    // With 9 workers and 2000 gold per order, the corps is left with 91 workers and 8000 gold
    // after one issue. Both durability maxima are 90, so a plain and a mountain castle each take
    // three days.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEICHIKUJOU, 9)
        .Set(ParamId::CHIKUJOU_COST, 2000)
        .Set(ParamId::SEICHOU_EXP_CHIKUJOU, 17)
        .Set(ParamId::TAIKYUU_H07_SHIJOU_MAX_LV0, 90)  // 3 days at 30 a day
        .Set(ParamId::TAIKYUU_H07_SHIJOU_YAMAJIRO_MAX_LV0, 90)
        .Set(ParamId::NAISEI_H07_CHIKUJOUMEISYU_LEVEL, 2);
    // Kind 7 is the castle on plain ground and kind 8 the one on a node with kKeepKind8Flag.
    // BuildAmount repeats the 90 of the durability parameters, so the two sources agree.
    for (const std::int32_t id : {7, 8}) {
      CShisetsu* kind = world_.World().GetShisetsu(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Fort%d", id);
      kind->SubName[0] = ' ';
      kind->Category = 0;
      kind->BuildAmount = 90;
    }
    // The node and graph vertex 12 share the point {640, 320}. Province 3 matters to the computer
    // castle test, which decides through that province's base list whether the player hears of the
    // work.
    node_ = world_.World().GetMapNode(12);
    std::strcpy(node_->name, "Hill");
    node_->SetPoint({640, 320});
    node_->SetKuni(world_.World().GetKuni(3));
    // The site is a vertex of the map graph, so that its reference is saved and loaded.
    fixtures::MapGraphBuilder builder;
    const auto a = builder.AddVertex(12, {640, 320});
    const auto b = builder.AddVertex(13, {900, 320});
    builder.Chain(a, {{770, 320}}, b);
    const std::vector<std::uint8_t> bytes = builder.Build();
    // The graph is a singleton, so whatever it held is released before building. If the build
    // fails, the fatal assertion in SetUp keeps the test body from running with a null site_.
    CMapGraph& graph = CMapGraph::GetInstance();
    graph.Release();
    ASSERT_TRUE(graph.BuildFromData(bytes.data(), bytes.size()));
    site_ = graph.NodeVertices().Get(0);
  }
  void TearDown() override {
    // site_ points into the shared graph and must not be used after this release.
    CMapGraph::GetInstance().Release();
    DomesticOrderTest::TearDown();
  }
  // Returns null when no order could be registered. A failed Setup is recorded as a test failure
  // but the order is still returned, so a caller's null check covers registration alone. Pass a
  // building to continue an unfinished castle, or null to found a new one.
  CMeireiChikujou* Issue(CShisetsuObj* building = nullptr) {
    auto* order = static_cast<CMeireiChikujou*>(CreateAndRegisterMeirei(CMeireiChikujou::kKind));
    if (order == nullptr) return nullptr;
    ChikujouArgs args;
    args.site = site_;
    args.officers.push_back(leader_);
    args.building = building;
    EXPECT_TRUE(order->Setup(args));
    return order;
  }
  // Gives null until the first working step has placed the building, so call it after that step
  // and before the order is removed.
  CKyoten* NewBase(const CMeireiChikujou* order) {
    const CShisetsuObj* building = order->GetShisetsuObj();
    return building != nullptr ? building->GetKyotenIfBaseKind() : nullptr;
  }

  CMapNode* node_ = nullptr;
  CMapGraphVertex* site_ = nullptr;
};

TEST_F(ChikujouOrderTest, TheFirstWorkingDayFoundsTheCastleAndTheThirdCompletesIt) {
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  // The id is kept because the order is removed on completion; after the third working step the
  // pointer must not be followed.
  const std::int32_t id = order->GetId();
  EXPECT_EQ(order->GetTotalDays(), 3);
  // The whole price is taken at issue: 10000 - 2000 = 8000. The last check of this test finds the
  // same 8000, so the working days cost nothing more.
  EXPECT_EQ(lordCorps_->GetGold(), 8000);
  EXPECT_EQ(lordCorps_->GetFreeWorkers(), 91);
  EXPECT_EQ(GetKinLedger().GetCategory(kOrderCostCategory, false), 2000);
  Pass(1, 22);
  EXPECT_EQ(order->GetShisetsuObj(), nullptr);  // nothing happens at 22:00
  Pass(1, 8);
  CShisetsuObj* building = order->GetShisetsuObj();
  ASSERT_NE(building, nullptr);
  // Kind 7 is chosen because the node does not carry kKeepKind8Flag.
  EXPECT_TRUE(building->IsKindId(7));
  EXPECT_EQ(building->GetTaikyuu(), 30);
  CKyoten* castle = NewBase(order);
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetGundan(), lordCorps_);
  EXPECT_EQ(order->GetRemainingDays(), 2);
  Pass(2, 8);
  // Two days at 30 make 60 of 90, so the building is not yet standing; the third day reaches 90
  // and completes it.
  EXPECT_EQ(building->GetTaikyuu(), 60);
  EXPECT_NE(building->GetBuildState(), CShisetsuObj::kStateStanding);
  Pass(3, 8);
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateStanding);
  EXPECT_EQ(castle->GetLevel(), 0);
  EXPECT_EQ(node_->GetOccupant().GetKyotenRaw(), castle);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(leader_->GetMeirei(), nullptr);
  // The player gets 19084 and 19085 once each over the whole run. 19128 is the variant for a
  // leader with the master trait and must stay away here.
  EXPECT_EQ(CountMessages(19084), 1);
  EXPECT_EQ(CountMessages(19085), 1);
  EXPECT_EQ(CountMessages(19128), 0);
  EXPECT_TRUE(PlayedSe(12));
  // The 17 in the recorded call is the value set for SEICHOU_EXP_CHIKUJOU.
  EXPECT_TRUE(RulesCalled("GiveSeichouExp 10 17 7"));
  EXPECT_EQ(lordCorps_->GetGold(), 8000);
}

TEST_F(ChikujouOrderTest, ThePlayersNewCastleEntersTheRecordBook) {
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  // The record book is shared through the CSystemConfig singleton, so it is emptied before the run
  // to show that this castle made the entries, and again at the end for later tests.
  record.Reset();
  ASSERT_NE(Issue(), nullptr);
  for (std::int32_t day = 1; day <= 3; ++day) Pass(day, 8);
  EXPECT_TRUE(record.IsUnlocked(2));
  EXPECT_EQ(record.GetItemState(6), 1) << "the collection item is obtained";
  record.Reset();
}

TEST_F(ChikujouOrderTest, AnOrderIssuedAfterEightPlacesItsCastleOnItsFirstWorkingStep) {
  // Day 1's 8:00 step has already gone by at 10:00, so the first work falls on day 2. The
  // durability is then 30, one day's work and not two.
  SetDay(1, 10);
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  Pass(2, 8);
  ASSERT_NE(order->GetShisetsuObj(), nullptr);
  EXPECT_NE(NewBase(order), nullptr);
  EXPECT_EQ(order->GetShisetsuObj()->GetTaikyuu(), 30);
}

TEST_F(ChikujouOrderTest, AMountainNodeGetsKindEightAndAMasterBuilderTheStartingLevel) {
  // The flag has to be on the node before the first working step, which places the building and
  // thereby fixes its kind.
  node_->SetTerrainFlags(CMapNode::kKeepKind8Flag);
  leader_->SetTokusei(kChikujouTestMasterTrait, 1);
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  ASSERT_NE(order->GetShisetsuObj(), nullptr);
  EXPECT_TRUE(order->GetShisetsuObj()->IsKindId(8));
  // Fetched now because the order, through which NewBase finds the castle, is gone after the third
  // step.
  CKyoten* castle = NewBase(order);
  Pass(2, 8);
  Pass(3, 8);
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetLevel(), 2);
  // For a master builder 19128 takes the place of 19085, so the player does not get both.
  EXPECT_EQ(CountMessages(19128), 1);
  EXPECT_EQ(CountMessages(19085), 0);
}

// The completed castle lays out its town. Districts 0..3 of its record have four cells
// each: 0, 1 and 2 become working districts for crafts, conscripts and crops at the new
// castle's levels (crops 1, crafts 2, conscripts 4), district 3 is not built. With 10 per
// level and cell the maxima are crops 2 x 10 x 4 = 80, crafts 120, conscripts 200, and the
// starting development is crops min(80, 200), crafts min(120, 50), conscripts min(200, the
// 80 crops, 200). The new population opens three districts.
TEST_F(ChikujouOrderTest, TheCompletedCastleLaysOutItsWorkingDistrictsAndStartingDevelopment) {
  params_.Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_NOUGYOU, 1)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SHOUGYOU, 2)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISHA, 4)
      .Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 10)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOKIKOKUDAKA, 200)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_SYOUGYOU, 50)
      .Set(ParamId::NAISEI_H07_SHIJOU_CHIKUJOU_HEISYA, 200)
      .Set(ParamId::JINKOU_H07_SHIJOU_CHIKUJOU, 1000)
      .Set(ParamId::JINKOU_SECT_JINKOU_1, 5000);
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  CKyoten* castle = NewBase(order);
  ASSERT_NE(castle, nullptr);
  // The castle exists only from the first working step, and completion on day 3 reads its
  // districts, so the layout has to be written in between. District d starts at cell 4 * d (0, 4,
  // 8, 12); from district 4 on there are no cells.
  for (std::int32_t d = 0; d < CKyoten::kDistrictCount; ++d) {
    CKukaku& district = castle->District(d);
    district.Reset(castle, d);
    district.firstCell = static_cast<std::int16_t>(4 * d);
    district.cellCount = d < 4 ? 4 : 0;
  }
  // Cleared so that the development checked at the end can come only from the later working steps.
  for (std::int32_t c = 0; c < 3; ++c) castle->SetDevelopment(c, 0);
  Pass(2, 8);
  Pass(3, 8);
  ASSERT_EQ(castle->GetLevel(), 0) << "completed";
  struct DistrictCase {
    bool built;
    std::int32_t category;
  };
  // The built districts receive crafts (1), conscripts (2) and crops (0) in that order, which is
  // not the numeric order of the categories.
  const DistrictCase districts[] = {{true, 1}, {true, 2}, {true, 0}, {false, -1}};
  for (std::int32_t d = 0; d < 4; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(castle->District(d).IsBuilt(), districts[d].built);
    if (districts[d].built) {
      EXPECT_EQ(castle->Cell(4 * d).category, districts[d].category);
    }
  }
  EXPECT_EQ(castle->GetDistrictCount(), 4);
  EXPECT_EQ(castle->GetOpenDistrictCount(), 3);
  EXPECT_EQ(castle->GetKokudakaMax(), 80);
  EXPECT_EQ(castle->GetShougyouMax(), 120);
  EXPECT_EQ(castle->GetHeishitsuMax(), 200);
  // A different limit decides each value: crops stop at their maximum, crafts at the starting
  // parameter, and conscripts at the crops just set. Crops must therefore be settled before
  // conscripts.
  EXPECT_EQ(castle->GetKokudaka(), 80);
  EXPECT_EQ(castle->GetShougyou(), 50);
  EXPECT_EQ(castle->GetHeishitsu(), 80);
}

TEST_F(ChikujouOrderTest, AStopAfterPlacementLeavesTheCastleToTheClansFirstCorps) {
  UseCorps(otherCorps_);
  // The issuing corps must differ from the clan's first corps, or the handover after the stop
  // could not be seen.
  ASSERT_EQ(player_->GetGundan(0), lordCorps_);
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  CKyoten* castle = NewBase(order);
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->GetGundan(), otherCorps_);
  // Cancel comes before Finish, so the order ends as stopped and not as completed. No Pass follows
  // before its building is read again below, so the finished order can still be asked for it.
  order->Cancel();
  order->Finish();
  EXPECT_EQ(castle->GetGundan(), lordCorps_);
  EXPECT_EQ(otherCorps_->GetGold(), 8000);  // nothing comes back
  // A later command takes the unfinished castle over with its durability.
  UseCorps(otherCorps_);
  CMeireiChikujou* again = Issue(order->GetShisetsuObj());
  ASSERT_NE(again, nullptr);
  // The 30 durability already built counts: (90 - 30) / 30 = 2 days remain.
  EXPECT_EQ(again->GetRemainingDays(), 2);
  Pass(2, 8);
  EXPECT_EQ(castle->GetGundan(), otherCorps_);
  EXPECT_EQ(again->GetShisetsuObj()->GetTaikyuu(), 60);
}

TEST_F(ChikujouOrderTest, ALostSiteInterruptsWithItsNoticeALeaderWhoLeftSilently) {
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  const std::int32_t id = order->GetId();
  Pass(1, 8);
  // Emptying the node takes the site away from the order; the next working step notices and ends
  // it with both messages and sound 17.
  node_->ClearOccupant();
  Pass(2, 8);
  EXPECT_EQ(GetMeireiManager()->Find(id), nullptr);
  EXPECT_EQ(CountMessages(19250), 1);
  EXPECT_EQ(CountMessages(19251), 1);
  EXPECT_TRUE(PlayedSe(17));
  // Cleared so that the counts below belong to the second order alone.
  GetHeadlessPresentation().Clear();
  CMeireiChikujou* second = Issue();
  ASSERT_NE(second, nullptr);
  const std::int32_t secondId = second->GetId();
  // The leader is now at another base. The order ends just as surely on the next working step, but
  // without sound or notice.
  leader_->SetLocationKyoten(world_.World().GetKyoten(21));
  Pass(3, 8);
  EXPECT_EQ(GetMeireiManager()->Find(secondId), nullptr);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
  EXPECT_EQ(CountMessages(19250), 0);
}

TEST_F(ChikujouOrderTest, AComputerCastleIsReportedOnlyNearThePlayersBases) {
  CSeiryoku* rival = &world_.Seiryoku(8);
  world_.MakeSeiryokuValid(rival);
  rival->SetSmallTable(4, 20);  // the same daily work as the player's leader
  CGundan* rivalCorps = world_.Record<CGundan>(40);
  world_.MakeGundanValid(rivalCorps, rival);
  rival->AddGundan(rivalCorps, false);
  for (const bool near : {false, true}) {
    GetHeadlessPresentation().Clear();
    UseCorps(rivalCorps);
    // The province of the site lists no base in the first round and the player's base_ in the
    // second. That alone switches the reports 19086 and 19087 on.
    world_.World().GetKuni(3)->Bases().clear();
    if (near) world_.World().GetKuni(3)->Bases().push_back(base_);
    base_->SetGundan(lordCorps_);
    CKyoten* home = world_.World().GetKyoten(22);
    world_.PlaceKyoten(22, rival);
    home->SetGundan(rivalCorps);
    // The leader must stand at a base of the rival corps, since an order whose leader is elsewhere
    // is dropped silently.
    leader_->SetLocationKyoten(home);
    // The second round needs the node free of the castle built in the first.
    node_->ClearOccupant();
    CMeireiChikujou* order = Issue();
    ASSERT_NE(order, nullptr);
    for (std::int32_t day = 1; day <= 3; ++day) Pass(day, 8);
    EXPECT_EQ(CountMessages(19086), near ? 1 : 0);
    EXPECT_EQ(CountMessages(19087), near ? 1 : 0);
    EXPECT_EQ(CountMessages(19084), 0);
    leader_->SetLocationKyoten(base_);
  }
}

TEST_F(ChikujouOrderTest, AnOrderSavedMidWorkLoadsToTheSameBytesAndCompletesOnTime) {
  CMeireiChikujou* order = Issue();
  ASSERT_NE(order, nullptr);
  Pass(1, 8);
  CShisetsuObj* building = order->GetShisetsuObj();
  EXPECT_TRUE(SaveLoadSaveIsIdentical());
  ASSERT_EQ(GetMeireiManager()->GetOrderCount(), 1);
  // Loading replaces the orders, so the old pointer is dropped and the order is fetched from the
  // manager again. The building and site keep their addresses, which lets them be compared
  // directly.
  auto* loaded = static_cast<CMeireiChikujou*>(GetMeireiManager()->LiveOrders().front());
  EXPECT_EQ(loaded->GetShisetsuObj(), building);
  EXPECT_EQ(loaded->GetSite(), site_);
  Pass(2, 8);
  EXPECT_EQ(building->GetTaikyuu(), 60);
  Pass(3, 8);
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateStanding);
  EXPECT_EQ(GetMeireiManager()->GetOrderCount(), 0);
}

}  // namespace
