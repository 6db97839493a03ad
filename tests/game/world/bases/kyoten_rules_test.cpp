// Command availability at a base (with its refusal messages) and the sortie checks.
#include "game/world/bases/kyoten_rules.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using fixtures::KyotenRuleServicesDouble;

// A task order that keeps running at every step.
class KyotenRulesStepOrder final : public CMeireiTask {
 public:
  std::int32_t Step() override { return 1; }
};

// The members are public because the lambdas of the case table reach them through a
// KyotenRulesTest reference, which protected access would forbid.
class KyotenRulesTest : public ::testing::Test {
 public:
  // The base starts healthy: one resident officer, 1,000 gold, 50 free workers and ample supplies.
  // The refusal tests then spoil this state step by step, so a change here can alter which reason
  // they meet first.
  KyotenRulesTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    officer_ = &world_.Bushou(10);
    base_->Residents(0)->push_back(officer_);
    base_->GetGundan()->SetGold(1000);
    base_->GetGundan()->SetFreeWorkers(50);
    base_->GetGundan()->SetSupplies(100000);
    // Command 3 needs 10 workers.
    workersParam_ = GetParam(ParamId::H07NUMWOKER_CMDNAISEISETSUEI);
    // Parameters outlive the fixture, so both changed ones are saved first and put back by the
    // destructor. A further change here needs the same pair of steps.
    SetParam(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, 10);
    soldierMin_ = GetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN);
    SetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN, 1000);
  }
  ~KyotenRulesTest() override {
    SetParam(ParamId::H07NUMWOKER_CMDNAISEISETSUEI, workersParam_);
    SetParam(ParamId::SHUTSUJIN_HEIRYOKU_MIN, soldierMin_);
  }

  fixtures::TestWorld world_;
  KyotenRuleServicesDouble services_;
  CKyoten* base_ = nullptr;
  CBushou* officer_ = nullptr;
  std::int32_t soldierMin_ = 0;
  std::int32_t workersParam_ = 0;
};

TEST_F(KyotenRulesTest, CommandRefusalsCarryTheirMessages) {
  struct RefusalCase {
    const char* what;
    void (*setUp)(KyotenRulesTest&);
    std::int32_t command;
    std::int32_t gold;
    // As the rows show, the second flag lets a busy base through, the third picks message 17314
    // instead of 17313, and the fourth asks for a general, whom this base lacks. The first is
    // false in every row.
    CommandAtBaseOptions options;
    bool allowed;
    const char* message;
  };
  // The numeric rows sit just past their bounds: 1,001 gold against 1,000, and 9 workers against
  // the 10 needed. An inactive base is refused without a message, and command 69 passes even with
  // no free worker.
  const RefusalCase cases[] = {
      {"allowed", [](KyotenRulesTest&) {}, 3, 500, {}, true, ""},
      {"inactive", [](KyotenRulesTest& t) { t.world_.SetInactive(t.base_); }, 3, 0, {}, false, ""},
      {"engagement",
       [](KyotenRulesTest& t) { t.services_.inKaisen = true; },
       3,
       0,
       {},
       false,
       "msg 17313"},
      {"engagement variant",
       [](KyotenRulesTest& t) { t.services_.inKaisen = true; },
       3,
       0,
       {false, false, true, false},
       false,
       "msg 17314"},
      {"busy", [](KyotenRulesTest& t) { t.base_->SetBusyState2(1); }, 3, 0, {}, false, "msg 17315"},
      {"busy ignored",
       [](KyotenRulesTest& t) { t.base_->SetBusyState2(2); },
       3,
       0,
       {false, true, false, false},
       true,
       ""},
      {"no officers",
       [](KyotenRulesTest& t) { t.services_.unavailable.insert(t.officer_); },
       3,
       0,
       {},
       false,
       "msg 17316"},
      {"no general",
       [](KyotenRulesTest&) {},
       3,
       0,
       {false, false, false, true},
       false,
       "msg 17316"},
      {"gold short", [](KyotenRulesTest&) {}, 3, 1001, {}, false, "msg 17317"},
      {"no worker fit",
       [](KyotenRulesTest& t) { t.base_->GetGundan()->SetFreeWorkers(9); },
       3,
       0,
       {},
       false,
       "msg 17318"},
      {"any command without workers",
       [](KyotenRulesTest& t) { t.base_->GetGundan()->SetFreeWorkers(0); },
       69,
       0,
       {},
       true,
       ""},
  };
  for (const RefusalCase& c : cases) {
    c.setUp(*this);
    std::string message;
    EXPECT_EQ(CanIssueCommandAtBase(base_, c.command, c.gold, c.options, &message), c.allowed)
        << c.what;
    EXPECT_EQ(message, c.message) << c.what;
    // Back to the healthy base.
    world_.SetActive(base_);
    // What a row changed has to be undone here before the next one runs; a new row that touches
    // something else needs its own line.
    base_->SetBusyState2(0);
    services_.inKaisen = false;
    services_.unavailable.clear();
    base_->GetGundan()->SetFreeWorkers(50);
  }
  EXPECT_FALSE(CanIssueCommandAtBase(nullptr, 3, 0, {}, nullptr));
}

TEST_F(KyotenRulesTest, SortieReasonsOfTheBase) {
  SortieReason reason{};
  EXPECT_FALSE(CheckSortieBase(nullptr, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::NoBase);
  // The constructor set the minimum to 1,000, so 999 is one short and 1,000 is just enough.
  services_.sortieSoldiers = 999;
  EXPECT_FALSE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::TooFewSoldiers);
  services_.sortieSoldiers = 1000;
  EXPECT_TRUE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::Allowed);
  // Three related units make the base crowded. Once one is removed the answer moves on to
  // Besieged, so two are within the bound for this call.
  for (std::int32_t id : {0, 1, 2})
    services_.related.push_back(world_.PlaceButai(id, &world_.Seiryoku(1)));
  EXPECT_FALSE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::Crowded);
  services_.related.pop_back();
  base_->SetFlag(2, 1);
  EXPECT_FALSE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::Besieged);
  base_->SetFlag(26, 1);  // the besieger has no route: the army may leave
  EXPECT_TRUE(CheckSortieBase(base_, &reason, 0, 4));
  // Flags 2 and 26 are still set here; the missing resident alone turns the allowed sortie into
  // NoOfficer.
  base_->Residents(0)->clear();
  EXPECT_FALSE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::NoOfficer);
}

TEST_F(KyotenRulesTest, ASortieNeedsSuppliesAndRoomForAnotherUnit) {
  SortieReason reason{};
  EXPECT_TRUE(CanSortie(base_, &reason, 0, 4));
  base_->GetGundan()->SetSupplies(0);
  EXPECT_FALSE(CanSortie(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::NoSupplies);
  base_->GetGundan()->SetSupplies(100000);
  // The unit limit is turned into a reason by its value: 1, 3 and 5 each have their own, and 2
  // does not refuse. That row stands last, so Allowed has to overwrite the UnitLimit5 left in
  // reason.
  const std::pair<std::int32_t, SortieReason> limits[] = {{1, SortieReason::UnitLimit1},
                                                          {3, SortieReason::UnitLimit3},
                                                          {5, SortieReason::UnitLimit5},
                                                          {2, SortieReason::Allowed}};
  for (const auto& [limit, expected] : limits) {
    services_.unitLimit = limit;
    CanSortie(base_, &reason, 0, 4);
    EXPECT_EQ(reason, expected) << limit;
  }
}

TEST_F(KyotenRulesTest, OfficersOfTheBaseCountUnitMembersAndOrders) {
  CButai* unit = world_.PlaceButai(3, &world_.Seiryoku(1));
  unit->Members().push_back(&world_.Bushou(11));
  unit->Members().push_back(&world_.Bushou(12));
  base_->AddButai(unit);
  KyotenRulesStepOrder running;
  running.AddOfficer(&world_.Bushou(13));
  running.AddOfficer(&world_.Bushou(14));
  running.StepOnce();
  KyotenRulesStepOrder waiting;  // not running: only counted
  waiting.AddOfficer(&world_.Bushou(15));
  base_->AwayOrders() = {&running, &waiting};
  ASSERT_TRUE(running.IsRunning());
  ASSERT_FALSE(waiting.IsRunning());

  // Officer 20 is in the list beforehand to show that the collection appends. The returned 5 is
  // thus the size of the whole list, not the 4 officers added.
  GameList<CBushou*> list{&world_.Bushou(20)};
  // Residents come first, then unit members, then running orders. Of the running order only the
  // first officer is listed, so 14 is left out, and the waiting order adds nobody.
  const std::vector<CBushou*> expected{&world_.Bushou(20), officer_, &world_.Bushou(11),
                                       &world_.Bushou(12), &world_.Bushou(13)};
  EXPECT_EQ(CollectAllObjectsOfBase(base_, list), 5);
  EXPECT_EQ(std::vector<CBushou*>(list.begin(), list.end()), expected);
  // The count takes in more than the list: 1 resident, 2 unit members, both officers of the
  // running order and the one of the waiting order, 6 in all.
  EXPECT_EQ(CountAllOfficersOfBase(base_), 1 + 2 + 2 + 1);
  world_.SetInactive(base_);
  EXPECT_EQ(CountAllOfficersOfBase(base_), 0);
  EXPECT_EQ(CountAllOfficersOfBase(nullptr), 0);
  // The orders are locals that die at the end of this body, before the fixture's world, so the
  // base must not keep pointers to them.
  base_->AwayOrders().clear();
}

TEST_F(KyotenRulesTest, TheFirstOfficerLocatedAtTheBase) {
  // Officer 10 is a resident but has not been given this location, and he is not found: the search
  // goes by location, not by the resident list.
  EXPECT_EQ(FindFirstOfficerAt(base_), nullptr);
  world_.Bushou(40).location.SetKyoten(base_);
  // 25 is set after 40 and is still the one found, so the order of the records decides, not the
  // order of arrival.
  world_.Bushou(25).location.SetKyoten(base_);
  EXPECT_EQ(FindFirstOfficerAt(base_), &world_.Bushou(25));
  EXPECT_EQ(FindFirstOfficerAt(nullptr), nullptr);
}

TEST_F(KyotenRulesTest, TheLordsLocation) {
  CSeiryoku& clan = world_.Seiryoku(1);
  EXPECT_FALSE(IsDaimyouLocation(nullptr));
  clan.GetDaimyou()->location.SetKyoten(base_);
  EXPECT_EQ(IsDaimyouLocation(base_), clan.GetDaimyouLocation() == base_);
  EXPECT_TRUE(IsDaimyouLocation(base_));
  CKyoten* other = world_.PlaceKyoten(101, &clan);
  EXPECT_FALSE(IsDaimyouLocation(other));
}

TEST_F(KyotenRulesTest, TenBytesMoveOneTransferEach) {
  std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 200};
  std::vector<std::uint8_t> data(32);
  CArchive out;
  ASSERT_TRUE(out.OpenFixedBuffer(data.data(), 32, CArchive::kModeSave, false));
  TransferBytes10(out, bytes);
  EXPECT_EQ(out.GetPosition(), 10);
  std::uint8_t back[10] = {};
  CArchive in;
  // The load buffer is exactly 10 bytes long, so reading even one more than was written would run
  // past its end.
  ASSERT_TRUE(in.OpenFixedBuffer(data.data(), 10, CArchive::kModeLoad, false));
  TransferBytes10(in, back);
  EXPECT_TRUE(std::equal(bytes, bytes + 10, back));
}

TEST_F(KyotenRulesTest, DistrictCommandCandidatesGoThroughTheCommandTests) {
  // District 9 lies beyond the count of 3 set below, so finding it shows that the whole table is
  // searched. A count of 0 still gives no candidate, although the target is set.
  services_.targetDistrict = &base_->District(9);
  base_->SetDistrictCount(0);
  EXPECT_FALSE(HasDistrictCommandCandidate(base_));  // no districts at all
  base_->SetDistrictCount(3);
  // Every one of the ten districts is asked, not only those below the count.
  EXPECT_TRUE(HasDistrictCommandCandidate(base_));
  EXPECT_TRUE(IsDistrictCommandCandidate(&base_->District(9)));
  EXPECT_FALSE(IsDistrictCommandCandidate(&base_->District(0)));
  services_.targetDistrict = nullptr;
  EXPECT_FALSE(HasDistrictCommandCandidate(base_));
  EXPECT_TRUE(IsBaseCommandCandidate(base_, 1, 2));
  EXPECT_FALSE(IsBaseCommandCandidate(base_, 0, 2));
  EXPECT_FALSE(IsBaseCommandCandidate(nullptr, 1, 2));
}

// Bases of clan 1 on a line: each at site x (map position grows with x).
class NearestBaseTest : public ::testing::Test {
 public:
  NearestBaseTest() {
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    corps_ = world_.CorpsOf(&world_.Seiryoku(1));
    world_.Seiryoku(1).AddGundan(corps_, false);
  }
  CKyoten* PlaceAt(std::int32_t id, std::int32_t x, CKuni* province = nullptr) {
    CKyoten* base = world_.PlaceKyoten(id, &world_.Seiryoku(1));
    CShisetsuObj* building = base->GetMainBuilding();
    // The building keeps its type and state and only moves. RefreshPosition has to follow, because
    // the base's position is derived from its building and would otherwise still be that of the
    // old site.
    building->Place(building->GetShisetsu(), {x, 0}, 0, building->GetBuildState(), false);
    base->RefreshPosition();
    if (province != nullptr) {
      base->SetNodeIndex(id);
      world_.World().GetMapNode(id)->SetKuni(province);
    }
    return base;
  }
  MapPoint At(std::int32_t x) {
    const std::int32_t square = GetParam(ParamId::szSQUARE);
    // Multiplying before dividing keeps the part below a whole cell, which dividing first would
    // drop.
    return {x * square / CShisetsuObj::kSiteUnitsPerCell, 0};
  }

  fixtures::TestWorld world_;
  CGundan* corps_ = nullptr;
};

TEST_F(NearestBaseTest, NearestBaseOfTheCorps) {
  ASSERT_GT(GetParam(ParamId::szSQUARE), 0);
  CKuni* home = world_.World().GetKuni(3);
  CKyoten* except = PlaceAt(100, 800, home);
  CKyoten* sameKuniFar = PlaceAt(101, 400, home);
  CKyoten* elsewhereNear = PlaceAt(102, 780);
  CKyoten* tieHigh = PlaceAt(104, 1600);
  CKyoten* tieLow = PlaceAt(103, 1600);
  const MapPoint from = except->GetPosition();
  ASSERT_EQ(At(800).x, from.x);

  // From site 800, base 102 is 20 units away, and base 101 in the same province is 400 away. Both
  // lists tried here hold the same bases, and their order alone changes the answer, so the order
  // of MemberBases matters to this search.
  corps_->MemberBases() = {except, elsewhereNear, sameKuniFar};
  // The nearer base outside except's province comes first, so it wins.
  EXPECT_EQ(FindNearestBaseOfCorps(corps_, except, from), elsewhereNear);
  corps_->MemberBases() = {except, sameKuniFar, elsewhereNear};
  // Once a base of except's province is the best, bases elsewhere are passed over.
  EXPECT_EQ(FindNearestBaseOfCorps(corps_, except, from), sameKuniFar);

  // Both bases share one site. The lower id wins although it is listed second, so list order does
  // not settle this tie.
  corps_->MemberBases() = {tieHigh, tieLow};
  EXPECT_EQ(FindNearestBaseOfCorps(corps_, nullptr, At(1600)), tieLow);
  // FindNearestBaseForCorps gives equal distances to the later base.
  corps_->MemberBases() = {tieLow, tieHigh};
  EXPECT_EQ(FindNearestBaseForCorps(corps_, nullptr, At(1600)), tieHigh);

  corps_->MemberBases() = {except};
  EXPECT_EQ(FindNearestBaseOfCorps(corps_, except, from), nullptr);
  EXPECT_EQ(FindNearestBaseOfCorps(nullptr, except, from), nullptr);
}

TEST_F(NearestBaseTest, WithoutAnotherBaseTheClansOtherCorpsAreSearched) {
  CKyoten* except = PlaceAt(100, 800);
  CKyoten* far = PlaceAt(101, 100);
  CKyoten* tieHigh = PlaceAt(106, 1000);
  CKyoten* tieLow = PlaceAt(105, 600);
  CGundan* other = world_.World().GetGundan(40);
  world_.MakeGundanValid(other, &world_.Seiryoku(1));
  world_.Seiryoku(1).AddGundan(other, false);
  // With nothing but the excepted base in its own corps, the search goes on to corps 40. Base 101
  // is 700 site units off, 105 and 106 are 200 each, and 105 wins although it is listed last.
  corps_->MemberBases() = {except};
  other->MemberBases() = {far, tieHigh, tieLow};
  // 600 and 1000 lie equally far from 800: the lower id wins.
  EXPECT_EQ(FindNearestBaseForCorps(corps_, except, except->GetPosition()), tieLow);
  other->MemberBases() = {};
  EXPECT_EQ(FindNearestBaseForCorps(corps_, except, except->GetPosition()), nullptr);
  EXPECT_EQ(FindNearestBaseForCorps(world_.World().GetGundan(41), nullptr, MapPoint{}), nullptr);
}

TEST_F(KyotenRulesTest, UnitsAtAnObjectAreItsListedUnitsByClanAndOrder) {
  world_.MakeSeiryokuValid(&world_.Seiryoku(2));
  CButai* enemy = world_.PlaceButai(1, &world_.Seiryoku(2));
  CButai* own = world_.PlaceButai(2, &world_.Seiryoku(1));
  base_->HostileContacts().push_back(enemy);
  // This neighbour is a base of clan 3. Asking for clan 3 below finds nothing, because only units
  // count.
  base_->Neighbours().push_back(world_.PlaceKyoten(101, &world_.Seiryoku(3)));
  base_->Neighbours().push_back(own);
  services_.kind4Units.insert(own);
  struct UnitCase {
    const CSeiryoku* clan;
    bool orderFilter;
    bool found;
  };
  // A null clan stands for any clan. With the order filter on, only the unit in kind4Units passes,
  // so clan 2 is found without the filter and not with it.
  const UnitCase cases[] = {{nullptr, false, true},
                            {&world_.Seiryoku(2), false, true},
                            {&world_.Seiryoku(3), false, false},
                            {&world_.Seiryoku(1), true, true},
                            {&world_.Seiryoku(2), true, false},
                            {nullptr, true, true}};
  for (const UnitCase& c : cases)
    EXPECT_EQ(HasUnitAt(base_, c.clan, c.orderFilter), c.found)
        << RecordIdOf(c.clan) << " " << c.orderFilter;
  EXPECT_FALSE(HasUnitAt(nullptr, nullptr, false));
}

// A base of the player's lord corps with a resource-site facility in a built district of
// category 1 and an ordinary one in category 0.
class KyotenRevocationTest : public ::testing::Test {
 protected:
  KyotenRevocationTest() {
    InstallMeireiManager();
    // The world is emptied before anything is placed in it; run later, this would remove the clan
    // and the base set up below.
    world_.World().Clear();
    world_.MakeSeiryokuValid(&world_.Seiryoku(1));
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    CSeiryoku& player = world_.Seiryoku(1);
    player.SetPlayer(true);
    player.AddGundan(base_->GetGundan(), false);
    world_.GameState().SetPlayerGundan(base_->GetGundan());
    world_.World().GetShisetsu(kSiteKind)->ResourceKind = 74;
    base_->SetDistrictCount(2);
    // District 0 gets cells 0 to 3 with category 1 - 0 = 1, and district 1 gets cells 4 to 7 with
    // category 1 - 1 = 0.
    for (std::int32_t d : {0, 1}) {
      CKukaku& district = base_->District(d);
      district.Reset(base_, d);
      district.firstCell = static_cast<std::int16_t>(4 * d);
      district.cellCount = 4;
      district.SetBuilt(true);
      for (std::int32_t i = 4 * d; i < 4 * d + 4; ++i)
        base_->Cell(i).category = static_cast<std::int8_t>(1 - d);
    }
    base_->District(0).facility.kind = kSiteKind;
    // A value other than 0 lets the tests tell a reset byte from a kept one.
    base_->District(0).furtherByte = 3;
    base_->District(1).facility.kind = kOrdinaryKind;
    // The presentation is shared beyond one test, so its messages are cleared here and again in
    // the destructor.
    GetHeadlessPresentation().Clear();
  }
  ~KyotenRevocationTest() override { GetHeadlessPresentation().Clear(); }

  void AddBuilding(std::int32_t kind) {
    CShisetsuObj* building = world_.World().AllocShisetsuObj();
    ASSERT_NE(building, nullptr);
    building->Place(world_.World().GetShisetsu(kind), {100, 100}, 0, CShisetsuObj::kStateStanding,
                    false);
    base_->AddShisetsu(building);
  }
  CMeirei* OrderAtBase(std::int32_t kind) {
    CMeirei* order = CreateAndRegisterMeirei(kind);
    order->SetKyoten(base_);
    return order;
  }
  static std::vector<std::int32_t> MessageIds() {
    std::vector<std::int32_t> ids;
    for (const auto& m : GetHeadlessPresentation().messages) ids.push_back(m.msgId);
    return ids;
  }
  // The orders ended now, in order.
  std::vector<std::string> EndedNow() const {
    std::vector<std::string> ended;
    for (const std::string& call : rules_.calls) {
      if (call.rfind("EndMeireiNow ", 0) == 0) ended.push_back(call);
    }
    return ended;
  }

  static constexpr std::int32_t kSiteKind = 22;
  static constexpr std::int32_t kOrdinaryKind = 10;
  fixtures::TestWorld world_;
  KyotenRuleServicesDouble services_;
  fixtures::GameRulesDouble rules_;
  CKyoten* base_ = nullptr;
};

TEST_F(KyotenRevocationTest, ResourceSitesWithoutAWorkshopFallBackToTheBasicFacility) {
  CMeirei* siteOrder = OrderAtBase(8);
  CMeirei* ordinaryOrder = OrderAtBase(8);
  // Both orders are of kind 8 and differ in the facility they build. The revocation has to tell
  // them apart by that, since it ends just the one for the site.
  services_.constructionKinds[siteOrder] = kSiteKind;
  services_.constructionKinds[ordinaryOrder] = kOrdinaryKind;
  RevokeDependentFacilities(base_);
  const CKukakuShisetsu& facility = base_->District(0).facility;
  // With neither building 56 nor 57 at the base, the site drops from kind 22 to 21. It counts as
  // complete at once, with no previous kind recorded.
  EXPECT_EQ(facility.kind, 21);
  EXPECT_EQ(facility.previousKind, CKukakuShisetsu::kNoKind);
  EXPECT_EQ(facility.state, CKukakuShisetsu::kStateComplete);
  EXPECT_EQ(base_->District(0).furtherByte, 0);  // kind 21 has no upgrades here
  EXPECT_EQ(base_->District(1).facility.kind, kOrdinaryKind);
  EXPECT_EQ(EndedNow(),
            (std::vector<std::string>{"EndMeireiNow " + std::to_string(siteOrder->GetId())}));
  EXPECT_EQ(MessageIds(), (std::vector<std::int32_t>{19386, 16902}));
}

TEST_F(KyotenRevocationTest, AWorkshopKeepsTheResourceSites) {
  for (std::int32_t workshop : {56, 57}) {
    // Emptied on each pass, so that 57 is tried without the 56 of the pass before.
    base_->Shisetsu().clear();
    AddBuilding(workshop);
    base_->District(0).facility.kind = kSiteKind;
    // This makes no difference while a workshop stands. It matters for the last call, where kind
    // 21 has upgrades and the further byte therefore stays 3.
    services_.upgradable.insert(21);
    RevokeDependentFacilities(base_);
    EXPECT_EQ(base_->District(0).facility.kind, kSiteKind) << workshop;
    EXPECT_EQ(base_->District(0).furtherByte, 3);
  }
  EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
  // Without the workshop, a kind with upgrades keeps the further byte.
  base_->Shisetsu().clear();
  RevokeDependentFacilities(base_);
  EXPECT_EQ(base_->District(0).facility.kind, 21);
  EXPECT_EQ(base_->District(0).furtherByte, 3);
}

TEST_F(KyotenRevocationTest, ARenovationNeedingAMissingBuildingFallsBackToDesign48) {
  struct DesignCase {
    std::int32_t linkedSlot;
    std::int32_t linkedKind;
    std::int32_t building;  // a special building the base has; 0 none
    bool revoked;
    std::int32_t title, text;
  };
  // Link 74 in slot 0 is satisfied by building 57, while 54 and 55 in slot 3 each need the
  // building of their own number. The same 54 in slot 1 asks for nothing, so the slot counts as
  // well as the kind.
  const DesignCase cases[] = {
      {0, 74, 0, true, 19387, 16903}, {3, 54, 0, true, 19388, 16904},
      {3, 55, 0, true, 19389, 16905}, {0, 74, 57, false, 0, 0},
      {3, 54, 54, false, 0, 0},       {3, 55, 55, false, 0, 0},
      {1, 54, 0, false, 0, 0},
  };
  base_->District(0).facility.kind = kOrdinaryKind;  // no facility fallback here
  CKaishuuDesign* design = world_.World().GetKaishuuDesign(30);
  CKaishuuDesign* planned = world_.World().GetKaishuuDesign(31);
  CKaishuuDesign* fallback = world_.World().GetKaishuuDesign(48);
  for (const DesignCase& c : cases) {
    base_->Shisetsu().clear();
    if (c.building != 0) AddBuilding(c.building);
    // The design records live through all rows, so the link of the row before is cleared first,
    // with -1 for no link.
    std::fill(std::begin(design->linkedKinds), std::end(design->linkedKinds), -1);
    design->linkedKinds[c.linkedSlot] = c.linkedKind;
    std::copy(std::begin(design->linkedKinds), std::end(design->linkedKinds),
              std::begin(planned->linkedKinds));
    base_->SetDesign(6, design);
    base_->SetPlannedDesign(6, planned, 40);
    CMeirei* renovation = OrderAtBase(15);
    services_.renovations[renovation] = {planned, 6};
    // Cleared after the row is set up, so that what is recorded comes from the revocation alone.
    rules_.calls.clear();
    GetHeadlessPresentation().Clear();
    RevokeDependentFacilities(base_);
    // A revocation puts design 48 into the slot, drops the plan, takes the progress from 40 to 0
    // and ends the order. Otherwise all four stay as they were.
    EXPECT_EQ(base_->GetDesign(6), c.revoked ? fallback : design) << c.linkedKind << c.building;
    EXPECT_EQ(base_->GetPlannedDesign(6), c.revoked ? nullptr : planned);
    EXPECT_EQ(base_->GetDesignProgress(6), c.revoked ? 0 : 40);
    EXPECT_EQ(EndedNow().size(), c.revoked ? 1u : 0u);
    EXPECT_EQ(MessageIds(), c.revoked ? (std::vector<std::int32_t>{c.title, c.text})
                                      : std::vector<std::int32_t>{});
    // A renovation that was kept is ended here, so the next row starts without an order left over
    // from this one.
    if (!renovation->IsFinished()) rules_.EndMeireiNow(renovation);
  }
  // A renovation of another slot is left alone.
  design->linkedKinds[0] = 74;
  CMeirei* other = OrderAtBase(15);
  services_.renovations[other] = {design, 5};
  rules_.calls.clear();
  RevokeDependentFacilities(base_);
  EXPECT_TRUE(EndedNow().empty());
}

}  // namespace
