// The opening of marked roads at the player's bases: which roads open, which are only
// redrawn and which are reported, and the tribes' reach rebuilt after an opening.
#include "game/world/turn/road_opening.h"

#include "fixtures/world/doubles/kokujin_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/month_turn.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Places four bases and a few roads, runs the month step that opens roads and reads the outcome
// from the roads' closed marks, the redraw requests and the koudou log. Roads and bases meet by
// map position, so BaseAt and Road give both exact points. Each base differs in one respect: the
// lord corps, another corps of the same clan, a withdrawn permission or another clan. The headless
// presentation outlives a single test, so it is cleared before and after each one.
constexpr std::int32_t kRoadTestOpensRoads = 9;
// A map point where no base stands.
constexpr MapPoint kRoadTestNowhere{7, 7};

class RoadOpeningTest : public ::testing::Test {
 protected:
  // The roads the stage was asked to draw again, in order.
  static std::vector<const void*> RedrawnRoads() {
    std::vector<const void*> roads;
    for (const auto& request : GetHeadlessPresentation().viewRequests) {
      // Other kinds of view request are passed over, so a test can compare the exact list of roads
      // by record address.
      if (request.kind == ISimPresentation::ViewRequest::kRedrawRoad)
        roads.push_back(request.record);
    }
    return roads;
  }
  void SetUp() override {
    // The world is emptied before the game starts, so roads, nodes and tribes hold only what a
    // test puts in. The presentation is cleared after the start, which drops requests made by it.
    world_.World().Clear();
    world_.StartGame(CGameDate().Set(1560, 5, 1, 0));
    GetHeadlessPresentation().Clear();
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    lordCorps_ = world_.CorpsOf(player_);
    player_->AddGundan(lordCorps_, false);
    world_.GameState().PlayerGundan = lordCorps_;
    // A second corps in the player's own clan separates "the player's base" from "the player
    // corps' base"; the first decides whether a road opens, the second whether it is reported.
    otherCorps_ = world_.World().GetGundan(60);
    world_.MakeGundanValid(otherCorps_, player_);
    player_->AddGundan(otherCorps_, false);
    computer_ = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(computer_);
    lordBase_ = BaseAt(100, player_, lordCorps_, 1000);
    otherBase_ = BaseAt(101, player_, otherCorps_, 2000);
    closedBase_ = BaseAt(102, player_, lordCorps_, 3000);
    // BaseAt grants the permission to every base, so it has to be withdrawn after that call.
    closedBase_->SetFlag(kRoadTestOpensRoads, 0);
    computerBase_ = BaseAt(103, computer_, world_.CorpsOf(computer_), 4000);
    world_.World().RelinkAllRecords();
  }
  void TearDown() override { GetHeadlessPresentation().Clear(); }

  CKyoten* BaseAt(std::int32_t id, CSeiryoku* clan, CGundan* corps, std::int32_t x) {
    CKyoten* base = world_.PlaceKyoten(id, clan);
    // Replaces the corps the base was placed with, which matters for the second base of the
    // player's clan: its corps is not the lord's.
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), {x, 0}, 0, building->GetBuildState(), false);
    // The base takes its position from the main building, so this must follow the building's move.
    // Tests then read GetPosition instead of relying on the x they passed.
    base->RefreshPosition();
    base->SetFlag(kRoadTestOpensRoads, 1);
    return base;
  }
  // A road with its own point and ends at nodes placed at the two other points.
  CKaidou* Road(std::int32_t id, MapPoint at, MapPoint first, MapPoint second, bool marked) {
    CKaidou* road = world_.World().GetKaidou(id);
    road->SetPoint(at);
    for (std::int32_t end = 0; end < 2; ++end) {
      // Every road owns two nodes: road 0 uses 0 and 1, road 4 uses 8 and 9. Roads with different
      // ids therefore never overwrite each other's ends.
      CMapNode* node = world_.World().GetMapNode(2 * id + end);
      node->SetName(end == 0 ? "West" : "East");
      node->SetPoint(end == 0 ? first : second);
      road->ends[end] = node;
    }
    if (marked) road->SetClosed();
    return road;
  }
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* computer_ = nullptr;
  CGundan* lordCorps_ = nullptr;
  CGundan* otherCorps_ = nullptr;
  CKyoten* lordBase_ = nullptr;
  CKyoten* otherBase_ = nullptr;
  CKyoten* closedBase_ = nullptr;
  CKyoten* computerBase_ = nullptr;
};

TEST_F(RoadOpeningTest, MarkedRoadsAtAllowedPlayerBasesOpen) {
  const MapPoint lord = lordBase_->GetPosition();
  const MapPoint other = otherBase_->GetPosition();
  const MapPoint closed = closedBase_->GetPosition();
  const MapPoint computer = computerBase_->GetPosition();
  // One row per road id. A road may open through its own point or through either end, as the
  // second row shows with its far end.
  const struct {
    MapPoint at, first, second;
    bool marked;
    bool opens;
  } cases[] = {
      {lord, kRoadTestNowhere, kRoadTestNowhere, true, true},  // at the lord corps' base: reported
      {kRoadTestNowhere, kRoadTestNowhere, other, true,
       true},                                               // at another corps' base: not reported
      {computer, computer, kRoadTestNowhere, true, false},  // between other clans' places
      {closed, kRoadTestNowhere, kRoadTestNowhere, true, false},  // the base may not open roads
      {lord, kRoadTestNowhere, kRoadTestNowhere, false, false},   // not marked
  };
  std::vector<CKaidou*> roads;
  for (std::int32_t i = 0; i < 5; ++i) {
    const auto& c = cases[i];
    roads.push_back(Road(i, c.at, c.first, c.second, c.marked));
  }
  // The log may already hold entries, so only its growth is compared.
  const std::size_t before = LogSize();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepKaidouKaitsuu(turn));
  for (std::int32_t i = 0; i < 5; ++i) {
    // A road stays closed only if it was marked and not opened: row 2 gives true, row 0 false, and
    // row 4 false because it never was closed.
    EXPECT_EQ(roads[static_cast<std::size_t>(i)]->IsClosed(), cases[i].marked && !cases[i].opens)
        << i;
  }
  // The requests follow the order of the road ids, and roads that did not open are not redrawn.
  EXPECT_EQ(RedrawnRoads(), (std::vector<const void*>{roads[0], roads[1]}));
  // Two roads open but only road 0 is reported. Its entry carries 30 April, the day before the
  // current date of 1 May.
  ASSERT_EQ(LogSize(), before + 1);
  const KoudouLogEntry& entry = *GetKoudouLog()->Entries().back();
  EXPECT_EQ(entry.date.day, 30);
  EXPECT_EQ(entry.date.month, 4);
}

TEST_F(RoadOpeningTest, ABaseInAnEngagementOpensNothing) {
  // Apart from the engagement this is the first row of the table above, which opens.
  CKaidou* road = Road(0, lordBase_->GetPosition(), kRoadTestNowhere, kRoadTestNowhere, true);
  world_.Contract().JoinKaisen(lordBase_, 1);
  MonthTurn turn;
  MonthStepKaidouKaitsuu(turn);
  EXPECT_TRUE(road->IsClosed());
  EXPECT_TRUE(RedrawnRoads().empty());
}

TEST_F(RoadOpeningTest, TheTribesRebuildTheirReachOnlyAfterAnOpening) {
  fixtures::KokujinServicesDouble services;
  CKokujin* tribe = world_.PlaceKokujin(0, computer_);
  // This entry is a marker put in by hand: it survives as long as the reach is not rebuilt.
  tribe->NearbyBases().push_back({computerBase_, 3});
  CKaidou* road = Road(0, lordBase_->GetPosition(), kRoadTestNowhere, kRoadTestNowhere, false);
  MonthTurn turn;
  MonthStepKaidouKaitsuu(turn);
  EXPECT_EQ(tribe->NearbyBases().size(), 1u);
  // The same road now carries the mark, so the second run opens it and triggers the rebuild.
  road->SetClosed();
  MonthStepKaidouKaitsuu(turn);
  // The tribe stands on no node: its rebuilt reach is empty.
  EXPECT_TRUE(tribe->NearbyBases().empty());
}

TEST_F(RoadOpeningTest, ThePlayerBaseOfARoadIsLookedForAtItsPointThenItsEnds) {
  const MapPoint lord = lordBase_->GetPosition();
  const MapPoint other = otherBase_->GetPosition();
  const MapPoint computer = computerBase_->GetPosition();
  // The road's own point wins over an end, and the first end over the second: road 1 has player
  // bases at both ends and yields the first. A base of another clan is skipped, so road 2 goes on
  // to its second end. None of the roads is marked, so the mark plays no part.
  EXPECT_EQ(GetPlayerKyotenOfKaidou(Road(0, lord, other, kRoadTestNowhere, false)), lordBase_);
  EXPECT_EQ(GetPlayerKyotenOfKaidou(Road(1, kRoadTestNowhere, other, lord, false)), otherBase_);
  EXPECT_EQ(GetPlayerKyotenOfKaidou(Road(2, kRoadTestNowhere, computer, lord, false)), lordBase_);
  EXPECT_EQ(GetPlayerKyotenOfKaidou(Road(3, kRoadTestNowhere, computer, kRoadTestNowhere, false)),
            nullptr);
  EXPECT_EQ(GetPlayerKyotenOfKaidou(nullptr), nullptr);
}

}  // namespace
