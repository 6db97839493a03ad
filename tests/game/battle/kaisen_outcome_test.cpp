// The end of a field battle written back into the world: returned soldiers and the siege
// tally, the deferred retreats and deaths, experience, the clan pairs that fought, the
// traits won and who reports them.
#include "game/battle/kaisen_outcome.h"

#include "fixtures/formula/outcome_formula_files.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/core/formula.h"
#include "game/core/formula_file.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/formula_values.h"
#include "game/world/officers/tokusei.h"
#include "game/world/rules/lifecycle/death_rules.h"
#include "game/world/rules/lifecycle/officer_death.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "tests/game/battle/setup/battle_course_world.h"
#include "tests/lib/owinsys/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using battle_test::kCourseBattleX;
using battle_test::kCourseBattleY;
using battle_test::kCourseCell;

// Runs the end-of-battle functions on a small world and battle field and compares the result with
// hand-worked numbers. ComputeBattleOutcome turns the ledger and its units into entries of the
// left bucket and tally nodes, and ApplySiegeTally then takes the tallied losses off the map
// objects. ProcessDeferredOutcomes works off the notes, while WriteBattleAftermath uses the logged
// entries and defeats for experience, traits and reports. Battle units count single troops and map
// objects count hundreds. The record log, formula store and death rules sit behind global
// accessors, so SetUp must fill them and TearDown must put them back.
class KaisenOutcomeTest : public battle_test::BattleCourseTest {
 protected:
  void SetUp() override {
    // The base class comes first because the log and the tally below take their memory from
    // field_.Heap().
    BattleCourseTest::SetUp();
    ASSERT_TRUE(GetRecordLog().Init(&field_.Heap()));
    // Two buckets, one for each side of the battle, so a side number serves directly as the bucket
    // index.
    ASSERT_TRUE(siegeTally_.Init(CKaisenScene::kSiegeTallyNodes, 2, &field_.Heap(), false));
    LoadFormulas({});
    // The replaced rules are kept so that TearDown can restore them for tests that run later in
    // the same process.
    previousDeath_ = SetDeathRules(&GetLiveDeathRules());
  }
  void TearDown() override {
    SetDeathRules(previousDeath_);
    // The tally and the log hold memory of the field's heap, so they give it back before the base
    // class tears down.
    siegeTally_.Release();
    GetRecordLog().Release();
    // The store is global but allocates from formulaHeap_, a member that dies with the test, so it
    // must be emptied here.
    GetFormulaStore().Release();
    ResetFormulaArgs();
    BattleCourseTest::TearDown();
  }
  void LoadFormulas(const fixtures::OutcomeFormulaValues& values) {
    // SetUp has already filled the store with default values. Releasing it first lets a test call
    // this again with its own, as the zero-chance tests do.
    GetFormulaStore().Release();
    ASSERT_TRUE(GetFormulaStore().Init(kFormulaStoreFormulas, kFormulaStoreNodes, &formulaHeap_));
    // The order matters: the store needs room before formulas can be read, and the files must be
    // on disk before they are loaded from the directory.
    ASSERT_TRUE(fixtures::WriteOutcomeFormulaFiles(formulaDir_.Path().string(), values));
    LoadFormulaFilesFrom(formulaDir_.Path().string());
    InstallFormulaValueTable();
  }
  // A base of the clan at a map point that can hold soldiers.
  CKyoten* Base(std::int32_t id, int clan, MapPoint at) {
    CKyoten* base = world_.PlaceKyotenAt(id, Clan(clan), at);
    // Population and the value below are raised before the capacity check, which guards the
    // soldier sums of the tests: totals such as 30 + 23 must not run into the base's maximum.
    base->SetJinkou(99999);
    base->SetTamichuu(100);
    EXPECT_GT(CKyoten::CalcMaxSoldiers(base), 100);
    return base;
  }
  // The settlement refers to the fixture's own tally and soldier count, so what the called
  // function changes can be read back from the members afterwards.
  KaisenSettlement Settlement(std::int32_t winner) {
    return {winner, siegeTally_, siegeBase_, siegeSoldiers_};
  }
  // The tally's nodes of a side as {object, soldiers lost}.
  std::vector<std::pair<const CMapObject*, std::int32_t>> Tally(std::uint32_t side) {
    std::vector<std::pair<const CMapObject*, std::int32_t>> nodes;
    for (auto* node = siegeTally_.Head(side); node != nullptr; node = node->next)
      nodes.emplace_back(node->payload.object, node->payload.soldiersLost);
    return nodes;
  }
  // An army unit led by the three officers id, id + 1, id + 2.
  CButai& ArmyOfThree(std::int32_t id, int clan, MapPoint offset, std::int32_t hundreds) {
    // Army supplies the first two officers. The third is linked both ways, in the unit's list and
    // in his own location, so that either direction of lookup finds him.
    CButai& unit = Army(id, clan, offset, hundreds);
    CBushou& third = Officer(id + 2, clan);
    unit.Officers().push_back(&third);
    third.SetLocationButai(&unit);
    return unit;
  }

  CBucketedNodePool<KaisenSiegeTallyNode> siegeTally_;
  CMapObject* siegeBase_ = nullptr;
  std::int32_t siegeSoldiers_ = 0;
  owtest::TempDir formulaDir_;
  fixtures::CountingAllocator formulaHeap_{1024 * 1024};
  fixtures::MessageIdPresentation messages_;
  IDeathRules* previousDeath_ = nullptr;
};

// Traced in hundreds: 2345 troops give 23 back, so the base goes from 30 to 53. The unit's maximum
// of 4000 counts as a start of 40, which leaves 40 - 23 = 17 in the tally. The remainder of 45
// troops is dropped by the integer division.
TEST_F(KaisenOutcomeTest, ABaseTakesBackTheSoldiersOfItsUnitInHundreds) {
  CKyoten* base = Base(50, 1, {kCourseBattleX, kCourseBattleY});
  base->SetSoldiers(30);
  CKaisenButai& unit = field_.Place(
      {.index = 2, .side = 0, .at = {40 * kCourseCell, 50 * kCourseCell}, .troops = 2345});
  unit.armyObject = base;
  // Both counts start at -1, so the 23 and 40 expected below can only have been written by the
  // outcome.
  Manager().ParticipantLedger().Append(0, {base, -1, -1, {0, 0}});
  unit.maxTroops = 4000;

  ComputeBattleOutcome(Settlement(0));

  EXPECT_EQ(base->GetSoldiers(), 30 + 23);
  // Settling moves the entry: bucket 0 ends empty and the same object is found again in bucket 2.
  EXPECT_EQ(Bucket(0), std::vector<const CMapObject*>{});
  const KaisenLedgerEntry* left = EntryOf(2, base);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->a, 23);
  EXPECT_EQ(left->b, 40);
  EXPECT_EQ(Tally(0), (std::vector<std::pair<const CMapObject*, std::int32_t>>{{base, 17}}));
}

// The two steps are checked apart. Computing the outcome records a return of 0 and tallies the
// whole starting strength, but leaves the army's own count alone; the loss reaches the army when
// the tally is applied.
TEST_F(KaisenOutcomeTest, ADefeatedUnitReturnsNothingAndItsArmyLosesWhatItStartedWith) {
  CButai& own = Army(10, 1, {-200, 0}, 60);
  own.SetFrozenSoldiers(60);
  CKaisenButai& unit = Spawn(0, own, 0, {40 * kCourseCell, 54 * kCourseCell});
  unit.flags |= kUnitDefeatedNow;

  ComputeBattleOutcome(Settlement(1));
  EXPECT_EQ(EntryOf(2, &own)->a, 0);
  EXPECT_EQ(own.GetSoldiers(), 60);
  // The frozen count is cleared by the computation itself, before any loss has been taken off.
  EXPECT_EQ(own.GetFrozenSoldiers(), 0);
  // The starting strength is read from the unit that Spawn built, so the test does not depend on
  // how Spawn spreads 60 hundreds.
  const std::int32_t started = unit.maxTroops / 100;
  EXPECT_EQ(Tally(0), (std::vector<std::pair<const CMapObject*, std::int32_t>>{{&own, started}}));

  EXPECT_TRUE(ApplySiegeTally(Settlement(1)));
  EXPECT_EQ(own.GetSoldiers(), std::max(60 - started, 0));
  // The first call used up the nodes, so a second one finds nothing to do, reports false and
  // cannot charge the losses twice.
  EXPECT_FALSE(ApplySiegeTally(Settlement(1)));
}

TEST_F(KaisenOutcomeTest, ADepartedUnitsLeftEntrySettlesItsTroopsAsLost) {
  // What a departure over an exit cell leaves: {object, 0, troops / 100} in the left bucket.
  CButai& own = Army(10, 1, {-200, 0}, 80);
  own.SetFrozenSoldiers(80);
  // No battle unit exists here; the ledger entry alone must carry the loss. Its 35 becomes the
  // tally node, and applying it takes the army from 80 to 45.
  Manager().ParticipantLedger().Append(2, {&own, 0, 35, {0, 0}});

  ComputeBattleOutcome(Settlement(0));
  EXPECT_EQ(own.GetSoldiers(), 80);
  EXPECT_EQ(Tally(0), (std::vector<std::pair<const CMapObject*, std::int32_t>>{{&own, 35}}));
  ASSERT_TRUE(ApplySiegeTally(Settlement(0)));
  EXPECT_EQ(own.GetSoldiers(), 80 - 35);
  EXPECT_TRUE(Tally(0).empty());
}

// The waiting soldiers are added to the base, 10 + 7 = 17, and the popup shows the 7 that arrived,
// not the new total.
TEST_F(KaisenOutcomeTest, TheBaseFoughtOverTakesItsSoldiersWithEffectSoundAndPopup) {
  CKyoten* base = Base(50, 2, {kCourseBattleX, kCourseBattleY});
  base->SetSoldiers(10);
  siegeBase_ = base;
  siegeSoldiers_ = 7;
  // The node carries a loss of 0, so the change in the base's count comes from siegeSoldiers_
  // alone.
  siegeTally_.Append(1, {base, 0});

  EXPECT_TRUE(ApplySiegeTally(Settlement(0)));
  EXPECT_EQ(base->GetSoldiers(), 17);
  // The count is zeroed once paid in, so a later call has nothing left to add.
  EXPECT_EQ(siegeSoldiers_, 0);
  ASSERT_EQ(View().rangedEffects.size(), 1u);
  EXPECT_EQ(View().rangedEffects[0].effect, kaisen_ids::kOutcomeBaseEffect);
  EXPECT_FLOAT_EQ(View().rangedEffects[0].range, 300.0f);
  ASSERT_EQ(View().pointSounds.size(), 1u);
  EXPECT_EQ(View().pointSounds[0].first, kaisen_ids::kOutcomeBaseSound);
  ASSERT_EQ(View().numberPopups.size(), 1u);
  EXPECT_EQ(View().numberPopups[0].number, 7);
  EXPECT_FLOAT_EQ(View().numberPopups[0].range, 500.0f);
}

// The three bases lie about 900, 300 and 500 away on different sides, and the nearest is neither
// the first nor the last one placed, so picking by order would fail.
TEST_F(KaisenOutcomeTest, ARetreatWithdrawsTheUnitIntoTheNearestOfThreeBases) {
  CButai& unit = Army(10, 1, {0, 0});
  const CKyoten* far = Base(51, 1, {kCourseBattleX + 900, kCourseBattleY});
  const CKyoten* near = Base(52, 1, {kCourseBattleX - 300, kCourseBattleY});
  const CKyoten* middle = Base(53, 1, {kCourseBattleX, kCourseBattleY + 500});
  ASSERT_TRUE(GetRecordLog().AddNote(KaisenNoteKind::kRetreat, &world_.Bushou(10), &Clan(1)));

  // Base sites are on the buildings' grid: the unit stands beside the bases.
  unit.SetPosition({near->GetPosition().x + 50, near->GetPosition().y + 50});
  // The unit has been moved using the base's actual position rather than the requested one, as the
  // two can differ after placement on the grid.
  ProcessDeferredOutcomes();

  EXPECT_FALSE(IsActiveMapObject(&unit));
  // The army unit leaves the map, and its leader's location then points at the chosen base.
  EXPECT_EQ(world_.Bushou(10).GetLocationKyoten(), near);
  EXPECT_NE(world_.Bushou(10).GetLocationKyoten(), far);
  EXPECT_NE(world_.Bushou(10).GetLocationKyoten(), middle);
  EXPECT_EQ(GetRecordLog().NoteCount(), 0u);
}

// Officers 10 and 11 belong to the same army unit, so this also shows that a death takes the named
// officer and not his companion.
TEST_F(KaisenOutcomeTest, ADeathNoteKillsTheOfficerAndInvalidOnesAreSkipped) {
  Army(10, 1, {0, 0});
  ASSERT_TRUE(GetRecordLog().AddNote(KaisenNoteKind::kDeath, &world_.Bushou(11), nullptr));
  // A retreat without an officer cannot be carried out. It is still removed with the rest, as the
  // count of 0 below shows.
  ASSERT_TRUE(GetRecordLog().AddNote(KaisenNoteKind::kRetreat, nullptr, &Clan(1)));

  ProcessDeferredOutcomes();

  EXPECT_TRUE(world_.Bushou(11).IsGone());
  EXPECT_FALSE(world_.Bushou(10).IsGone());
  EXPECT_EQ(GetRecordLog().NoteCount(), 0u);
}

TEST_F(KaisenOutcomeTest, FormulaExperienceGoesToTheThreeOfficersOfATallyEntry) {
  CButai& own = ArmyOfThree(10, 1, {-200, 0}, 60);
  CKaisenButai& unit = Spawn(0, own, 0, {40 * kCourseCell, 54 * kCourseCell});
  // Spawn must have tied the unit to a log entry, since the inflicted losses are set through that
  // pointer.
  ASSERT_NE(unit.battleLogEntry, nullptr);
  unit.battleLogEntry->inflictedLosses = 1400;
  std::array<std::int32_t, 3> before{};
  // Gains are measured against the values before the call because the officers may start with
  // experience of their own.
  for (int i = 0; i < 3; ++i) before[std::size_t(i)] = world_.Bushou(10 + i).tousotsuExp;
  const std::int32_t buyuuBefore = world_.Bushou(12).buyuuExp;

  WriteBattleAftermath(Settlement(0));

  // (1,400 inflicted + 60 hundreds of soldiers x 100) / 100.
  const std::int32_t experience = (1400 + 6000) / fixtures::kOutcomeExperienceDivisor;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(world_.Bushou(10 + i).tousotsuExp, before[std::size_t(i)] + experience) << i;
  // The same amount also goes to the second kind of experience, checked here on the officer in the
  // last slot.
  EXPECT_EQ(world_.Bushou(12).buyuuExp, buyuuBefore + experience);
  // The log is emptied after the grants, so entry pointers such as unit.battleLogEntry are not to
  // be used past this call.
  EXPECT_EQ(GetRecordLog().Entries().Count(), 0u);
}

TEST_F(KaisenOutcomeTest, NoWinnerGrantsNothingButEmptiesTheLog) {
  CButai& own = Army(10, 1, {-200, 0}, 60);
  Spawn(0, own, 0, {40 * kCourseCell, 54 * kCourseCell});
  const std::int32_t before = world_.Bushou(10).tousotsuExp;
  // A winner of -1 means that neither side won. The entry logged by Spawn would otherwise earn its
  // officers experience.
  WriteBattleAftermath(Settlement(-1));
  EXPECT_EQ(world_.Bushou(10).tousotsuExp, before);
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_EQ(GetRecordLog().Entries().Count(), 0u);
}

// Three units on side 0 and two on side 1 make six pairings, but they come from two clans against
// one, so two pairs remain. Side 0's clan stands first in a pair, and the pairs follow the order
// of the units.
TEST_F(KaisenOutcomeTest, EveryPairOfClansThatFoughtIsNamedOnce) {
  Spawn(0, Army(10, 1, {-200, 0}), 0, {40 * kCourseCell, 40 * kCourseCell});
  Spawn(1, Army(20, 1, {-200, 100}), 0, {40 * kCourseCell, 50 * kCourseCell});
  Spawn(2, Army(30, 3, {-200, 200}), 0, {40 * kCourseCell, 60 * kCourseCell});
  Spawn(9, Army(40, 2, {200, 0}), 1, {70 * kCourseCell, 40 * kCourseCell});
  Spawn(10, Army(50, 2, {200, 100}), 1, {70 * kCourseCell, 50 * kCourseCell});

  const std::vector<std::pair<CSeiryoku*, CSeiryoku*>> expected{{&Clan(1), &Clan(2)},
                                                                {&Clan(3), &Clan(2)}};
  EXPECT_EQ(KaisenClanPairs(), expected);
}

TEST_F(KaisenOutcomeTest, WithTheDrawBelowTheChanceExactlyOneTraitOfThreeIsWon) {
  CButai& own = Army(10, 1, {-200, 0});
  CButai& enemy = Army(20, 2, {200, 0});
  CKaisenButai& ownUnit = Spawn(0, own, 0, {40 * kCourseCell, 54 * kCourseCell});
  CKaisenButai& enemyUnit = Spawn(9, enemy, 1, {70 * kCourseCell, 54 * kCourseCell});
  const std::array<std::int32_t, 3> traits{3, 4, 5};
  for (std::int32_t id : traits) {
    // A trait is made a valid record before the enemy's leader receives it, so that it can count
    // as spoils.
    world_.MakeTokuseiValid(world_.Record<CTokusei>(id));
    world_.Bushou(20).SetTokusei(id, 1);
  }
  // The logged defeat names both loser and winner; it is what links the enemy officer's traits to
  // the victorious unit.
  GetRecordLog().RecordDefeat(enemyUnit, &ownUnit);

  WriteBattleAftermath(Settlement(0));

  std::int32_t won = 0;
  // The draw may pick any of the three, so the test sums the clan's values instead of naming the
  // trait that was won.
  for (std::int32_t id : traits) won += Clan(1).GetTokuseiValue(id);
  EXPECT_EQ(won, 1);
  const auto spoken =
      std::count(messages_.msgIds.begin(), messages_.msgIds.end(), kaisen_ids::kMsgTraitSpeechOne);
  EXPECT_EQ(spoken, 1);
  // One trait learned, one sound 14.
  EXPECT_EQ(
      std::count(messages_.sounds.begin(), messages_.sounds.end(), kaisen_ids::kOutcomeSpoilsSound),
      1);
}

TEST_F(KaisenOutcomeTest, WithTheChanceAtZeroNoTraitIsWon) {
  // Only the trait chance is replaced; the other formula values keep their defaults. The setup is
  // otherwise that of a winnable trait, so the chance alone decides.
  LoadFormulas({.traitChance = 0});
  CKaisenButai& ownUnit = Spawn(0, Army(10, 1, {-200, 0}), 0, {40 * kCourseCell, 54 * kCourseCell});
  CKaisenButai& enemyUnit =
      Spawn(9, Army(20, 2, {200, 0}), 1, {70 * kCourseCell, 54 * kCourseCell});
  world_.MakeTokuseiValid(world_.Record<CTokusei>(3));
  world_.Bushou(20).SetTokusei(3, 1);
  GetRecordLog().RecordDefeat(enemyUnit, &ownUnit);

  WriteBattleAftermath(Settlement(0));
  EXPECT_EQ(Clan(1).GetTokuseiValue(3), 0);
}

// The requested count is held between 1 and 3 and then limited by the list: a request of 0 gives
// 1, 4 out of five gives 3, and 3 out of two gives 2.
TEST_F(KaisenOutcomeTest, TraitSpoilsGrantAtMostThreeAndAtLeastOne) {
  struct Case {
    std::int32_t listed;
    std::int32_t count;
    std::int32_t granted;
  };
  for (const Case c : {Case{3, 1, 1}, Case{3, 0, 1}, Case{5, 4, 3}, Case{2, 3, 2}}) {
    std::vector<const CTokusei*> list;
    for (std::int32_t id = 0; id < c.listed; ++id) {
      world_.MakeTokuseiValid(world_.Record<CTokusei>(10 + id));
      list.push_back(world_.Record<CTokusei>(10 + id));
    }
    messages_.msgIds.clear();
    GrantTraitSpoils(&world_.Bushou(10), list, c.count);
    // Granted traits are taken out of the caller's list, so five listed with three granted leave
    // two.
    EXPECT_EQ(static_cast<std::int32_t>(list.size()), c.listed - c.granted) << c.listed << c.count;
    ASSERT_FALSE(messages_.msgIds.empty());
    // The speech messages are consecutive, one for each count: two granted traits use the first
    // number plus 1.
    EXPECT_NE(std::find(messages_.msgIds.begin(), messages_.msgIds.end(),
                        kaisen_ids::kMsgTraitSpeechOne + c.granted - 1),
              messages_.msgIds.end());
  }
}

TEST_F(KaisenOutcomeTest, WithOnlyTheLordAsCandidateOfficer2332Speaks) {
  CBushou& lord = Officer(3001, 1);
  ASSERT_EQ(Clan(1).GetDaimyou(), &lord);
  // The unit is built by hand because Army would add a second officer, who could then be chosen to
  // speak.
  CButai& unit = *world_.PlaceButai(10, &Clan(1));
  unit.Officers().assign({&lord});
  lord.SetLocationButai(&unit);
  unit.SetSoldiers(50);
  Spawn(0, unit, 0, {40 * kCourseCell, 54 * kCourseCell});

  EXPECT_EQ(KaisenAftermathSpeaker(), GetBushou(kaisen_ids::kAftermathSpeakerOfficer));

  // An officer in one of the clan's bases reports in the lord's place.
  CKyoten* base = Base(70, 1, {kCourseBattleX, kCourseBattleY});
  CBushou& retainer = Officer(60, 1);
  // Residence is set from both sides, in the base's list and in the officer's location.
  base->Residents(0)->push_back(&retainer);
  retainer.SetLocationKyoten(base);
  EXPECT_EQ(KaisenAftermathSpeaker(), &retainer);
}

// The term is divided by the three officers of the unit, and the leader's bonus is added before
// the division. Kind 2 stays untouched at -1, and a timer already running at 7 days is not
// restarted.
TEST_F(KaisenOutcomeTest, AStratagemTimerGetsItsTermSharedByTheUnitsOfficers) {
  CButai& unit = ArmyOfThree(10, 1, {0, 0}, 60);
  struct Case {
    std::int32_t officer;
    std::int32_t kind;
    std::int32_t days;
    std::int32_t expected;
  };
  const std::int32_t time = GetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME);
  const std::int32_t bonus = GetParam(ParamId::KEIRYAKU_H07ZV_EFFECT_TIME_TAISHOU_HOSEI);
  for (const Case c : {Case{10, 1, -1, (time + bonus) / 3}, Case{11, 1, -1, time / 3},
                       Case{12, 2, -1, -1}, Case{12, 1, 7, 7}}) {
    CKeiryakuSlot& slot = *world_.GameState().GetPactSlot(5);
    // The cases share one slot, so it is reset to keep the days and kind of the previous case from
    // leaking into the next.
    slot = CKeiryakuSlot{};
    slot.target = static_cast<std::int16_t>(c.officer);
    slot.kind = static_cast<std::uint8_t>(c.kind);
    slot.activeLimit = 1;
    slot.remainingDays = static_cast<std::int16_t>(c.days);
    world_.Bushou(c.officer).SetPactIndex(5);
    ASSERT_TRUE(GetRecordLog().AddNote(KaisenNoteKind::kStratagemTimer, &world_.Bushou(c.officer),
                                       &Clan(2)));
    ProcessDeferredOutcomes();
    EXPECT_EQ(slot.remainingDays, c.expected) << c.officer << " " << c.kind;
  }
  // Timer notes change the slot alone; unlike a retreat, they leave the army unit on the map.
  EXPECT_TRUE(IsActiveMapObject(&unit));
}

TEST_F(KaisenOutcomeTest, AHostileBaseFoughtOverOffersItsGarrisonAboveTheThreshold) {
  struct Case {
    std::int32_t garrison;
    bool refused;
    std::int32_t after;
  };
  // Threshold 10 (formula 56), at most 5 come over (formula 57).
  std::int32_t n = 0;
  // With 30 soldiers the question is put: accepting adds the 5 for a total of 35, refusing leaves
  // 30. With 9, below the threshold, it is not asked at all.
  for (const Case c : {Case{30, false, 35}, Case{30, true, 30}, Case{9, false, 9}}) {
    CKyoten* base = Base(50 + n, 2, {kCourseBattleX, kCourseBattleY});
    base->SetSoldiers(c.garrison);
    CButai& own = Army(10 + 10 * n, 1, {-200, 0}, 80);
    Spawn(n, own, 0, {40 * kCourseCell, (40 + 10 * n) * kCourseCell});
    ++n;
    siegeBase_ = base;
    messages_.questions.clear();
    // One copy of the message id makes the presentation refuse that question, and an empty list
    // lets it be accepted.
    messages_.refused.assign(c.refused ? 1 : 0, kaisen_ids::kMsgCaptureQuestion);
    // Earlier rounds leave popups behind, and the count below must cover this round alone.
    View().Clear();

    WriteBattleAftermath(Settlement(0));

    EXPECT_EQ(base->GetSoldiers(), c.after) << c.garrison << c.refused;
    const bool asked = std::find(messages_.questions.begin(), messages_.questions.end(),
                                 kaisen_ids::kMsgCaptureQuestion) != messages_.questions.end();
    EXPECT_EQ(asked, c.garrison >= 10) << c.garrison;
    // The number appears only when soldiers really came over, so a refusal shows none.
    EXPECT_EQ(View().numberPopups.size(), c.after > c.garrison ? 1u : 0u);
  }
}

TEST_F(KaisenOutcomeTest, LeadersLoseTheirPendingBattleProgressAndTheirUnitsRecomputeTraits) {
  CTokusei* progress = world_.Record<CTokusei>(kaisen_ids::kBattleProgressTrait);
  world_.MakeTokuseiValid(progress);
  CButai& own = Army(10, 1, {-200, 0});
  CButai& left = Army(20, 1, {-300, 0});
  Spawn(0, own, 0, {40 * kCourseCell, 54 * kCourseCell});
  // This army has no unit on the field any more, just its entry in the left bucket; its leader
  // must be reached through the ledger.
  Manager().ParticipantLedger().Append(2, {&left, 0, 10, {0, 0}});
  for (std::int32_t id : {10, 20}) world_.Bushou(id).SetTempTokusei(progress, 5);
  // The flag is cleared last, so finding it set afterwards proves that the call recomputed the
  // unit's traits.
  own.SetFlags(own.GetFlags() & ~CButai::kFlagTraitActivated);

  ComputeOfficerResults();

  EXPECT_EQ(world_.Bushou(10).GetTempTokusei(progress), 0);
  EXPECT_EQ(world_.Bushou(20).GetTempTokusei(progress), 0);
  EXPECT_TRUE(own.HasFlags(CButai::kFlagTraitActivated));
  // Losing the pending progress covers departed armies too, but the recomputation does not reach
  // them.
  EXPECT_FALSE(left.HasFlags(CButai::kFlagTraitActivated));
}

// All four conditions must hold for the halving: special state 2, a start from an engagement, a
// camera flag of 0 and no winner. Then 6000 troops return 30 instead of 60.
TEST_F(KaisenOutcomeTest, AnUndecidedRecordBattleFromAnEngagementHalvesSide0sReturns) {
  struct Case {
    std::int32_t specialState;
    std::int32_t fromEngagement;
    std::int32_t noCamera;
    std::int32_t winner;
    std::int32_t returned;
  };
  std::int32_t n = 0;
  // The three cases after the first each change a single condition, so a check dropped from the
  // rule shows up as 30 where 60 is expected. The last is a battle with neither special state nor
  // engagement.
  for (const Case c : {Case{2, 1, 0, -1, 30}, Case{2, 1, 0, 0, 60}, Case{2, 0, 0, -1, 60},
                       Case{2, 1, 1, -1, 60}, Case{0, 0, 0, -1, 60}}) {
    KaisenSetupBlock& block = GetSetupBlock();
    block.specialState = c.specialState;
    block.fromEngagement = c.fromEngagement;
    block.noCamera = c.noCamera;
    CButai& own = Army(10 + 10 * n, 1, {-200, 0}, 60);
    CKaisenButai& unit = Spawn(n, own, 0, {40 * kCourseCell, (30 + 10 * n) * kCourseCell});
    // The troops are fixed by hand so that the full return is exactly 60, whatever Spawn assigned.
    unit.troops = 6000;
    ++n;
    ComputeBattleOutcome(Settlement(c.winner));
    ASSERT_NE(EntryOf(2, &own), nullptr);
    EXPECT_EQ(EntryOf(2, &own)->a, c.returned) << n;
  }
}

// Both rounds are the same defeat of side 0 with special state 2; fromEngagement alone decides
// whether the report appears.
TEST_F(KaisenOutcomeTest, ALostRecordBattleIsReportedAndALostEngagementIsNot) {
  for (const std::int32_t fromEngagement : {1, 0}) {
    GetSetupBlock().specialState = 2;
    GetSetupBlock().fromEngagement = fromEngagement;
    Spawn(0, Army(10, 1, {-200, 0}), 0, {40 * kCourseCell, 54 * kCourseCell});
    messages_.msgIds.clear();
    WriteBattleAftermath(Settlement(1));
    const bool reported = std::find(messages_.msgIds.begin(), messages_.msgIds.end(),
                                    kaisen_ids::kMsgDefeatReport) != messages_.msgIds.end();
    EXPECT_EQ(reported, fromEngagement == 1);
    // The next round places its unit in slot 0 again, so the field is emptied first.
    Manager().ReleaseUnits(false);
  }
}

TEST_F(KaisenOutcomeTest, AWonRecordBattleIsReportedAndGrantsItsSpoilsWithoutAChance) {
  // Both chances are 0, so a trait won here cannot come from a lucky draw. The same setup without
  // the special state yields nothing in the zero-chance test above.
  LoadFormulas({.traitChance = 0, .treasureChance = 0});
  GetSetupBlock().specialState = 2;
  GetSetupBlock().fromEngagement = 1;
  CKaisenButai& ownUnit = Spawn(0, Army(10, 1, {-200, 0}), 0, {40 * kCourseCell, 54 * kCourseCell});
  CKaisenButai& enemyUnit =
      Spawn(9, Army(20, 2, {200, 0}), 1, {70 * kCourseCell, 54 * kCourseCell});
  world_.MakeTokuseiValid(world_.Record<CTokusei>(3));
  world_.Bushou(20).SetTokusei(3, 1);
  GetRecordLog().RecordDefeat(enemyUnit, &ownUnit);

  WriteBattleAftermath(Settlement(0));

  EXPECT_NE(
      std::find(messages_.msgIds.begin(), messages_.msgIds.end(), kaisen_ids::kMsgVictoryReport),
      messages_.msgIds.end());
  EXPECT_EQ(Clan(1).GetTokuseiValue(3), 1);
}

}  // namespace
