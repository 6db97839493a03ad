// The strategic-point tour and the repair on a timeline driven step by step: costs in works
// items and refunds, the working days from the leader's work rate, the works' levels with and
// without the trait, the tour's reports, and the repair's term, daily repair power and
// completion.
#include "game/world/orders/kinds/point_orders.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/game_step_driver.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/map/map_node.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/expense_ledger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kPointTestTrait = 23;

class PointOrdersTest : public ::testing::Test {
 protected:
  PointOrdersTest() {
    InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    clan_ = &world_.Seiryoku(1);
    world_.MakeSeiryokuValid(clan_, &world_.Bushou(90));
    kuni_ = world_.World().GetKuni(3);
    home_ = world_.PlaceKyoten(100, clan_);
    corps_ = home_->GetGundan();
    clan_->AddGundan(corps_, false);
    corps_->MemberBases().push_back(home_);
    PlaceOnNode(home_, 10, kuni_);
    corps_->SetGold(100000);
    leader_ = Resident(70);
    // One day of work a point unless a test asks for the leader's real pace.
    SetParam(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, 1);
  }
  ~PointOrdersTest() override {
    SetParam(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, nodeWork_);
    SetParam(ParamId::H07_REPAIR_RATE, repairRate_);
  }

  // A base stands on a map node of a province.
  void PlaceOnNode(CKyoten* base, std::int32_t node, CKuni* kuni) {
    base->SetNodeIndex(node);
    world_.World().GetMapNode(node)->SetKuni(kuni);
  }
  CBushou* Resident(std::int32_t id) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetGundan(corps_);
    officer->SetStatus(BushouStatus::General);
    officer->SetLocationKyoten(home_);
    home_->AddResident(0, officer);
    return officer;
  }
  void MakePlayer() {
    clan_->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corps_);
  }
  // A strategic point: a vertex on map node `node` in the province, with a base of the clan.
  CMapGraphElement* Point(std::int32_t node, std::int32_t baseId) {
    CMapGraphVertex* vertex = map_.AddVertex(node, {node * 10, 0});
    CKyoten* base = world_.PlaceKyoten(baseId, clan_);
    CMapNode* mapNode = world_.World().GetMapNode(node);
    mapNode->SetOccupantKyoten(base);
    mapNode->SetKuni(kuni_);
    return vertex;
  }
  static std::vector<std::string> LogTexts() {
    std::vector<std::string> texts;
    if (const CKoudouLog* log = GetKoudouLog(); log != nullptr) {
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->text);
      for (const KoudouLogEntry* entry : log->Entries()) texts.emplace_back(entry->title);
    }
    return texts;
  }
  static std::int32_t CountText(const std::string& text) {
    const std::vector<std::string> texts = LogTexts();
    return static_cast<std::int32_t>(std::count(texts.begin(), texts.end(), text));
  }
  bool IsLive(const CMeirei* order) {
    const auto& live = GetMeireiManager()->LiveOrders();
    return std::find(live.begin(), live.end(), order) != live.end();
  }
  CMeireiYousho* Tour(const std::vector<CMapGraphElement*>& points) {
    auto* order = static_cast<CMeireiYousho*>(CreateAndRegisterMeirei(CMeireiYousho::kKind));
    YoushoRequest request;
    request.officers = {leader_};
    request.points = points;
    order->Init(request);
    return order;
  }
  CMeireiShuufuku* Repair(std::vector<CBushou*> officers, std::int32_t term) {
    auto* order = static_cast<CMeireiShuufuku*>(CreateAndRegisterMeirei(CMeireiShuufuku::kKind));
    ShuufukuRequest request;
    request.officers = std::move(officers);
    request.term = term;
    order->Init(request);
    return order;
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  fixtures::MapDouble map_{world_};
  fixtures::MessageIdPresentation ui_;
  fixtures::GameStepDriver driver_{world_.GameState()};
  CSeiryoku* clan_ = nullptr;
  CKuni* kuni_ = nullptr;
  CKyoten* home_ = nullptr;
  CGundan* corps_ = nullptr;
  CBushou* leader_ = nullptr;
  const std::int32_t nodeWork_ = GetParam(ParamId::NAISEI_H07_SEIBI_POINT_NODE0);
  const std::int32_t repairRate_ = GetParam(ParamId::H07_REPAIR_RATE);
};

TEST_F(PointOrdersTest, ARepairTermOf0Is30DaysAndEveryStartedMonthCosts) {
  const std::int32_t unit = GetParam(ParamId::SHUUFUKU_COMMAND_COST);
  struct Case {
    std::int32_t term;
    std::int32_t months;
  };
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{30, 1}, Case{31, 2}, Case{61, 3}}) {
    EXPECT_EQ(CalcShuufukuCost(2, c.term), 2 * unit * c.months) << c.term;
  }

  MakePlayer();
  const std::int32_t gold = corps_->GetGold();
  const std::int32_t booked = GetKinLedger().GetCategory(3, false);
  CBushou* second = Resident(71);
  CMeireiShuufuku* order = Repair({second, leader_}, 0);
  EXPECT_EQ(order->GetTotalDays(), 30);
  EXPECT_EQ(corps_->GetGold(), gold - 2 * unit);
  EXPECT_EQ(GetKinLedger().GetCategory(3, false), booked + 2 * unit);
  EXPECT_EQ(order->GetOfficerCount(), 1);
  EXPECT_EQ(order->GetKyoten(), home_);
  EXPECT_EQ(leader_->GetMeirei() == order || second->GetMeirei() == order, true);
}

TEST_F(PointOrdersTest, ARepairIsRefundedOnlyWhenCalledOffOnItsFirstDay) {
  const std::int32_t unit = GetParam(ParamId::SHUUFUKU_COMMAND_COST);
  const std::int32_t gold = corps_->GetGold();
  CMeireiShuufuku* sameDay = Repair({leader_}, 45);
  EXPECT_EQ(corps_->GetGold(), gold - 2 * unit);
  sameDay->Cancel();
  EXPECT_EQ(corps_->GetGold(), gold - unit);  // one month's cost per officer comes back

  // Called off the next morning (the officer left the base): nothing comes back.
  CMeireiShuufuku* later = Repair({leader_}, 10);
  const std::int32_t paid = corps_->GetGold();
  leader_->SetLocationKyoten(world_.PlaceKyoten(101, clan_));
  driver_.StepUntil(1560, 5, 11, 8);
  EXPECT_FALSE(IsLive(later));
  EXPECT_EQ(corps_->GetGold(), paid);
}

TEST_F(PointOrdersTest, ARepairAddsItsOfficersPowerEachMorningAndReportsItsEnd) {
  MakePlayer();
  SetParam(ParamId::H07_REPAIR_RATE, 25);
  CShisetsuObj* building = home_->GetMainBuilding();
  const std::int32_t max = CalcMaxTaikyuu(home_);
  ASSERT_EQ(building->GetRequiredBuildPoints(), max);
  struct Case {
    std::int32_t politics;
    std::int32_t term;
    std::int32_t deficit;
    // The durability below the maximum after each morning of the term.
    std::vector<std::int32_t> left;
    const char* report;
  };
  // The power is politics x 25 / 100 a day, at least 5: 80 repairs 20, 10 only 5. The
  // building never goes beyond its maximum. The first morning after the order comes a day
  // into its term, and its last day is not worked: a term of t days is t - 1 mornings (one
  // at least).
  const Case cases[] = {
      {80, 4, 50, {30, 10, 0}, "msg 19266"},
      {10, 3, 50, {45, 40}, "msg 19268"},
      {80, 1, 15, {0}, "msg 19266"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.politics * 100 + c.term);
    leader_->SetSeiji(c.politics);
    leader_->seijiExp = 0;
    building->SetTaikyuuQuiet(max - c.deficit);
    ASSERT_TRUE(home_->IsOnMap());
    const std::int32_t reported = CountText(c.report);
    CMeireiShuufuku* order = Repair({leader_}, c.term);
    EXPECT_EQ(leader_->GetMeirei(), order);
    for (std::size_t day = 0; day < c.left.size(); ++day) {
      EXPECT_TRUE(IsLive(order)) << day;
      driver_.StepDays(1);
      EXPECT_EQ(max - building->GetTaikyuu(), c.left[day]) << day;
    }
    // The last morning of the term ended the repair with its report and the experience.
    EXPECT_FALSE(IsLive(order));
    EXPECT_EQ(CountText(c.report), reported + 1);
    EXPECT_EQ(leader_->GetMeirei(), nullptr);
  }
  EXPECT_EQ(std::count_if(rules_.calls.begin(), rules_.calls.end(),
                          [](const std::string& s) { return s.rfind("GiveBushouExp 70", 0) == 0; }),
            3);
}

TEST_F(PointOrdersTest, ARepairAtABaseThatTakesNoWorkIsCalledOffWithItsNotice) {
  MakePlayer();
  struct Case {
    const char* what;
    std::function<void(bool)> set;
    const char* reason;
  };
  const Case cases[] = {
      {"busy", [this](bool on) { home_->SetBusyState2(on ? 1 : 0); }, "msg 19264"},
      {"besieged", [this](bool on) { home_->SetFlag(2, on ? 1 : 0); }, "msg 19265"},
  };
  std::int32_t notices = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMeireiShuufuku* order = Repair({leader_}, 10);
    c.set(true);
    ui_.sounds.clear();
    driver_.StepDays(1);
    EXPECT_FALSE(IsLive(order));
    EXPECT_EQ(CountText("msg 19262"), ++notices);  // the title
    EXPECT_EQ(CountText(c.reason), 1);
    EXPECT_NE(std::find(ui_.sounds.begin(), ui_.sounds.end(), 17), ui_.sounds.end());
    EXPECT_EQ(leader_->GetMeirei(), nullptr);
    c.set(false);
  }
}

TEST_F(PointOrdersTest, TheWorksRiseOneLevelUpTo2AndTheTraitLifts0To2) {
  struct Case {
    bool trait;
    std::int32_t level;
    std::int32_t raised;
  };
  std::int32_t node = 20;
  for (const Case c : {Case{false, 0, 1}, Case{false, 1, 2}, Case{false, 2, 2}, Case{true, 0, 2},
                       Case{true, 1, 2}, Case{true, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.trait << " " << c.level);
    leader_->SetTokusei(kPointTestTrait, c.trait ? 1 : 0);
    CMapGraphElement* point = Point(node, 200 + node);
    CMapNode* mapNode = world_.World().GetMapNode(node++);
    mapNode->SetFortLevel(c.level);
    CMeireiYousho* order = Tour({point});
    EXPECT_EQ(order->GetPointIndex(), node - 1);
    EXPECT_EQ(order->GetCurrentBase(), mapNode->GetOccupant().GetKyotenRaw());
    driver_.StepDays(1);
    EXPECT_EQ(mapNode->GetFortLevel(), c.raised);
    EXPECT_EQ(mapNode->GetFortClan(), clan_);
    EXPECT_FALSE(IsLive(order));
  }
  // Experience for each point's works.
  EXPECT_EQ(std::count_if(rules_.calls.begin(), rules_.calls.end(),
                          [](const std::string& s) { return s.rfind("GiveBushouExp 70", 0) == 0; }),
            6);
}

TEST_F(PointOrdersTest, ATourOfSeveralPointsReportsItsEndOnceAndTheTraitSkipsRepeats) {
  MakePlayer();
  CMapGraphElement* a = Point(30, 230);
  CMapGraphElement* b = Point(31, 231);
  CMeireiYousho* single = Tour({a});
  driver_.StepDays(1);
  EXPECT_FALSE(IsLive(single));
  EXPECT_EQ(CountText("msg 19329"), 0);

  CMeireiYousho* repeated = Tour({a, a, b});
  EXPECT_EQ(repeated->GetPointCount(), 3);
  repeated->Cancel();
  leader_->SetTokusei(kPointTestTrait, 1);
  CMeireiYousho* tour = Tour({a, a, b});
  EXPECT_EQ(tour->GetPointCount(), 2);
  // Each point takes its working days (1 here) from the morning its leg began.
  driver_.StepDays(1);
  EXPECT_TRUE(IsLive(tour));
  EXPECT_EQ(tour->GetCurrentPoint(), b);
  driver_.StepDays(1);
  EXPECT_FALSE(IsLive(tour));
  EXPECT_EQ(CountText("msg 19329"), 1);
  EXPECT_EQ(world_.World().GetMapNode(31)->GetFortLevel(), 2);
}

TEST_F(PointOrdersTest, ATourIsPaidPerWorksItemAndNotRefundedSinceItsOfficerArrivesAtOnce) {
  MakePlayer();
  CMapGraphElement* a = Point(40, 240);
  CMapGraphElement* b = Point(41, 241);
  CMapGraphElement* c = Point(42, 242);
  const std::int32_t unit = GetParam(ParamId::H07_NAISEI_YOUSYO_COMMAND_COST);
  struct Case {
    bool trait;
    std::vector<CMapGraphElement*> points;
    std::int32_t units;
  };
  // A point listed twice is two level steps; the trait does both in one item.
  const Case cases[] = {
      {false, {a}, 1},      {false, {a, b, c}, 3},      {false, {a, a, b}, 3},
      {true, {a, a, b}, 2}, {true, {a, a, b, b, c}, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.points.size() * 10 + k.trait);
    leader_->SetTokusei(kPointTestTrait, k.trait ? 1 : 0);
    const std::int32_t gold = corps_->GetGold();
    CMeireiYousho* order = Tour(k.points);
    EXPECT_EQ(corps_->GetGold(), gold - k.units * unit);
    order->Cancel();
    EXPECT_EQ(corps_->GetGold(), gold - k.units * unit);
    order->Finish();
  }
  leader_->SetTokusei(kPointTestTrait, 0);

  // A leader who left the province's reach ends the tour with the failure notice.
  CMeireiYousho* away = Tour({a});
  CKyoten* elsewhere = world_.PlaceKyoten(101, clan_);
  PlaceOnNode(elsewhere, 11, world_.World().GetKuni(9));
  leader_->SetLocationKyoten(elsewhere);
  driver_.StepDays(1);
  EXPECT_FALSE(IsLive(away));
  EXPECT_EQ(std::count(ui_.msgIds.begin(), ui_.msgIds.end(), 19252), 1);
  // The notice is a map notice in the action log, at the point's base.
  EXPECT_EQ(CountText("msg 19252"), 1);
  EXPECT_EQ(CountText("msg 19253"), 1);
}

TEST_F(PointOrdersTest, EachPointTakesTheDaysOfTheNodesWorkAtTheLeadersWorkRate) {
  struct Case {
    std::int32_t politics;
    std::int32_t nodeWork;
    std::int32_t days;
  };
  // The work rate is politics / 5 - 1, at least 3; the days round the work up.
  const Case cases[] = {
      {50, 40, 5},                 // (40 + 8) / 9
      {50, 45, 5},                 // exactly five days of 9
      {50, 46, 6},    {10, 9, 3},  // the floor of 3 a day
      {100, 300, 16},              // (300 + 18) / 19
  };
  std::int32_t node = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.politics * 1000 + c.nodeWork);
    leader_->SetSeiji(c.politics);
    leader_->seijiExp = 0;
    SetParam(ParamId::NAISEI_H07_SEIBI_POINT_NODE0, c.nodeWork);
    CMapGraphElement* first = Point(node, 200 + node);
    CMapGraphElement* second = Point(node + 1, 201 + node);
    CMapNode* mapNode = world_.World().GetMapNode(node);
    node += 2;
    const CGameDate start = world_.GameState().GetCurrentDate();
    CMeireiYousho* order = Tour({first, second});
    EXPECT_EQ(order->GetPointDays(), c.days);
    EXPECT_EQ(order->GetTotalDays(), 2 * c.days);
    // The works of the first point rise on the morning its last working day begins.
    CGameDate before;
    before.FromDays(start.ToDays() + c.days - 2);
    before.hour = 8;
    driver_.StepUntil(before);
    EXPECT_EQ(mapNode->GetFortLevel(), 0);
    driver_.StepDays(1);
    EXPECT_EQ(mapNode->GetFortLevel(), 1);
    EXPECT_EQ(order->GetCurrentPoint(), second);
    order->Cancel();
    order->Finish();
    driver_.StepDays(1);
  }
}

}  // namespace
