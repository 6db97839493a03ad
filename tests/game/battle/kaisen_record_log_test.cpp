// The battle record log: one entry per fighting unit found again by its officers, the
// defeat and departure events, the officer and army unit lists the battle scene collects,
// the notes the strategy map leaves, and the month-start turn's view of who is fighting.
#include "game/battle/kaisen_record_log.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace {

using battle_test::BattleField;
using battle_test::UnitPlan;

// Exercises a record log of its own, set up on a counting heap, with battle units placed on a
// small field. Registering a unit finds or creates its entry by officer, and the collecting
// functions later read those entries to list officers and army units. Events and notes are
// separate fixed-size lists with their own clearing calls. The log must be initialised before
// anything is recorded, and a full or released store refuses new records instead of growing.
// TearDown checks that the memory has been returned.
class KaisenRecordLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(field_.Up());
    ASSERT_TRUE(log_.Init(&heap_));
  }
  void TearDown() override {
    // One test releases the log itself, so this can be the second release in a row and must then
    // do nothing.
    log_.Release();
    EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  }

  CBushou* Officer(std::int32_t id) { return &world_.Bushou(id); }
  CKaisenButai& Place(std::int32_t index, std::int32_t side, std::vector<CBushou*> officers,
                      std::int32_t troops = 20000) {
    UnitPlan plan;
    plan.index = index;
    plan.side = side;
    // Units stand 8 * 1024 apart by index: index 0 at x = 10240, index 1 at 18432. Different
    // indexes therefore do not share a spot.
    plan.at = {(10 + 8 * index) * 1024, 20 * 1024};
    plan.troops = troops;
    plan.officers = std::move(officers);
    return field_.Place(plan);
  }
  // The officer rides in a new army unit of clan 1 on the map.
  CButai* Mount(CBushou* officer, std::int32_t unitId) {
    CButai* unit = world_.PlaceButai(unitId, &world_.Seiryoku(1));
    Ride(officer, unit);
    return unit;
  }
  // The link is made from the officer's side, by copying a reference to the unit into his
  // location. This helper does not touch the unit's own officer list.
  static void Ride(CBushou* officer, CButai* unit) {
    CEntityRef ref;
    ref.SetButai(unit);
    officer->CopyLocation(ref);
  }

  fixtures::TestWorld world_;
  BattleField field_;
  fixtures::CountingAllocator heap_{256 * 1024};
  CKaisenRecordLog log_;
};

TEST_F(KaisenRecordLogTest, ComingUpTakesTheThreeStoresAndReleaseGivesThemBack) {
  // One block for each store: events, notes and entries.
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), 3);
  EXPECT_EQ(log_.EventCapacity(), kKaisenRecordEvents);
  EXPECT_EQ(log_.NoteCapacity(), kKaisenRecordNotes);
  EXPECT_EQ(log_.Entries().Capacity(), kKaisenRecordEntries);
  log_.Release();
  EXPECT_EQ(heap_.GetAllocatedBlockCount(), 0);
  EXPECT_EQ(log_.EventCapacity(), 0u);
  // After the release both ways of recording must fail quietly, with false for a note and a null
  // entry for a unit, and not write into freed memory.
  EXPECT_FALSE(log_.AddNote(KaisenNoteKind::kDeath, Officer(1), nullptr));
  EXPECT_EQ(log_.RegisterUnit(Place(0, 0, {Officer(1)})), nullptr);
}

TEST_F(KaisenRecordLogTest, ANewUnitGetsAnEntryWithItsOfficersSideAndStartingTroops) {
  CKaisenButai& unit = Place(0, 1, {Officer(1), Officer(2)}, 12000);
  KaisenRecordEntry* entry = log_.RegisterUnit(unit);
  ASSERT_NE(entry, nullptr);
  // The triple has a fixed length, so a unit with two officers leaves the third place null.
  EXPECT_EQ(entry->officers, (KaisenOfficerTriple{Officer(1), Officer(2), nullptr}));
  EXPECT_EQ(entry->side, 1);
  EXPECT_EQ(entry->initialTroops, 12000);
  EXPECT_EQ(entry->inflictedLosses, 0);
  EXPECT_EQ(log_.Entries().Count(), 1u);
}

// A unit led again by an officer already logged keeps counting into his entry, with its old
// side and counters, whichever slot the officer holds now.
TEST_F(KaisenRecordLogTest, AUnitWithALoggedOfficerReusesHisEntry) {
  KaisenRecordEntry* first = log_.RegisterUnit(Place(0, 0, {Officer(1), Officer(2)}, 9000));
  ASSERT_NE(first, nullptr);
  first->inflictedLosses = 700;
  // The first unit leaves the field, yet its entry stays in the log and can be found again.
  field_.Manager().GetUnit(0)->Deactivate();

  struct Case {
    std::int32_t index, side;
    std::vector<CBushou*> officers;
  };
  // The first case finds officer 1 in the leading slot. The second finds officer 2 behind newcomer
  // 5, so the lookup has to compare more than the leaders.
  const Case cases[] = {
      {1, 1, {Officer(1)}},
      {2, 1, {Officer(5), Officer(2)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(log_.RegisterUnit(Place(c.index, c.side, c.officers, 30000)), first) << c.index;
  }
  EXPECT_EQ(log_.Entries().Count(), 1u);
  // Nothing is overwritten on reuse: the entry keeps side 0, 9000 starting troops and 700 losses
  // although the new units have side 1 and 30000, and officer 5 is not added to it.
  EXPECT_EQ(first->side, 0);
  EXPECT_EQ(first->initialTroops, 9000);
  EXPECT_EQ(first->inflictedLosses, 700);
  EXPECT_EQ(first->officers, (KaisenOfficerTriple{Officer(1), Officer(2), nullptr}));
}

// Empty slots match nobody: two units with one officer each, and a unit with none, have
// entries of their own.
TEST_F(KaisenRecordLogTest, EmptySlotsDoNotJoinUnitsIntoOneEntry) {
  KaisenRecordEntry* a = log_.RegisterUnit(Place(0, 0, {Officer(1)}));
  KaisenRecordEntry* b = log_.RegisterUnit(Place(1, 0, {Officer(2)}));
  KaisenRecordEntry* c = log_.RegisterUnit(Place(2, 1, {}));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(c->officers, KaisenOfficerTriple{});
  EXPECT_EQ(log_.Entries().Count(), 3u);
}

TEST_F(KaisenRecordLogTest, AnInactiveUnitOrAFullLogGetsNoEntry) {
  CKaisenButai& unit = Place(0, 0, {Officer(1)});
  // The refusal for an inactive unit uses no place, so the loop below still finds room for the
  // full number of entries.
  unit.flags &= ~kUnitActive;
  EXPECT_EQ(log_.RegisterUnit(unit), nullptr);
  unit.flags |= kUnitActive;

  // 36 entries in use: neither a new officer nor one already logged gets an entry.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kKaisenRecordEntries); ++i) {
    // Swapping the officer in one slot makes the same unit look new each time: officers 100 to 135
    // fill the 36 places.
    unit.officerSlots[0]->officer = Officer(100 + i);
    ASSERT_NE(log_.RegisterUnit(unit), nullptr) << i;
  }
  unit.officerSlots[0]->officer = Officer(200);
  EXPECT_EQ(log_.RegisterUnit(unit), nullptr);
  // Officer 100 is already logged, yet he is refused as well: the check for a full log comes
  // before the search for an existing entry.
  unit.officerSlots[0]->officer = Officer(100);
  EXPECT_EQ(log_.RegisterUnit(unit), nullptr);

  // Clearing frees the places but keeps the store, so registering works again without another
  // Init.
  log_.ClearEntries();
  EXPECT_EQ(log_.Entries().Count(), 0u);
  EXPECT_NE(log_.RegisterUnit(unit), nullptr);
}

TEST_F(KaisenRecordLogTest, DefeatsAndDeparturesAreLoggedWithBothUnitsOfficers) {
  CKaisenButai& loser = Place(0, 0, {Officer(1), Officer(2)});
  CKaisenButai& winner = Place(1, 1, {Officer(3)});
  log_.RecordDefeat(loser, &winner);
  // A defeat may have no victor; the event is still logged, with an empty triple for the other
  // side.
  log_.RecordDefeat(winner, nullptr);
  log_.RecordDeparture(loser);
  ASSERT_EQ(log_.EventCount(), 3u);

  struct Expected {
    KaisenEventKind kind;
    KaisenOfficerTriple unit, other;
  };
  // Events come back in the order in which they were recorded. A departure has no opponent, so its
  // second triple stays empty like that of a defeat without a victor.
  const Expected expected[] = {
      {KaisenEventKind::kDefeated,
       {Officer(1), Officer(2), nullptr},
       {Officer(3), nullptr, nullptr}},
      {KaisenEventKind::kDefeated, {Officer(3), nullptr, nullptr}, {}},
      {KaisenEventKind::kLeftField, {Officer(1), Officer(2), nullptr}, {}},
  };
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(log_.Event(i).kind, expected[i].kind) << i;
    EXPECT_EQ(log_.Event(i).unit, expected[i].unit) << i;
    EXPECT_EQ(log_.Event(i).other, expected[i].other) << i;
  }
  log_.ClearEvents();
  EXPECT_EQ(log_.EventCount(), 0u);
}

TEST_F(KaisenRecordLogTest, TheEventAfterTheLastPlaceIsDropped) {
  CKaisenButai& a = Place(0, 0, {Officer(1)});
  CKaisenButai& b = Place(1, 1, {Officer(2)});
  // The same defeat may be logged repeatedly, which fills the list to its last place.
  for (std::uint32_t i = 0; i < kKaisenRecordEvents; ++i) log_.RecordDefeat(a, &b);
  log_.RecordDeparture(b);
  log_.RecordDefeat(b, &a);
  EXPECT_EQ(log_.EventCount(), kKaisenRecordEvents);
  const KaisenRecordEvent& last = log_.Event(kKaisenRecordEvents - 1);
  EXPECT_EQ(last.kind, KaisenEventKind::kDefeated);
  // The last place still names officer 1. Had a later event replaced it, officer 2 would stand
  // here, since both refused events belong to unit b.
  EXPECT_EQ(last.unit[0], Officer(1));
}

// Validity is checked only when whole units are listed: the nameless leader appears among the
// leaders but is missing from the full lists, while officer 7 from the same entry is still taken.
TEST_F(KaisenRecordLogTest, TheOfficerListsTakeEachOfficerOnceBySide) {
  // Officers 2100 and 2101 have no name: not valid records.
  CBushou* nameless = Officer(2100);
  CBushou* unnamed = Officer(2101);
  ASSERT_FALSE(IsValidRecord(nameless));
  ASSERT_FALSE(IsValidRecord(unnamed));
  ASSERT_NE(log_.RegisterUnit(Place(0, 0, {Officer(1), Officer(2)})), nullptr);
  ASSERT_NE(log_.RegisterUnit(Place(1, 1, {Officer(3), unnamed})), nullptr);
  ASSERT_NE(log_.RegisterUnit(Place(2, 0, {Officer(4), Officer(5), Officer(6)})), nullptr);
  ASSERT_NE(log_.RegisterUnit(Place(3, 1, {nameless, Officer(7)})), nullptr);

  struct Case {
    bool leadersOnly;
    std::int32_t side;
    std::list<CBushou*> before, after;
  };
  // Side 2 asks for both sides. New names are appended in entry order behind what the caller's
  // list already holds, so a list starting with officer 4 continues with 1 and 3.
  const Case cases[] = {
      {true, 2, {}, {Officer(1), Officer(3), Officer(4), nameless}},
      {true, 0, {}, {Officer(1), Officer(4)}},
      {true, 1, {}, {Officer(3), nameless}},
      // What the caller's list holds already is not added again.
      {true, 2, {Officer(4)}, {Officer(4), Officer(1), Officer(3), nameless}},
      {false, 0, {}, {Officer(1), Officer(2), Officer(4), Officer(5), Officer(6)}},
      {false, 1, {}, {Officer(3), Officer(7)}},
      {false,
       2,
       {Officer(2)},
       {Officer(2), Officer(1), Officer(3), Officer(4), Officer(5), Officer(6), Officer(7)}},
  };
  for (const Case& c : cases) {
    // The function adds to the list it is given, so each case works on a copy of its starting
    // list.
    std::list<CBushou*> list = c.before;
    log_.CollectOfficers(list, c.leadersOnly, c.side);
    EXPECT_EQ(list, c.after) << c.leadersOnly << " " << c.side;
  }
}

TEST_F(KaisenRecordLogTest, TheArmyUnitListTakesEachActiveUnitOfTheLeadersOnce) {
  CButai* first = Mount(Officer(1), 1);
  Ride(Officer(2), first);
  CButai* second = Mount(Officer(3), 2);
  CButai* gone = Mount(Officer(4), 3);
  // The unit goes inactive after officer 4 has mounted it, so his location still points to it and
  // the collecting function has to skip it.
  world_.SetInactive(gone);
  // Officer 1 leads an entry of his own and officer 2, in the same army unit, another.
  ASSERT_NE(log_.RegisterUnit(Place(0, 0, {Officer(1)})), nullptr);
  ASSERT_NE(log_.RegisterUnit(Place(1, 0, {Officer(2)})), nullptr);
  ASSERT_NE(log_.RegisterUnit(Place(2, 1, {Officer(3)})), nullptr);
  ASSERT_NE(log_.RegisterUnit(Place(3, 1, {Officer(4)})), nullptr);
  // An entry without a leader leads to no army unit and must be passed over.
  ASSERT_NE(log_.RegisterUnit(Place(4, 0, {})), nullptr);

  struct Case {
    std::int32_t side;
    std::list<CMapObject*> after;
  };
  // Five entries come down to two units: officers 1 and 2 share the first, officer 4's unit is
  // inactive and the last entry has no officer. Side 1 therefore yields the second unit alone.
  const Case cases[] = {
      {2, {first, second}},
      {0, {first}},
      {1, {second}},
  };
  for (const Case& c : cases) {
    std::list<CMapObject*> list;
    log_.CollectArmyUnits(list, c.side);
    EXPECT_EQ(list, c.after) << c.side;
  }
}

TEST_F(KaisenRecordLogTest, NotesAreKeptInOrderUntilTheEighteenAreTaken) {
  CSeiryoku& clan = world_.Seiryoku(1);
  ASSERT_TRUE(log_.AddNote(KaisenNoteKind::kRetreat, Officer(1), &clan));
  ASSERT_TRUE(log_.AddNote(KaisenNoteKind::kStratagemTimer, Officer(2), Officer(3)));
  ASSERT_TRUE(log_.QueueDeath(Officer(4)));
  // Three notes are in already, so this adds 15 more to reach 18. They all name officer 10, which
  // shows that repeated notes are not merged.
  for (std::uint32_t i = 3; i < kKaisenRecordNotes; ++i)
    ASSERT_TRUE(log_.QueueDeath(Officer(10))) << i;
  // A refused note reports false and displaces nothing; the last place still holds officer 10
  // below.
  EXPECT_FALSE(log_.QueueDeath(Officer(5)));
  EXPECT_FALSE(log_.AddNote(KaisenNoteKind::kRetreat, Officer(6), &clan));
  ASSERT_EQ(log_.NoteCount(), kKaisenRecordNotes);

  EXPECT_EQ(log_.Note(0).kind, KaisenNoteKind::kRetreat);
  EXPECT_EQ(log_.Note(0).officer, Officer(1));
  EXPECT_EQ(log_.Note(0).other, &clan);
  EXPECT_EQ(log_.Note(1).other, Officer(3));
  EXPECT_EQ(log_.Note(2).kind, KaisenNoteKind::kDeath);
  EXPECT_EQ(log_.Note(2).officer, Officer(4));
  // QueueDeath is a note of the death kind without a second party.
  EXPECT_EQ(log_.Note(2).other, nullptr);
  EXPECT_EQ(log_.Note(kKaisenRecordNotes - 1).officer, Officer(10));

  // The battle's own clearing leaves the notes alone.
  log_.ClearEvents();
  log_.ClearEntries();
  EXPECT_EQ(log_.NoteCount(), kKaisenRecordNotes);
  // Notes have a clearing call of their own, because they must outlast the clearing of events and
  // entries. Once it has run, new notes are accepted again.
  log_.ClearNotes();
  EXPECT_EQ(log_.NoteCount(), 0u);
  EXPECT_TRUE(log_.QueueDeath(Officer(5)));
}

// Fighting: leading a slot of an active battle unit, or riding in the army unit that an
// active battle unit stands for.
TEST_F(KaisenRecordLogTest, AnOfficerFightsWhileHisUnitTakesPartInTheBattle) {
  CButai* army = Mount(Officer(2), 1);
  Mount(Officer(4), 2);  // an army unit that no battle unit stands for
  CKaisenButai& unit = Place(0, 0, {Officer(1)});
  // This ties the battle unit to the army in which officer 2 rides, so he counts as fighting
  // although he holds no slot of the unit.
  unit.armyObject = army;
  Place(1, 1, {Officer(3)});

  struct Case {
    std::int32_t officer;
    bool fighting;
  };
  // Officers 1 and 3 lead slots and officer 2 rides along. Officer 4 rides in an army without a
  // battle unit, and officer 5 is in no unit at all.
  const Case cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {5, false}};
  for (const Case& c : cases)
    EXPECT_EQ(log_.IsFighting(Officer(c.officer)), c.fighting) << c.officer;
  EXPECT_FALSE(log_.IsFighting(nullptr));

  // Taking the unit off the field ends the fight for its leader and for the rider of its army
  // together, while officer 3 in the other unit fights on.
  unit.Deactivate();
  EXPECT_FALSE(log_.IsFighting(Officer(1)));
  EXPECT_FALSE(log_.IsFighting(Officer(2)));
  EXPECT_TRUE(log_.IsFighting(Officer(3)));
}

}  // namespace
