// Where battle units come from: the spawn records built from setup entries and from world
// army objects, their posting through the command queue, the hostility of a clan to a map
// object, the figures' weapon looks and the castle cores a resumed unit heads for.
#include "game/battle/units/kaisen_butai_create.h"

#include "fixtures/battle/spawn_record.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_record_log.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/tribes/kokujin.h"
#include "tests/game/battle/units/battle_field.h"

#include <gtest/gtest.h>

namespace {

using battle_test::BattleField;
using fixtures::SpawnRecordBuilder;

// Zero twelfths is -y and 3 is +x, so the result is (sin, -cos) of 30 degrees times the count, in
// units of 32768. One twelfth gives 0.5 x 32768 = 16384 and -0.866 x 32768 = -28377.9, expected as
// -28378, so a conversion that truncates would fail here.
TEST(SetupEntryDirectionTest, TwelfthsOfATurnGoClockwiseFromMinusY) {
  struct Case {
    std::int32_t twelfths;
    KaisenPoint direction;
  };
  // The last two rows leave the range 0..11 on purpose: 12 must wrap to the direction of 0, and -1
  // to that of 11, which a plain remainder of a negative number would not give.
  const Case cases[] = {
      {0, {0, -32768}}, {1, {16384, -28378}},   {3, {32768, 0}},   {6, {0, 32768}},
      {9, {-32768, 0}}, {11, {-16384, -28378}}, {12, {0, -32768}}, {-1, {-16384, -28378}},
  };
  for (const Case& c : cases) {
    const KaisenPoint d = SetupEntryDirection(c.twelfths);
    EXPECT_EQ(d, c.direction) << c.twelfths << ": " << d.x << ", " << d.y;
  }
}

// Two formulas meet in this table. A marked figure of the officer class that has its officer takes
// 43 + lookByte, so 4 gives 47. The other rows take 43 + classByte modulo 4 and ignore lookByte,
// so class 7 gives 43 + 3 = 46.
TEST(KaisenFigureLookTest, OfficersCarryTheirStandardAndTroopsTheirArm) {
  CBushou officer;
  struct Case {
    std::uint8_t modelClass;
    const CBushou* officer;
    bool mark;
    std::uint8_t lookByte, classByte, look;
  };
  const Case cases[] = {
      {kOfficerModelClass, &officer, true, 4, 0, 47},   // the officer's figure
      {kOfficerModelClass, &officer, true, 5, 2, 48},   // the other cut of the standard
      {kOfficerModelClass, nullptr, true, 4, 1, 44},    // a mark without its officer
      {kOfficerModelClass, &officer, false, 4, 1, 44},  // a bodyguard arms as the troops
      {0, &officer, false, 9, 0, 43},                   // foot
      {1, nullptr, false, 9, 2, 45},                    // guns
      {2, nullptr, false, 9, 3, 46},                    // levies
      {2, nullptr, false, 9, 7, 46},                    // a class byte past the looks wraps
  };
  // The bytes are cast to int for the message, because a uint8_t would be streamed as a character.
  for (const Case& c : cases)
    EXPECT_EQ(KaisenFigureLook(c.modelClass, c.officer, c.mark, c.lookByte, c.classByte), c.look)
        << int(c.modelClass) << " " << c.mark << " " << int(c.classByte);
}

// Clans 1 (the player's) and 2 are at war, clan 3 is allied to clan 1.
class KaisenSpawnSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFigureBudget();
    ASSERT_TRUE(field_.Up());
    // Lords get the ids 3001 to 3003, well away from the small ids that the tests hand to
    // Officer().
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(3000 + id));
    // The alliance is entered on both clans, so a lookup finds it from either side.
    Clan(1).SetDoumeiMonths(&Clan(3), 12);
    Clan(3).SetDoumeiMonths(&Clan(1), 12);
    Clan(1).SetPlayer(true);
    // The player leads the first corps of clan 1.
    world_.GameState().PlayerGundan = world_.CorpsOf(&Clan(1));
    Clan(1).AddGundan(world_.CorpsOf(&Clan(1)), false);
    // The cache is a singleton that takes its memory from this fixture's allocator, so each test
    // sets it up afresh, after the clans, the alliance and the player are in place.
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    fixtures::ApplyBattleParams();
  }
  void TearDown() override {
    // This has to happen here and not later: the singleton outlives the fixture, while allocator_
    // is destroyed with it right after TearDown.
    RelationCache::GetInstance().Release();
    ResetFigureBudget();
  }

  CSeiryoku& Clan(int id) { return world_.Seiryoku(id); }
  // A serving officer of the clan's corps (no clan for 0).
  CBushou& Officer(std::int32_t id, int clan) {
    CBushou& b = world_.Bushou(id);
    b.familyName[0] = 'A';
    b.status = BushouStatus::General;
    // The clan hangs on the corps. With clan 0 the pointer is null, and the spawn builder then
    // finds no clan for this officer.
    b.gundan = clan != 0 ? world_.CorpsOf(&Clan(clan)) : nullptr;
    return b;
  }
  // An army unit of the clan on the map with its officers (the first commands) and soldiers
  // in hundreds.
  CButai& Army(std::int32_t id, int clan, std::vector<CBushou*> officers, std::int32_t hundreds) {
    CButai& unit = *world_.PlaceButai(id, &Clan(clan));
    // Whatever placing the unit put in the list is dropped, so the vector alone decides who
    // commands. An empty vector gives a unit without a leader.
    unit.Officers().clear();
    for (CBushou* officer : officers) {
      unit.Officers().push_back(officer);
      // The link is kept in both directions: the unit lists the officer and the officer names the
      // unit. Building from an entry starts at the officer, so without this line it would not find
      // the army.
      officer->SetLocationButai(&unit);
      officer->gundan = unit.GetGundan();
    }
    // Armies count soldiers in hundreds and spawn records count single men, so 250 here becomes
    // 25000 troops in a record.
    unit.SetSoldiers(hundreds);
    return unit;
  }
  // Base entry that the tests vary. Its 24000 troops lie above the minimum of 10,000, so they
  // reach the record unchanged. Position is in cells of 1024 units, and direction 3 is a quarter
  // turn, +x.
  static KaisenSetupEntry Entry(std::int32_t leader, std::int32_t second = -1,
                                std::int32_t third = -1) {
    KaisenSetupEntry e;
    e.officerIds = {leader, second, third};
    e.troops = 24000;
    e.x = 40;
    e.y = 12;
    e.direction = 3;
    e.stance = 2;
    return e;
  }
  CKaisenButai& Unit(std::int32_t index) { return *field_.Manager().GetUnit(index); }

  // Every parameter the tests set goes back at the end.
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_;
  BattleField field_;
  // Members are destroyed in reverse order, so this allocator goes first, before the field and the
  // world. Nothing that outlives the test may still hold its memory by then.
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

TEST_F(KaisenSpawnSourcesTest, AnEntryOfficerWithoutAnArmyBuildsFromTheEntry) {
  Officer(1, 2);
  Clan(2).SetColourIndex(5);
  // Officer 7 was not set up through Officer(). The entry does not ask for present officers, so
  // his id is copied to the record as it stands.
  KaisenSetupEntry e = Entry(1, 7);
  // 296 is 0x128, whose low byte is 0x28 = 40, hence x = 40 x 1024 in the record.
  e.x = 256 + 40;  // only the low byte counts
  e.flagA = 1;
  KaisenEntrySpawn out;
  ASSERT_TRUE(BuildSpawnFromEntry(out, e, nullptr, 1));
  const KaisenSpawnRecord& r = out.record;
  EXPECT_EQ(r.position, (KaisenPoint{40 * 1024, 12 * 1024}));
  EXPECT_EQ(r.direction, (KaisenPoint{32768, 0}));
  EXPECT_EQ(r.officerIds, (std::array<std::int16_t, 3>{1, 7, -1}));
  EXPECT_EQ(r.troops, 24000);
  EXPECT_EQ(r.flagA, 1);
  EXPECT_EQ(r.flagB, 0);
  EXPECT_EQ(r.stance, 2);
  EXPECT_EQ(r.side, 1);
  // An entry that names no colour class gets one from its side: 0 on side 0 and 2 on side 1. Class
  // 1 has to be asked for, as a row of the next test does.
  EXPECT_EQ(r.colourClass, 2);  // -1 on side 1
  EXPECT_EQ(r.classByte, KaisenTroopClass(&Clan(2), -1));
  // The packed colour holds its first component in the lowest byte: 0x332211 would be unpacked to
  // {0x11, 0x22, 0x33}.
  const std::uint32_t packed = Clan(2).GetColour();
  EXPECT_EQ(r.colour, (std::array<std::uint8_t, 3>{std::uint8_t(packed), std::uint8_t(packed >> 8),
                                                   std::uint8_t(packed >> 16)}));
  EXPECT_EQ(out.clan, &Clan(2));
  EXPECT_EQ(out.armyObject, nullptr);
}

// Each row changes a word or the ids of the base entry and lists the whole expected outcome, so a
// change that leaks into another field of the record shows up as well.
TEST_F(KaisenSpawnSourcesTest, EntryWordsShapeTheRecord) {
  Officer(1, 2);
  Officer(2, 0);  // without a clan
  CBushou& ronin = Officer(3, 2);
  // The status is changed after Officer() has given him a corps of clan 2. That is why the row
  // where he leads still expects that clan's class and colour.
  ronin.status = BushouStatus::Ronin;
  struct Case {
    const char* what;
    KaisenSetupEntry entry;
    std::int32_t side;
    bool made;
    std::array<std::int16_t, 3> ids;
    std::int32_t troops;
    std::uint8_t classByte, colourClass;
    std::uint8_t colour0;
  };
  // The entry is taken by value, so a row edits its own copy and rows cannot affect one another.
  const auto with = [](KaisenSetupEntry e, auto change) {
    change(e);
    return e;
  };
  const std::uint8_t clanColour = static_cast<std::uint8_t>(Clan(2).GetColour());
  const std::uint8_t clanClass = KaisenTroopClass(&Clan(2), -1);
  // With presentOnly set, a ronin in first place refuses the entry even though officers 1 and 2
  // serve. In a later place he is just dropped and the rest close up: {1, 3, 2} becomes {1, 2,
  // -1}. Without the word nothing moves, so {-1, 1, 2} keeps its gap and officer 1 leads.
  const Case cases[] = {
      {"few troops become 10,000",
       with(Entry(1), [](auto& e) { e.troops = 3000; }),
       0,
       true,
       {1, -1, -1},
       10000,
       clanClass,
       0,
       clanColour},
      {"the class word gives its low byte",
       with(Entry(1), [](auto& e) { e.classWord = 0x102; }),
       0,
       true,
       {1, -1, -1},
       24000,
       2,
       0,
       clanColour},
      {"a colour class of its own",
       with(Entry(1), [](auto& e) { e.colourClass = 1; }),
       1,
       true,
       {1, -1, -1},
       24000,
       clanClass,
       1,
       clanColour},
      {"without a clan: white and the entry's class",
       with(Entry(2), [](auto& e) { e.classWord = 0; }),
       0,
       true,
       {2, -1, -1},
       24000,
       0,
       0,
       0xFF},
      {"without one of his own the entry's clan",
       with(Entry(2), [](auto& e) { e.clanId = 2; }),
       0,
       true,
       {2, -1, -1},
       24000,
       clanClass,
       0,
       clanColour},
      {"the first id that is not -1 leads",
       Entry(-1, 1, 2),
       0,
       true,
       {-1, 1, 2},
       24000,
       clanClass,
       0,
       clanColour},
      {"present officers only move to the front",
       with(Entry(3, 1, 2), [](auto& e) { e.presentOnly = 1; }),
       0,
       false,
       {},
       0,
       0,
       0,
       0},
      {"present only, leader serving",
       with(Entry(1, 3, 2), [](auto& e) { e.presentOnly = 1; }),
       0,
       true,
       {1, 2, -1},
       24000,
       clanClass,
       0,
       clanColour},
      {"a ronin counts when presence is not asked",
       Entry(3),
       0,
       true,
       {3, -1, -1},
       24000,
       clanClass,
       0,
       clanColour},
      {"no officer at all", Entry(-1), 0, false, {}, 0, 0, 0, 0},
      {"an officer id with no officer", Entry(9999), 0, false, {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    KaisenEntrySpawn out;
    ASSERT_EQ(BuildSpawnFromEntry(out, c.entry, nullptr, c.side), c.made) << c.what;
    // For a refused entry the return value is all that counts; the contents of the record are not
    // compared.
    if (!c.made) continue;
    EXPECT_EQ(out.record.officerIds, c.ids) << c.what;
    EXPECT_EQ(out.record.troops, c.troops) << c.what;
    EXPECT_EQ(out.record.classByte, c.classByte) << c.what;
    EXPECT_EQ(out.record.colourClass, c.colourClass) << c.what;
    EXPECT_EQ(out.record.colour[0], c.colour0) << c.what;
  }
}

// The army has four officers and a record has room for three, so the first three are taken in list
// order and the fourth is left out.
TEST_F(KaisenSpawnSourcesTest, AnArmyObjectGivesItsOfficersTroopsAndArm) {
  CBushou& commander = Officer(1, 1);
  CButai& army = Army(10, 1, {&commander, &Officer(2, 1), &Officer(3, 1), &Officer(4, 1)}, 250);
  // The flag is or-ed into the present ones so that those set by placing the unit stay. It is what
  // turns the class byte below into 1.
  army.SetFlags(army.GetFlags() | CButai::kFlagCavalry);
  const KaisenSpawnRecord r = BuildSpawnFromArmyObject(&army, {5000, 6000}, {0, 32768}, 1);
  EXPECT_EQ(r.officerIds, (std::array<std::int16_t, 3>{1, 2, 3}));
  EXPECT_EQ(r.troops, 25000);
  EXPECT_EQ(r.position, (KaisenPoint{5000, 6000}));
  EXPECT_EQ(r.direction, (KaisenPoint{0, 32768}));
  EXPECT_EQ(r.side, 1);
  EXPECT_EQ(r.flagA, 1);
  EXPECT_EQ(r.flagB, 0);
  EXPECT_EQ(r.classByte, 1);
  EXPECT_EQ(r.panicTime, 0);
  EXPECT_EQ(r.stance, 0);
}

// Records built from army objects take the colour class from the player's relation to the
// commander's clan, not from the side. Every call here passes side 0, yet the enemy gets 2 and the
// ally 1.
TEST_F(KaisenSpawnSourcesTest, TheColourClassFollowsThePlayersRelationToTheCommander) {
  struct Case {
    const char* what;
    int clan;
    std::uint8_t colourClass;
  };
  const Case cases[] = {
      {"an enemy of the player", 2, 2},
      {"the player's own lord's corps", 1, 0},
      {"an ally", 3, 1},
  };
  // One number serves as both officer id and army id. It moves on per row, so no row reuses the
  // commander or unit of an earlier one.
  std::int32_t id = 20;
  for (const Case& c : cases) {
    CBushou& commander = Officer(id, c.clan);
    CButai& army = Army(id, c.clan, {&commander}, 100);
    EXPECT_EQ(BuildSpawnFromArmyObject(&army, {}, {}, 0).colourClass, c.colourClass) << c.what;
    ++id;
  }
  CButai& leaderless = Army(30, 2, {}, 100);
  EXPECT_EQ(BuildSpawnFromArmyObject(&leaderless, {}, {}, 0).colourClass, 2);
}

// With base 8 the time is 8 x 3000 / 100 = 240. A commander's own value of 5 against the trait's
// 10 halves it to 120, and 20 doubles it to 480.
TEST_F(KaisenSpawnSourcesTest, ThePanicTraitOpensTheBattleInPanic) {
  CTokusei* trait = world_.Record<CTokusei>(104);
  world_.MakeTokuseiValid(trait);
  // This is the divisor of the scaling; the own values in the table are measured against it.
  trait->values[0] = 10;
  struct Case {
    std::int32_t panicBase, ownValue;
    std::int16_t panic;
  };
  // PANIC_TIME_BASE x 3000 / 100, scaled by the commander's value over the trait's base.
  const Case cases[] = {{8, 0, 240}, {9, 0, 270}, {8, 5, 120}, {8, 20, 480}};
  std::int32_t id = 40;
  for (const Case& c : cases) {
    SetParam(ParamId::PANIC_TIME_BASE, c.panicBase);
    CBushou& commander = Officer(id, 2);
    commander.SetTokusei(104, 1);
    // A row with 0 sets no value of his own, and the time then stays unscaled. It does not mean a
    // scale of zero.
    if (c.ownValue != 0) commander.SetTempTokusei(trait, c.ownValue);
    CButai& army = Army(id, 2, {&commander}, 100);
    EXPECT_EQ(BuildSpawnFromArmyObject(&army, {}, {}, 0).panicTime, c.panic) << c.panicBase;
    ++id;
  }
  CBushou& without = Officer(50, 2);
  EXPECT_EQ(BuildSpawnFromArmyObject(&Army(50, 2, {&without}, 100), {}, {}, 0).panicTime, 0);
}

// The position, direction and side passed in are all non-zero, so the zeros expected below prove
// that the arguments are not copied either. Officer ids are -1 in an empty record, because 0 could
// be read as an id.
TEST_F(KaisenSpawnSourcesTest, WhatIsNoActiveArmyUnitBuildsAnEmptyRecord) {
  CButai& gone = Army(10, 2, {&Officer(1, 2)}, 100);
  world_.SetInactive(&gone);
  CKyoten* base = world_.PlaceKyoten(3, &Clan(2));
  const CMapObject* objects[] = {&gone, base, nullptr};
  for (const CMapObject* object : objects) {
    const KaisenSpawnRecord r = BuildSpawnFromArmyObject(object, {1, 2}, {3, 4}, 1);
    EXPECT_EQ(r.officerIds, (std::array<std::int16_t, 3>{-1, -1, -1}));
    EXPECT_EQ(r.troops, 0);
    EXPECT_EQ(r.side, 0);
    EXPECT_EQ(r.position, (KaisenPoint{}));
  }
}

// The arm comes from the army in every row, but the link to it does not: armyObject is set in the
// row that takes the army's troops and stays null in the others.
TEST_F(KaisenSpawnSourcesTest, AnEntryOfficerCommandingAnArmyBringsIt) {
  CBushou& commander = Officer(1, 2);
  CBushou& member = Officer(2, 2);
  CButai& army = Army(10, 2, {&commander, &member}, 300);
  army.SetFlags(army.GetFlags() | CButai::kFlagGuns);
  struct Case {
    const char* what;
    KaisenSetupEntry entry;
    std::array<std::int16_t, 3> ids;
    std::int32_t troops;
    bool keepsArmy;
    std::uint8_t flagA, flagB;
  };
  const auto with = [](KaisenSetupEntry e, auto change) {
    change(e);
    return e;
  };
  // Mind the sense of keepIds: when set, the army's own officers 1 and 2 go into the record in
  // place of the entry's 1 and 5.
  const Case cases[] = {
      {"the entry's ids, troops and flags",
       with(Entry(1, 5), [](auto& e) { e.flagA = 1; }),
       {1, 5, -1},
       24000,
       false,
       1,
       0},
      {"keep ids",
       with(Entry(1, 5), [](auto& e) { e.keepIds = 1; }),
       {1, 2, -1},
       24000,
       false,
       0,
       0},
      {"the army's troops",
       with(Entry(1),
            [](auto& e) {
              // 300 hundreds replace the entry's 24000, giving 30000. The officers still come from
              // the entry, so member 2 stays out.
              e.useArmyTroops = 1;
              e.keepArmyFlags = 1;
            }),
       {1, -1, -1},
       30000,
       true,
       0,
       1},
  };
  for (const Case& c : cases) {
    KaisenEntrySpawn out;
    ASSERT_TRUE(BuildSpawnFromEntry(out, c.entry, nullptr, 0)) << c.what;
    EXPECT_EQ(out.record.officerIds, c.ids) << c.what;
    EXPECT_EQ(out.record.troops, c.troops) << c.what;
    EXPECT_EQ(out.armyObject, c.keepsArmy ? &army : nullptr) << c.what;
    EXPECT_EQ(out.clan, &Clan(2)) << c.what;
    EXPECT_EQ(out.record.flagA, c.flagA) << c.what;
    EXPECT_EQ(out.record.flagB, c.flagB) << c.what;
    EXPECT_EQ(out.record.classByte, 2) << c.what;  // guns, from the army
  }
  // Building from an army reads its soldiers without taking them, unlike a base, whose garrison is
  // reduced.
  EXPECT_EQ(army.GetSoldiers(), 300);
}

TEST_F(KaisenSpawnSourcesTest, AnOfficerInABaseCanTakeItsTroops) {
  CBushou& officer = Officer(2, 2);
  CKyoten* base = world_.PlaceKyoten(3, &Clan(2));
  officer.SetLocationKyoten(base);
  // Room for the garrison: militia 30,000 / 10 x 100 / 100 = 3,000.
  SetParam(ParamId::JINKOU_MINPEI_RATE, 1);
  SetParam(ParamId::JINKOU_MINPEI_RATE2, 10);
  base->SetJinkou(30000);
  base->SetTamichuu(100);
  // The garrison of 150 set next must fit the base's capacity, since the expected numbers below
  // start from it.
  ASSERT_GE(CKyoten::CalcMaxSoldiers(base), 150);
  base->SetSoldiers(150);
  KaisenSetupEntry e = Entry(2);
  e.useLocationTroops = 1;
  e.troops = 20000;
  KaisenEntrySpawn out;
  ASSERT_TRUE(BuildSpawnFromEntry(out, e, nullptr, 0));
  // The record gets the smaller of what is asked and what is there: 20000 are wanted, but 150
  // hundreds make 15000.
  EXPECT_EQ(out.record.troops, 15000);
  // Building the record already takes the soldiers out of the base, before anything is posted. A
  // second build from the same entry would therefore find the base empty.
  EXPECT_EQ(base->GetSoldiers(), 0);
  EXPECT_EQ(out.armyObject, base);

  // Fewer than the base holds: it hands over only those.
  base->SetSoldiers(150);
  e.troops = 12000;
  ASSERT_TRUE(BuildSpawnFromEntry(out, e, nullptr, 0));
  EXPECT_EQ(out.record.troops, 12000);
  // 12000 men are 120 hundreds, and 150 - 120 leaves 30.
  EXPECT_EQ(base->GetSoldiers(), 30);

  // Without the word the base keeps its soldiers and the unit stands for no object.
  e.useLocationTroops = 0;
  ASSERT_TRUE(BuildSpawnFromEntry(out, e, nullptr, 0));
  EXPECT_EQ(base->GetSoldiers(), 30);
  // The same out object still held the base from the call before, so the builder has to clear this
  // field and not merely leave it alone.
  EXPECT_EQ(out.armyObject, nullptr);
}

// The check applies when a context is given and the entry's value is not -1. Then the army must be
// in that engagement, on the side the value names; otherwise no record is built.
TEST_F(KaisenSpawnSourcesTest, AnEngagementContextMustHoldTheArmyOnTheEntrysSide) {
  CBushou& commander = Officer(1, 2);
  CButai& army = Army(10, 2, {&commander}, 300);
  CButai& foe = Army(11, 1, {&Officer(2, 1)}, 300);
  CKaisen* fight = GetKaisenManager().CreateKaisen();
  ASSERT_NE(fight, nullptr);
  ASSERT_TRUE(fight->AddParticipant(&foe));
  ASSERT_TRUE(fight->AddParticipant(&army));
  const std::int32_t armySide = fight->GetSideOf(&army);
  // A side of -1 would switch the check off in the rows below and make them pass for the wrong
  // reason. The other side is then 1 - armySide.
  ASSERT_GE(armySide, 0);
  CKaisen* other = GetKaisenManager().CreateKaisen();
  struct Case {
    const char* what;
    const CKaisen* context;
    std::int32_t value;
    bool made;
  };
  const Case cases[] = {
      {"the engagement holds it on that side", fight, armySide, true},
      {"on the other side", fight, 1 - armySide, false},
      {"another engagement", other, armySide, false},
      {"no value asked", other, -1, true},
      {"no context given", nullptr, 1 - armySide, true},
  };
  for (const Case& c : cases) {
    KaisenSetupEntry e = Entry(1);
    e.useArmyTroops = 1;
    e.contextValue = c.value;
    KaisenEntrySpawn out;
    EXPECT_EQ(BuildSpawnFromEntry(out, e, c.context, 0), c.made) << c.what;
  }
  // Engagements belong to the global manager and not to the fixture, so the test gives them back
  // itself.
  GetKaisenManager().ReleaseKaisen(other);
  GetKaisenManager().ReleaseKaisen(fight);
}

TEST_F(KaisenSpawnSourcesTest, PostingAnEntrySpawnsTheUnitWithItsEntryFlags) {
  CBushou& commander = Officer(1, 2);
  CButai& army = Army(10, 2, {&commander}, 300);
  KaisenSetupEntry e = Entry(1);
  e.useArmyTroops = 1;
  e.state = 1;
  e.allegianceTest = 1;
  CKaisenButai& unit = Unit(3);
  // The unit is active as soon as the post returns; the test does not have to run the command
  // queue in between.
  ASSERT_TRUE(unit.PostSpawnFromEntry(e, nullptr, 1));
  EXPECT_TRUE(unit.IsActive());
  EXPECT_EQ(unit.troops, 30000);
  EXPECT_EQ(unit.side, 1);
  EXPECT_EQ(unit.armyObject, &army);
  EXPECT_EQ(unit.clan, &Clan(2));
  EXPECT_EQ(unit.OfficerSlot(0)->officer, &commander);
  // These two flags come from the entry's state and allegianceTest words and are not part of what
  // the record tests check.
  EXPECT_NE(unit.flags & kUnitHeldBack, 0u);
  EXPECT_NE(unit.flags & kUnitAllegianceTest, 0u);
  // The unit is active now: a second post changes nothing.
  EXPECT_FALSE(unit.PostSpawnFromEntry(Entry(1), nullptr, 0));
  EXPECT_EQ(unit.side, 1);

  // Words clear: the flags stay clear.
  CKaisenButai& other = Unit(4);
  // Officer 1 already leads unit 3, and the post still succeeds: an officer who is already in the
  // field does not stop a second unit from being built.
  ASSERT_TRUE(other.PostSpawnFromEntry(Entry(1), nullptr, 0));
  EXPECT_EQ(other.flags & (kUnitHeldBack | kUnitAllegianceTest), 0u);
  EXPECT_EQ(other.armyObject, nullptr);

  // An entry that builds nothing posts nothing.
  CKaisenButai& none = Unit(5);
  EXPECT_FALSE(none.PostSpawnFromEntry(Entry(-1), nullptr, 0));
  EXPECT_FALSE(none.IsActive());
}

TEST_F(KaisenSpawnSourcesTest, PostingAnArmyObjectSpawnsItsUnit) {
  CBushou& commander = Officer(1, 1);
  CButai& army = Army(10, 1, {&commander}, 200);
  CKaisenButai& unit = Unit(2);
  unit.PostSpawnFromArmyObject(&army, {20 * 1024, 30 * 1024}, {32768, 0}, 0);
  ASSERT_TRUE(unit.IsActive());
  EXPECT_EQ(unit.troops, 20000);
  EXPECT_EQ(unit.position, (battle_math::IntVec{20 * 1024, 30 * 1024}));
  EXPECT_EQ(unit.armyObject, &army);
  EXPECT_EQ(unit.clan, &Clan(1));
  EXPECT_EQ(unit.OfficerSlot(0)->officer, &commander);

  // An active unit takes no second spawn; an object that is no army unit spawns nothing.
  unit.PostSpawnFromArmyObject(&army, {}, {}, 1);
  // The second post asked for side 1, so a side of 0 shows that the first spawn was left
  // untouched.
  EXPECT_EQ(unit.side, 0);
  CKaisenButai& none = Unit(3);
  none.PostSpawnFromArmyObject(world_.PlaceKyoten(3, &Clan(2)), {}, {}, 1);
  none.PostSpawnFromArmyObject(nullptr, {}, {}, 1);
  EXPECT_FALSE(none.IsActive());
}

// Hostility needs a clan in play, an active object and a war between the two clans. If any of
// these is absent the answer is false, and null arguments are accepted.
TEST_F(KaisenSpawnSourcesTest, AClanIsHostileToTheObjectsOfItsEnemies) {
  CButai& enemy = Army(10, 2, {&Officer(1, 2)}, 100);
  CButai& ally = Army(11, 3, {&Officer(2, 3)}, 100);
  CButai& own = Army(12, 1, {&Officer(3, 1)}, 100);
  CButai& gone = Army(13, 2, {&Officer(4, 2)}, 100);
  world_.SetInactive(&gone);
  // The tribes are placed without a clan, so the support entry is what can make one of them
  // hostile.
  CKokujin* leaning = world_.PlaceKokujin(5, nullptr);
  // The supporter sits in slot 3 here and in slot 0 for the other tribe, so all the slots have to
  // be searched. From 50 upwards the tribe counts as the supporter's.
  leaning->SetSupport(3, {&Clan(2), 0, 50});
  CKokujin* lukewarm = world_.PlaceKokujin(6, nullptr);
  lukewarm->SetSupport(0, {&Clan(2), 0, 49});
  CSeiryoku& invalid = Clan(40);
  struct Case {
    const char* what;
    const CSeiryoku* clan;
    const CMapObject* object;
    bool hostile;
  };
  const Case cases[] = {
      {"an enemy's unit", &Clan(1), &enemy, true},
      {"an ally's unit", &Clan(1), &ally, false},
      {"its own unit", &Clan(1), &own, false},
      {"an enemy's unit off the map", &Clan(1), &gone, false},
      {"a tribe leaning to an enemy at 50", &Clan(1), leaning, true},
      {"a tribe at 49 counts as no clan", &Clan(1), lukewarm, false},
      {"a clan that is not in play", &invalid, &enemy, false},
      {"no clan", nullptr, &enemy, false},
      {"no object", &Clan(1), nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHostileToObject(c.clan, c.object), c.hostile) << c.what;
}

// Recomputes each standing figure's look from its own fields and compares it with what the spawn
// stored, so the stored look must agree with KaisenFigureLook for officers and troops alike.
TEST_F(KaisenSpawnSourcesTest, FiguresTakeTheirWeaponLooksAtSpawn) {
  CBushou& leader = Officer(1, 1);
  CKaisenButai& unit = Unit(0);
  unit.Spawn(SpawnRecordBuilder().Officers(1).Troops(20000).Build());
  ASSERT_EQ(unit.OfficerSlot(0)->officer, &leader);
  std::int32_t officerLooks = 0;
  std::int32_t troopLooks = 0;
  for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s)) {
    for (auto* node = GetFigurePools().Standing().Head(s->id); node != nullptr; node = node->next) {
      const CKaisenFigure& f = node->payload;
      const bool marked = (f.flags & kKaisenFigureOfficerMark) != 0;
      const std::uint8_t expected =
          KaisenFigureLook(f.modelClass, s->officer, marked, f.lookByte, 0);
      EXPECT_EQ(f.weaponLook, expected);
      // Troop looks end at 46 and the standards start at 47, so this border tells the two kinds
      // apart.
      if (expected >= 47) {
        ++officerLooks;
        EXPECT_EQ(f.colourIndex, 255);  // the standard is drawn untinted
      } else {
        ++troopLooks;
        EXPECT_EQ(f.colourIndex, unit.colourIndex);
      }
    }
  }
  // Other figures in the leader's block also have s->officer set, but without the mark they arm as
  // troops, which is why the count is exactly one.
  EXPECT_EQ(officerLooks, 1);  // the leader's own figure
  // Guards against a unit that spawned no troop figures, for which the loop would have compared
  // nothing but the officer.
  EXPECT_GT(troopLooks, 0);
}

}  // namespace
