// The corps instructions played by a scripted player: availability, the corps and target
// picks, the units a plan raises against its need, taking units back and sending them again,
// the commit with its 360-day term, and cancelling or leaving, which return every planned
// unit into its base.
#include "game/command/military/gundan_shiji.h"

#include "fixtures/world/ai/ai_province_world.h"
#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/ai/analysis/march_distances.h"
#include "game/army/butai.h"
#include "game/command/military/gundan_shiji_commands.h"
#include "game/command/military/rengou_shiji.h"
#include "game/command/military/sortie_rules.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "tests/game/command/military/plan_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The plan world (plan_world.h): provinces 0..3 in a row; the player's corps holds S1 (its
// main castle), S2 and S3 in province 0, each with 2,000 soldiers (a sortie takes at most that
// many) and two generals; the enemy holds T (province 1, in the corps' area) and F (province 3,
// outside it). Roads: S1-T, S2-T, S3-T, F-T.
class GundanShijiTest : public ::testing::Test {
 protected:
  GundanShijiTest() : savedOptions_(CSystemConfig::GetInstance().GetOptions()) {}
  ~GundanShijiTest() override { CSystemConfig::GetInstance().SetOptions(savedOptions_); }

  // Opens the command, picks the corps at S1 and lets the target step begin.
  void OpenAtTargetPick(CGundanShijiCommand& command) {
    ASSERT_TRUE(command.Open().IsAvailable());
    command.Update();
    ASSERT_EQ(command.State().step, ShijiStep::PickCorps);
    command.PickCorpsAt(s1_);
    command.Update();
    ASSERT_EQ(command.State().step, ShijiStep::PickTarget);
  }
  // A unit of the own clan standing at S1, which support can march to.
  CButai* FriendlyUnit() {
    CGundan* other = world_.NewCorps(own_);
    CKyoten* home = world_.PlaceIn(105, own_, 2, false, other);
    CButai* unit = world_.AddUnit(home, 800);
    unit->SetCurrentNode(GetKyotenNetworkVertex(s1_));
    return unit;
  }
  // The player's clan 3 leads coalition 0 with the clan of the corps above as member; the
  // enemy stands in the rival coalition 1. Returns the player's own base.
  CKyoten* LeadCoalition() {
    CSeiryoku* leader = world_.Clan(3);
    CKyoten* own = world_.PlaceIn(106, leader, 2);
    own->GetGundan()->SetActive(true);
    world_.World().GameState().SetPlayerGundan(own->GetGundan());
    CRengou* anti = world_.World().World().GetRengou(0);
    CRengou* pro = world_.World().World().GetRengou(1);
    world_.World().MakeRengouValid(anti, leader);
    world_.World().MakeRengouValid(pro, enemy_);
    for (CSeiryoku* member : {leader, own_}) {
      if (!anti->HasMember(member)) anti->Members().push_back(member);
      member->SetRengou(anti);
    }
    if (!pro->HasMember(enemy_)) pro->Members().push_back(enemy_);
    enemy_->SetRengou(pro);
    return own;
  }
  std::size_t UnitCount() { return plan_.UnitCount(); }
  std::vector<std::int32_t> Soldiers() const { return plan_.Soldiers(); }

  plan_test::PlanWorld plan_;
  fixtures::AiProvinceWorld& world_ = plan_.Province();
  fixtures::MessageIdPresentation ui_;
  fixtures::KyotenRuleServicesDouble& rules_ = plan_.rules;
  CSystemOptions savedOptions_;
  CSeiryoku*& own_ = plan_.own;
  CSeiryoku*& enemy_ = plan_.enemy;
  CGundan*& corps_ = plan_.corps;
  CBushou*& commander_ = plan_.commander;
  CKyoten*& s1_ = plan_.s1;
  CKyoten*& s2_ = plan_.s2;
  CKyoten*& s3_ = plan_.s3;
  CKyoten*& target_ = plan_.target;
  CKyoten*& far_ = plan_.far;
};

TEST_F(GundanShijiTest, CaptureIsAvailableOnlyWithAnActiveCorpsThatCanActOnATarget) {
  CKouryakuShijiCommand capture;
  EXPECT_TRUE(capture.CheckAvailable().IsAvailable());
  // The clan's only corps is inactive: no base of an active corps.
  corps_->SetActive(false);
  EXPECT_EQ(capture.CheckAvailable().msgId, 17726);
  corps_->SetActive(true);
  // No target in the corps' area.
  world_.World().SetInactive(target_);
  const CommandRefusal noTarget = capture.CheckAvailable();
  EXPECT_EQ(noTarget.msgId, 16656);
  ASSERT_FALSE(noTarget.args.empty());
  EXPECT_NE(noTarget.args.front().record, nullptr);
  world_.World().SetActive(target_);
  // No base that can send a unit.
  rules_.sortieSoldiers = 0;
  EXPECT_EQ(capture.CheckAvailable().msgId, 16656);
  EXPECT_FALSE(capture.Open().IsAvailable());
  capture.Update();
  EXPECT_EQ(capture.State().step, ShijiStep::Start);
  world_.World().GameState().SetPlayerGundan(nullptr);
  EXPECT_EQ(capture.CheckAvailable().msgId, CommandRefusal::kWithoutText);
}

TEST_F(GundanShijiTest, EachCommandRefusesWithItsOwnMessage) {
  corps_->SetActive(false);
  EXPECT_EQ(CShienShijiCommand().CheckAvailable().msgId, 17735);
  EXPECT_EQ(CBoueiShijiCommand().CheckAvailable().msgId, 17730);
  corps_->SetActive(true);
  // Support needs a friendly unit in the area; the corps' own bases are defence targets.
  EXPECT_EQ(CShienShijiCommand().CheckAvailable().msgId, 16656);
  EXPECT_TRUE(CBoueiShijiCommand().CheckAvailable().IsAvailable());
  FriendlyUnit();
  EXPECT_TRUE(CShienShijiCommand().CheckAvailable().IsAvailable());
}

TEST_F(GundanShijiTest, TheCorpsPickTakesOnlyBasesOfACorpsThatCanAct) {
  CKouryakuShijiCommand capture;
  ASSERT_TRUE(capture.Open().IsAvailable());
  capture.Update();
  EXPECT_EQ(capture.State().corpsCandidateBases, (std::vector<CKyoten*>{s1_, s2_, s3_}));
  capture.PickCorpsAt(target_);
  EXPECT_EQ(ui_.sounds.back(), 41);
  EXPECT_EQ(capture.State().step, ShijiStep::PickCorps);
  capture.PickCorpsAt(s2_);
  EXPECT_EQ(ui_.sounds.back(), 61);
  EXPECT_EQ(capture.State().corps, corps_);
  capture.Update();
  EXPECT_EQ(capture.State().step, ShijiStep::PickTarget);
  EXPECT_EQ(capture.State().targetCandidates, GameList<CMapObject*>{target_});
  EXPECT_EQ(capture.State().sortieBases.size(), 3u);
  // A target outside the corps' area is refused.
  capture.PickTarget(far_);
  EXPECT_EQ(ui_.sounds.back(), 41);
  EXPECT_EQ(capture.State().step, ShijiStep::PickTarget);
}

TEST_F(GundanShijiTest, PlanningAgainstABaseRaisesUnitsUntilTheNeedIsMet) {
  const std::size_t unitsBefore = UnitCount();
  const std::vector<std::int32_t> soldiersBefore = Soldiers();
  // Needs of 200, 2,600, 4,100 and 30,100; a base sends at most 2,000.
  struct {
    std::int32_t defenders;
    std::size_t units;
  } const cases[] = {{100, 1}, {2500, 2}, {4000, 3}, {30000, 3}};
  for (const auto& c : cases) {
    const std::int32_t defenders = c.defenders;
    world_.SetSoldiers(target_, defenders);
    CKouryakuShijiCommand capture;
    OpenAtTargetPick(capture);
    capture.PickTarget(target_);
    const GundanShijiState& state = capture.State();
    const std::int32_t need = state.plan.need;
    ASSERT_EQ(need, CalcKouryakuNeed(target_));
    EXPECT_EQ(state.plannedUnits.size(), c.units) << defenders;
    // The ordered sortie bases send in turn while the need is not met.
    std::int32_t sent = 0;
    std::size_t used = 0;
    for (const CKyoten* base : state.sortieBases) {
      const CMapObject* unit = FindUnitOfKyoten(state.plannedUnits, base);
      if (unit == nullptr) break;
      EXPECT_LT(sent, need) << defenders;
      sent += unit->GetSoldiers();
      ++used;
    }
    EXPECT_EQ(used, state.plannedUnits.size()) << defenders;
    EXPECT_TRUE(sent >= need || used == state.sortieBases.size()) << defenders;
    EXPECT_EQ(state.step, ShijiStep::Review);
    EXPECT_EQ(state.plan.target, target_);
    for (const CMapObject* object : state.plannedUnits) {
      const auto* unit = static_cast<const CButai*>(object);
      EXPECT_EQ(unit->UnitGoal().GetKyotenRaw(), target_);
      EXPECT_NE(unit->GetAiFlags() & kButaiAiFlagReturns, 0);
    }
    EXPECT_GE(state.plan.selection, 4);
    EXPECT_EQ(capture.StatusMessageId(state.plan.selection), 16687 + state.plan.selection);
    // Cancelling returns every unit and the bases' soldiers.
    capture.Cancel();
    EXPECT_EQ(state.step, ShijiStep::Cancelled);
    capture.Update();
    EXPECT_EQ(UnitCount(), unitsBefore) << defenders;
    EXPECT_EQ(Soldiers(), soldiersBefore) << defenders;
    EXPECT_TRUE(state.plannedUnits.empty());
  }
}

TEST_F(GundanShijiTest, ATargetThatNeedsNoStrengthGetsNoUnit) {
  CButai* friendly = FriendlyUnit();
  struct Case {
    std::unique_ptr<CGundanShijiCommand> command;
    CMapObject* target;
  };
  Case cases[2];
  cases[0] = {std::make_unique<CShienShijiCommand>(), s2_};       // support against a base
  cases[1] = {std::make_unique<CBoueiShijiCommand>(), friendly};  // defence against a unit
  for (Case& c : cases) {
    ui_.boxes.clear();
    OpenAtTargetPick(*c.command);
    const std::size_t before = UnitCount();
    if (c.target->IsKyoten())
      c.command->PlanAgainstBase(static_cast<CKyoten*>(c.target));
    else
      c.command->PlanAgainstUnit(static_cast<CButai*>(c.target));
    EXPECT_EQ(c.command->State().plan.need, 0);
    EXPECT_TRUE(c.command->State().plannedUnits.empty());
    EXPECT_EQ(UnitCount(), before);
    EXPECT_EQ(c.command->State().step, ShijiStep::PickTarget);
    ASSERT_FALSE(ui_.boxes.empty());
    EXPECT_EQ(ui_.boxes.back().first, "msg 16696");
    EXPECT_EQ(ui_.boxes.back().second, commander_);
    c.command->Close();
  }
}

TEST_F(GundanShijiTest, CommitSetsTheTargetForThreeHundredSixtyDaysAndMarksTheUnits) {
  // An earlier instruction of the corps is replaced.
  CButai* old = world_.AddUnit(s3_, 500);
  SetCorpsTarget(corps_, far_, {old}, 0);
  world_.SetSoldiers(target_, 2500);
  CKouryakuShijiCommand capture;
  OpenAtTargetPick(capture);
  capture.PickTarget(target_);
  const std::vector<CMapObject*> planned(capture.State().plannedUnits.begin(),
                                         capture.State().plannedUnits.end());
  ASSERT_FALSE(planned.empty());
  capture.Execute();
  EXPECT_EQ(ui_.questions.back(), 17728);
  EXPECT_EQ(capture.State().step, ShijiStep::Finished);
  capture.Update();
  EXPECT_EQ(corps_->GetTarget(), target_);
  const std::int32_t today = world_.World().GameState().GetCurrentDate().ToDays();
  EXPECT_EQ(corps_->GetTargetDeadline().ToDays(), today + 360);
  for (const CMapObject* object : planned) {
    EXPECT_TRUE(IsActiveMapObject(object));
    EXPECT_TRUE(HasCorpsTargetMark(static_cast<const CButai*>(object)));
  }
  EXPECT_FALSE(HasCorpsTargetMark(old));
  EXPECT_EQ(capture.State().step, ShijiStep::Start);
  EXPECT_TRUE(capture.State().plannedUnits.empty());
}

TEST_F(GundanShijiTest, LeavingBeforeTheCommitReturnsEveryPlannedUnit) {
  const std::size_t unitsBefore = UnitCount();
  const std::vector<std::int32_t> soldiersBefore = Soldiers();
  world_.SetSoldiers(target_, 2500);
  for (std::int32_t way = 0; way < 3; ++way) {
    CKouryakuShijiCommand capture;
    OpenAtTargetPick(capture);
    capture.PickTarget(target_);
    ASSERT_FALSE(capture.State().plannedUnits.empty());
    if (way == 0) capture.Close();  // the command closes or the phase ends
    if (way == 1) capture.Open();   // opened again
    if (way == 2) {
      capture.Back();  // the review steps back to a new plan
      EXPECT_EQ(capture.State().step, ShijiStep::FindTargets);
      EXPECT_EQ(capture.State().corps, corps_);
    }
    EXPECT_EQ(UnitCount(), unitsBefore) << way;
    EXPECT_EQ(Soldiers(), soldiersBefore) << way;
    EXPECT_EQ(corps_->GetTarget(), nullptr);
  }
}

TEST_F(GundanShijiTest, ATakenBackUnitIsSentAgainAndOnlyAChangedOptionIsStored) {
  world_.SetSoldiers(target_, 100);  // one unit meets the need
  CKouryakuShijiCommand capture;
  OpenAtTargetPick(capture);
  capture.PickTarget(target_);
  ASSERT_EQ(capture.State().plannedUnits.size(), 1u);
  CKyoten* first = capture.State().plannedUnits.front()->GetHomeKyoten();
  CKyoten* spare = first == s2_ ? s3_ : s2_;
  CSystemConfig& config = CSystemConfig::GetInstance();

  // Option 37 already off: the sortie leaves the options alone.
  SetSortieNoHorses(0);
  config.ClearDirty();
  capture.SendUnitFrom(spare);
  EXPECT_EQ(ui_.sounds.back(), 61);
  EXPECT_EQ(capture.State().plannedUnits.size(), 2u);
  EXPECT_FALSE(config.IsDirty());

  // Taken back, the base's unit goes again toward its kept destination; now option 37 was
  // set, so it is cleared and stored.
  capture.TakeBackUnitOf(spare);
  EXPECT_EQ(ui_.sounds.back(), 37);
  EXPECT_EQ(capture.State().plannedUnits.size(), 1u);
  EXPECT_EQ(capture.State().keptDestinations.count(spare), 1u);
  SetSortieNoHorses(1);
  config.ClearDirty();
  capture.SendUnitFrom(spare);
  EXPECT_EQ(config.GetOptions().Get(kOptionSortieNoHorses), 0);
  EXPECT_TRUE(config.IsDirty());
  ASSERT_EQ(capture.State().plannedUnits.size(), 2u);
  const auto* again = static_cast<const CButai*>(capture.State().plannedUnits.back());
  EXPECT_EQ(again->GetHomeKyoten(), spare);
  EXPECT_EQ(again->UnitGoal().GetKyotenRaw(), target_);
  EXPECT_TRUE(again->HasFlags(CButai::kFlagCavalry));
  EXPECT_TRUE(capture.State().keptDestinations.empty());
  // A base that cannot send a unit is refused.
  world_.SetSoldiers(first, 0);
  capture.SendUnitFrom(first);
  EXPECT_EQ(ui_.sounds.back(), 41);
  capture.Close();
}

TEST_F(GundanShijiTest, ASecondBaseButtonDispatchesTheFirstPendingSortie) {
  world_.SetSoldiers(target_, 2500);  // two units
  CKouryakuShijiCommand capture;
  OpenAtTargetPick(capture);
  capture.PickTarget(target_);
  ASSERT_EQ(capture.State().plannedUnits.size(), 2u);
  CKyoten* a = capture.State().plannedUnits.front()->GetHomeKyoten();
  CKyoten* b = capture.State().plannedUnits.back()->GetHomeKyoten();
  capture.OnBaseButton(a);
  EXPECT_EQ(capture.State().pendingSortie.base, a);
  EXPECT_EQ(capture.State().plannedUnits.size(), 1u);
  capture.OnBaseButton(b);
  EXPECT_EQ(capture.State().pendingSortie.base, b);
  ASSERT_EQ(capture.State().plannedUnits.size(), 1u);
  EXPECT_EQ(capture.State().plannedUnits.front()->GetHomeKyoten(), a);
  // The popup closes: the pending sortie goes out again.
  capture.OnUnitEvent(ShijiUnitEvent::PopupClosed, nullptr);
  EXPECT_EQ(capture.State().plannedUnits.size(), 2u);
  EXPECT_EQ(capture.State().pendingSortie.base, nullptr);
  capture.Close();
}

TEST_F(GundanShijiTest, ExecuteAndContinueCommitsAndStartsAgain) {
  world_.SetSoldiers(target_, 100);
  CKouryakuShijiCommand capture;
  OpenAtTargetPick(capture);
  capture.PickTarget(target_);
  capture.ExecuteAndContinue();
  EXPECT_EQ(corps_->GetTarget(), target_);
  EXPECT_EQ(capture.State().step, ShijiStep::Start);
  EXPECT_TRUE(capture.State().available);
  EXPECT_TRUE(capture.State().plannedUnits.empty());
  // Refused questions leave everything as it is.
  ui_.refused = {17728, 18965};
  OpenAtTargetPick(capture);
  capture.PickTarget(target_);
  const std::size_t planned = capture.State().plannedUnits.size();
  capture.Execute();
  capture.Cancel();
  EXPECT_EQ(capture.State().step, ShijiStep::Review);
  EXPECT_EQ(capture.State().plannedUnits.size(), planned);
  capture.Close();
}

// The coalition instruction: the player's clan 3 leads coalition 0 with the clan of the
// corps above as member; the enemy stands in the rival coalition 1, so its base T is a target
// of the member's corps.
TEST_F(GundanShijiTest, TheCoalitionInstructionOffersTheMembersCorpsThatCanAct) {
  CKyoten* own = LeadCoalition();
  CRengou* pro = world_.World().World().GetRengou(1);
  CRengouShijiCommand command;
  EXPECT_TRUE(command.CheckAvailable().IsAvailable());
  std::vector<CKyoten*> bases;
  command.CollectCorpsCandidateBases(own->GetGundan(), bases);
  EXPECT_EQ(bases, (std::vector<CKyoten*>{s1_, s2_, s3_}));
  OpenAtTargetPick(command);
  const auto& targets = command.State().targetCandidates;
  EXPECT_NE(std::find(targets.begin(), targets.end(), target_), targets.end());
  command.Close();
  // Without the rival coalition the member's corps has no target left.
  enemy_->SetRengou(nullptr);
  pro->Members().clear();
  bases.clear();
  command.CollectCorpsCandidateBases(own->GetGundan(), bases);
  EXPECT_TRUE(bases.empty());
  EXPECT_EQ(command.CheckAvailable().msgId, 16656);
}

// The coalition instruction asks its own questions before carrying out or dropping the
// member corps' plan; a no keeps the plan.
TEST_F(GundanShijiTest, TheCoalitionInstructionConfirmsWithItsOwnQuestions) {
  LeadCoalition();
  CRengouShijiCommand command;
  OpenAtTargetPick(command);
  command.PickTarget(target_);
  ASSERT_FALSE(command.State().plannedUnits.empty());
  ui_.refused = {18561, 18562};
  command.Execute();
  command.Cancel();
  EXPECT_EQ(ui_.questions, (std::vector<std::int32_t>{18561, 18562}));
  EXPECT_EQ(command.State().step, ShijiStep::Review);
  ui_.refused.clear();
  command.Cancel();
  EXPECT_EQ(ui_.questions.back(), 18562);
  EXPECT_EQ(command.State().step, ShijiStep::Cancelled);
  command.Close();
  OpenAtTargetPick(command);
  command.PickTarget(target_);
  command.Execute();
  EXPECT_EQ(ui_.questions.back(), 18561);
  EXPECT_EQ(command.State().step, ShijiStep::Finished);
  command.Close();
}

}  // namespace
