// The war council played by a scripted player: the target pick raising units against the
// need, a click on a council base taking its unit back and a second sending one again, the
// confirm leaving the units marching and the cancel, the re-plan and a close before the
// confirm returning every unit the council raised.
#include "game/command/military/gungi_council.h"

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/corps/gundan.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/command/military/plan_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The plan world (plan_world.h); the options are restored afterwards.
class GungiCouncilTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so plan_ has built its world before these pointers
  // are copied from it. Moving plan_ below them would copy from an object that does not exist yet.
  GungiCouncilTest()
      : s1_(plan_.s1),
        s2_(plan_.s2),
        s3_(plan_.s3),
        target_(plan_.target),
        far_(plan_.far),
        rules_(plan_.rules),
        savedOptions_(CSystemConfig::GetInstance().GetOptions()) {}
  // The options belong to a process-wide singleton, so a change made by one test would otherwise
  // reach the tests that run after it.
  ~GungiCouncilTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  // Open alone does not start the pick; the following Update moves the council to it. A failed
  // ASSERT here leaves only this helper, and the calling test carries on.
  void OpenAtTargetPick(CGungiCouncil& council) {
    ASSERT_TRUE(council.Open().IsAvailable());
    council.Update();
    ASSERT_EQ(council.State().step, GungiStep::PickTarget);
  }
  std::size_t UnitCount() { return plan_.UnitCount(); }
  std::vector<std::int32_t> Soldiers() const { return plan_.Soldiers(); }
  void SetSoldiers(CKyoten* base, std::int32_t soldiers) {
    plan_.Province().SetSoldiers(base, soldiers);
  }

  plan_test::PlanWorld plan_;
  fixtures::MessageIdPresentation ui_;
  CKyoten* s1_;
  CKyoten* s2_;
  CKyoten* s3_;
  CKyoten* target_;
  CKyoten* far_;
  // A reference, unlike the copied pointers above, so that writing to it changes the double inside
  // plan_.
  fixtures::KyotenRuleServicesDouble& rules_;
  CSystemOptions savedOptions_;
};

TEST_F(GungiCouncilTest, TheCouncilNeedsABaseThatCanSendAUnit) {
  CGungiCouncil council;
  // With zero sortie soldiers no base of the corps can send a unit, which is enough to refuse the
  // opening.
  rules_.sortieSoldiers = 0;
  const CommandRefusal refusal = council.Open();
  EXPECT_EQ(refusal.msgId, 16656);
  ASSERT_FALSE(refusal.args.empty());
  EXPECT_NE(refusal.args.front().record, nullptr);
  // An Update after a refused opening must not advance the step.
  council.Update();
  EXPECT_EQ(council.State().step, GungiStep::Start);
  // Without a player corps the refusal comes without any text, unlike the one above.
  plan_.World().GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(council.Open().msgId, CommandRefusal::kWithoutText);
}

TEST_F(GungiCouncilTest, TheTargetPickRaisesUnitsUntilTheNeedIsMet) {
  // Needs of 200, 2,600 and 30,100; a base sends at most 2,000.
  struct {
    std::int32_t defenders;
    std::size_t units;
  } const cases[] = {{100, 1}, {2500, 2}, {30000, 3}};
  // Taken once for all rounds, so each round has to return its units before the next one starts.
  const std::size_t unitsBefore = UnitCount();
  // A need of 2,600 is more than one base's 2,000, so a second base sends. A need of 30,100 stays
  // unmet, and the raising stops at three units because the corps has only three bases.
  for (const auto& c : cases) {
    SetSoldiers(target_, c.defenders);
    CGungiCouncil council;
    OpenAtTargetPick(council);
    EXPECT_EQ(council.State().candidates, GameList<CMapObject*>{target_});
    // The far base belongs to the enemy too but lies outside the corps' area. The refusal keeps
    // the pick open, so the same council can go on to the valid target.
    council.PickTarget(far_);
    EXPECT_EQ(ui_.sounds.back(), 41);
    EXPECT_EQ(council.State().step, GungiStep::PickTarget);
    council.PickTarget(target_);
    EXPECT_EQ(ui_.sounds.back(), 61);
    const GungiCouncilState& state = council.State();
    EXPECT_EQ(state.step, GungiStep::Assemble) << c.defenders;
    EXPECT_EQ(state.plan.need, CalcKouryakuNeed(target_));
    EXPECT_EQ(state.units.size(), c.units) << c.defenders;
    EXPECT_EQ(UnitCount(), unitsBefore + c.units) << c.defenders;
    EXPECT_GE(state.plan.selection, 4);
    // Most soldiers first.
    for (auto it = state.units.begin(); std::next(it) != state.units.end(); ++it)
      EXPECT_GE((*it)->GetSoldiers(), (*std::next(it))->GetSoldiers());
    council.Cancel();
    council.Update();
    EXPECT_EQ(UnitCount(), unitsBefore) << c.defenders;
  }
}

TEST_F(GungiCouncilTest, ABaseClickTakesItsUnitBackAndASecondSendsItAgain) {
  CGungiCouncil council;
  OpenAtTargetPick(council);
  council.PickTarget(target_);
  const std::size_t raised = UnitCount();
  // The plan world gives the target 1,000 soldiers, so the need is 100 + 1,000 = 1,100 and the
  // first base covers it alone.
  ASSERT_EQ(council.State().units.size(), 1u);
  CKyoten* home = council.State().units.front()->GetHomeKyoten();
  ASSERT_NE(home, nullptr);
  // Read while the unit is out, so its return must show as a rise in the base's soldiers.
  const std::int32_t homeSoldiers = home->GetSoldiers();
  council.ClickBase(home);
  EXPECT_EQ(ui_.sounds.back(), 37);
  EXPECT_EQ(UnitCount(), raised - 1);
  EXPECT_FALSE(council.HoldsUnitOf(home));
  EXPECT_GT(home->GetSoldiers(), homeSoldiers);
  council.ClickBase(home);
  EXPECT_EQ(ui_.sounds.back(), 61);
  EXPECT_EQ(UnitCount(), raised);
  // The lookup below yields null for a base without a unit, and its result is dereferenced.
  ASSERT_TRUE(council.HoldsUnitOf(home));
  // It marches on the kept destination, the target.
  const auto* unit = static_cast<const CButai*>(FindUnitOfKyoten(council.State().units, home));
  EXPECT_EQ(unit->RequestedDestination().GetMapObjectOrNetwork(), target_);
  // A base outside the corps is refused.
  council.ClickBase(far_);
  EXPECT_EQ(ui_.sounds.back(), 41);
  EXPECT_EQ(UnitCount(), raised);
}

TEST_F(GungiCouncilTest, ConfirmLeavesTheUnitsMarchingAndRaisesTheHudRefresh) {
  CGungiCouncil council;
  OpenAtTargetPick(council);
  SetSoldiers(target_, 2500);
  council.PickTarget(target_);
  // Counted with the raised units included; the same number after the close shows that the confirm
  // left them in the world.
  const std::size_t raised = UnitCount();
  // Declining the question keeps the plan, so the second Execute can ask again and be accepted.
  ui_.refused = {18964};
  council.Execute();
  EXPECT_EQ(council.State().step, GungiStep::Assemble);
  ui_.refused.clear();
  council.Execute();
  EXPECT_EQ(ui_.questions.back(), 18964);
  EXPECT_EQ(ui_.sounds.back(), 25);
  EXPECT_EQ(council.State().step, GungiStep::Confirmed);
  // Read after Execute, because the refresh is raised by the Update that follows the confirm.
  const std::int32_t refreshes = ui_.hudRefreshes;
  council.Update();
  EXPECT_EQ(ui_.hudRefreshes, refreshes + 1);
  EXPECT_EQ(council.State().step, GungiStep::Start);
  council.Close();
  EXPECT_EQ(UnitCount(), raised);
}

TEST_F(GungiCouncilTest, CancelReplanAndAnEarlyCloseReturnEveryUnit) {
  const std::size_t unitsBefore = UnitCount();
  const std::vector<std::int32_t> soldiersBefore = Soldiers();
  // A need of 30,100 makes all three bases send, so units remain in the plan beside the one that
  // becomes the pending sortie.
  SetSoldiers(target_, 30000);
  enum class Leave { CancelYes, Replan, Close, Destroy };
  for (Leave leave : {Leave::CancelYes, Leave::Replan, Leave::Close, Leave::Destroy}) {
    {
      // The inner block ends the council's life before the counts below, so the destructor has run
      // in every case.
      CGungiCouncil council;
      OpenAtTargetPick(council);
      council.PickTarget(target_);
      ASSERT_GT(UnitCount(), unitsBefore);
      // A unit taken back through its base's button becomes the pending sortie.
      council.OnBaseButton(council.State().units.front()->GetHomeKyoten());
      switch (leave) {
        case Leave::CancelYes:
          ui_.refused = {18965};
          council.Cancel();
          EXPECT_EQ(council.State().step, GungiStep::Assemble);
          ui_.refused.clear();
          council.Cancel();
          EXPECT_EQ(council.State().step, GungiStep::Cancelled);
          council.Update();
          break;
        case Leave::Replan:
          // The re-plan drops the target and returns to the start, and the next Update opens the
          // pick without another Open.
          council.Replan();
          EXPECT_EQ(council.State().step, GungiStep::Start);
          EXPECT_EQ(council.State().target, nullptr);
          council.Update();
          EXPECT_EQ(council.State().step, GungiStep::PickTarget);
          break;
        case Leave::Close:
          council.Close();
          break;
        // Nothing is called here: the destructor alone has to return the units.
        case Leave::Destroy:
          break;
      }
    }
    EXPECT_EQ(UnitCount(), unitsBefore) << static_cast<int>(leave);
    // Compares S1, S2 and S3 one by one, so soldiers returned to the wrong base would fail even
    // with the right total.
    EXPECT_EQ(Soldiers(), soldiersBefore) << static_cast<int>(leave);
  }
}

TEST_F(GungiCouncilTest, ATargetWithoutASendableBaseKeepsThePickOpen) {
  CGungiCouncil council;
  OpenAtTargetPick(council);
  // The bases are emptied only after the opening, since Open itself refuses when no base can send
  // a unit.
  for (CKyoten* base : {s1_, s2_, s3_}) SetSoldiers(base, 0);
  const std::size_t unitsBefore = UnitCount();
  council.PickTarget(target_);
  EXPECT_EQ(council.State().step, GungiStep::PickTarget);
  EXPECT_EQ(UnitCount(), unitsBefore);
  EXPECT_EQ(ui_.msgIds.back(), 16657);
}

// The program ends with a council holding units: the world goes before the screens, and the
// council's close finds no world to put its units back into (they went with it).
TEST(GungiCouncilEndTest, ACouncilClosedAfterItsWorldHasGoneTouchesNothing) {
  const fixtures::MessageIdPresentation ui;
  // Held by pointer so that the council outlives the world's block and can be destroyed at a
  // chosen point.
  auto council = std::make_unique<CGungiCouncil>();
  {
    plan_test::PlanWorld plan;
    ASSERT_TRUE(council->Open().IsAvailable());
    council->Update();
    plan.Province().SetSoldiers(plan.target, 2500);
    council->PickTarget(plan.target);
    // Without held units the close below would have nothing to return and the test would prove
    // nothing.
    ASSERT_FALSE(council->State().units.empty());
  }
  ASSERT_EQ(GetWorld(), nullptr);
  // The units were destroyed with the world, so the close has to empty its list without following
  // the pointers in it.
  council->Close();
  EXPECT_TRUE(council->State().units.empty());
  // The destructor runs after an explicit close, and still without a world.
  council.reset();
}

}  // namespace
