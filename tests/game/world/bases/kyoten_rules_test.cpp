// Command availability at a base (with its refusal messages) and the sortie checks.
#include "game/world/bases/kyoten_rules.h"

#include "fixtures/world/kyoten_rule_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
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

class KyotenRulesTest : public ::testing::Test {
 public:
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
    CommandAtBaseOptions options;
    bool allowed;
    const char* message;
  };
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
  services_.sortieSoldiers = 999;
  EXPECT_FALSE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::TooFewSoldiers);
  services_.sortieSoldiers = 1000;
  EXPECT_TRUE(CheckSortieBase(base_, &reason, 0, 4));
  EXPECT_EQ(reason, SortieReason::Allowed);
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

  GameList<CBushou*> list{&world_.Bushou(20)};
  const std::vector<CBushou*> expected{&world_.Bushou(20), officer_, &world_.Bushou(11),
                                       &world_.Bushou(12), &world_.Bushou(13)};
  EXPECT_EQ(CollectAllObjectsOfBase(base_, list), 5);
  EXPECT_EQ(std::vector<CBushou*>(list.begin(), list.end()), expected);
  EXPECT_EQ(CountAllOfficersOfBase(base_), 1 + 2 + 2 + 1);
  world_.SetInactive(base_);
  EXPECT_EQ(CountAllOfficersOfBase(base_), 0);
  EXPECT_EQ(CountAllOfficersOfBase(nullptr), 0);
  base_->AwayOrders().clear();
}

TEST_F(KyotenRulesTest, TheFirstOfficerLocatedAtTheBase) {
  EXPECT_EQ(FindFirstOfficerAt(base_), nullptr);
  world_.Bushou(40).location.SetKyoten(base_);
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
  ASSERT_TRUE(in.OpenFixedBuffer(data.data(), 10, CArchive::kModeLoad, false));
  TransferBytes10(in, back);
  EXPECT_TRUE(std::equal(bytes, bytes + 10, back));
}

TEST_F(KyotenRulesTest, DistrictCommandCandidatesGoThroughTheCommandTests) {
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

  corps_->MemberBases() = {except, elsewhereNear, sameKuniFar};
  // The nearer base outside except's province comes first, so it wins.
  EXPECT_EQ(FindNearestBaseOfCorps(corps_, except, from), elsewhereNear);
  corps_->MemberBases() = {except, sameKuniFar, elsewhereNear};
  // Once a base of except's province is the best, bases elsewhere are passed over.
  EXPECT_EQ(FindNearestBaseOfCorps(corps_, except, from), sameKuniFar);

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
  corps_->MemberBases() = {except};
  other->MemberBases() = {far, tieHigh, tieLow};
  // 600 and 1000 lie equally far from 800: the lower id wins.
  EXPECT_EQ(FindNearestBaseForCorps(corps_, except, except->GetPosition()), tieLow);
  other->MemberBases() = {};
  EXPECT_EQ(FindNearestBaseForCorps(corps_, except, except->GetPosition()), nullptr);
  EXPECT_EQ(FindNearestBaseForCorps(world_.World().GetGundan(41), nullptr, MapPoint{}), nullptr);
}

}  // namespace
