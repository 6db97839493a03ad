// The live siege services answer from the records and rules that own each question: the
// clans' reinforcement tables, their tribe counters, the officers' loyalty values, the AI's
// strength estimates and the units' reports; so a base's surrender weighs real values.
#include "game/world/live/live_siege_services.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "game/ai/analysis/force_estimates.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// One wired answer: the live class and the record or rule it reads, and the value expected.
struct LiveSiegeRow {
  const char* what;
  std::function<std::int32_t()> live;
  std::function<std::int32_t()> rule;
  std::int32_t expected;
};

void ExpectLiveSiegeRows(const std::vector<LiveSiegeRow>& rows) {
  for (const LiveSiegeRow& row : rows) {
    EXPECT_EQ(row.live(), row.expected) << row.what;
    EXPECT_EQ(row.rule(), row.expected) << row.what << " (the record or rule itself)";
  }
}

// Clan 1 holds base 100 in the world's first province (10) with 1,000 soldiers; clan 2 holds
// base 101 in its second (11); clan 3 holds base 102 there too.
class LiveSiegeServicesTest : public ::testing::Test {
 protected:
  LiveSiegeServicesTest() : world_(2) {
    own_ = world_.Clan(1);
    enemy_ = world_.Clan(2);
    helper_ = world_.Clan(3);
    base_ = world_.PlaceIn(100, own_, 0);
    enemyBase_ = world_.PlaceIn(101, enemy_, 1);
    world_.PlaceIn(102, helper_, 1);
    world_.SetSoldiers(base_, 1000);
  }

  fixtures::AiProvinceWorld world_;
  CLiveSiegeServices services_;
  CSeiryoku* own_ = nullptr;
  CSeiryoku* enemy_ = nullptr;
  CSeiryoku* helper_ = nullptr;
  CKyoten* base_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
};

TEST_F(LiveSiegeServicesTest, ThePerClanBaseTablesAreTheReinforcementTargetsAndWards) {
  enemy_->SetEngunTarget(helper_->GetIndex(), base_);
  helper_->SetEngunDefence(own_->GetIndex(), base_);
  SeiryokuRelation* favour = helper_->GetRelation(own_->GetIndex());
  ExpectLiveSiegeRows({
      {"the attacker's first table names the base",
       [&] { return services_.IsInPerClanBase1(enemy_, base_) ? 1 : 0; },
       [&] { return enemy_->GetEngunTarget(helper_->GetIndex()) == base_ ? 1 : 0; }, 1},
      {"another clan's first table does not",
       [&] { return services_.IsInPerClanBase1(helper_, base_) ? 1 : 0; },
       [&] { return helper_->GetEngunTarget(own_->GetIndex()) == base_ ? 1 : 0; }, 0},
      {"a ward at the base clan's index",
       [&] { return services_.IsInSomePerClanBase2(base_, own_) ? 1 : 0; },
       [&] { return helper_->GetEngunDefence(own_->GetIndex()) == base_ ? 1 : 0; }, 1},
      {"no ward of the enemy's base",
       [&] { return services_.IsInSomePerClanBase2(enemyBase_, enemy_) ? 1 : 0; },
       [&] { return helper_->GetEngunDefence(enemy_->GetIndex()) == enemyBase_ ? 1 : 0; }, 0},
  });
  favour->favour = 0;
  EXPECT_EQ(services_.FindHostileBase2Holder(base_, own_), helper_) << "even: the ward holds";
  favour->favour = -20;
  EXPECT_EQ(services_.FindHostileBase2Holder(base_, own_), helper_) << "the helper owes";
  favour->favour = 20;
  EXPECT_EQ(services_.FindHostileBase2Holder(base_, own_), nullptr) << "the base's clan owes";
  EXPECT_TRUE(services_.IsInSomePerClanBase2(base_, own_)) << "the ward itself stays";
  EXPECT_FALSE(services_.IsInSomePerClanBase2(base_, nullptr));
  EXPECT_FALSE(services_.IsInPerClanBase1(nullptr, base_));
}

TEST_F(LiveSiegeServicesTest, StrengthsAreTheAisEstimates) {
  CButai* helperUnit = world_.AddUnit(world_.PlaceIn(103, own_, 1), 700);  // a friend near
  world_.Peers().nearObjects[base_] = {helperUnit};
  world_.Peers().threatening.insert({base_, helperUnit});
  CButai* first = world_.AddUnit(enemyBase_, 1200);
  CButai* second = world_.AddUnit(enemyBase_, 800);
  base_->Units2().push_back(first);  // their goal is the base
  base_->Units2().push_back(second);
  ExpectLiveSiegeRows({
      {"the garrison with the help near it", [&] { return services_.GetBaseStrength(base_); },
       [&] { return CalcKyotenStrength(base_, false, false); }, 1700},
      {"the units bound for the base", [&] { return services_.GetAimingUnitsStrength(base_); },
       [&] { return CollectUnitsAimingAt(base_, nullptr); }, 2000},
      {"nothing is bound for the enemy's base",
       [&] { return services_.GetAimingUnitsStrength(enemyBase_); },
       [&] { return CollectUnitsAimingAt(enemyBase_, nullptr); }, 0},
  });
  GameList<CButai*> units;
  EXPECT_EQ(CollectUnitsAimingAt(base_, &units), 2000);
  EXPECT_EQ(units, (GameList<CButai*>{first, second}));
  EXPECT_EQ(services_.GetBaseStrength(nullptr), 0);
  EXPECT_EQ(services_.GetAimingUnitsStrength(nullptr), 0);
}

// A base that falls starts over with the popular support its province gives.
TEST_F(LiveSiegeServicesTest, ATakenBaseStartsWithItsProvincesPopularSupport) {
  // The world's provinces are 10 and 11.
  world_.Params().Set(ParamId::TAMICHUU_H07_KUNI_EZO, 37);
  world_.Params().Set(
      static_cast<ParamId>(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) + 10), 52);
  world_.Params().Set(
      static_cast<ParamId>(static_cast<std::int32_t>(ParamId::TAMICHUU_H07_KUNI_EZO) + 11), 61);
  ExpectLiveSiegeRows({
      {"a base of province 10", [&] { return services_.GetPostCaptureSupport(base_); },
       [&] { return GetProvinceTamichuuParam(GetKyotenProvince(base_)); }, 52},
      {"a base of province 11", [&] { return services_.GetPostCaptureSupport(enemyBase_); },
       [&] { return GetProvinceTamichuuParam(GetKyotenProvince(enemyBase_)); }, 61},
  });
  EXPECT_EQ(GetProvinceTamichuuParam(-1), 37) << "no province reads province 0's";
  EXPECT_EQ(GetProvinceTamichuuParam(76), 37);
  EXPECT_EQ(services_.GetPostCaptureSupport(nullptr), 0);
}

TEST_F(LiveSiegeServicesTest, TheLordsValuesAndTheClansTribesComeFromTheirRecords) {
  CBushou* lord = world_.AddGeneral(base_);
  lord->SetFlagField(32, 4, 7);  // loyalty demand
  lord->SetPersonality(4);
  enemy_->SetSmallTable(8, 3);
  ExpectLiveSiegeRows({
      {"the loyalty demand", [&] { return services_.GetSurrenderValue(lord); },
       [&] { return lord->GetAmbition(); }, 7},
      {"the personality", [&] { return services_.GetStatus3(lord); },
       [&] { return lord->GetPersonality(); }, 4},
      {"the fully held tribes of kind 8", [&] { return services_.CountClanTribesOfKind8(enemy_); },
       [&] { return enemy_->GetSmallTable(8); }, 3},
  });
  lord->SetChuuseiFactor(11, -4);
  lord->SetChuuseiFactor(10, 2);
  services_.ClearSiegeValue(lord);
  EXPECT_EQ(lord->chuuseiFactors[11], 0) << "the siege's loyalty factor is lifted";
  EXPECT_EQ(lord->chuuseiFactors[10], 2) << "the others stay";
  EXPECT_EQ(services_.GetSurrenderValue(nullptr), 0);
  EXPECT_EQ(services_.CountClanTribesOfKind8(nullptr), 0);
}

TEST_F(LiveSiegeServicesTest, TheBesiegerReportsTheEventAtOnce) {
  CButai* unit = world_.AddUnit(enemyBase_, 500);
  CBushou* commander = world_.AddGeneral(enemyBase_);
  unit->Officers().push_back(commander);
  services_.AnnounceUnitEvent(unit, kyoten_siege::kEventSiegeStarted);
  EXPECT_EQ(unit->GetReportKind(), kyoten_siege::kEventSiegeStarted);
  EXPECT_EQ(unit->GetReportSpeaker(), commander);
  services_.AnnounceUnitEvent(unit, kyoten_siege::kEventSiegeStopped);
  EXPECT_EQ(unit->GetReportKind(), kyoten_siege::kEventSiegeStarted)
      << "a less urgent report waits behind the pending one";
  services_.AnnounceUnitEvent(nullptr, kyoten_siege::kEventSiegeStarted);
}

// A castle lord of loyalty demand 7 holds base 100 under a 36-step siege by clan 2; the
// surrender test weighs (loyalty - 7) x 10 + 50 per cent of the garrison's 1,000 soldiers
// against the units bound for the base.
class LiveSiegeSurrenderTest : public LiveSiegeServicesTest {
 protected:
  LiveSiegeSurrenderTest() {
    previous_ = SetSiegeServices(&services_);
    world_.Params()
        .Set(ParamId::JIDOUKOUHUKU_CHUUSEI_PARAM, 10)
        .Set(ParamId::JIDOUKOUHUKU_BASE_PARAM, 50)
        .Set(ParamId::SENRYOKU_TAIKYUU_PARAM, 0);
    lord_ = world_.AddGeneral(base_);
    lord_->SetFlagField(32, 4, 7);
    base_->SetJoushu(lord_);
    attacker_ = world_.AddUnit(enemyBase_, 0);
    base_->Units2().push_back(attacker_);
    CKaisen* kaisen = GetKaisenManager().CreateKaisen();
    kaisen->SetKyoten(base_);
    EXPECT_TRUE(kaisen->AddParticipant(base_));
    EXPECT_TRUE(kaisen->AddParticipant(attacker_));
    kaisen->SetAge(kyoten_siege::kSurrenderSteps);
  }
  ~LiveSiegeSurrenderTest() override {
    GetKaisenManager().Reset();
    SetSiegeServices(previous_);
  }
  // The soldiers bound for the base that just fail to make it give up.
  std::int32_t Resolve() const { return ((lord_->GetLoyaltyScore() - 7) * 10 + 50) * 1000 / 100; }

  ISiegeServices* previous_ = nullptr;
  CBushou* lord_ = nullptr;
  CButai* attacker_ = nullptr;
};

TEST_F(LiveSiegeSurrenderTest, TheLordGivesUpWhenTheBoundUnitsOutweighHisResolve) {
  ASSERT_GT(Resolve(), 0);
  attacker_->SetSoldiers(Resolve());
  EXPECT_FALSE(CheckSurrender(base_));
  attacker_->SetSoldiers(Resolve() + 1);
  EXPECT_TRUE(CheckSurrender(base_));
  lord_->SetPersonality(4);
  EXPECT_FALSE(CheckSurrender(base_)) << "a lord of personality 4 never gives up";
  lord_->SetPersonality(0);
  helper_->SetEngunDefence(own_->GetIndex(), base_);
  EXPECT_FALSE(CheckSurrender(base_)) << "an ally is bound to defend the base";
  helper_->GetRelation(own_->GetIndex())->favour = 10;
  EXPECT_TRUE(CheckSurrender(base_)) << "the ally is owed and need not come";
}

}  // namespace
