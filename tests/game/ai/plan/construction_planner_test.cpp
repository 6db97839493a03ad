// The construction planner: the exact constructions it issues, in order, the recommendation
// lists, its stop once the corps can no longer pay, the innovation floor and ceiling, the
// grade a rebuilt district takes, and the officer it sends.
#include "game/ai/plan/construction_planner.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/map/town_builder.h"
#include "game/ai/plan/plan_executors.h"
#include "game/command/base_candidates.h"
#include "game/command/domestic/construction_command.h"
#include "game/command/domestic/kenchiku_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/shisetsu.h"
#include "tests/game/command/military/survey_map_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

namespace {

// {base, facility kind, officer, district} of one construction issued.
using KenchikuRecord = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

std::vector<KenchikuRecord>& KenchikuRecords() {
  static std::vector<KenchikuRecord> records;
  return records;
}

// Records the construction, then lets the command's execution make and pay the order.
void RecordKenchiku(const KenchikuRequest& request, bool report) {
  EXPECT_FALSE(report);
  KenchikuRecords().emplace_back(request.base->GetIndex(), request.facility->GetIndex(),
                                 request.officers.front()->GetIndex(), request.district);
  IssueConstructionOrder(request, report);
}

AiPlanExecutors KenchikuRecordingExecutors() {
  AiPlanExecutors executors;
  executors.construction = &RecordKenchiku;
  return executors;
}

constexpr std::int32_t kKenchikuTestCost = 300;
constexpr std::int32_t kKenchikuTestRecommendBit = 1;

class ConstructionPlannerTest : public survey_map_harness::SurveyMapTest {
 protected:
  void SetUp() override {
    SurveyMapTest::SetUp();
    KenchikuRecords().clear();
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU, 0)
        .Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 0)
        .Set(ParamId::ALGO_H07_KAIHATSU_KIN_SHUUSHI, -1000000)
        .Set(ParamId::ALGO_H07_ORIGINALITY_BUFFER, 10);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    for (std::int32_t i = 1; i < 3; ++i) {
      CBushou* officer = &world_.Bushou(11 + i);
      officer->SetLocationKyoten(Base(i));
      officer->SetStatus(BushouStatus::General);
      officer->SetGundan(lordCorps_);
      officer->SetSeiji(50);
      Base(i)->Residents(0)->push_back(officer);
    }
    // Three built, empty districts a base: agriculture, commerce, military.
    for (std::int32_t i = 0; i < 3; ++i)
      fixtures::LayOutTown(*Base(i), {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}}, {0, 0}, 8,
                           64);
    // Grade-1 kinds everywhere; grade 2: 16 conservative, 18 innovative, 14 neither, in that
    // order of rank.
    for (std::int32_t id = CShisetsu::kFirstFacilityKind; id <= CShisetsu::kLastFacilityKind; ++id)
      Kind(id, 1, 0, 10);
    Kind(16, 2, -5, 1)->LinkedShisetsu = Kind(21);
    Kind(18, 2, 5, 2)->LinkedShisetsu = Kind(21);
    Kind(14, 2, 0, 3)->LinkedShisetsu = Kind(21);
    for (std::int32_t i = 0; i < 3; ++i)
      for (std::int32_t d = 0; d < 3; ++d) Basic(i, d);
    player_->SetInnovation(500);
    lordCorps_->SetGold(20000);
  }
  CShisetsu* Kind(std::int32_t id) { return world_.World().GetShisetsu(id); }
  void Basic(std::int32_t base, std::int32_t d) {
    SetDistrictFacility(Base(base), d, CShisetsu::kBasicFacilityKinds[static_cast<std::size_t>(d)],
                        2, 0);
    Base(base)->District(d).furtherByte = 100;
  }
  CShisetsu* Kind(std::int32_t id, std::int32_t grade, std::int32_t innovation, std::int32_t rank) {
    CShisetsu* kind = world_.World().GetShisetsu(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    kind->Category = 2;
    kind->Param8 = static_cast<std::int16_t>(kKenchikuTestCost);
    kind->Param7 = -1;
    kind->Param9 = static_cast<std::int16_t>(rank);
    kind->BuildAmount = 100;
    kind->Grade = static_cast<std::int16_t>(grade);
    kind->ByteParams[CShisetsu::kByteInnovation] = static_cast<std::uint8_t>(innovation);
    kind->LinkedShisetsu = nullptr;
    return kind;
  }
  // No construction running, the basic kinds back, the gold as given, no record.
  void StartOver(std::int32_t gold) {
    GetWorld()->GetMeireiRegistry()->ForEach([](CMeirei* order) {
      if (order != nullptr && !order->IsFinished()) order->Finish();
    });
    for (std::int32_t i = 0; i < 3; ++i)
      for (std::int32_t d = 0; d < 3; ++d) Basic(i, d);
    lordCorps_->SetGold(gold);
    KenchikuRecords().clear();
  }
  static std::vector<std::int32_t> Ids(const GameList<CKyoten*>& list) {
    std::vector<std::int32_t> ids;
    for (const CKyoten* base : list) ids.push_back(base->GetIndex());
    return ids;
  }
  static std::vector<std::int32_t> Ids(const GameList<CShisetsu*>& list) {
    std::vector<std::int32_t> ids;
    for (const CShisetsu* kind : list) ids.push_back(kind->GetIndex());
    return ids;
  }
  // The bases the player's corps may build in, in member order.
  GameList<CKyoten*> Candidates() {
    GameList<CKyoten*> list;
    EXPECT_TRUE(CollectKenchikuCandidates(lordCorps_, list, false, 0, 1));
    return list;
  }

  fixtures::KyotenRuleServicesDouble ruleServices_;
  ScopedAiPlanExecutors executors_{KenchikuRecordingExecutors()};
};

TEST_F(ConstructionPlannerTest, EachBaseBuildsOneFacilityAndTheListsFollowTheIssueOrder) {
  GameList<CKyoten*> bases;
  GameList<CShisetsu*> kinds;
  bases.push_back(Base(2));  // emptied first
  kinds.push_back(world_.World().GetShisetsu(9));
  AiPlanKenchiku(lordCorps_, &bases, &kinds, true, 0, 1);
  // Alike bases by id; the commerce district first; the lowest-ranked grade-2 kind; the one
  // officer at each base.
  const std::vector<KenchikuRecord> expected = {{20, 16, 10, 1}, {21, 16, 12, 1}, {22, 16, 13, 1}};
  EXPECT_EQ(KenchikuRecords(), expected);
  EXPECT_EQ(Ids(bases), (std::vector<std::int32_t>{20, 21, 22}));
  EXPECT_EQ(Ids(kinds), (std::vector<std::int32_t>{16, 16, 16}));
  EXPECT_EQ(lordCorps_->GetGold(), 20000 - 3 * kKenchikuTestCost);
}

TEST_F(ConstructionPlannerTest, TheRunStopsOnceTheCorpsCanNoLongerPay) {
  // Fully developed bases ask no development money: the reserve is the dearest kind (300).
  // 700 pays two and leaves 100 below it, 500 pays one and leaves 200.
  for (std::int32_t i = 0; i < 3; ++i) {
    Base(i)->SetShougyou(Base(i)->GetShougyouMax());
    Base(i)->SetKokudaka(Base(i)->GetKokudakaMax());
  }
  struct Case {
    std::int32_t gold;
    std::size_t issued;
  };
  for (const Case& c : {Case{500, 1}, Case{700, 2}, Case{299, 0}}) {
    StartOver(c.gold);
    GameList<CKyoten*> bases;
    GameList<CShisetsu*> kinds;
    AiPlanKenchiku(lordCorps_, &bases, &kinds, true, 0, 1);
    EXPECT_EQ(KenchikuRecords().size(), c.issued) << c.gold;
    EXPECT_EQ(bases.size(), c.issued) << c.gold;
    EXPECT_EQ(kinds.size(), c.issued) << c.gold;
  }
}

TEST_F(ConstructionPlannerTest, TheLordCorpsBuildsNothingAfterTheRecommendationWithoutAMarkedBase) {
  world_.GameState().FlagWord = 1u << kKenchikuTestRecommendBit;
  GameList<CKyoten*> bases;
  GameList<CShisetsu*> kinds;
  bases.push_back(Base(0));
  kinds.push_back(world_.World().GetShisetsu(9));
  AiPlanKenchiku(lordCorps_, &bases, &kinds, true, 0, 1);
  EXPECT_TRUE(KenchikuRecords().empty());
  EXPECT_TRUE(bases.empty());
  EXPECT_TRUE(kinds.empty());
  // With one marked base the corps may build again.
  Base(1)->SetFlag(kKyotenDelegatedBit, true);
  GameList<CKyoten*> list;
  EXPECT_TRUE(CollectKenchikuCandidates(lordCorps_, list, true, 0, 1));
}

TEST_F(ConstructionPlannerTest, AtItsFloorAClanNeverAddsAConservativeKindAtItsCeilingNoInnovative) {
  struct Case {
    std::int32_t shortfall;
    std::int32_t excess;
    std::int32_t kind;
  };
  // Floor: shortfall + the most conservative effect (5) reaches 0; ceiling: excess + the most
  // innovative (5) does. Beyond the window by the buffer (10) the kind that pulls back comes
  // first.
  const Case cases[] = {{-500, -500, 16}, {-5, -500, 18},  {-30, -5, 16},
                        {-5, -5, 14},     {100, -500, 18}, {-500, 100, 16}};
  for (const Case& c : cases) {
    StartOver(20000);
    GameList<CKyoten*> list;
    list.push_back(Base(1));
    std::int32_t shortfall = c.shortfall;
    std::int32_t excess = c.excess;
    ExecAiKenchiku(lordCorps_, list, nullptr, nullptr, shortfall, excess);
    ASSERT_EQ(KenchikuRecords().size(), 1u) << c.shortfall << " " << c.excess;
    EXPECT_EQ(std::get<1>(KenchikuRecords().front()), c.kind) << c.shortfall << " " << c.excess;
    // The construction's change is carried on.
    const std::int32_t change = c.kind == 16 ? -5 : c.kind == 18 ? 5 : 0;
    EXPECT_EQ(shortfall, c.shortfall + change);
    EXPECT_EQ(excess, c.excess + change);
  }
}

TEST_F(ConstructionPlannerTest, AlikeOfficersGoByLowerPoliticsThenId) {
  CBushou* able = &world_.Bushou(14);
  able->SetSeiji(80);
  CBushou* other = &world_.Bushou(12);  // politics 50
  const CShisetsu* kind = Kind(16);
  EXPECT_TRUE(KenchikuBushouLess(other, able, kind));
  EXPECT_FALSE(KenchikuBushouLess(able, other, kind));
  able->SetSeiji(50);
  EXPECT_TRUE(KenchikuBushouLess(other, able, kind));
  EXPECT_FALSE(KenchikuBushouLess(able, other, kind));
}

TEST_F(ConstructionPlannerTest, ADistrictToRebuildTakesOnlyGradeOneKinds) {
  // Clan 7's base 23: its commerce district holds the conservative kind 16, whose upgrades are
  // 17 (grade 2) and 19 (grade 1). At the innovation floor 16 is to be replaced.
  fixtures::LayOutTown(*Base(3), {{4, 0, 0, true}, {4, 1, 0, true}, {4, 2, 0, true}}, {0, 0}, 8,
                       64);
  Kind(17, 2, 0, 0)->LinkedShisetsu = Kind(16);
  Kind(19, 1, 0, 5)->LinkedShisetsu = Kind(16);
  for (std::int32_t d = 0; d < 3; ++d) Basic(3, d);
  SetDistrictFacility(Base(3), 1, 16, 2, 0);
  GameList<CKyoten*> list;
  list.push_back(Base(3));
  std::int32_t shortfall = 0;
  std::int32_t excess = -500;
  ExecAiKenchiku(rivalCorps_, list, nullptr, nullptr, shortfall, excess);
  EXPECT_EQ(KenchikuRecords(), (std::vector<KenchikuRecord>{{23, 19, 11, 1}}));
}

TEST_F(ConstructionPlannerTest, TwoRunsFromOneStateIssueTheSameConstructions) {
  const GameList<CKyoten*> list = Candidates();
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{20, 21, 22}));
  AiPlanKenchiku(lordCorps_, nullptr, nullptr, false, 0, 1);
  const std::vector<KenchikuRecord> first = KenchikuRecords();
  StartOver(20000);
  AiPlanKenchiku(lordCorps_, nullptr, nullptr, false, 0, 1);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(KenchikuRecords(), first);
}

TEST_F(ConstructionPlannerTest, NothingForANullOrClanlessCorps) {
  GameList<CKyoten*> bases;
  GameList<CShisetsu*> kinds;
  bases.push_back(Base(0));
  kinds.push_back(world_.World().GetShisetsu(9));
  AiPlanKenchiku(nullptr, &bases, &kinds, true, 0, 1);
  EXPECT_TRUE(bases.empty());
  EXPECT_TRUE(kinds.empty());
  AiPlanKenchiku(world_.Record<CGundan>(45), &bases, &kinds, true, 0, 1);
  EXPECT_TRUE(KenchikuRecords().empty());
}

}  // namespace
