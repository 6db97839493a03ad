// The development command's rules: availability 16756 and 16759, the base pick's refusals
// in order, the kind buttons' disabled texts in order, the order buttons' table and the
// tutorial, and the base page's OK once something changed.
#include "game/command/domestic/development_command.h"

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "game/command/base_candidates.h"
#include "game/world/tutorial.h"
#include "tests/game/command/strategy/strategy_command_harness.h"

#include <gtest/gtest.h>

namespace {

using strategy_command_harness::StrategyCommandTest;

// Sets up a base with levels 150, 100 and 50 in the lord corps, a second base in another corps of
// the same clan, and an enemy base, then asks the command's checks what they refuse. The checks
// are read from the outside in: the command for a corps, the pick of a base, the button of a kind,
// the bulk order buttons, and the page's OK. Tests change one shared world through Levels, Develop
// and Delegate, so a test that loops over cases must put back what the previous case left.
class DevelopmentCommandTest : public StrategyCommandTest {
 protected:
  void SetUp() override {
    StrategyCommandTest::SetUp();
    // One development: 5 workers and 300 gold at the levels below.
    params_.Set(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 5)
        .Set(ParamId::NAISEI_H07_KAIHATSU_COST, 100)
        .Set(ParamId::NAISEI_H07_KAIHATSU_KEISUU, 100);
    for (std::int32_t i = 0; i < CGameState::kDelegationSettings; ++i)
      world_.GameState().SetDelegationSetting(i, 0);
    Levels(base_, 150, 100, 50);
    otherBase_ = world_.PlaceKyoten(22, player_);
    // The corps link is set on both sides, on the base here and in the corps' member list below.
    otherBase_->SetGundan(otherCorps_);
    otherCorps_->AddMemberBase(otherBase_);
    Levels(otherBase_, 150, 100, 50);
    CSeiryoku* enemy = &world_.Seiryoku(7);
    world_.MakeSeiryokuValid(enemy);
    enemyBase_ = world_.PlaceKyoten(21, enemy);
    Levels(enemyBase_, 150, 100, 50);
  }
  // Runs even when an ASSERT ends the tutorial test early, so the play mode and the tutorial state
  // never stay switched on after it.
  void TearDown() override {
    world_.GameState().PlayMode = 0;
    world_.World().GetTutorial().Reset();
    StrategyCommandTest::TearDown();
  }
  static void Levels(CKyoten* base, std::int32_t agri, std::int32_t crafts,
                     std::int32_t conscripts) {
    base->SetKokudakaMax(1000);
    base->SetShougyouMax(1000);
    base->SetHeishitsuMax(1000);
    base->SetKokudaka(agri);
    base->SetShougyou(crafts);
    base->SetHeishitsu(conscripts);
  }
  // Puts the three levels at the cap of 1000 that Levels sets, which leaves no kind to develop.
  static void Develop(CKyoten* base) { Levels(base, 1000, 1000, 1000); }
  // The delegated bit belongs to the base, but the setting is one value for the whole game state.
  // A base is closed to the player when both are on; with playerFlag false the bit stays set and
  // the base is still open.
  void Delegate(CKyoten* base, bool playerFlag) {
    base->SetFlag(kKyotenDelegatedBit, 1);
    world_.GameState().SetDelegationSetting(delegation_category::kDevelopment, playerFlag ? 1 : 0);
  }

  fixtures::KyotenRuleServicesDouble services_;
  CKyoten* otherBase_ = nullptr;
  CKyoten* enemyBase_ = nullptr;
};

TEST_F(DevelopmentCommandTest, TheCommandNeedsABaseLeftToDevelop) {
  EXPECT_TRUE(CheckKaihatsuAvailable(lordCorps_).IsAvailable());
  Delegate(base_, true);
  const CommandRefusal delegated = CheckKaihatsuAvailable(lordCorps_);
  EXPECT_EQ(delegated.msgId, 16759);
  // Asserted, not expected, because the next line indexes the second argument.
  ASSERT_EQ(delegated.args.size(), 2u);
  EXPECT_EQ(delegated.args[1].record, player_->GetDaimyou());
  Delegate(base_, false);  // the player keeps the development of delegated bases
  EXPECT_TRUE(CheckKaihatsuAvailable(lordCorps_).IsAvailable());
  // otherBase_ still has room to develop, but it belongs to another corps and does not keep the
  // command open for lordCorps_.
  Develop(base_);
  EXPECT_EQ(CheckKaihatsuAvailable(lordCorps_).msgId, 16756);
  EXPECT_EQ(CheckKaihatsuAvailable(nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(DevelopmentCommandTest, TheBasePickRefusesInItsOrder) {
  struct Case {
    const char* name;
    CKyoten* base;
    bool delegated, developed;
    std::int32_t msgId;
  };
  // Each row drops the fault that the row above was refused for, so the message must move on to
  // the next check. The first row has all three faults and still reports the foreign clan.
  const Case cases[] = {
      {"another clan's base, delegated and developed", enemyBase_, true, true, 17569},
      {"another corps' base, delegated and developed", otherBase_, true, true, 17372},
      {"a delegated, developed base", base_, true, true, 17891},
      {"a developed base", base_, false, true, 19076},
      {"a base to develop", base_, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share three bases, so bit and levels are reset. The delegation setting may stay at
    // 1 from an earlier row: without the base's bit it refuses nothing.
    for (CKyoten* base : {base_, otherBase_, enemyBase_}) {
      base->SetFlag(kKyotenDelegatedBit, 0);
      Levels(base, 150, 100, 50);
    }
    if (c.delegated) Delegate(c.base, true);
    if (c.developed) Develop(c.base);
    EXPECT_EQ(CheckKaihatsuBasePick(lordCorps_, c.base).msgId, c.msgId);
  }
  EXPECT_EQ(CheckKaihatsuBasePick(lordCorps_, nullptr).msgId, CommandRefusal::kWithoutText);
}

TEST_F(DevelopmentCommandTest, AKindButtonTellsTheFirstReasonItIsDisabled) {
  struct Case {
    const char* name;
    bool atCap, noWorkers, noGold, flag2, busy, running;
    std::int32_t msgId;
  };
  const Case cases[] = {
      {"at the cap before everything", true, true, true, true, true, false, 19076},
      {"no workers before no gold", false, true, true, true, true, false, 19078},
      {"no gold before the flag", false, false, true, true, true, false, 19077},
      {"the flag before the command count", false, false, false, true, true, false, 17313},
      {"16 commands", false, false, false, false, true, false, 17315},
      {"a running kind pays for another", false, true, true, false, false, true, 0},
      {"enabled", false, false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only agriculture, kind 0, goes to its cap, and that is the kind asked about below.
    Levels(base_, c.atCap ? 1000 : 150, 100, 50);
    // One development needs 5 workers and, at levels 150 + 100 + 50 = 300, 300 gold. So 4 and 299
    // are each one short, while 5 and 300 are just enough.
    lordCorps_->SetFreeWorkers(c.noWorkers ? 4 : 5);
    lordCorps_->SetGold(c.noGold ? 299 : 300);
    base_->SetFlag(2, c.flag2 ? 1 : 0);
    base_->SetBusyState2(c.busy ? 1 : 0);
    // Set directly, so nothing is paid. Kind 0 is then affordable with 4 workers and 299 gold,
    // because replacing kind 1 would give back 5 workers and 300 gold.
    base_->SetKaihatsuFlag(1, c.running);
    EXPECT_EQ(CheckKaihatsuKind(lordCorps_, base_, 0).msgId, c.msgId);
  }
}

TEST_F(DevelopmentCommandTest, OrderButtonsFollowThePickableBasesAndTheTutorialAllowsNone) {
  using Order = KaihatsuOrder;
  EXPECT_TRUE(IsKaihatsuOrderEnabled(lordCorps_, Order::kSuggestions));
  EXPECT_TRUE(IsKaihatsuOrderEnabled(lordCorps_, Order::kConscripts));
  EXPECT_FALSE(IsKaihatsuOrderEnabled(lordCorps_, Order::kLastOrder));
  EXPECT_FALSE(IsKaihatsuOrderEnabled(lordCorps_, Order::kCancelAll));
  base_->SetKaihatsuFlag(0, true);
  base_->SaveKaihatsuFlags();
  EXPECT_TRUE(IsKaihatsuOrderEnabled(lordCorps_, Order::kLastOrder));
  EXPECT_TRUE(IsKaihatsuOrderEnabled(lordCorps_, Order::kCancelAll));
  // Shows that kind 1 is open before the tutorial starts, so its refusal further down comes from
  // the tutorial.
  EXPECT_TRUE(CheckKaihatsuKind(lordCorps_, base_, 1).IsAvailable());

  world_.GameState().PlayMode = CTutorial::kTutorialPlayMode;
  world_.World().GetTutorial().Reset();
  ASSERT_TRUE(world_.World().GetTutorial().IsActive());
  for (Order order : {Order::kSuggestions, Order::kLastOrder, Order::kAgriculture, Order::kCrafts,
                      Order::kConscripts, Order::kCancelAll})
    EXPECT_FALSE(IsKaihatsuOrderEnabled(lordCorps_, order));
  const CommandRefusal tutorial = CheckKaihatsuKind(lordCorps_, base_, 1);
  EXPECT_EQ(tutorial.msgId, CommandRefusal::kWithoutText);

  // Kind 0 is still marked as running on this base, yet cancel all ends up disabled too: it needs
  // a pickable base, not just a running flag.
  Develop(base_);  // nothing pickable
  world_.GameState().PlayMode = 0;
  world_.World().GetTutorial().Reset();
  EXPECT_FALSE(IsKaihatsuOrderEnabled(lordCorps_, Order::kSuggestions));
  EXPECT_FALSE(IsKaihatsuOrderEnabled(lordCorps_, Order::kCancelAll));
}

TEST_F(DevelopmentCommandTest, OkOpensOnceARunningFlagOrTheOfficerDiffers) {
  // The reference for the checks below. Starting kind 0 differs from it and cancelling matches it
  // again, so the comparison looks at the present state and not at whether anything was clicked.
  const KaihatsuPageState opened = CaptureKaihatsuPage(base_);
  EXPECT_FALSE(HasKaihatsuPageChanged(opened));
  ToggleBaseDevelopment(base_, 0, nullptr, nullptr, nullptr);
  EXPECT_TRUE(HasKaihatsuPageChanged(opened));
  ToggleBaseDevelopment(base_, 0, nullptr, nullptr, nullptr);
  base_->SaveKaihatsuFlags();  // the last-order bits are no change
  EXPECT_FALSE(HasKaihatsuPageChanged(opened));
  base_->SetKaihatsuBushou(leader_);
  EXPECT_TRUE(HasKaihatsuPageChanged(opened));
}

}  // namespace
