// What creating and ending units keep and show for the map (the march trail as the unit's
// marker record, the dispatch balloon) and what their end asks of the rules around them: the
// quest's unit trigger, the corps targets and plans aimed at them, and the captor's decision
// on a captured daimyou.
#include "game/army/butai_hooks.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_create.h"
#include "game/army/officer_fates.h"
#include "game/save/system_config.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/map/site_history.h"
#include "tests/game/army/army_end_fixture.h"
#include "tests/game/world/quest/quest_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class ButaiHooksTest : public army_test::ArmyEndTest {
 protected:
  CButai* Send(std::vector<CBushou*> officers, bool quiet) {
    baseA_->SetSoldiers(std::max(baseA_->GetSoldiers(), 1000));
    CEntityRef to;
    to.SetKyoten(baseB_);
    return DispatchButaiFromKyoten(officers, baseA_, 300, 0, 0, 50, to, true, quiet, true);
  }
};

// A unit's map marker record is its march trail: it is attached as the unit marches out and
// ends as the unit enters a base, loses its soldiers or is destroyed.
TEST_F(ButaiHooksTest, MarkersFollowTheUnitsLife) {
  CButai* entering = Send({Officer(60, baseA_)}, true);
  CButai* emptied = Send({Officer(61, baseA_)}, true);
  CButai* beaten = Send({Officer(62, baseA_)}, true);
  ASSERT_NE(beaten, nullptr);
  const std::vector<CMarchTrail*> trails = {entering->GetMarchTrail(), emptied->GetMarchTrail(),
                                            beaten->GetMarchTrail()};
  for (const CMarchTrail* trail : trails) {
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->IsValid());
    EXPECT_FALSE(trail->IsEnded());
  }

  ButaiEnterKyoten(entering, baseB_, true, false);
  emptied->SetSoldiers(0);
  RemoveEmptyButai();
  DestroyButai(beaten, nullptr, nullptr, false);

  for (const CMarchTrail* trail : trails) EXPECT_TRUE(trail->IsEnded());
}

// A unit removed or destroyed raises the quest's unit trigger (a type-1 event of a loaded
// script fires), also when the quest's daily check sweeps it away; one that enters a base
// does not leave the map that way.
TEST_F(ButaiHooksTest, AUnitThatLeavesTheMapRaisesTheQuestsUnitTrigger) {
  struct Case {
    const char* name;
    std::function<void(CButai*)> end;
    bool triggered;
  };
  const Case cases[] = {
      {"enters a base", [&](CButai* u) { ButaiEnterKyoten(u, baseB_, true, false); }, false},
      {"loses its soldiers",
       [](CButai* u) {
         u->SetSoldiers(0);
         RemoveEmptyButai();
       },
       true},
      {"is destroyed", [](CButai* u) { DestroyButai(u, nullptr, nullptr, false); }, true},
      // The daily check ends with the army-unit sweep.
      {"is swept by the daily quest check",
       [](CButai* u) {
         u->SetSoldiers(0);
         CQuestManager::Instance()->CheckQuests(1);
         EXPECT_FALSE(u->IsOnMap());
       },
       true},
  };
  std::int32_t officer = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    quest_test::QuestEngine engine;
    fixtures::QuestScriptDesc file;
    file.index = 0;
    file.events = {quest_test::FlagEvent(0, 0, 1)};
    engine.AddScript("units.bsf", file);
    engine.Load();
    CButai* unit = Send({Officer(officer++, baseA_)}, true);
    ASSERT_NE(unit, nullptr);
    c.end(unit);
    EXPECT_EQ(engine.Manager().GetFileState(0)->TestFlag(0), c.triggered);
  }
}

// The corps whose target the unit was lose it; the corps whose plan it marched for loses
// the plan with its last marked unit.
TEST_F(ButaiHooksTest, AnEndedUnitTakesTheTargetsAndPlansAimedAtItAlong) {
  world_.World().RelinkAllRecords();  // the corps in play are listed
  CButai* target = Send({Officer(60, baseA_)}, true);
  CButai* marked = Send({Officer(61, baseA_)}, true);
  ASSERT_NE(marked, nullptr);
  CGundan* hunter = baseC_->GetGundan();
  SetCorpsTarget(hunter, target, {}, 0);
  SetCorpsTarget(corps_, baseC_, {marked}, 0);
  ASSERT_EQ(hunter->GetTarget(), target);
  ASSERT_TRUE(HasCorpsTargetMark(marked));

  DestroyButai(target, nullptr, nullptr, false);
  EXPECT_EQ(hunter->GetTarget(), nullptr);
  EXPECT_EQ(corps_->GetTarget(), baseC_);

  DestroyButai(marked, nullptr, nullptr, false);
  EXPECT_EQ(corps_->GetTarget(), nullptr);
}

TEST_F(ButaiHooksTest, ThePlayersUnitShowsItsBestOfficersTraitAsItMarchesOut) {
  const auto makeTrait = [&](std::int32_t id, std::int8_t tier, std::int8_t category) {
    CTokusei* trait = world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(trait);
    trait->tier = tier;
    trait->category = category;
    trait->activationClass = 0;
    trait->values[7] = 5;
    return trait;
  };
  CTokusei* low = makeTrait(10, 1, 2);
  CTokusei* high = makeTrait(11, 3, 2);
  CTokusei* excluded = makeTrait(12, 4, 9);
  CBushou* commander = Officer(60, baseA_);
  CBushou* member = Officer(61, baseA_);
  commander->SetTokusei(10, 1);
  member->SetTokusei(11, 1);
  member->SetTokusei(12, 1);
  ASSERT_NE(Send({commander, member}, false), nullptr);
  ASSERT_EQ(hooks_.balloons.size(), 1u);
  EXPECT_EQ(hooks_.balloons[0].trait, high);
  EXPECT_EQ(hooks_.balloons[0].index, 4);
  static_cast<void>(low);
  static_cast<void>(excluded);

  // A quiet dispatch announces nothing.
  ASSERT_NE(Send({Officer(62, baseA_)}, true), nullptr);
  EXPECT_EQ(hooks_.balloons.size(), 1u);
}

// The player's treatment dialog decides: declined, the lord escapes; accepted, he is
// executed.
TEST_F(ButaiHooksTest, ThePlayerDecidesOnACapturedDaimyou) {
  CSystemOptions saved = CSystemConfig::GetInstance().GetOptions();
  CSystemOptions options = saved;
  options.Set(51, 1);
  CSystemConfig::GetInstance().SetOptions(options);
  // The lord of the other clan, at a base that is not its last, captured by the player.
  CKyoten* second = PlaceBase(21, other_);
  second->SetFlag(19, 1);  // its defenders are captured
  CBushou* lord = Officer(80, second);
  other_->SetDaimyou(lord);
  CEntityRef there;
  there.SetKyoten(second);
  CButai* victor = world_.PlaceButai(40, player_);
  victor->Officers().push_back(Officer(63, baseA_));
  victor->SetSoldiers(1000);
  ButaiStepNotice notice;
  CRecordingPresentation& ui = GetHeadlessPresentation();

  ui.scriptedTreatments.push_back(0);
  ResolveDefeatedOfficers(second, victor, &notice);
  EXPECT_TRUE(deaths_.killed.empty());
  EXPECT_EQ(notice.kind, 5);
  EXPECT_EQ(lord->GetLocationKyoten(), baseC_);  // he escapes to his clan's nearest base
  ASSERT_EQ(ui.treatmentQuestions.size(), 1u);
  EXPECT_EQ(ui.treatmentQuestions[0].officer, lord);
  EXPECT_EQ(ui.treatmentQuestions[0].mode, 3);

  ui.scriptedTreatments.push_back(1);
  SetBushouStatus(lord, BushouStatus::General, &there);
  ResolveDefeatedOfficers(second, victor, &notice);
  EXPECT_EQ(deaths_.killed, (std::vector<std::int32_t>{lord->GetIndex()}));
  CSystemConfig::GetInstance().SetOptions(saved);
}

}  // namespace
