// The periodic stratagem passes: loyalty stages, the monthly countdown of armed slots, and
// the daily pass (pledges running out, cancellations, delays maturing).
#include "game/world/stratagems/keiryaku_pass.h"

#include "fixtures/world/doubles/gundan_services_double.h"
#include "fixtures/world/doubles/siege_services_double.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/stratagems/keiryaku_pass_services.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The map answers the listed clans as near every unit; no unit fights a field battle.
class NearClansServices final : public IKeiryakuPassServices {
 public:
  std::vector<CSeiryoku*> ListHostileClansNear(const CButai*, std::int32_t) override {
    return near;
  }
  bool HasBattleUnit(const CButai*) override { return false; }
  CSeiryoku* GetMitsudanTargetClan(const CMeirei*) override { return nullptr; }
  std::int32_t GetMitsudanSecondClanId(const CMeirei*) override { return -1; }

  // Tests swap this list to bring the plotting clan near a unit or take it away.
  std::vector<CSeiryoku*> near;
};

// Clan 1 plots against an officer of clan 2. There is no player corps until a test calls
// MakePlotterThePlayer, so reports and informing stay off by default.
class KeiryakuPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetParamTable();
    world_.SetSeiryokuInPlay({&C(1), &C(2)});
    CGameDate today;
    today.Set(1560, 4, 1, 20);
    world_.StartGame(today);
    plotter_ = world_.CorpsOf(&C(1));
    target_ = &Officer(100, 2, -10);
    // Only the target is put on the world's list. The Officer helper leaves that out, so further
    // officers made by a test are not on it.
    world_.World().AddBushou(target_);
  }
  void TearDown() override {
    GetParamTable() = saved_;
    SetKeiryakuPassServices(previousServices_);
    GetHeadlessPresentation().Clear();
  }
  // Clan 1 becomes the player's: its corps is the player's corps and its first corps.
  void MakePlotterThePlayer() {
    C(1).AddGundan(plotter_, false);
    world_.GameState().SetPlayerGundan(plotter_);
    GetHeadlessPresentation().Clear();
  }
  // The log is not emptied between the steps of a test, so callers compare sizes before and after.
  std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  CBushou& Officer(std::int32_t id, std::int32_t clan, std::int32_t loyaltyDelta) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&C(clan)));
    officer.SetChuuseiFactor(0, static_cast<std::int8_t>(loyaltyDelta));
    officer.SetPactIndex(keiryaku::kNoSlot);
    return officer;
  }
  // Slots of any kind are created as a pledge and then relabelled, which gives them all the same
  // starting state. The creation has to succeed, since the slot is dereferenced at once. A
  // reference from here should not be relied on after the slot has ended; fetch it again through
  // the target.
  CKeiryakuSlot& Slot(std::int32_t kind, std::int32_t delay) {
    SetKeiryakuFusen(target_, plotter_, delay, false);
    CKeiryakuSlot& slot = *GetKeiryakuSlot(target_);
    slot.kind = static_cast<std::uint8_t>(kind);
    return slot;
  }

  fixtures::TestWorld world_;
  CParamTable saved_;
  CGundan* plotter_ = nullptr;
  CBushou* target_ = nullptr;
  NearClansServices services_;
  // Runs while the fixture is being built and so installs the double before SetUp. It has to stay
  // below services_, whose address it hands over.
  IKeiryakuPassServices* previousServices_ = SetKeiryakuPassServices(&services_);
};

TEST_F(KeiryakuPassTest, LoyaltyStagesByTheBorders) {
  SetParam(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 5);
  SetParam(ParamId::CHUUSEI_H07ZV_RED_BORDER, 2);
  struct Case {
    std::int32_t delta;
    std::int32_t stage;
  };
  // The stages fit a loyalty of 10 plus the delta. -5 gives 5, which still counts as the blue
  // border's stage 0; -6 and -7 give 4 and 3, between the borders; -8 gives 2, which already
  // belongs to the red border's stage 2.
  for (const Case c : {Case{-5, 0}, Case{-6, 1}, Case{-7, 1}, Case{-8, 2}, Case{-10, 2}}) {
    target_->SetChuuseiFactor(0, static_cast<std::int8_t>(c.delta));
    UpdateLoyaltyStages();
    EXPECT_EQ(GetLoyaltyStage(target_), c.stage) << c.delta;
  }
}

TEST_F(KeiryakuPassTest, APledgeWithOneDayLeftEndsInTheSamePass) {
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 0);
  slot.activeLimit = 2;
  // The single day is counted down to 0 and the slot is released within the same pass, not on the
  // day after.
  slot.remainingDays = 1;
  KeiryakuDailyPass(1);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);

  CKeiryakuSlot& waiting = Slot(keiryaku::kKindFusen, 0);
  waiting.activeLimit = 2;  // armed, never activated
  KeiryakuDailyPass(1);
  // -1 marks a pledge that has not been activated, and the daily pass must not count it down.
  EXPECT_EQ(GetKeiryakuSlot(target_)->remainingDays, -1);
}

TEST_F(KeiryakuPassTest, ADelayOfOneMaturesOnTheNextPassAndArms) {
  SetParam(ParamId::KEIRYAKU_H07ZV_NEGAERI_ACTIVATE_LIMIT_DUE, 3);
  // Two passes are needed from a delay of 2: the first leaves 1 and arms nothing, the second
  // reaches 0 and loads the active limit of 3 from the parameter.
  CKeiryakuSlot& slot = Slot(keiryaku::kKindNegaeri, 2);
  KeiryakuDailyPass(1);
  EXPECT_EQ(slot.delay, 1);
  EXPECT_EQ(slot.activeLimit, 0);
  KeiryakuDailyPass(1);
  EXPECT_EQ(slot.delay, 0);
  EXPECT_EQ(slot.activeLimit, 3);
  KeiryakuDailyPass(1);  // delay 0 never matures again; the armed slot stands
  EXPECT_EQ(slot.activeLimit, 3);
  EXPECT_NE(target_->pactIndex, keiryaku::kNoSlot);
}

TEST_F(KeiryakuPassTest, TheActiveLimitDropsOnlyThroughTheMonthlyCountdown) {
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 0);
  slot.activeLimit = 2;
  KeiryakuDailyPass(1);
  EXPECT_EQ(slot.activeLimit, 2);
  CountDownKeiryakuActiveLimits();
  EXPECT_EQ(slot.activeLimit, 1);
  // The first of these two calls takes the limit from 1 to 0, and the second shows that it stops
  // there instead of going negative.
  CountDownKeiryakuActiveLimits();
  CountDownKeiryakuActiveLimits();
  EXPECT_EQ(slot.activeLimit, 0);
  // Spent: active limit 0, no days left, no delay.
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 0);
}

TEST_F(KeiryakuPassTest, APoachingTargetInAnArmyUnitIsCancelledOrAborted) {
  CButai* unit = world_.PlaceButai(5, &C(2));
  target_->SetLocationButai(unit);
  CKeiryakuSlot& waiting = Slot(keiryaku::kKindHikinuki, 4);
  // A slot still waiting out its delay and one already armed are judged by different functions
  // with their own reason numbers: 4 here for the waiting slot, 5 below once the same slot is
  // armed.
  EXPECT_EQ(CountDownKeiryakuReason(target_->pactIndex), 4);
  waiting.delay = 0;
  waiting.activeLimit = 1;
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 5);
  KeiryakuDailyPass(1);
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
}

TEST_F(KeiryakuPassTest, ATargetWhoChangedClanOrBecameLordEndsTheSlot) {
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 3);
  slot.activeLimit = 1;
  // -1 means there is no reason to end the slot.
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), -1);
  target_->SetGundan(world_.CorpsOf(&C(1)));
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 3);
  // The same change of clan is reason 3 for the armed check and 2 for the countdown, so the two
  // numberings must not be mixed.
  EXPECT_EQ(CountDownKeiryakuReason(target_->pactIndex), 2);
  target_->SetStatus(BushouStatus::Ronin);
  // Losing his post outranks the change of clan: the reasons become 2 and 1, although he is still
  // the man who was moved to clan 1 above.
  EXPECT_EQ(CheckKeiryakuSlotReason(target_->pactIndex), 2);
  EXPECT_EQ(CountDownKeiryakuReason(target_->pactIndex), 1);
}

TEST_F(KeiryakuPassTest, ACancellationIsReportedOnlyToThePlottingPlayer) {
  struct Case {
    bool playerPlots;
    std::size_t entries;
    std::size_t sounds;
  };
  // The case without a player has to run first, because MakePlotterThePlayer is not undone inside
  // the test.
  for (const Case c : {Case{false, 0, 0}, Case{true, 1, 1}}) {
    if (c.playerPlots) MakePlotterThePlayer();
    // The previous round left him in clan 1. He must be back in clan 2 before the slot is made, or
    // leaving that clan would be no change.
    target_->SetGundan(world_.CorpsOf(&C(2)));
    Slot(keiryaku::kKindFusen, 0).activeLimit = 1;
    target_->SetGundan(world_.CorpsOf(&C(1)));  // he left the target clan: reason 3
    // The log is measured as a difference, while the sounds are cleared and counted from zero.
    const std::size_t before = LogSize();
    GetHeadlessPresentation().Clear();
    KeiryakuDailyPass(1);
    EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
    EXPECT_EQ(LogSize() - before, c.entries) << c.playerPlots;
    ASSERT_EQ(GetHeadlessPresentation().sounds.size(), c.sounds);
    if (c.sounds > 0) {
      EXPECT_EQ(GetHeadlessPresentation().sounds[0].id, 17);
    }
  }
}

TEST_F(KeiryakuPassTest, AnArmedPledgeActivatesOnlyNearItsPlottingClan) {
  SetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME, 40);
  SetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME_TAISHOU_HOSEI, 20);
  CButai* unit = world_.PlaceButai(5, &C(2));
  CBushou& second = Officer(101, 2, -10);
  // The target goes in first, which makes him the unit's commander and earns the bonus.
  unit->Officers().push_back(target_);
  unit->Officers().push_back(&second);
  target_->SetLocationButai(unit);
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 0);

  // The plotting clan is near, but the active limit is still 0, so nothing starts.
  services_.near = {&C(1)};
  CheckFusenActivation(unit);  // not armed yet
  EXPECT_EQ(slot.remainingDays, -1);

  slot.activeLimit = 2;
  services_.near = {};
  CheckFusenActivation(unit);  // the plotting clan is not near
  EXPECT_EQ(slot.remainingDays, -1);

  services_.near = {&C(1)};
  CheckFusenActivation(unit);
  EXPECT_EQ(slot.remainingDays, (40 + 20) / 2);  // the commander's bonus, two officers
  CheckFusenActivation(unit);                    // activated once only
  EXPECT_EQ(slot.remainingDays, 30);
}

// The unit is the target's place; its map object is the unit's home base, which is no unit.
TEST_F(KeiryakuPassTest, AMaturedPledgeActivatesAtOnceInTheUnitTheTargetMarchesIn) {
  SetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_ACTIVATE_LIMIT_DUE, 2);
  SetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME, 40);
  SetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME_TAISHOU_HOSEI, 20);
  CKyoten* home = world_.PlaceKyoten(300, &C(2));
  CButai* unit = world_.PlaceButai(5, &C(2));
  CEntityRef origin;
  // With the home base set, the target's map object is that base although he marches in the unit.
  // Finding the unit through the map object would fail here, and the assertion below makes sure
  // the trap is really set.
  origin.SetKyoten(home);
  unit->SetHome(origin);
  unit->Officers().push_back(target_);
  target_->SetLocationButai(unit);
  ASSERT_EQ(target_->GetLocationObject(), home);
  CKeiryakuSlot& slot = Slot(keiryaku::kKindFusen, 1);
  services_.near = {&C(1)};

  KeiryakuDailyPass(1);

  EXPECT_EQ(slot.delay, 0);
  EXPECT_EQ(slot.activeLimit, 2);
  // The full 60 days are still there after the pass, so the day of activation is not counted off.
  EXPECT_EQ(slot.remainingDays, 40 + 20);  // the commander's bonus, one officer
}

TEST_F(KeiryakuPassTest, AMaturedPoachingMovesTheTargetIntoThePlottingClan) {
  SetParam(ParamId::KEIRYAKU_H07ZV_HIKINUKI_CHUUSEI_HOSEI_LIMIT, 6);
  // The plotter is made the player so that the success is also announced, which the last sound
  // confirms.
  MakePlotterThePlayer();
  CKyoten* base = world_.PlaceKyoten(300, &C(2));
  target_->SetLocationKyoten(base);
  CKeiryakuSlot& slot = Slot(keiryaku::kKindHikinuki, 1);
  ASSERT_EQ(slot.delay, 1);

  KeiryakuDailyPass(1);

  EXPECT_EQ(target_->GetSeiryoku(), &C(1));
  EXPECT_EQ(target_->pactIndex, keiryaku::kNoSlot);
  const auto& sounds = GetHeadlessPresentation().sounds;
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back().id, 15);
}

TEST_F(KeiryakuPassTest, TheInformingCooldownCountsDownEveryThirtiethDay) {
  MakePlotterThePlayer();
  C(2).SetMikkokuCooldown(3);
  EXPECT_EQ(MikkokuPass(), nullptr);  // nobody of clan 2 could strike the player
  EXPECT_EQ(C(2).GetMikkokuCooldown(), 2);
  // The cooldown goes from 2 to 1 to 0, and the third call shows that it stays at 0.
  MikkokuPass();
  MikkokuPass();
  MikkokuPass();
  EXPECT_EQ(C(2).GetMikkokuCooldown(), 0);
  EXPECT_EQ(C(1).GetMikkokuCooldown(), 0);  // the player's clan never counts

  // The value is limited, not cut to its low bits, which would have turned 9 into 1.
  C(2).SetMikkokuCooldown(9);  // the two bits hold at most 3
  EXPECT_EQ(C(2).GetMikkokuCooldown(), 3);
  C(2).SetMikkokuCooldown(0);
  EXPECT_EQ(C(2).GetFlags() & CSeiryoku::kMikkokuCooldownMask, 0);
}

TEST_F(KeiryakuPassTest, WithoutAPlayerCorpsNobodyInforms) {
  C(2).SetMikkokuCooldown(2);
  EXPECT_EQ(MikkokuPass(), nullptr);
  // The pass ends before any counting when there is no player corps, so the cooldown keeps its 2.
  EXPECT_EQ(C(2).GetMikkokuCooldown(), 2);
}

TEST_F(KeiryakuPassTest, ADisloyalOfficerWhoseCorpsCouldStrikeInformsOnceInThreeMonths) {
  fixtures::GundanServicesDouble gundan;
  fixtures::SiegeServicesDouble siege;
  siege.hasKaisen = false;
  SetParam(ParamId::ALGO_H07ZV_KEIRYAKU_YOSOKU_PARAM, 0);
  SetParam(ParamId::KEIRYAKU_H07ZV_MIKKOKU_HANSHIN_BORDER, 50);
  MakePlotterThePlayer();
  CKyoten* own = world_.PlaceKyoten(300, &C(1));
  plotter_->AddMemberBase(own);
  CGundan* enemy = world_.CorpsOf(&C(2));
  enemy->AddMemberBase(world_.PlaceKyoten(301, &C(2)));
  // Tells the double that the enemy corps can attack the player's base, the threat the informer
  // needs to have something to report.
  gundan.attackCandidates.insert({enemy, own});
  target_->SetHanshin(60);
  target_->SetChiryaku(200);
  target_->SetSeiji(200);  // worth and politics beat any roll

  EXPECT_EQ(MikkokuPass(), target_);
  // Informing sets the cooldown to 3. The next two passes lower it to 2 and 1 and stay silent; the
  // third reaches 0 and lets him inform again in that same pass.
  EXPECT_EQ(C(2).GetMikkokuCooldown(), 3);
  EXPECT_EQ(MikkokuPass(), nullptr);
  EXPECT_EQ(MikkokuPass(), nullptr);
  EXPECT_EQ(MikkokuPass(), target_);  // the third month after

  // The last success set the cooldown again. It is cleared so that the null below comes from the
  // war and not from waiting.
  C(2).SetMikkokuCooldown(0);
  C(2).SetKousenMonths(&C(1), 2);  // at war with the player: nobody informs
  EXPECT_EQ(MikkokuPass(), nullptr);
  C(2).SetKousenMonths(&C(1), 0);
  // One below the border of 50, with the war over and the cooldown still 0, so only the disloyalty
  // can hold him back.
  target_->SetHanshin(49);
  EXPECT_EQ(MikkokuPass(), nullptr);
}

}  // namespace
