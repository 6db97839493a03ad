// Golden cases of the officer columns that name an officer and say where he is, of his
// abilities and numbers, and of his traits and marks: the text and the value of each column for
// chosen officers of the playable world, with the context slots the screens set.
#include "game/world/columns/bushou_columns.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_houshin.h"
#include "game/world/map/map_node.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using Setup = void (*)(fixtures::TestWorld& world, CBushou& officer);

// The setup changes the freshly built world before the column is read. Text and value are separate
// expectations, because a cell can hide its number: column 52 shows "-" for both of its cases
// while the values are 11 and 6.
struct GoldenCase {
  std::int32_t column;
  std::int32_t officer;
  Setup setup;
  const char* text;
  std::int32_t value;
};

void Plain(fixtures::TestWorld&, CBushou&) {}
// Without a player corps column 72 is blank. Its value stays 0, the same as for "Best" in the
// Plain case, so only the text tells the two apart.
void NoPlayer(fixtures::TestWorld& w, CBushou&) { w.GameState().SetPlayerGundan(nullptr); }
void TierZero(fixtures::TestWorld&, CBushou& b) { b.SetTier(0); }
// The 95 alone lifts column 51 from the 100 of TierZero to 150.
void TierZeroHighAbility(fixtures::TestWorld&, CBushou& b) {
  b.SetTier(0);
  b.seiji = 95;
}
// Only the map node under the officer's base changes, not the base itself. Column 12 must then
// move from Senba (1) to Inoshiro (2), which shows that it finds the province through the node.
// The officer needs a base, as its pointer is followed directly.
void NodeInInoshiro(fixtures::TestWorld& w, CBushou& b) {
  w.World().GetMapNode(b.GetLocationKyoten()->GetNodeIndex())->SetKuni(w.World().GetKuni(2));
}
// A node may belong to no province; column 12 then expects the blank text and -1.
void NodeInNoProvince(fixtures::TestWorld& w, CBushou& b) {
  w.World().GetMapNode(b.GetLocationKyoten()->GetNodeIndex())->SetKuni(nullptr);
}
// The clan flag of the player's clan, which the screens' player view sets.
void PlayerBytes(fixtures::TestWorld& w, CBushou& b) {
  // With this flag column 129 shows "-" for officer 1 but keeps the value 33. The Bytes case for
  // the same officer leaves the flag off and shows "33".
  w.Seiryoku(fixtures::kPlayableClanPlayer).SetPlayer(true);
  b.hanshin = 33;
}
// The distance to officer 0, the player's lord, becomes 70, which turns column 72 from "Best" to
// "Bad".
void AishouFar(fixtures::TestWorld& w, CBushou& b) {
  b.aishou = 70;
  w.Bushou(0).aishou = 0;
}
// Column 157 needs both parts: equal lineages and an officer in the target slot. The slot keeps a
// raw pointer into the world, so the context is reset before the world is cleared for the next
// case.
void TargetKin(fixtures::TestWorld& w, CBushou& b) {
  b.SetLineage(9);
  w.Bushou(4).SetLineage(9);
  BushouColumnContext().target_record = &w.Bushou(4);
}
void TargetSena(fixtures::TestWorld& w, CBushou&) {
  BushouColumnContext().target_clan = &w.Seiryoku(fixtures::kPlayableClanHostile);
}
// The same lineages as TargetKin but with no target set: column 159 compares with the lord of the
// officer's own clan, who is officer 4 for officer 5.
void LordLineage(fixtures::TestWorld& w, CBushou& b) {
  b.SetLineage(9);
  w.Bushou(4).SetLineage(9);
}
// Clears the lowest three bits of the mask and sets the rest. Columns such as 7, 9 and 14 then
// show "-" with 0, and column 0 shows "New", while column 1 still gives the name.
void NotShown(fixtures::TestWorld&, CBushou& b) {
  b.revealMask = static_cast<std::int16_t>(0xFFF8);
}
void SingleName(fixtures::TestWorld&, CBushou& b) { b.SetSingleWordName(1); }
void Underage(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Underage); }
void NotBorn(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::NotBorn); }
void NotFound(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::NotFound); }
void Ronin(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Ronin); }
void Prisoner(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Prisoner); }
void Hostage(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Hostage); }
void Maiden(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Hime); }
void Gone(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Gone); }
void Viewing(fixtures::TestWorld&, CBushou&) { BushouColumnContext().viewing_mode = true; }
// Maiden alone gives column 14 "-" and no value. In viewing mode the same maiden must give blank
// text and 75, so viewing mode takes precedence over the status.
void ViewingMaiden(fixtures::TestWorld& w, CBushou& b) {
  Viewing(w, b);
  Maiden(w, b);
}
void ViewingUnlocked(fixtures::TestWorld& w, CBushou& b) {
  Viewing(w, b);
  // The record changes only outside a historical game (play mode 1).
  w.GameState().PlayMode = 0;
  // Registration brings back the text that viewing mode hides: column 14 goes from blank to "75",
  // with the value 75 in both cases. The record belongs to the program's configuration, not to the
  // world, so rebuilding the world does not undo it.
  CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(b.GetIndex(), true);
}
// The reverse of NotShown: the lowest three bits are set and those above are zero. Column 7 still
// names the castle for a serving officer.
void ListWordSmall(fixtures::TestWorld&, CBushou& b) { b.revealMask = 0x0007; }
// Column 7 goes blank only for the two conditions together; Underage with the usual mask, or this
// mask on a serving officer, still shows the castle.
void UnderageSmallWord(fixtures::TestWorld&, CBushou& b) {
  b.revealMask = 0x0007;
  b.SetStatus(BushouStatus::Underage);
}
// Columns 22 and 26 split the experience into hundreds and remainder: 1234 gives 12 and 34. At
// 2000 column 22 gives 20, but column 26 must give "-" and no value, not a remainder of 0.
void Experience2000(fixtures::TestWorld&, CBushou& b) { b.tousotsuExp = 2000; }
void Experience1234(fixtures::TestWorld&, CBushou& b) { b.tousotsuExp = 1234; }
// Four equal abilities leave no strongest one, which tests how columns 52 to 55 settle a tie.
// Their texts carry no number here, so the values 11, 33, 34 and 35 are what the cases really
// check.
void AllEighty(fixtures::TestWorld&, CBushou& b) {
  b.tousotsu = b.buyuu = b.chiryaku = b.seiji = 80;
}
// Uneven abilities, led by 75 and 70, move the value of column 52 from 11 to 6 while its text
// stays "-".
void StrongLeader(fixtures::TestWorld&, CBushou& b) {
  b.tousotsu = 75;
  b.buyuu = 70;
  b.chiryaku = 20;
  b.seiji = 10;
}
void TierTwoManyTraits(fixtures::TestWorld& w, CBushou& b) {
  b.SetTier(2);
  // Ids 100 to 104 make five traits, and column 32 expects exactly 5, so the officer must start
  // without any counted trait.
  for (std::int32_t id = 100; id < 105; ++id) {
    w.MakeTokuseiValid(w.Record<CTokusei>(id));
    b.SetTokusei(id, 1);
  }
}
void Fortifier(fixtures::TestWorld&, CBushou& b) { b.SetTokusei(57, 1); }
// With both traits set the stronger mark replaces the weaker one: column 44 goes from 1 to 2 and
// shows a single glyph, not two.
void MasterFortifier(fixtures::TestWorld&, CBushou& b) {
  b.SetTokusei(57, 1);
  b.SetTokusei(58, 1);
}
void Diplomat(fixtures::TestWorld&, CBushou& b) { b.SetTokusei(27, 1); }
void Emissary(fixtures::TestWorld&, CBushou& b) { b.SetTokusei(111, 1); }
void FullPortrait(fixtures::TestWorld&, CBushou& b) { b.SetFlag49(1); }
void Recommended(fixtures::TestWorld&, CBushou& b) { b.SetFlagField(4, 1, 1); }
// The arguments read as first bit, width and value. Bits 36 to 40 take 17 and bits 41 to 44 take
// 9; the two fields adjoin, so a wrong width in one would disturb the other.
void Unease(fixtures::TestWorld&, CBushou& b) {
  b.SetFlagField(36, 5, 17);
  b.SetFlagField(41, 4, 9);
}
// Bits 32 to 35 end right before the first field of Unease. Four bits hold at most 15, so 11 fits.
void ReqLoyalty(fixtures::TestWorld&, CBushou& b) { b.SetFlagField(32, 4, 11); }
// Four different numbers, so that a column reading the wrong field fails. The -3 also checks that
// column 48 keeps the sign.
void Bytes(fixtures::TestWorld&, CBushou& b) {
  b.giri = -3;
  b.aishou = 42;
  b.hanshin = 33;
  b.kaoId = 517;
}
void Alias(fixtures::TestWorld&, CBushou& b) {
  std::snprintf(b.sortName, sizeof b.sortName, "Kage");
}
// Column 31 takes its value from the grade, 6, and not from the trait id 130. The second name part
// is a single blank, and the expected text has no trailing space.
void CourtRank(fixtures::TestWorld& w, CBushou& b) {
  CTokusei* rank = w.Record<CTokusei>(130);
  w.MakeTokuseiValid(rank);
  std::snprintf(rank->name, sizeof rank->name, "Vice Minister");
  std::snprintf(rank->name2, sizeof rank->name2, " ");
  rank->category = CTokusei::kCategoryOffice;
  rank->grade = 6;
  b.SetTokusei(130, 1);
}
void LordTitle(fixtures::TestWorld& w, CBushou& b) {
  CTokusei* title = w.Record<CTokusei>(120);
  w.MakeTokuseiValid(title);
  std::snprintf(title->name, sizeof title->name, "Kanrei");
  std::snprintf(title->name2, sizeof title->name2, " ");
  // The category decides the column: a rank goes to column 30, an office to column 31. The value
  // is again the grade, here 3.
  title->category = CTokusei::kCategoryRank;
  title->grade = 3;
  b.SetTokusei(120, 1);
}
// The trait is valid and held, but its category is left as it was. Column 172 must still show
// nothing and have no value, so holding a trait is not enough.
void TraitColumnTwo(fixtures::TestWorld& w, CBushou& b) {
  CTokusei* trait = w.Record<CTokusei>(40);
  w.MakeTokuseiValid(trait);
  b.SetTokusei(40, 1);
}
void Unlocked(fixtures::TestWorld& w, CBushou& b) {
  // The record changes only outside a historical game (play mode 1).
  w.GameState().PlayMode = 0;
  // Unlike ViewingUnlocked, viewing mode stays off here, because column 143 shows the registration
  // itself. The loop takes it back after the case.
  CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(b.GetIndex(), true);
}
void HeldByPact(fixtures::TestWorld& w, CBushou& b) {
  b.SetHolderSeiryoku(&w.Seiryoku(fixtures::kPlayableClanPact));
}
// The clan is reached through the corps, so dropping the corps is enough to blank the clan columns
// 6 and 118 and the loyalty in column 45.
void NoClan(fixtures::TestWorld&, CBushou& b) { b.SetGundan(nullptr); }
void NoClanNoPlace(fixtures::TestWorld&, CBushou& b) {
  b.SetGundan(nullptr);
  b.SetLocationKyoten(nullptr);
}
void PlanningNew(fixtures::TestWorld&, CBushou& b) {
  BushouColumnContext().list_mode = kBushouListModeNewProvince;
  // The lowest three bits keep the officer shown, bits 3 to 5 are zero and bits 6 to 14 are all
  // ones.
  b.revealMask = static_cast<std::int16_t>(0x7FC7);
}
// Differs from PlanningNew only in the list mode. Column 11 has the value -1 in both, so the text
// alone proves that the mode is read.
void PlanningOutside(fixtures::TestWorld&, CBushou& b) {
  BushouColumnContext().list_mode = kBushouListModeOutsideControl;
  b.revealMask = static_cast<std::int16_t>(0x7FC7);
}
// The link is made from both ends: the unit lists the officer and the officer's location names the
// unit. The 3 passed to PlaceButai is the value column 10 expects.
void InUnit(fixtures::TestWorld& w, CBushou& b) {
  CButai* unit = w.PlaceButai(3, b.GetSeiryoku());
  unit->AddBushou(&b);
  b.SetLocationButai(unit);
}

constexpr std::int32_t kMax = 2147483647;
// SortByColumn puts rows with this value behind the others whatever the direction. A plain -1 in
// the table is an ordinary value that takes part in the sort.
constexpr std::int32_t kNone = COLUMN_NO_VALUE;

// Officer 0 is Aki Harunobu, lord of the player's clan (Aki) at Takane Castle (base 0), with
// LEA 88, VAL 80, INT 75, POL 90; officer 4 Sena Yoshiteru, lord of the hostile clan (Sena) at
// Kurobe Castle (base 2); officer 5 Sena Nobumasa, a serving officer there (LEA 75, VAL 88,
// INT 44, POL 30).
const GoldenCase kGoldenCases[] = {
    // ---- names
    {0, 0, Plain, "Harunobu Aki", 0},
    {0, 0, NotShown, "New", 0},
    {0, 0, SingleName, "AkiHarunobu", 0},
    {1, 5, NotShown, "Nobumasa Sena", 5},
    {2, 5, Plain, "Sena", 5},
    {3, 5, Plain, "Nobumasa", 5},
    {4, 5, Plain, "Sena", 5},
    {5, 5, Plain, "Nobumasa", 5},
    {2, 2320, Plain, "Ishida", 2320},
    {3, 2320, Plain, "Sakichi", 2320},
    {4, 2330, Plain, "", 2330},
    {5, 2330, Plain, "", 2330},
    {106, 5, Maiden, "Nobumasa Sena", 5},
    {146, 5, Alias, "Kage", 5},
    {147, 5, Alias, "Kage", 5},
    {176, 0, Plain, "Harunobu\nAki", 0},
    {176, 0, NotShown, "New", 0},
    {176, 0, SingleName, "AkiHarunobu", 0},
    // ---- clan
    {6, 5, Plain, "Sena Clan", 1},
    {6, 5, NoClan, "", -1},
    {112, 0, Plain, "Aki Clan", 0},
    {177, 5, Plain, "Sena\nClan", 1},
    {181, 5, Plain, "Sena", 1},
    {185, 5, Plain, "Sena", 1},
    // ---- location, planned base, original base, unit, province, country
    {7, 5, Plain, "Kurobe Castle", 2},
    {7, 5, NotShown, "-", 0},
    {7, 5, ListWordSmall, "Kurobe Castle", 2},
    {7, 5, UnderageSmallWord, "", -1},
    {7, 5, NotBorn, "", -1},
    {7, 5, NotFound, "", -1},
    {7, 5, Underage, "Kurobe Castle", 2},
    {7, 5, NoClanNoPlace, "", -1},
    {178, 5, Plain, "Kurobe\nCastle", 2},
    {183, 5, Plain, "Kurobe Castle", 2},
    {8, 5, Plain, "Kurobe Castle", 2},
    {8, 5, NotBorn, "", -1},
    {179, 5, Plain, "Kurobe Castle", 2},
    {9, 5, Plain, "Kurobe Castle", 2},
    {9, 5, NotShown, "-", 0},
    {180, 5, Plain, "Kurobe Castle", 2},
    {10, 5, Plain, "", -1},
    {10, 5, InUnit, "Nobumasa Sena\xD6s Unit", 3},
    {11, 5, PlanningNew, "New Province", -1},
    {11, 5, PlanningOutside, "Bases Outside Control", -1},
    {182, 5, PlanningOutside, "Bases Outside\nControl", -1},
    {12, 5, Plain, "Senba", 1},
    {12, 5, NodeInInoshiro, "Inoshiro", 2},
    {12, 5, NodeInNoProvince, "", -1},
    {13, 5, Prisoner, "-", 0},
    {13, 5, Ronin, "-", 0},
    {13, 5, Hostage, "-", 0},
    {13, 5, Plain, "", 0},
    {114, 5, Plain, "", -1},
    {114, 5, HeldByPact, "Ine Clan", 2},
    {117, 5, Plain, "Kurobe Castle", 2},
    {117, 5, NotBorn, "", -1},
    {118, 5, Plain, "Sena Clan  Kurobe Castle", 0},
    {118, 5, NoClan, "", 0},
    {131, 5, Plain, "Kurobe\nCastle", 2},
    {131, 5, NotFound, "", kNone},
    {165, 5, Plain, "Kurobe\nCastle", 2},
    {165, 5, NotShown, "-", 0},
    {165, 5, NotBorn, "", -1},
    // ---- abilities
    {14, 5, Plain, "75", 75},
    {15, 5, Plain, "88", 88},
    {16, 5, Plain, "44", 44},
    {17, 5, Plain, "30", 30},
    {14, 5, NotShown, "-", 0},
    {14, 5, Maiden, "-", kNone},
    {14, 5, Viewing, "", 75},
    {14, 5, ViewingUnlocked, "75", 75},
    {14, 5, ViewingMaiden, "", 75},
    {18, 5, Plain, "75", 75},
    {21, 5, Plain, "30", 30},
    {22, 5, Experience1234, "12", 12},
    {22, 5, Experience2000, "20", 20},
    {26, 5, Experience1234, "34", 34},
    {26, 5, Experience2000, "-", kNone},
    {27, 5, Plain, "0", 0},
    {19, 5, Plain, "88", 88},
    {20, 5, Plain, "44", 44},
    {23, 5, Plain, "0", 0},
    {24, 5, Plain, "0", 0},
    {25, 5, Plain, "0", 0},
    {28, 5, Plain, "0", 0},
    {29, 5, Plain, "0", 0},
    {72, 5, NoPlayer, "", 0},
    {72, 5, Plain, "Best", 0},
    {46, 5, Plain, "100", 100},
    {48, 5, Bytes, "-3", -3},
    {49, 5, ReqLoyalty, "11", 11},
    {51, 5, TierZero, "100", 100},
    {51, 5, Plain, "800", 800},
    {51, 5, TierZeroHighAbility, "150", 150},
    {51, 5, TierTwoManyTraits, "350", 350},
    {52, 5, AllEighty, "-", 11},
    {52, 5, StrongLeader, "-", 6},
    {53, 5, AllEighty, "", 33},
    {54, 5, AllEighty, "", 34},
    {55, 5, AllEighty, "", 35},
    {64, 5, Plain, "2147483647", kMax},
    {64, 5, NotShown, "2147483647", kMax},
    {71, 5, NotBorn, "-", kNone},
    {71, 5, Gone, "-", kNone},
    {73, 5, Plain, "", 0},
    {73, 5, TargetSena, "Best", 0},
    {72, 5, AishouFar, "Bad", 0},
    {74, 5, Bytes, "42", 42},
    {119, 5, Plain, "237", 237},
    {120, 5, Plain, "88", 88},
    {126, 5, Plain, "-", 36},
    {128, 5, Plain, "5", 5},
    {129, 5, Bytes, "33", 33},
    {129, 4, Bytes, "-", 33},
    {129, 1, PlayerBytes, "-", 33},
    {129, 1, Bytes, "33", 33},
    {129, 5, Ronin, "-", 0},
    {130, 5, Plain, "Aptitude Increase", -1},
    {137, 5, Plain, "0", 0},
    {139, 5, Plain, "0", 0},
    {141, 5, Unease, "17", 17},
    {142, 5, Unease, "9", 9},
    {149, 5, Bytes, "517", 517},
    // ---- loyalty: no value for a lord, a ronin, a maiden and the like
    {45, 4, Plain, "", kNone},
    {45, 5, Ronin, "", kNone},
    {45, 5, Maiden, "", kNone},
    {45, 5, NoClan, "", kNone},
    // ---- traits and marks
    {30, 5, Plain, "", -1},
    {30, 5, LordTitle, "Kanrei", 3},
    {31, 5, CourtRank, "Vice Minister", 6},
    {31, 5, Plain, "", -1},
    {32, 5, TierTwoManyTraits, "5", 5},
    {33, 5, Plain, "", -1},
    {34, 5, Plain, "", 0},
    {35, 5, Plain, "", 0},
    {36, 5, Plain, "", 0},
    {37, 5, Plain, "", 0},
    {38, 5, Plain, "", 0},
    {39, 5, Plain, "", 0},
    {40, 5, Plain, "", 0},
    {41, 5, Plain, "", 0},
    {42, 5, Diplomat, "\xCC", 1},
    {43, 5, Plain, "", 0},
    {44, 5, Plain, "", 0},
    {44, 5, Fortifier, "\xCC", 1},
    {44, 5, MasterFortifier, "\xCE", 2},
    {125, 5, Plain, "", kNone},
    {125, 5, Recommended, "\xCC", 1},
    {143, 5, Plain, "", 0},
    {143, 5, Unlocked, "\xCC", 1},
    {148, 5, FullPortrait, "\xCC", 1},
    {151, 5, Plain, "", 0},
    {152, 5, Plain, "", 0},
    {153, 5, Plain, "", 0},
    {157, 5, Plain, "", 0},
    {157, 5, TargetKin, "\xCC", 1},
    {159, 5, Plain, "", 0},
    {159, 5, LordLineage, "\xCC", 1},
    {169, 5, Emissary, "\xCC", 1},
    {170, 5, Plain, "", kNone},
    {171, 5, Plain, "", kNone},
    {172, 5, TraitColumnTwo, "", kNone},
    {173, 5, Plain, "", kNone},
    {174, 5, Plain, "", kNone},
    {175, 5, Plain, "", kNone},
};

// The column context and the system configuration are global and outlive a test, so they are reset
// after each one, also when an assertion has failed.
class BushouColumnGoldenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetBushouColumnContext();
    CSystemConfig::GetInstance().ResetToDefaults();
  }
};

// One test world serves every case: cleared, it is built afresh as the playable world (a
// new test world's tables would cost most of each case).
TEST_F(BushouColumnGoldenTest, EveryCaseShowsItsTextAndValue) {
  fixtures::TestWorld world;
  for (const GoldenCase& c : kGoldenCases) {
    // Many cases share a column and an officer; the expected text in the failure message then
    // tells which setup it was.
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", officer " << c.officer);
    // The order matters: clear and build the world, reset the global state, and only then run the
    // setup, whose changes would otherwise be wiped.
    world.ClearWorld();
    fixtures::BuildPlayableWorld(world);
    ResetBushouColumnContext();
    CSystemConfig::GetInstance().ResetToDefaults();
    CBushou& officer = world.Bushou(c.officer);
    c.setup(world, officer);
    // The pointer is dereferenced at once, so each column id in the table must have a descriptor.
    const column_desc& desc = *GetBushouColumn(c.column);
    // The std::string makes this compare characters; two C strings would be compared by address.
    EXPECT_EQ(std::string(GetColumnCellText(desc, &officer)), c.text);
    EXPECT_EQ(desc.value_getter(&officer), c.value);
    ResetBushouColumnContext();
    // Mode 0 comes first so that the next call can change the record. The ViewingMaiden case right
    // after ViewingUnlocked expects the blank text of an unregistered officer.
    world.GameState().PlayMode = 0;
    CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(c.officer, false);
  }
}

// Every column of the three families has at least one golden case.
TEST_F(BushouColumnGoldenTest, EveryFamilyColumnHasACase) {
  std::set<std::int32_t> covered;
  for (const GoldenCase& c : kGoldenCases) covered.insert(c.column);
  // The check runs from the families' rows to the cases. A new row without a case fails here, and
  // since EXPECT does not stop the loop, each missing id is printed.
  for (const auto rows :
       {BushouIdentityColumnRows(), BushouAbilityColumnRows(), BushouTraitColumnRows()}) {
    for (const bushou_column_row& row : rows) EXPECT_TRUE(covered.count(row.id)) << row.id;
  }
}

}  // namespace
