// Command availability at a base (with its refusal messages) and the sortie checks.
#include "game/world/bases/kyoten_rules.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/corps/gundan_evaluation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class KyotenRuleServicesDouble final : public IKyotenRuleServices {
 public:
  KyotenRuleServicesDouble() { previous_ = SetKyotenRuleServices(this); }
  ~KyotenRuleServicesDouble() { SetKyotenRuleServices(previous_); }
  bool IsInKaisen(const CKyoten*) override { return inKaisen; }
  bool IsBushouAvailable(const CBushou* officer, std::int32_t) override {
    return unavailable.count(officer) == 0;
  }
  std::int32_t EvaluateSortieSoldiers(const CKyoten*, std::int32_t, std::int32_t) override {
    return sortieSoldiers;
  }
  GameList<CMapObject*> CollectRelatedObjects(const CKyoten*) override { return related; }
  bool IsHostileToObject(const CKyoten*, const CMapObject*) override { return false; }
  std::int32_t CheckArmyUnitLimit(const CGundan*) override { return unitLimit; }

  bool inKaisen = false;
  std::set<const CBushou*> unavailable;
  std::int32_t sortieSoldiers = 5000;
  GameList<CMapObject*> related;
  std::int32_t unitLimit = 0;

 private:
  IKyotenRuleServices* previous_ = nullptr;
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

}  // namespace
