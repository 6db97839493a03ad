// The policy command without a screen: availability, the offered policies, paying and
// refunding as the ticked set changes, backing out to the opening set and gold, the focused
// policy's two effect lines and the question before giving up policy 21.
#include "game/command/strategy/seisaku_command.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Prepares a clan that passes the availability test and four policies it can adopt, so each test
// only has to change the one condition it is about.
class PolicyCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // The population border is 10000, and the base starts with 20000 people, well above it. The
    // availability test drops it to 9999, one short.
    params_.Set(ParamId::NAISEI_H07ZV_POPULATION_SCALE, 1000)
        .Set(ParamId::NAISEI_H07ZV_SEISAKU_BORDER, 10000);
    base_->SetJinkou(20000);
    // Innovation 500 lies inside the policies' range, whose upper end is 1000. Raising a policy's
    // minimum to 600 is then enough to put it out of reach.
    player_->SetInnovation(500);
    for (std::int32_t id = 0; id < 4; ++id) {
      CSeisaku& p = Policy(id);
      std::strcpy(p.name, "Policy");
      p.maxInnovation = 1000;
      p.aiUse = 1;
      // Base costs run 100, 200, 300 and 400 for ids 0 to 3. The tests ask CSeisaku::GetCost for
      // the amount to pay instead of using these numbers directly.
      p.baseCost = static_cast<std::uint16_t>(100 * (id + 1));
    }
  }
  // Returns the world's own record by reference, so a change made through it is what the command
  // sees.
  CSeisaku& Policy(std::int32_t id) { return *world_.Record<CSeisaku>(id); }
};

TEST_F(PolicyCommandTest, AvailabilityNeedsThePopulationAndSomethingToHoldOrAdopt) {
  EXPECT_TRUE(CheckSeisakuCommand(lordCorps_).IsAvailable());
  player_->SetPolicyAdopted(0, true);
  // Policy 0 is held here, so only the population can cause the refusal. Later no policy is
  // adoptable and the refusal becomes 16800, until holding policy 2 makes the command available
  // again: holding one is enough by itself.
  base_->SetJinkou(9999);
  EXPECT_EQ(CheckSeisakuCommand(lordCorps_).msgId, 16916);
  base_->SetJinkou(20000);
  player_->SetPolicyAdopted(0, false);
  for (std::int32_t id = 0; id < 4; ++id) Policy(id).minInnovation = 600;  // nothing adoptable
  EXPECT_EQ(CheckSeisakuCommand(lordCorps_).msgId, 16800);
  player_->SetPolicyAdopted(2, true);
  EXPECT_TRUE(CheckSeisakuCommand(lordCorps_).IsAvailable());
  EXPECT_EQ(CheckSeisakuCommand(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(PolicyCommandTest, TogglesPayAndRefundAndBackingOutRestoresExactly) {
  player_->SetPolicyAdopted(1, true);
  lordCorps_->SetGold(1000);
  // Opening records the starting gold and adopted set, which RevertSeisakuSelection later returns
  // to. heldCost begins as the cost of the policies already held, here policy 1 alone.
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  EXPECT_EQ(session.heldCost, CSeisaku::GetCost(&Policy(1), player_));
  const std::int32_t cost0 = CSeisaku::GetCost(&Policy(0), player_);
  const std::int32_t cost1 = CSeisaku::GetCost(&Policy(1), player_);
  ToggleSeisaku(session, 0, true);
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - cost0);
  // Dropping a policy returns its full cost, even one held since before the session opened.
  // heldCost follows each toggle, so after ticking 3 it covers policies 0 and 3.
  ToggleSeisaku(session, 1, false);
  EXPECT_EQ(lordCorps_->GetGold(), 1000 - cost0 + cost1);
  ToggleSeisaku(session, 3, true);
  EXPECT_EQ(session.heldCost, cost0 + CSeisaku::GetCost(&Policy(3), player_));
  // Three toggles are undone at once. Gold must come back to exactly 1000, and the loop goes
  // through all policy ids so that a stray bit outside 0 to 3 would also show.
  RevertSeisakuSelection(session);
  EXPECT_EQ(lordCorps_->GetGold(), 1000);
  for (std::int32_t id = 0; id < CSeisaku::kCount; ++id)
    EXPECT_EQ(player_->IsPolicyAdopted(id), id == 1) << id;
  EXPECT_EQ(session.heldCost, cost1);
}

TEST_F(PolicyCommandTest, ASelectionAppliesPrerequisitesFirstAndLeavesTheUnaffordableOut) {
  Policy(2).prerequisite[0] = &Policy(0);
  // The gold covers policies 0 and 2 exactly. Policy 3 is tried between them and costs more than
  // what is left, so it is passed over without spending, policy 2 can still be paid, and the gold
  // ends at 0.
  lordCorps_->SetGold(CSeisaku::GetCost(&Policy(0), player_) +
                      CSeisaku::GetCost(&Policy(2), player_));
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  // In prerequisite order 0, 3, 2: policy 3 no longer fits the gold policy 0 left.
  ApplySeisakuSelection(session, {&Policy(2), &Policy(0), &Policy(3)});
  EXPECT_TRUE(player_->IsPolicyAdopted(0));
  EXPECT_TRUE(player_->IsPolicyAdopted(2));
  EXPECT_FALSE(player_->IsPolicyAdopted(3));
  EXPECT_EQ(lordCorps_->GetGold(), 0);
  // An empty selection gives everything back.
  ApplySeisakuSelection(session, {});
  EXPECT_EQ(lordCorps_->GetGold(), session.openingGold);
}

TEST_F(PolicyCommandTest, HouseFortyFourUnderLineageFortySixSeesOnlyItsOwnerCode) {
  // With lineage 46, house 44 is offered the house policy of code 46 and loses its own; with
  // lineage 3 it gets code 44 again. Policy 3, of the hegemon class, is offered in neither case,
  // while policy 0 appears in both.
  player_->SetHouseCode(44);
  player_->GetDaimyou()->lineage = 46;
  Policy(1).policyClass = CSeisaku::kClassHouse;
  Policy(1).houseCode = 44;
  Policy(2).policyClass = CSeisaku::kClassHouse;
  Policy(2).houseCode = 46;
  Policy(3).policyClass = CSeisaku::kClassHegemon;
  EXPECT_EQ(CollectOfferedSeisaku(player_), (std::vector<CSeisaku*>{&Policy(0), &Policy(2)}));
  player_->GetDaimyou()->lineage = 3;
  EXPECT_EQ(CollectOfferedSeisaku(player_), (std::vector<CSeisaku*>{&Policy(0), &Policy(1)}));
}

TEST_F(PolicyCommandTest, FinishingReportsWhetherAnyPolicyIsHeld) {
  SeisakuSession session = OpenSeisakuSession(lordCorps_);
  ReportSeisakuResult(session);
  EXPECT_TRUE(Said(16873));
  // Said() searches every box shown so far, including the one from the first report. The second
  // check works because the two outcomes use different ids.
  ToggleSeisaku(session, 0, true);
  ReportSeisakuResult(session);
  EXPECT_TRUE(Said(16874));
}

TEST_F(PolicyCommandTest, TheEffectValuesChooseTheFirstTwoLinesInTheirOrder) {
  using E = SeisakuEffect;
  // Each row lists effect index and value pairs. The order of the lines comes from the chooser,
  // not from the row or the index: 27 comes before 20, and 4 before 3. Effects 12 and 45 merge
  // into one troops line when equal, as with 2 and 2, but give separate castle and fortress lines
  // when they differ, as with 1 and 2.
  const struct {
    std::initializer_list<std::pair<int, int>> effects;
    E first;
    E second;
  } cases[] = {
      {{}, E::kNone, E::kNone},
      {{{4, 10}}, E::kIncome, E::kNone},
      {{{3, 2}, {4, 10}}, E::kIncome, E::kHarvest},
      {{{27, 5}, {20, 5}}, E::kMinePortIncome, E::kForeignIncome},
      {{{11, 1}}, E::kMaxMilitia, E::kNone},
      {{{12, 2}, {45, 2}}, E::kMaxTroops, E::kNone},
      {{{12, 2}}, E::kMaxCastleTroops, E::kNone},
      {{{45, 3}}, E::kMaxFortressTroops, E::kNone},
      {{{12, 1}, {45, 2}}, E::kMaxCastleTroops, E::kMaxFortressTroops},
      {{{52, 5}, {5, 20}}, E::kTribeMaxSoldiers, E::kLabor},
      {{{36, 1}}, E::kText, E::kNone},
      {{{36, 2}}, E::kNone, E::kNone},
      // Only the first two that apply.
      {{{20, 1}, {3, 1}, {4, 1}}, E::kIncome, E::kHarvest},
  };
  for (const auto& c : cases) {
    // A new policy for each row keeps effects of the previous row from leaking in.
    CSeisaku policy;
    for (const auto& [index, value] : c.effects)
      policy.effect[index] = static_cast<std::int8_t>(value);
    const std::array<E, 2> chosen = ChooseSeisakuEffects(&policy);
    EXPECT_EQ(chosen[0], c.first) << static_cast<int>(c.first);
    EXPECT_EQ(chosen[1], c.second) << static_cast<int>(c.first);
  }
  EXPECT_EQ(GetSeisakuEffectLabel(E::kMinePortIncome), "Mine/Port Income");
  EXPECT_EQ(GetSeisakuEffectLabel(E::kText), "");
}

TEST_F(PolicyCommandTest, TheFocusedLinesCompareWithoutAndWithThePolicyAndLeaveItsBit) {
  base_->SetHeishitsuMax(500);
  base_->SetHeishitsu(400);
  base_->SetTamichuu(50);
  CSeisaku& policy = Policy(0);
  // Equal values in 12 and 45 give the single merged troops line, so the second line must be
  // kNone.
  policy.effect[12] = 3;
  policy.effect[45] = 3;
  // Calculating the lines needs the clan's sums both with and without the policy. Running it from
  // both starting states shows that "without" and "with" do not depend on whether the policy is
  // held, and that the caller's bit is put back.
  for (const bool held : {false, true}) {
    player_->SetPolicyAdopted(0, held);
    const std::array<SeisakuEffectLine, 2> lines = CalcSeisakuEffectLines(lordCorps_, &policy);
    EXPECT_EQ(player_->IsPolicyAdopted(0), held) << "the bit is back";
    ASSERT_EQ(lines[0].effect, SeisakuEffect::kMaxTroops);
    EXPECT_EQ(lines[1].effect, SeisakuEffect::kNone);
    EXPECT_LT(lines[0].without, lines[0].with) << held;
    // The same figures as the clan's sums with the bit off and on.
    player_->SetPolicyAdopted(0, false);
    EXPECT_EQ(lines[0].without, CalcSeisakuEffectValue(lordCorps_, SeisakuEffect::kMaxTroops));
    player_->SetPolicyAdopted(0, true);
    EXPECT_EQ(lines[0].with, CalcSeisakuEffectValue(lordCorps_, SeisakuEffect::kMaxTroops));
  }
  // Militia falls and troops rise: the rising line comes first.
  policy.effect[11] = -2;
  // The loop left the bit set, so it is cleared here, and the last check confirms that the
  // calculation leaves it clear.
  player_->SetPolicyAdopted(0, false);
  const std::array<SeisakuEffectLine, 2> lines = CalcSeisakuEffectLines(lordCorps_, &policy);
  EXPECT_EQ(lines[0].effect, SeisakuEffect::kMaxTroops);
  EXPECT_EQ(lines[1].effect, SeisakuEffect::kMaxMilitia);
  EXPECT_GT(lines[1].without, lines[1].with);
  EXPECT_FALSE(player_->IsPolicyAdopted(0));
}

TEST_F(PolicyCommandTest, GivingUpPolicyTwentyOneOverItsCapAsksFirst) {
  constexpr std::int32_t kCapPolicy = 21;
  // The question appears only if policy 21 was held at opening, is no longer held, and the base is
  // over its cap. The rows that set declined without expecting a question would fail to finish if
  // it were asked anyway.
  const struct {
    bool heldAtOpening;
    bool heldNow;
    bool overCap;
    bool declined;
    bool asked;
    bool finishes;
  } cases[] = {
      {true, false, true, true, true, false},  {true, false, true, false, true, true},
      {true, true, true, true, false, true},   {false, false, true, true, false, true},
      {true, false, false, true, false, true},
  };
  for (const auto& c : cases) {
    ui_.questions.clear();
    ui_.refused.clear();
    if (c.declined) ui_.refused.push_back(19314);
    base_->SetHeishitsu(300);
    // With 300 soldiers, a value of 299 puts the base over the cap, while 300 is exactly at the
    // limit and asks nothing.
    base_->SetKokudaka(c.overCap ? 299 : 300);
    player_->SetPolicyAdopted(kCapPolicy, c.heldAtOpening);
    SeisakuSession session = OpenSeisakuSession(lordCorps_);
    // Set after the session opened, so that the recorded opening state can differ from the present
    // one. Going through the clan directly also leaves the gold alone.
    player_->SetPolicyAdopted(kCapPolicy, c.heldNow);
    EXPECT_EQ(ConfirmSeisakuFinish(session), c.finishes);
    EXPECT_EQ(ui_.questions == std::vector<std::int32_t>{19314}, c.asked);
  }
}

}  // namespace
