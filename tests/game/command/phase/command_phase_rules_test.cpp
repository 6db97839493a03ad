// The command phase's world steps on a small world: the month reports of the report flags,
// the development upkeep and every base's development, the pending-report entry, and the
// conscription and alliance renewal offers with scripted answers.
#include "game/command/phase/command_phase_rules.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/screens/strategy_scene_requests.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/army/butai.h"
#include "game/command/phase/phase_start_events.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/records/action_log.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/clans/clan_ties.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The conscription range in map positions: 100 map squares of 16 positions each.
constexpr std::int32_t kRange = 1600;

// Records the development steps and forwards nothing.
class RecordingPhaseWorld final : public ICommandPhaseWorld {
 public:
  RecordingPhaseWorld() : previous_(SetCommandPhaseWorld(this)) {}
  ~RecordingPhaseWorld() { SetCommandPhaseWorld(previous_); }
  RecordingPhaseWorld(const RecordingPhaseWorld&) = delete;
  RecordingPhaseWorld& operator=(const RecordingPhaseWorld&) = delete;

  void RunDevelopment(CKyoten* base, std::int32_t kind, bool forced) override {
    developments.emplace_back(base, kind, forced);
  }
  void AssignKyotenToGundan(CSeiryoku* clan, CKyoten* base, bool notify) override {
    assignments.emplace_back(clan, base, notify);
  }

  std::vector<std::tuple<CKyoten*, std::int32_t, bool>> developments;
  std::vector<std::tuple<CSeiryoku*, CKyoten*, bool>> assignments;

 private:
  ICommandPhaseWorld* previous_;
};

class CommandPhaseRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.World().Clear();
    CGameDate today;
    today.Set(1562, 4, 11, 0);
    world_.StartGame(today);
    player_ = &world_.Seiryoku(3);
    ally_ = &world_.Seiryoku(4);
    lord_ = &world_.Bushou(10);
    world_.MakeSeiryokuValid(player_, lord_);
    world_.SetSeiryokuInPlay({player_, ally_});
    player_->SetPlayer(true);
    corps_ = world_.CorpsOf(player_);
    player_->AddGundan(corps_, false);
    world_.GameState().PlayerGundan = corps_;
    GetHeadlessPresentation().Clear();
    params_.Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_KYORI_0, kRange)
        .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_CHOUHEIKYOTEN_HEISUU_0, 600)
        .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_CHOUHEIKYOTEN_TAMICHUU_0, 20)
        .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_0, 0)
        .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUU_1, 1000000)
        .Set(ParamId::HYOUJOU_H07_RINJICHOUHEI_DAIMYOUKYOTEN_HEISUUWARIAI_0, 100);
  }
  void TearDown() override { GetHeadlessPresentation().Clear(); }

  // A base of the player's corps at a map site.
  CKyoten* Base(std::int32_t id, MapPoint site, CSeiryoku* clan = nullptr) {
    CKyoten* base = world_.PlaceKyoten(id, clan != nullptr ? clan : player_);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
    base->GetGundan()->AddMemberBase(base);
    return base;
  }
  // A base that can give: soldiers up to 1000, loyalty 50.
  CKyoten* Giver(std::int32_t id, MapPoint site) {
    CKyoten* base = Base(id, site);
    base->SetJinkou(100000);
    base->SetDevelopment(2, 5000);
    base->SetSoldiers(1000);
    base->SetTamichuu(50);
    return base;
  }
  // The lord's base at the origin, with room for soldiers.
  CKyoten* LordBase() {
    CKyoten* base = Base(0, {0, 0});
    base->SetJinkou(100000);
    base->SetDevelopment(2, 5000);
    base->SetSoldiers(100);
    lord_->SetLocationKyoten(base);
    return base;
  }

  std::vector<std::int32_t> PostedTitles() {
    std::vector<std::int32_t> titles;
    for (const CRecordingPresentation::Message& m : GetHeadlessPresentation().messages)
      titles.push_back(m.msgId);
    return titles;
  }

  fixtures::StrategySceneRequests scenes_;
  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  CSeiryoku* player_ = nullptr;
  CSeiryoku* ally_ = nullptr;
  CBushou* lord_ = nullptr;
  CGundan* corps_ = nullptr;
};

// The report titles the flags post; the flags are spent.
TEST_F(CommandPhaseRulesTest, MonthReportFlagsPostTheirTitlesDatedYesterday) {
  Base(0, {0, 0});
  struct Case {
    std::vector<std::int32_t> flags;
    std::vector<std::int32_t> titles;
  };
  const Case cases[] = {
      {{1}, {19292}}, {{2}, {19293}},       {{2, 3}, {19295}},
      {{3}, {19302}}, {{4}, {19383}},       {{3, 4}, {19295}},
      {{}, {}},       {{2, 3, 4}, {19295}}, {{1, 4}, {19292, 19383}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.flags));
    GetHeadlessPresentation().Clear();
    for (std::int32_t n : c.flags) world_.GameState().SetMonthReport(n, true);
    CCommandPhaseRules().PostMonthReports(corps_);
    std::vector<std::int32_t> asked;
    constexpr std::int32_t kTitles[] = {19292, 19293, 19295, 19302, 19383};
    for (std::int32_t id : PostedTitles())
      if (std::find(std::begin(kTitles), std::end(kTitles), id) != std::end(kTitles))
        asked.push_back(id);
    EXPECT_EQ(asked, c.titles);
    for (std::int32_t n = 1; n <= CGameState::kMonthReports; ++n)
      EXPECT_FALSE(world_.GameState().TestMonthReport(n));
  }
}

// The upkeep of the marked developments comes off the corps' gold and is the whole of
// ledger category 0; then every base runs kinds 0, 1, 2 in turn, forced.
TEST_F(CommandPhaseRulesTest, DevelopmentUpkeepChargesTheMarkedBasesAndEveryBaseDevelops) {
  CKyoten* marked = Base(0, {0, 0});
  CKyoten* twice = Base(1, {10, 0});
  Base(2, {20, 0});
  CKyoten* foreign = Base(3, {30, 0}, ally_);
  marked->SetKaihatsuFlag(0, true);
  twice->SetKaihatsuFlag(1, true);
  twice->SetKaihatsuFlag(2, true);
  corps_->SetGold(100000);
  GetKinLedger().AddCategory(0, 777, false);
  const std::int32_t upkeep = CalcDevelopmentCost(marked) + 2 * CalcDevelopmentCost(twice);
  ASSERT_GT(upkeep, 0);
  RecordingPhaseWorld recorder;
  CCommandPhaseRules().ChargeDevelopmentUpkeep();
  EXPECT_EQ(corps_->GetGold(), 100000 - upkeep);
  EXPECT_EQ(GetKinLedger().GetCategory(0, false), upkeep);
  std::vector<std::tuple<CKyoten*, std::int32_t, bool>> expected;
  for (CKyoten* base : world_.World().GetKyotenList())
    for (std::int32_t kind = 0; kind < 3; ++kind) expected.emplace_back(base, kind, true);
  EXPECT_EQ(recorder.developments, expected);
  EXPECT_NE(std::find(expected.begin(), expected.end(), std::make_tuple(foreign, 2, true)),
            expected.end());
}

// A marked base gains a month of its kind; an unmarked kind and an inactive base stay.
TEST_F(CommandPhaseRulesTest, TheDevelopmentStepGrowsOnlyTheMarkedKind) {
  CKyoten* base = Base(0, {0, 0});
  base->SetKokudakaMax(5000);
  base->SetShougyouMax(5000);
  base->SetDevelopment(0, 100);
  base->SetDevelopment(1, 100);
  base->SetKaihatsuFlag(0, true);
  RunKyotenDevelopment(base, 1, true);
  EXPECT_EQ(base->GetDevelopment(1), 100);
  RunKyotenDevelopment(base, 0, true);
  EXPECT_GT(base->GetDevelopment(0), 100);
  EXPECT_EQ(base->GetDevelopment(1), 100);
  const std::int32_t grown = base->GetDevelopment(0);
  world_.SetInactive(base);
  RunKyotenDevelopment(base, 0, true);
  EXPECT_EQ(base->GetDevelopment(0), grown);
}

// The panels' bookkeeping: the headquarters assigned with notify = a ten-day period passed,
// and the pending reports summed into one 18829 entry.
TEST_F(CommandPhaseRulesTest, SetUpAssignsTheHeadquartersAndPostsThePendingReports) {
  CKyoten* home = Base(0, {0, 0});
  CKyoten* other = Base(1, {10, 0});
  corps_->SetHeadquarters(home);
  home->SetPendingReportCount(2);
  other->SetPendingReportCount(3);
  for (const bool passed : {false, true}) {
    SCOPED_TRACE(passed);
    world_.GameState().ElapsedTenDays = passed ? 4 : 0;
    GetHeadlessPresentation().Clear();
    RecordingPhaseWorld recorder;
    CCommandPhaseRules().SetUpPhase();
    ASSERT_EQ(recorder.assignments.size(), 1u);
    EXPECT_EQ(recorder.assignments.front(), std::make_tuple(player_, home, passed));
    const std::vector<CRecordingPresentation::Message>& messages =
        GetHeadlessPresentation().messages;
    const auto title = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
      return m.msgId == phase_msg::kPendingReportsTitle;
    });
    ASSERT_NE(title, messages.end());
    ASSERT_EQ(title->args.size(), 1u);
    EXPECT_EQ(title->args.front().number, 5);
  }
  // A resumed phase leaves the bookkeeping alone.
  world_.GameState().SetResumed(true);
  RecordingPhaseWorld recorder;
  CCommandPhaseRules().SetUpPhase();
  EXPECT_TRUE(recorder.assignments.empty());
}

// The conscription offer: the bases that qualify by distance, nearest first with ties in
// base-list order, at most four; one base alone is not asked about.
struct ConscriptionCase {
  const char* name;
  std::vector<MapPoint> sites;  // bases 1.. at these map squares
  std::vector<std::int32_t> givers;
  bool hostileAtRange;
};

class ConscriptionCaseTest : public CommandPhaseRulesTest,
                             public ::testing::WithParamInterface<ConscriptionCase> {};

TEST_P(ConscriptionCaseTest, TheFourNearestGiveAndOnlyTwoOrMoreAreAskedAbout) {
  const ConscriptionCase& c = GetParam();
  CKyoten* lordBase = LordBase();
  std::vector<CKyoten*> bases;
  std::vector<std::int32_t> soldiers;
  for (std::size_t i = 0; i < c.sites.size(); ++i) {
    bases.push_back(Giver(static_cast<std::int32_t>(i) + 1, c.sites[i]));
    soldiers.push_back(bases.back()->GetSoldiers());
  }
  if (c.hostileAtRange) {
    CSeiryoku* enemy = &world_.Seiryoku(7);
    world_.SetSeiryokuInPlay({player_, ally_, enemy});
    CButai* unit = world_.PlaceButai(0, enemy);
    unit->SetPosition({0, kRange});
  }
  GetHeadlessPresentation().ScriptAnswer(phase_event_msg::kConscriptionQuestion, 1);
  const std::int32_t before = lordBase->GetSoldiers();
  OfferEmergencyConscription(corps_);
  const auto n = static_cast<std::int32_t>(c.givers.size());
  const std::vector<CRecordingPresentation::Question>& asked = GetHeadlessPresentation().questions;
  ASSERT_EQ(asked.size(), n >= 2 ? 1u : 0u);
  if (n < 2) {
    EXPECT_EQ(lordBase->GetSoldiers(), before);
    return;
  }
  EXPECT_EQ(asked.front().args.front().number, n * kConscriptionPerBase);
  EXPECT_EQ(lordBase->GetSoldiers(),
            std::min(before + n * kConscriptionPerBase, CKyoten::CalcMaxSoldiers(lordBase)));
  for (std::size_t i = 0; i < bases.size(); ++i) {
    const bool gave = std::find(c.givers.begin(), c.givers.end(),
                                static_cast<std::int32_t>(i) + 1) != c.givers.end();
    EXPECT_EQ(bases[i]->GetSoldiers(), gave ? std::max(soldiers[i] - 500, 0) : soldiers[i])
        << "base " << i + 1;
    EXPECT_EQ(bases[i]->GetTamichuu(), gave ? 40 : 50) << "base " << i + 1;
  }
}

// Distances in map squares from the lord's base at the origin; the range is 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConscriptionCaseTest,
    ::testing::Values(
        ConscriptionCase{"OneBase", {{30, 0}}, {}, false},
        // 40 (base 1) ties with base 3 at the cut: the base met first in the list gives.
        ConscriptionCase{
            "FiveBases", {{40, 0}, {10, 0}, {0, 40}, {30, 0}, {20, 0}}, {1, 2, 4, 5}, false},
        ConscriptionCase{"OneBeyondTheRange", {{101, 0}, {100, 0}, {0, 50}}, {2, 3}, false},
        ConscriptionCase{"AHostileUnitExactlyAtTheRange", {{10, 0}, {20, 0}}, {1, 2}, true}),
    [](const ::testing::TestParamInfo<ConscriptionCase>& info) { return info.param.name; });

// A no keeps every base as it was.
TEST_F(CommandPhaseRulesTest, ConscriptionAnsweredNoChangesNothing) {
  CKyoten* lordBase = LordBase();
  CKyoten* a = Giver(1, {10, 0});
  CKyoten* b = Giver(2, {20, 0});
  const std::int32_t lordSoldiers = lordBase->GetSoldiers();
  const std::int32_t aSoldiers = a->GetSoldiers();
  GetHeadlessPresentation().ScriptAnswer(phase_event_msg::kConscriptionQuestion, 0);
  OfferEmergencyConscription(corps_);
  EXPECT_EQ(GetHeadlessPresentation().questions.size(), 1u);
  EXPECT_EQ(lordBase->GetSoldiers(), lordSoldiers);
  EXPECT_EQ(a->GetSoldiers(), aSoldiers);
  EXPECT_EQ(b->GetTamichuu(), 50);
}

// Renewal: an alliance with one month left is offered; term choice c renews both clans'
// alliance for term + 1 months at the friendship cost of c; no choice changes nothing.
TEST_F(CommandPhaseRulesTest, AllianceRenewalTakesTheChosenTermAndItsFriendshipCost) {
  struct Case {
    std::int32_t choice;
    std::int32_t months;
    ParamId cost;
  };
  for (const Case& c : {Case{0, 7, ParamId::GAIKOU_H07_COMMAND_DOUMEI0},
                        Case{1, 13, ParamId::GAIKOU_H07_COMMAND_DOUMEI1},
                        Case{2, 25, ParamId::GAIKOU_H07_COMMAND_DOUMEI2},
                        Case{-1, 1, ParamId::GAIKOU_H07_COMMAND_DOUMEI0}}) {
    SCOPED_TRACE(c.choice);
    Base(0, {0, 0});
    GetHeadlessPresentation().Clear();
    SetAllianceBoth(ally_, player_, 1);
    SetFriendship(ally_, player_, 100);
    GetHeadlessPresentation().ScriptAnswer(phase_event_msg::kRenewalQuestion, 1);
    GetHeadlessPresentation().scriptedAllianceTerms.push_back(c.choice);
    OfferAllianceRenewal(corps_);
    ASSERT_EQ(GetHeadlessPresentation().allianceTermDialogs.size(), 1u);
    EXPECT_EQ(ally_->GetDoumeiMonths(player_), c.months);
    EXPECT_EQ(player_->GetDoumeiMonths(ally_), c.months);
    EXPECT_EQ(GetFriendship(ally_, player_), c.choice < 0 ? 100 : 100 - GetParam(c.cost));
  }
}

// The four advice flags are bits of the game state's saved flag bits, set once each.
TEST_F(CommandPhaseRulesTest, EachAdviceFlagIsItsOwnSavedBit) {
  CGameState& state = world_.GameState();
  const PhaseAdvice all[] = {PhaseAdvice::kConstruction, PhaseAdvice::kPolicy,
                             PhaseAdvice::kRenovation, PhaseAdvice::kNationalPower};
  const std::int32_t bits[] = {3, 4, 41, 42};
  for (std::size_t i = 0; i < std::size(all); ++i) {
    EXPECT_FALSE(IsAdviceGiven(state, all[i]));
    SetAdviceGiven(state, all[i]);
    for (std::size_t j = 0; j < std::size(all); ++j)
      EXPECT_EQ(IsAdviceGiven(state, all[j]), j <= i);
    EXPECT_TRUE(state.TestFlagBit(bits[i]));
  }
}

}  // namespace
