// Deaths, births and coming of age over the two-clan rules world (clan 1 is the player's),
// with the program's death rules or the faithful double, as the case needs.
#include "game/world/rules/people/life_steps.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/checks/world_consistency.h"
#include "fixtures/world/full_size/full_size_people.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_record_log.h"
#include "game/save/system_config.h"
#include "game/world/records/koudou_log.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/rules/officers/bushou_status.h"
#include "game/world/rules/people/officer_month_steps.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/month_turn_steps.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

// Puts officers into states where the monthly steps must act, runs a step, and checks who died,
// was born or came of age. The fixtures build on each other: the base one sets the date, option
// and elapsed months so that deaths are possible, and its children add a recording death double or
// a date for births. State such as the options, the record log and the installed death handlers
// outlives a single test, so the code that changes it saves and restores it. Random outcomes come
// from keyed draws, which lets a test repeat the draw and compute the expected result itself.
constexpr std::int32_t kLifespanOption = 5;

class LifeStepsTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  // Starts past the first year, in which nobody dies, and with the lifespan option at 1, so a test
  // need only supply a dying officer. The old option value is read before it is overwritten, since
  // the destructor puts it back.
  LifeStepsTest() {
    world_.SetSeiryokuInPlay({clanA, clanB});
    clanA->SetPlayer(true);
    lifespan_ = Options().Get(kLifespanOption);
    Options().Set(kLifespanOption, 1);
    State().ElapsedMonths = 24;
  }
  ~LifeStepsTest() override { Options().Set(kLifespanOption, lifespan_); }
  // Runs after each test body, while the world still stands, so a step that gives the right answer
  // but leaves broken links between officers, bases and clans fails here.
  void TearDown() override { EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), ""); }

  CGameState& State() { return *world_.World().GetGameState(); }
  // An officer at the end of his life: past his death year, ill, aged 111.
  CBushou* Dying(std::int32_t id, CKyoten* base) {
    // Serving comes first so that the officer is an active general at the base. The years and
    // illness set afterwards meet the conditions for a death without a draw; a test then changes
    // one of them to see its effect.
    CBushou* officer = Serve(id, base);
    officer->SetBirthYear(1450);
    officer->SetDeathYear(1500);
    officer->SetCondition(2);
    return officer;
  }
  void SetToday(std::int32_t year, std::int32_t month) {
    State().CurrentDate.Set(year, month, 1, 0);
  }

  fixtures::MessageIdPresentation ui_;
  std::int32_t lifespan_ = 0;
};

class LifeDeathsTest : public LifeStepsTest {
 protected:
  // Records the ids it is told to kill, in order, so tests can compare the whole list. It is kept
  // out of the base fixture because the test of the dying lord needs the live rules.
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(LifeDeathsTest, CalcShibouYearFollowsTheLifespanRules) {
  struct Case {
    std::int16_t birth, stored;
    bool fixed;
    std::int32_t setting, expected;
  };
  // The floor applies before the ten extra years: 1550 rises to 1570, then to 1580, whereas adding
  // first would give 1560 and end at 1570. The cap comes last: 1605 + 10 = 1615 is cut to 1609.
  const Case cases[] = {
      {1500, 1550, false, 1, 1570},  // the 70-year floor
      {1500, 1590, false, 1, 1590},  // a later stored year
      {1500, 1550, true, 1, 1550},   // a fixed lifespan keeps its stored year
      {1500, 1550, false, 2, 1580},  // long life adds ten years
      {1500, 1605, false, 2, 1609},  // never past birth + 109
  };
  CBushou* officer = Serve(500, baseA);
  for (const Case& c : cases) {
    officer->SetBirthYear(c.birth);
    officer->SetDeathYear(c.stored);
    officer->SetKeepsDeathYear(c.fixed ? 1 : 0);
    Options().Set(kLifespanOption, c.setting);
    EXPECT_EQ(CalcShibouYear(officer), c.expected) << c.birth << " " << c.stored;
  }
}

TEST_F(LifeDeathsTest, NobodyDiesWithoutLifespanOrInTheFirstYear) {
  // The officer meets every personal condition from the start, so only the option and the month
  // count can hold his death back. Month 12 still belongs to the protected first year; month 13 is
  // the first that lets him die.
  CBushou* old = Dying(500, baseA);
  MonthTurn turn;
  Options().Set(kLifespanOption, 0);
  MonthStepShibou(turn);
  State().ElapsedMonths = 12;
  Options().Set(kLifespanOption, 1);
  MonthStepShibou(turn);
  EXPECT_TRUE(deaths_.killed.empty());
  State().ElapsedMonths = 13;
  MonthStepShibou(turn);
  EXPECT_EQ(deaths_.killed, std::vector<std::int32_t>{old->GetIndex()});
}

TEST_F(LifeDeathsTest, CandidatesByIllnessAgeAndIdRange) {
  CBushou* old = Dying(500, baseA);  // aged 111: dies without a draw
  EXPECT_TRUE(IsShibouCandidate(old));
  old->SetCondition(0);
  EXPECT_FALSE(IsShibouCandidate(old));  // healthy officers do not die
  // Both men have the same years and illness as the officer above who was a candidate, so only
  // their ids, 2400 and 2305, exclude them.
  CBushou* tribeHead = Dying(2400, baseA);
  EXPECT_FALSE(IsShibouCandidate(tribeHead));
  CBushou* range8 = Dying(2305, baseA);
  EXPECT_FALSE(IsShibouCandidate(range8));
  // An unmarried maiden leaves past 38.
  CBushou* maiden = &world_.Bushou(1940);
  maiden->SetStatus(BushouStatus::Hime);
  maiden->SetBirthYear(1521);
  maiden->SetDeathYear(1600);
  EXPECT_TRUE(IsShibouCandidate(maiden));
  // One birth year later and she stays, which pins the age limit to the exact year. Her stored
  // death year of 1600 has not come, so age alone makes her leave.
  maiden->SetBirthYear(1522);
  EXPECT_FALSE(IsShibouCandidate(maiden));
  // Within his death year and under 110 the keyed draw decides, the same way each time.
  CBushou* ill = Dying(501, baseA);
  ill->SetBirthYear(1480);
  ill->SetDeathYear(1560);
  const bool first = IsShibouCandidate(ill);
  EXPECT_EQ(IsShibouCandidate(ill), first);
  // Repeats the draw with the officer's id in the key: a result of 0 to 49 out of 100 means death.
  // Changing the key or the limit in the rule must be matched here.
  EXPECT_EQ(first, RandomKeyed(100, 30, 501, 0, 0, 0) < 50);
}

// Stands in for the running battle and holds the deaths handed to it. It installs itself on
// construction and puts the previous handler back on destruction, so it must not outlive the test
// that declares it.
class FightingDouble final : public IFieldBattleDeaths {
 public:
  FightingDouble() : previous_(SetFieldBattleDeaths(this)) {}
  ~FightingDouble() { SetFieldBattleDeaths(previous_); }
  bool IsFighting(const CBushou* officer) override { return officer == fighter; }
  bool QueueDeath(CBushou* officer) override {
    queued.push_back(officer);
    // Reports the death as taken over, so the month step leaves the officer alone instead of
    // passing him to the death rules.
    return true;
  }
  const CBushou* fighter = nullptr;
  std::vector<CBushou*> queued;

 private:
  // Declared last on purpose of order: members are initialised in declaration order, so the
  // fighter and the queue exist before this initialiser installs the object as the handler.
  IFieldBattleDeaths* previous_;
};

TEST_F(LifeDeathsTest, AnOfficerFightingInTheFieldBattleIsQueuedNotRemoved) {
  FightingDouble battle;
  // The two officers differ only in that one is named as the fighter, so the different outcomes
  // come from the battle's answer.
  CBushou* fighter = Dying(500, baseB);
  CBushou* other = Dying(501, baseB);
  battle.fighter = fighter;
  MonthTurn turn;
  MonthStepShibou(turn);
  EXPECT_EQ(battle.queued, std::vector<CBushou*>{fighter});
  EXPECT_TRUE(fighter->IsGeneral());
  EXPECT_EQ(deaths_.killed, std::vector<std::int32_t>{other->GetIndex()});
}

// The program's battle record log answers: an officer leading a unit of the running battle
// leaves a death note for the battle scene while the notes have room, and is dropped for a
// later month when they are taken; the others die in the turn.
TEST_F(LifeDeathsTest, TheRecordLogTakesTheDeathsOfOfficersLeadingBattleUnits) {
  battle_test::BattleField field;
  ASSERT_TRUE(field.Up());
  // Must be declared before the guard below: locals are destroyed in reverse, so the log is
  // released while the heap it was given still exists.
  fixtures::CountingAllocator heap(64 * 1024);
  CKaisenRecordLog& log = GetRecordLog();
  // Guards the shared log. It is set up before the log is initialised, so a failed assertion also
  // cleans up, and it takes the log out of use before releasing it. A local struct cannot use the
  // function's own variables, hence the repeated GetRecordLog call.
  struct Installed {
    IFieldBattleDeaths* previous = SetFieldBattleDeaths(&GetRecordLog());
    ~Installed() {
      SetFieldBattleDeaths(previous);
      GetRecordLog().Release();
    }
  } installed;
  ASSERT_TRUE(log.Init(&heap));
  CBushou* fighter = Dying(500, baseB);
  CBushou* other = Dying(501, baseB);
  battle_test::UnitPlan plan;
  plan.officers = {fighter};
  field.Place(plan);

  MonthTurn turn;
  MonthStepShibou(turn);
  ASSERT_EQ(log.NoteCount(), 1u);
  EXPECT_EQ(log.Note(0).kind, KaisenNoteKind::kDeath);
  EXPECT_EQ(log.Note(0).officer, fighter);
  EXPECT_TRUE(fighter->IsGeneral());
  EXPECT_EQ(deaths_.killed, std::vector<std::int32_t>{other->GetIndex()});

  // Fills the remaining notes; the call in the condition does the work, and the loop ends when the
  // log refuses one. The officer is still alive, so the next step tries him again and finds no
  // room.
  while (log.QueueDeath(nullptr)) {}
  MonthStepShibou(turn);
  EXPECT_EQ(log.NoteCount(), kKaisenRecordNotes);
  EXPECT_TRUE(fighter->IsGeneral());
}

TEST_F(LifeDeathsTest, ThePlayersPeopleAreAnnouncedWithSoundAndLog) {
  Dying(500, baseA);
  // Taken after the officer is set up and compared as a difference, so entries already in the log
  // do not matter.
  const std::int32_t before = GetKoudouLog()->GetCount();
  MonthTurn turn;
  MonthStepShibou(turn);
  ASSERT_FALSE(ui_.sounds.empty());
  EXPECT_EQ(ui_.sounds.front(), 29);
  EXPECT_EQ(ui_.stoppedChannels.size(), 1U);
  EXPECT_EQ(GetKoudouLog()->GetCount(), before + 1);
  EXPECT_EQ(std::string(GetKoudouLog()->Entries().back()->text), "msg 18747");
}

TEST_F(LifeDeathsTest, ADeathEventPlaysItsSceneInPlaceOfTheSoundsAndMessages) {
  struct Case {
    const char* what;
    std::int32_t event;  // the script pair of the officer's id; -1 for none
    bool plays;
  };
  // Covers both ends of the playable range, 0 and 1023, the first number beyond it, and an officer
  // with no script pair. Event 1024 is stored but must be treated like no event.
  const Case cases[] = {
      {"event 700", 700, true},    {"event 0", 0, true},    {"event 1023", 1023, true},
      {"event 1024", 1024, false}, {"no event", -1, false},
  };
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  State().SetPlayerGundan(corpsA);
  std::int32_t id = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorders keep adding up over the loop, while the checks below compare their whole
    // contents, so each case starts with empty ones.
    ui_.sounds.clear();
    ui_.eventScenes.clear();
    ui_.eventMessages.clear();
    ui_.messageLists.clear();
    CBushou* officer = Dying(id, baseA);
    if (c.event >= 0) {
      State().AddScriptPair(id, c.event);
      options.SetScenePlayed(c.event, false);
    }
    EXPECT_EQ(GetShibouEventId(officer), c.plays ? c.event : -1);
    const std::int32_t before = GetKoudouLog()->GetCount();
    // Called directly rather than through the month step, so exactly one death is processed per
    // case. The log grows by one whether or not a scene plays.
    ProcessShibou(officer, nullptr);
    EXPECT_EQ(GetKoudouLog()->GetCount(), before + 1);
    if (c.plays) {
      EXPECT_EQ(ui_.eventScenes, std::vector<std::int32_t>{c.event});
      EXPECT_TRUE(options.IsScenePlayed(c.event));
      EXPECT_TRUE(ui_.sounds.empty());
      EXPECT_TRUE(ui_.eventMessages.empty());
      EXPECT_TRUE(ui_.messageLists.empty());
    } else {
      EXPECT_TRUE(ui_.eventScenes.empty());
      EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{29});
      EXPECT_EQ(ui_.eventMessages.size(), 1U);
      EXPECT_EQ(ui_.messageLists.size(), 1U);
    }
    if (c.event >= 0) {
      // Takes away the pair and the played mark, which sit in the game state and the shared
      // options, so neither reaches a later case or test.
      State().RemoveScriptKey(id);
      options.SetScenePlayed(c.event, false);
    }
    ++id;
  }
}

TEST_F(LifeStepsTest, ThePlayersHeirlessLordDyingStopsTheTurn) {
  // The live rules are needed because the test is about what follows a lord's death, the loss of
  // the player's clan, which a recording double would not bring about.
  IDeathRules* previous = SetDeathRules(&GetLiveDeathRules());
  CBushou* lord = &world_.Bushou(90);
  lord->SetBirthYear(1450);
  lord->SetDeathYear(1500);
  lord->SetCondition(2);
  // The other clan's lord comes after the player's lord in the death order.
  CBushou* later = &world_.Bushou(91);
  later->SetBirthYear(1450);
  later->SetDeathYear(1500);
  later->SetCondition(2);
  MonthTurn turn;
  MonthStepShibou(turn);
  SetDeathRules(previous);
  EXPECT_EQ(turn.stopRequested, 1);
  EXPECT_FALSE(clanA->IsPlayer());
  // He meets the same conditions as the first lord, so his survival shows that the step broke off
  // at the stop request instead of finishing its round.
  EXPECT_TRUE(later->IsGeneral());  // left for a later month
}

class LifeBirthsTest : public LifeStepsTest {
 protected:
  LifeBirthsTest() { SetToday(1560, 1); }
  // Prepares a child for the birth step without giving him a corps or place, as those must come
  // from the parent. The father may be null.
  CBushou* Unborn(std::int32_t id, std::int16_t birth, CBushou* father) {
    CBushou* child = &world_.Bushou(id);
    child->SetStatus(BushouStatus::NotBorn);
    child->SetBirthYear(birth);
    child->SetFather(father);
    return child;
  }
  rules_test::DeathRulesDouble deaths_;
};

TEST_F(LifeBirthsTest, ChildrenAreBornAtAServingParentsPlaceOrNowhere) {
  CBushou* father = Serve(500, baseA);
  // The three birth years surround the current year 1560: 1560 and the missed 1559 are born now,
  // 1561 must wait. The fathers differ too: a serving one passes on corps and clan, a ronin
  // neither.
  CBushou* withParent = Unborn(801, 1560, father);
  CBushou* ronin = Ronin(501, baseB);
  CBushou* placeless = Unborn(802, 1559, ronin);
  CBushou* later = Unborn(803, 1561, father);
  const std::int32_t before = GetKoudouLog()->GetCount();
  MonthTurn turn;
  MonthStepTanjou(turn);
  EXPECT_TRUE(withParent->IsUnderage());
  EXPECT_EQ(withParent->GetGundan(), corpsA);
  EXPECT_EQ(withParent->GetSeiryoku(), clanA);
  EXPECT_TRUE(placeless->IsUnderage());
  EXPECT_EQ(placeless->GetGundan(), nullptr);
  EXPECT_TRUE(placeless->GetLocation().IsEmpty());
  EXPECT_TRUE(later->IsNotBorn());
  // Only the birth in the player's clan is logged.
  EXPECT_EQ(std::string(GetKoudouLog()->Entries().back()->text), "msg 18761");
  EXPECT_EQ(GetKoudouLog()->GetCount(), before + 1);
}

TEST_F(LifeBirthsTest, ARangeZeroChildComesOfAgeFromMarchOrOnTheJanuaryDraw) {
  CBushou* father = Serve(500, baseA);
  std::int32_t id = 700;
  for (const std::int32_t month : {1, 2, 3, 7, 12}) {
    SetToday(1560, 1);
    std::vector<CBushou*> children;
    // The end is fixed once while the id runs on, so each month gets 30 new children: 700 to 729
    // for January, 730 to 759 for February, up to 849. Children left underage earlier are not
    // checked again.
    for (const std::int32_t end = id + 30; id < end; ++id) {
      CBushou* child = Unborn(id, 1545, father);
      child->SetDebutYear(1560);
      children.push_back(child);
    }
    MonthTurn turn;
    // Birth has to run in January before the date moves on, because only a child already born and
    // underage can come of age.
    MonthStepTanjou(turn);
    SetToday(1560, month);
    MonthStepSeijin(turn);
    for (CBushou* child : children) {
      // The key holds the child's id but not the month, so January and February give a child the
      // same answer: a draw of 0 to 29 out of 100. From March the draw no longer counts.
      const bool expected = month >= 3 || RandomKeyed(100, 30, child->GetIndex(), 0, 0, 0) < 30;
      EXPECT_EQ(child->IsGeneral(), expected) << month << " " << child->GetIndex();
      if (expected) {
        EXPECT_EQ(child->GetLocationKyoten(), baseA);
      }
      EXPECT_EQ(child->IsUnderage(), !expected);
    }
    // These children become generals within the step itself and are not left on the turn's list.
    EXPECT_TRUE(turn.comeOfAge.empty());
  }
}

TEST_F(LifeBirthsTest, AChildWithoutCorpsBecomesARoninAtHisPlace) {
  CBushou* child = Unborn(800, 1545, nullptr);
  child->SetDebutYear(1560);
  MonthTurn turn;
  MonthStepTanjou(turn);
  // A birth without a serving parent gives no place, so one is set by hand after the birth step.
  // April then avoids the draw.
  child->SetLocationKyoten(baseB);
  SetToday(1560, 4);
  MonthStepSeijin(turn);
  EXPECT_TRUE(child->IsRonin());
  EXPECT_EQ(child->GetLocationKyoten(), baseB);
}

TEST(LifeSeichouTypeTest, GrowthTypeFromTheFourAbilities) {
  struct Case {
    std::array<std::int32_t, 4> abilities;
    bool special;
    std::int32_t expected;
  };
  // The last two rows have the same abilities, so the special flag alone turns 13 into 94. Four
  // values of 85 give 9 and not 7: a high level is not enough without one ability standing out.
  const Case cases[] = {
      {{80, 80, 80, 95}, false, 7},  // all-round with a clear lead
      {{70, 70, 70, 71}, false, 8},  // no lead
      {{90, 50, 60, 40}, false, 0},  // a clear lead in the first
      {{85, 85, 85, 85}, false, 9},  // all-round without a lead
      {{77, 77, 10, 10}, false, 12}, {{66, 10, 10, 10}, false, 13}, {{66, 10, 10, 10}, true, 94},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseSeichouType(c.abilities, c.special), c.expected)
        << c.abilities[0] << " " << c.abilities[3];
  }
}

// The full-size new game's chosen lords die in the game's second year: their lifespan ends
// then and their illness, at their age, never heals; the aged retainers reach their end in
// the second to fourth year, past 70, and may fall ill from then on; everybody else lives
// past the fourth.
TEST(LifeFullSizeNewGameTest, OnlyTheChosenLordsAndTheAgedReachTheirEndInTheFirstYears) {
  fixtures::TestWorld world;
  fixtures::BuildFullSizeWorld(world, fixtures::FullSizeShape::NewGame);
  CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
  // This test uses no fixture, so it saves the option itself and puts it back at the end.
  const std::int32_t lifespan = options.Get(kLifespanOption);
  options.Set(kLifespanOption, 1);
  world.GameState().CurrentDate.Set(fixtures::kFullSizeNewGameYear + 1, 6, 1, 0);
  std::int32_t aged = 0;
  for (std::int32_t id = 0; id < fixtures::kFullSizeOfficers; ++id) {
    CBushou* officer = world.World().GetBushou(id);
    if (!officer->IsValid() || fixtures::FullSizeRoleOf(id) == fixtures::FullSizeRole::kTribeModel)
      continue;
    // The order of the tests matters: aged retainers are judged first and skipped, then the ids
    // from the limit upwards, so whoever is left must be one of the chosen lords.
    if (fixtures::FullSizeIsAged(id)) {
      ++aged;
      EXPECT_GE(CalcShibouYear(officer), fixtures::kFullSizeNewGameYear + 1) << id;
      EXPECT_LE(CalcShibouYear(officer), fixtures::kFullSizeNewGameYear + 3) << id;
      EXPECT_GE(officer->GetAgeIfBorn() + 3, 70) << id;
      continue;
    }
    if (id >= fixtures::kFullSizeLordsDyingInSecondYear) {
      ASSERT_GE(CalcShibouYear(officer), fixtures::kFullSizeNewGameYear + 5) << id;
      continue;
    }
    EXPECT_TRUE(officer->IsDaimyou()) << id;
    EXPECT_EQ(CalcShibouYear(officer), fixtures::kFullSizeNewGameYear + 1) << id;
    EXPECT_EQ(officer->GetCondition(), fixtures::kFullSizeDoomedLordCondition) << id;
    EXPECT_FALSE(DrawByoukiRecovery(officer)) << id;
  }
  // Without this the checks on the aged would pass even if the world held none of them.
  EXPECT_GT(aged, 0);
  options.Set(kLifespanOption, lifespan);
}

}  // namespace
