// The think queue's order of corps and its cache of one clan's threat analysis.
#include "game/army/ai_think_queue.h"

#include "fixtures/world/test_world.h"
#include "game/army/ai_corps_order.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Supplies corps for the ordering tests. Each one comes from the world's pool and is made valid
// for its clan, but enters that clan's own corps list only with addToClan. The first test needs
// this for clan 1, where one corps has to count as the player's lord corps and another must not.
class AiCorpsOrderTest : public ::testing::Test {
 protected:
  CGundan* Corps(std::int32_t clan, bool addToClan = false) {
    CGundan* corps = world_.World().AllocGundan();
    world_.MakeGundanValid(corps, &world_.Seiryoku(clan));
    if (addToClan) world_.Seiryoku(clan).AddGundan(corps, false);
    return corps;
  }

  fixtures::TestWorld world_;
};

// Clan order list: 5, 2. Clans 1 and 9 are missing from it and count as position 0 with
// clan 5, then go by clan index; one clan's corps go by corps index.
TEST_F(AiCorpsOrderTest, CorpsFollowTheClanOrderListThenClanAndCorpsIndex) {
  world_.Seiryoku(1).SetPlayer(true);
  CGundan* lord = Corps(1, true);
  CGundan* delegated = Corps(1, true);
  CGundan* second = Corps(2);
  CGundan* fifthLow = Corps(5);
  CGundan* ninth = Corps(9);
  // Allocated after clan 9's corps on purpose: going by allocation order alone would put ninth
  // before this one, so the expected order shows that the clan index is compared before the corps
  // index.
  CGundan* fifthHigh = Corps(5);
  ASSERT_TRUE(lord->IsPlayerLordCorps());
  ASSERT_LT(fifthLow->GetIndex(), fifthHigh->GetIndex());
  CGameDate today;
  today.Set(1560, 3, 1, 0);
  CGameState& state = world_.StartGame(today);
  state.GetSeiryokuRefList() = {&world_.Seiryoku(5), &world_.Seiryoku(2)};

  // The list starts with a corps that belongs in the result, so appending instead of replacing
  // would show it twice.
  GameList<CGundan*> queue = {second};
  BuildAiCorpsQueue(queue);
  // Sort keys as (position, clan): delegated (0, 1), both corps of clan 5 (0, 5), ninth (0, 9),
  // second (1, 2). Clan 2 comes last despite its low index because the position decides first.
  const GameList<CGundan*> expected = {delegated, fifthLow, fifthHigh, ninth, second};
  EXPECT_EQ(queue, expected) << "the player's lord corps is left out, the list replaced";

  // The queue refills itself in the same order.
  SetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL, 7);
  CAiThinkQueue& thinkQueue = state.GetCommandCandidates();
  thinkQueue.Refill();
  EXPECT_EQ(thinkQueue.corps, expected);
  // The parameter lives outside world_, so it is put back by hand for later tests. The check above
  // is an EXPECT, which lets a failing run still get here.
  SetParam(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL,
           GetParamDecl(ParamId::ALGO_H07_PROGRESS_ALGO_INTERVAL).defaultValue);
}

TEST_F(AiCorpsOrderTest, TheSortIsStableAndCountsMissingClansAsFirst) {
  CGundan* a = Corps(3);
  CGundan* b = Corps(4);
  CGameDate today;
  today.Set(1560, 3, 1, 0);
  CGameState& state = world_.StartGame(today);
  state.GetSeiryokuRefList() = {&world_.Seiryoku(4), &world_.Seiryoku(3)};
  // The same order as the list just set, written out by hand for the direct comparisons;
  // SortCorpsByClanOrder takes no positions and gets only the corps.
  ClanOrderPositions positions;
  positions[&world_.Seiryoku(4)] = 0;
  positions[&world_.Seiryoku(3)] = 1;
  EXPECT_TRUE(CompareCorpsByClanOrder(positions, b, a));
  EXPECT_FALSE(CompareCorpsByClanOrder(positions, a, b));
  // A corps never sorts before itself, as std::sort and its relatives require of a comparison.
  EXPECT_FALSE(CompareCorpsByClanOrder(positions, a, a));
  // A clan that is not in the positions is entered with 0.
  CGundan* missing = Corps(7);
  EXPECT_FALSE(CompareCorpsByClanOrder(positions, missing, b)) << "clan 7 after clan 4 at 0";
  // The comparison itself made this entry, so it changes the map it is given.
  EXPECT_EQ(positions.count(&world_.Seiryoku(7)), 1u);
  GameList<CGundan*> list = {a, b, missing};
  SortCorpsByClanOrder(list);
  EXPECT_EQ(list, (GameList<CGundan*>{b, missing, a}));
}

// A builder double that records its calls and leaves a mark in the analysis.
class RecordingAnalysisBuilder final : public IAiClanAnalysisBuilder {
 public:
  // Notes the state the queue hands over before touching it. The mark under the null key holds the
  // running build number: it tells which build filled the containers, and it would make
  // emptyOnEntry false if the queue did not clear them before the next build.
  void BuildClanAnalysis(CSeiryoku& clan, AiClanAnalysis& analysis) override {
    built.push_back(&clan);
    sizes.push_back(analysis.threatUnitLists.size());
    emptyOnEntry.push_back(analysis.alertBases.empty() && analysis.threatSoldiers.empty());
    analysis.alertBases[nullptr] = static_cast<std::int32_t>(built.size());
  }
  std::vector<CSeiryoku*> built;
  // Runs parallel to built, as does emptyOnEntry: entry i belongs to build i.
  std::vector<std::size_t> sizes;
  std::vector<bool> emptyOnEntry;
};

// Puts the recording builder in place of the installed one and sets up two clans: clan 3 with one
// corps holding three bases, and clan 4 with none.
class AiClanAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetAiClanAnalysisBuilder(&builder_);
    today_.Set(1560, 3, 8, 4);
    state_ = &world_.StartGame(today_);
    clan_ = &world_.Seiryoku(3);
    other_ = &world_.Seiryoku(4);
    CGundan* corps = world_.World().AllocGundan();
    world_.MakeGundanValid(corps, clan_);
    clan_->AddGundan(corps, false);
    for (std::int32_t id : {10, 11, 12}) corps->AddMemberBase(world_.World().GetKyoten(id));
  }
  // The installed pointer outlives the fixture, so leaving builder_ there would let later code
  // call a destroyed object.
  void TearDown() override { SetAiClanAnalysisBuilder(previous_); }

  fixtures::TestWorld world_;
  RecordingAnalysisBuilder builder_;
  IAiClanAnalysisBuilder* previous_ = nullptr;
  CGameDate today_;
  CGameState* state_ = nullptr;
  CSeiryoku* clan_ = nullptr;
  CSeiryoku* other_ = nullptr;
};

TEST_F(AiClanAnalysisTest, OneAnalysisServesAClanForOneGameHour) {
  CAiThinkQueue& queue = state_->GetCommandCandidates();
  GameMap<CKyoten*, std::int32_t>* soldiers = nullptr;
  GameMap<CKyoten*, std::int32_t>* alerts = nullptr;
  std::vector<GameList<CButai*>>* lists = nullptr;
  GameMap<CKyoten*, GameList<CButai*>*>* byBase = nullptr;
  GameMap<CButai*, std::int32_t>* levels = nullptr;
  AiClanAnalysis& first =
      queue.GetClanAnalysis(clan_, &soldiers, &alerts, &lists, &byBase, &levels);
  ASSERT_EQ(builder_.built, std::vector<CSeiryoku*>{clan_});
  EXPECT_EQ(builder_.sizes.front(), 3u) << "one unit list per base of the clan";
  EXPECT_EQ(soldiers, &first.threatSoldiers);
  EXPECT_EQ(alerts, &first.alertBases);
  EXPECT_EQ(lists, &first.threatUnitLists);
  EXPECT_EQ(byBase, &first.threatUnitsByBase);
  EXPECT_EQ(levels, &first.unitAlertLevels);

  // The same clan at the same hour: the same containers, no rebuild; null outs are skipped.
  GameMap<CKyoten*, std::int32_t>* again = nullptr;
  EXPECT_EQ(&queue.GetClanAnalysis(clan_, nullptr, &again), &first);
  EXPECT_EQ(again, alerts);
  EXPECT_EQ(builder_.built.size(), 1u);
  // Still the first build's mark; a second build would have written 2.
  EXPECT_EQ(first.alertBases.at(nullptr), 1);

  // Another clan rebuilds from empty containers; so does the next game hour.
  queue.GetClanAnalysis(other_);
  EXPECT_EQ(builder_.built.back(), other_);
  EXPECT_EQ(builder_.sizes.back(), 0u) << "a clan without bases";
  // Only one clan's analysis is held: clan 4's build displaced clan 3's, so returning to clan 3
  // within the same hour is build 3.
  queue.GetClanAnalysis(clan_);
  EXPECT_EQ(builder_.built.size(), 3u);
  CGameDate later = today_;
  later.Set(1560, 3, 8, 6);
  state_->SetCurrentDate(later);
  queue.GetClanAnalysis(clan_);
  EXPECT_EQ(builder_.built.size(), 4u);
  EXPECT_TRUE(std::all_of(builder_.emptyOnEntry.begin(), builder_.emptyOnEntry.end(),
                          [](bool empty) { return empty; }));
  // The same hour of another day is another hour.
  later.Set(1560, 3, 9, 6);
  // Only the day differs from the previous date, so a cache keyed on the hour of the day alone
  // would wrongly answer from build 4.
  state_->SetCurrentDate(later);
  queue.GetClanAnalysis(clan_);
  EXPECT_EQ(builder_.built.size(), 5u);
}

TEST_F(AiClanAnalysisTest, AStepAndAResetDropTheAnalysis) {
  CAiThinkQueue& queue = state_->GetCommandCandidates();
  queue.GetClanAnalysis(clan_);
  EXPECT_EQ(queue.GetAnalysedClan(), clan_);
  queue.Step();
  EXPECT_EQ(queue.GetAnalysedClan(), nullptr);
  queue.GetClanAnalysis(clan_);
  // Clan and date are unchanged since the first build, so only the step can have caused this one.
  EXPECT_EQ(builder_.built.size(), 2u) << "rebuilt after the step";
  queue.Reset();
  EXPECT_EQ(queue.GetAnalysedClan(), nullptr);
  // A null clan is allowed and yields an analysis with no unit lists, without calling the builder.
  EXPECT_TRUE(queue.GetClanAnalysis(nullptr).threatUnitLists.empty());
  EXPECT_EQ(builder_.built.size(), 2u) << "no clan, nothing to build";
}

}  // namespace
