// Golden cases of the officer columns of statuses, orders and relations and of career,
// personal, family and editor data: the text and the value of each column for chosen officers
// of the playable world, with the context slots and stores the screens set.
#include "game/world/columns/bushou_columns.h"

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/command/diplomacy/gaikou_orders.h"
#include "game/save/edit_bushou_data.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/hist_edit_store.h"
#include "game/save/system_config.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_column_rows.h"
#include "game/world/columns/bushou_columns_status.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/kinds/point_orders.h"
#include "game/world/records/kahou.h"
#include "game/world/tactics/senpou.h"
#include "game/world/world.h"
#include "tests/game/save/edit_data_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// Named: the golden tables of the other officer families share this unity batch.
namespace status_career_golden {

using Setup = void (*)(fixtures::TestWorld& world, CBushou& officer);

// The setup may also fill the case storage or the column context. Text and value are checked
// separately: column 113 shows blank text for both 0 and 1.
struct GoldenCase {
  std::int32_t column;
  std::int32_t officer;
  Setup setup;
  const char* text;
  std::int32_t value;
};

// Orders and stores a case makes live until the next case.
struct CaseStorage {
  // Officers and orders point at each other with raw pointers while this vector owns the orders.
  // An officer must therefore let go of his order before the vector is cleared.
  std::vector<std::unique_ptr<CMeirei>> orders;
  // ActiveHistEditStore points at this object while a case uses it, so that pointer is cleared
  // before the store is freed.
  std::unique_ptr<HistEditStore> editStore;
};
// One static object, made on first use, serves the setups, which are plain functions with no state
// of their own. It lives until the program ends, so Clear has to empty it between cases.
CaseStorage& Storage() {
  static CaseStorage storage;
  return storage;
}
template <class Order>
Order* NewOrder() {
  auto order = std::make_unique<Order>();
  // The raw pointer is taken before the move, which leaves the local owner empty. It stays valid
  // when the vector grows, because only the owners move and not the orders.
  Order* raw = order.get();
  Storage().orders.push_back(std::move(order));
  return raw;
}
// Creates and activates the store on the first call, then puts in a record started from the
// officer's index. A second call for the same officer starts his record again, so a setup sets its
// fields through one returned reference.
HistEditRecord& EditRecordOf(CBushou& b) {
  CaseStorage& s = Storage();
  if (!s.editStore) s.editStore = std::make_unique<HistEditStore>(EditDataFolders{});
  ActiveHistEditStore = s.editStore.get();
  HistEditRecord record;
  record.InitFrom(b.GetIndex());
  s.editStore->SetRecord(b.GetIndex(), record);
  // The local record ends with this function, so the reference must be to the one the store holds;
  // changes made through it are what the columns read.
  return *s.editStore->GetRecord(&b);
}

void Plain(fixtures::TestWorld&, CBushou&) {}
void NotShown(fixtures::TestWorld&, CBushou& b) {
  b.revealMask = static_cast<std::int16_t>(0xFFF8);
}
// 0x000F is 7 plus 1 shifted left by three: the low three bits keep the officer shown and the bits
// above them give role 1. RoleTwo is 7 plus 2 shifted by three, and column 150 reads the values 1
// and 2 from them.
void RoleOne(fixtures::TestWorld&, CBushou& b) { b.revealMask = 0x000F; }
void RoleTwo(fixtures::TestWorld&, CBushou& b) { b.revealMask = 0x0017; }
void Underage(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Underage); }
// Sex changes only the wording of column 78, "Adolescent" for "Underage"; the value is 1 for both.
void FemaleUnderage(fixtures::TestWorld&, CBushou& b) {
  b.SetStatus(BushouStatus::Underage);
  b.SetFemale(1);
}
void NotBorn(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::NotBorn); }
void NotFound(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::NotFound); }
void Ronin(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Ronin); }
void Prisoner(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Prisoner); }
void Hostage(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Hostage); }
void Maiden(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Hime); }
void Gone(fixtures::TestWorld&, CBushou& b) { b.SetStatus(BushouStatus::Gone); }
// The flag behind SetHeir is the one that column 98 marks and that column 78 words as "Retire".
void Retired(fixtures::TestWorld&, CBushou& b) { b.SetHeir(1); }
void Ill(fixtures::TestWorld&, CBushou& b) { b.SetFlagField(2, 1, 1); }
void Female(fixtures::TestWorld&, CBushou& b) { b.SetFemale(1); }
void EntryActive(fixtures::TestWorld&, CBushou& b) { b.SetFlag3(1); }
// The overseer is recorded at the base and not on the officer, so he must have a base for this
// setup.
void Overseer(fixtures::TestWorld&, CBushou& b) { b.GetLocationKyoten()->SetKaihatsuBushou(&b); }
// Makes him head of his own corps and the corps active; column 78 then expects "Regent" and column
// 92 its mark.
void Commander(fixtures::TestWorld&, CBushou& b) {
  b.GetGundan()->SetCommander(&b);
  b.GetGundan()->SetActive(true);
}
// Officer 0 is this officer's lord, and the shared lineage alone turns "Retainer" into "Kin" in
// column 78.
void KinOfLord(fixtures::TestWorld& w, CBushou& b) {
  w.Bushou(0).SetLineage(7);
  b.SetLineage(7);
}
void InUnit(fixtures::TestWorld& w, CBushou& b) {
  CButai* unit = w.PlaceButai(3, b.GetSeiryoku());
  unit->AddBushou(&b);
  b.SetLocationButai(unit);
}
// InUnit must run first, because the unit that gets an owner is found through the officer's
// location. The owning base turns column 78 from "Retainer" into "Tribe".
void InOwnedUnit(fixtures::TestWorld& w, CBushou& b) {
  InUnit(w, b);
  w.SetUnitOwner(b.GetLocation().GetButaiRaw(), w.World().GetKyoten(0));
}
// Role 1 and station mode together make column 78 say "Lord".
void StatusStationMode(fixtures::TestWorld& w, CBushou& b) {
  BushouColumnContext().station_mode = true;
  RoleOne(w, b);
}
// A fortification order of the player's corps ending twelve days from today.
void Fortifying(fixtures::TestWorld& w, CBushou& b) {
  auto* order = NewOrder<CMeireiYousho>();
  CGameDate end = w.GameState().GetCurrentDate();
  // The day is raised directly, with no carry into the next month. The game starts on the 1st, so
  // the end falls on the 13th; a much longer order would need a proper date step. Column 116 must
  // give back the 12 days.
  end.day += 12;
  order->SetStartDate(w.GameState().GetCurrentDate());
  order->SetEndDate(end);
  order->AddOfficer(&b);
  // Both directions are needed: the order lists the officer, and the officer names the order for
  // the columns that start from him.
  b.SetMeirei(order);
}
// No end date is set, so column 116 shows "-" with the largest value. In an ascending sort such an
// order comes after those with a known number of days.
void AtCourt(fixtures::TestWorld&, CBushou& b) {
  auto* order = NewOrder<CMeireiChoutei>();
  order->AddOfficer(&b);
  b.SetMeirei(order);
}
void TermModeSix(fixtures::TestWorld&, CBushou& b) {
  BushouColumnContext().list_mode = 6;
  // 5 shifted left by six is 320, and the 7 keeps the officer shown, 327 together. Column 138 must
  // take the 5 back out of the mask in list mode 6.
  b.revealMask = static_cast<std::int16_t>((5 << 6) | 7);
}
void TermModeNine(fixtures::TestWorld&, CBushou&) { BushouColumnContext().list_mode = 9; }
// Officer 5 belongs to the hostile clan, so column 161 shows its stance for him, while officer 1
// of the player's clan gets "-" and -1.
void StanceOfHostile(fixtures::TestWorld& w, CBushou&) {
  w.Seiryoku(fixtures::kPlayableClanHostile).SetAttitude(2);
}
// Column 122 has no value until a destination is set; with base 4 it expects 21 days from the
// officer's place.
void TravelToMinase(fixtures::TestWorld& w, CBushou&) {
  BushouColumnContext().destination = w.World().GetKyoten(4);
}
void TargetHostileClan(fixtures::TestWorld& w, CBushou&) {
  // The slot takes a clan here, though other columns expect an officer in it. A column has to be
  // used with the kind of record it is written for.
  BushouColumnContext().target_record = &w.Seiryoku(fixtures::kPlayableClanHostile);
}
// Career and personal data.
void Years(fixtures::TestWorld&, CBushou& b) {
  b.SetBirthYear(1529);
  b.SetDebutYear(1545);
  b.SetDeathYear(1590);
}
// Columns 58 and 60 treat these years as unknown and give no value. Column 61 also shows "-" but
// keeps its computed value, 1700 - 1400 + 1 = 301.
void Placeholder(fixtures::TestWorld&, CBushou& b) {
  b.SetBirthYear(1400);
  b.SetDeathYear(1700);
}
void Viewing(fixtures::TestWorld& w, CBushou& b) {
  // The years are set first so that the cases can show that viewing mode hides the text but leaves
  // the value.
  Years(w, b);
  BushouColumnContext().viewing_mode = true;
}
void ViewingUnlocked(fixtures::TestWorld& w, CBushou& b) {
  Viewing(w, b);
  // The playable world's play mode keeps the records; the gallery's record is the program's.
  const std::int32_t mode = w.GameState().PlayMode;
  w.GameState().PlayMode = 0;
  CSystemConfig::GetInstance().GetAchievements().SetOfficerRegistered(b.GetIndex(), true);
  w.GameState().PlayMode = mode;
}
// Column 63 counts the first year as well: 1560 - 1550 + 1 = 11. A lord and a ronin show "-" in
// column 62 even with a join year set.
void Joined1550(fixtures::TestWorld&, CBushou& b) { b.SetJoinYear(1550); }
void Justice(fixtures::TestWorld&, CBushou& b) { b.SetPersonality(4); }
// The record overrides the officer's own data: 5 reads as "Ambition" where he has "Fame", and 50
// as "NTRL" where he has "CNSV". Edited feeds the mark of column 167, Enabled the "Apply" of
// column 168.
void EditedIdeals(fixtures::TestWorld&, CBushou& b) {
  HistEditRecord& record = EditRecordOf(b);
  record.Ideals = 5;
  record.Tenet = 50;
  record.Edited = 1;
  record.Enabled = 1;
}
// Column 168 has the value 0 both for a record that is switched off and for no record; the text
// "Deny" against blank separates them.
void EditedNotApplied(fixtures::TestWorld&, CBushou& b) { EditRecordOf(b).Enabled = 0; }
// A record that sets neither ideals nor tenet leaves the officer's own.
void EditedUnset(fixtures::TestWorld&, CBushou& b) {
  b.SetPersonality(4);
  HistEditRecord& record = EditRecordOf(b);
  // 15 and 255 stand for unset here, so the columns must fall back to the officer's 4, "Justice",
  // and to his own tenet.
  record.Ideals = 15;
  record.Tenet = 255;
}
void Progressive(fixtures::TestWorld&, CBushou& b) { b.SetGiri(75); }
void Injured(fixtures::TestWorld&, CBushou& b) { b.SetCondition(1); }
void Sick(fixtures::TestWorld&, CBushou& b) { b.SetCondition(2); }
// Column 50 shows its positive mark with the ronin status and a target clan set; a serving officer
// without a target gets the other glyph and 0.
void EmployingHostile(fixtures::TestWorld& w, CBushou& b) {
  BushouColumnContext().target_clan = &w.Seiryoku(fixtures::kPlayableClanHostile);
  b.SetStatus(BushouStatus::Ronin);
}
// One record feeds three columns: the category 4 is the value of column 65, the value 3 gives
// "Grade 8" in column 67, and column 66 counts one item. The blank second name part leaves no
// trace in the expected text.
void Treasure(fixtures::TestWorld& w, CBushou& b) {
  CKahou* treasure = w.Record<CKahou>(3);
  treasure->SetNameHead("Masamune");
  treasure->SetNameTail(" ");
  treasure->SetState(CKahou::kStateOwned);
  treasure->SetCategory(4);
  treasure->SetValue(3);
  b.SetKahou(treasure);
}
// The first and last name parts differ so that columns 69 and 70 can be told apart; both have the
// record id 6 as value. The 4 passed to SetBasics comes back as the value of column 132, "Charge".
void Tactic(fixtures::TestWorld& w, CBushou& b) {
  CSenpou* tactic = w.Record<CSenpou>(6);
  tactic->SetNames("Ambush", " ", "Strikes");
  tactic->SetBasics(0, 4, 0, 0, 10, 5);
  b.SetSenpou(tactic);
}
// The same number 3 goes into both fields, yet columns 76 and 77 word it differently, so a column
// that used the other's name table would fail.
void Merchant(fixtures::TestWorld&, CBushou& b) {
  b.SetAffinityA(3);
  b.SetAffinityB(3);
}
void TierS(fixtures::TestWorld&, CBushou& b) {
  b.SetTier(3);
  b.SetLineage(12);
}
// Four different relatives, so that a column reading the wrong link fails. With both a father and
// an adoptive parent set, column 85 must prefer the father, officer 0; FosterOnly leaves him out,
// and the same column then shows officer 4.
void Family(fixtures::TestWorld& w, CBushou& b) {
  b.SetFather(&w.Bushou(0));
  b.SetAdoptiveParent(&w.Bushou(4));
  b.SetMother(&w.Bushou(9));
  b.SetSpouse(&w.Bushou(10));
}
void FosterOnly(fixtures::TestWorld& w, CBushou& b) { b.SetAdoptiveParent(&w.Bushou(4)); }
void Biography(fixtures::TestWorld&, CBushou& b) { b.SetBiography("A wanderer"); }
void MainProvince(fixtures::TestWorld& w, CBushou& b) { b.SetStationKuni(w.World().GetKuni(1)); }
// No name is given to the trait, since column 158 words the grade itself: 6 becomes "Upper 5th
// Class". The trait still has to be valid and of category 7.
void CourtRank(fixtures::TestWorld& w, CBushou& b) {
  CTokusei* rank = w.Record<CTokusei>(130);
  w.MakeTokuseiValid(rank);
  rank->category = 7;
  rank->grade = 6;
  b.SetTokusei(130, 1);
}

// The value of an order without an end date.
constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kNone = COLUMN_NO_VALUE;

// Officer 0 is Aki Harunobu, lord of the player's clan at Takane Castle (base 0); officer 1
// Aki Masanori serves there; officer 4 Sena Yoshiteru is the hostile clan's lord; the game
// starts on 1560-04-01 and officer i was born in 1530 - i.
const GoldenCase kGoldenCases[] = {
    // ---- role and status marks
    {89, 1, Plain, "", -1},
    {89, 1, RoleOne, "\xCC", 1},
    {150, 1, RoleOne, "Adjutant", 1},
    {150, 1, RoleTwo, "Leader", 2},
    {150, 1, Plain, "", -1},
    {90, 1, Overseer, "\xCC", 1},
    {90, 1, Plain, "", 0},
    {91, 0, Plain, "\xCC", 1},
    {91, 1, Plain, "", 0},
    {92, 1, Commander, "\xCC", 1},
    {93, 1, Plain, "\xCC", 1},
    {93, 5, Plain, "", 0},
    {94, 1, Plain, "\xCC", 1},
    {94, 1, Ronin, "", 0},
    {95, 1, InUnit, "\xCC", 1},
    {95, 1, Plain, "", 0},
    {96, 1, Plain, "\xCC", 1},
    {96, 1, InUnit, "", -1},
    {96, 1, Ronin, "-", kNone},
    {97, 1, KinOfLord, "\xCC", 1},
    {97, 1, Plain, "", 0},
    {98, 1, Retired, "\xCC", 1},
    {99, 1, Plain, "\xCC", 1},
    {99, 0, Plain, "", 0},
    {100, 1, NotBorn, "\xCC", 1},
    {101, 1, Underage, "\xCC", 1},
    {102, 1, NotFound, "\xCC", 1},
    {103, 1, Ronin, "\xCC", 1},
    {104, 1, Prisoner, "\xCC", 1},
    {105, 1, Hostage, "\xCC", 1},
    {107, 1, Gone, "\xCC", 1},
    {107, 1, Plain, "", 0},
    {108, 1, Ill, "\xCC", 1},
    {110, 1, Female, "\xCC", 1},
    {111, 1, Plain, "\xCC", 1},
    {113, 1, EntryActive, "", 1},
    {113, 1, Plain, "", 0},
    // ---- orders
    {115, 1, Fortifying, "Fortify", 0},
    {115, 1, AtCourt, "Imperial Court", 17},
    {115, 1, Plain, "", kNone},
    {115, 5, AtCourt, "", kNone},
    {116, 1, Fortifying, "12 days", 12},
    {116, 1, AtCourt, "-", kMax},
    {116, 1, Plain, "", kNone},
    {116, 5, Fortifying, "", kNone},
    {121, 1, Fortifying, "-", kNone},
    {121, 1, Prisoner, "-", kNone},
    {121, 5, Fortifying, "?", kNone},
    {121, 1, Plain, "", kNone},
    {123, 1, Fortifying, "50 days", 50},
    {123, 5, Fortifying, "?", kNone},
    {124, 1, Hostage, "-", kNone},
    {122, 1, Plain, "", kNone},
    {122, 1, TravelToMinase, "21 days", 21},
    {133, 1, Plain, "", 0},
    {134, 1, Plain, "", 0},
    {138, 1, Plain, "0", 0},
    {138, 1, TermModeSix, "5", 5},
    {138, 1, TermModeNine, "0", 0},
    {155, 1, Plain, "", -1},
    {154, 1, Plain, "", kNone},
    {156, 1, Plain, "", kNone},
    {156, 1, TargetHostileClan, "21 days", 21},
    {135, 1, Plain, "0", 0},
    {136, 1, Plain, "0", 0},
    {160, 1, Plain, "10", 10},
    {161, 5, StanceOfHostile, "Hostile", 2},
    {161, 1, Plain, "-", -1},
    // ---- personal data
    {47, 1, Plain, "Fame", 0},
    {47, 1, Justice, "Justice", 4},
    {47, 1, NotShown, "-", 0},
    {47, 1, EditedIdeals, "Ambition", 5},
    {140, 1, Plain, "CNSV", 2},
    {140, 1, Progressive, "PRGS", 0},
    {140, 1, EditedIdeals, "NTRL", 1},
    {140, 1, NotShown, "-", 0},
    {47, 1, EditedUnset, "Justice", 4},
    {140, 1, EditedUnset, "CNSV", 2},
    {167, 1, EditedIdeals, "\xCC", 1},
    {167, 1, Plain, "", 0},
    {168, 1, EditedIdeals, "Apply", 1},
    {168, 1, EditedNotApplied, "Deny", 0},
    {168, 1, Plain, "", 0},
    {50, 1, Plain, "\xC6", 0},
    {50, 1, EmployingHostile, "\xCC", 1},
    {56, 1, Injured, "Injured", 1},
    {56, 1, Plain, "", 0},
    {57, 1, Sick, "Illness", 0},
    {57, 1, Plain, "", kNone},
    {76, 1, Merchant, "Merchant", 3},
    {77, 1, Merchant, "Christ", 3},
    {76, 1, Plain, "Samurai", 0},
    {79, 1, TierS, "S", 3},
    {80, 1, TierS, "12", 12},
    {109, 1, Plain, "Male", 1},
    {109, 1, Female, "Female", 0},
    {109, 1, NotShown, "-", 0},
    {166, 1, Plain, "Standby", 0},
    {166, 1, EntryActive, "Active", 1},
    {166, 1, NotShown, "-", -1},
    // ---- years and service
    {58, 1, Years, "1529", 1529},
    {58, 1, NotShown, "-", 0},
    {58, 1, Viewing, "", 1529},
    {58, 1, ViewingUnlocked, "1529", 1529},
    {58, 1860, Placeholder, "-", kNone},
    {59, 1, Years, "1545", 1545},
    {60, 1, Years, "1590", 1590},
    {60, 1, Viewing, "", 1590},
    {60, 1860, Placeholder, "-", kNone},
    {61, 1, Years, "62", 62},
    {61, 1, NotShown, "-", 0},
    {61, 1860, Placeholder, "-", 301},
    {62, 1, Joined1550, "1550", 1550},
    {62, 0, Joined1550, "-", kNone},
    {62, 1, Ronin, "-", kNone},
    {63, 1, Joined1550, "11", 11},
    {63, 1, Ronin, "-", kNone},
    // ---- treasure and tactics
    {65, 1, Treasure, "Masamune", 4},
    {65, 1, Plain, "", kNone},
    {66, 1, Treasure, "1", 1},
    {66, 1, Plain, "0", 0},
    {67, 1, Treasure, "Grade 8", 3},
    {67, 1, Plain, "", -1},
    {68, 1, Tactic, "1", 1},
    {68, 1, Plain, "0", 0},
    {69, 1, Tactic, "Ambush", 6},
    {69, 1, Plain, "", -1},
    {69, 1, NotShown, "-", 0},
    {184, 1, Tactic, "Ambush", 6},
    {70, 1, Tactic, "Strikes", 6},
    {70, 1, Plain, "", -1},
    {132, 1, Tactic, "Charge", 4},
    {132, 1, Plain, "", -1},
    // ---- station
    {78, 0, Plain, "Daimy\xAA", 7},
    {78, 1, Plain, "Retainer", 7},
    {78, 1, Retired, "Retire", 7},
    {78, 1, KinOfLord, "Kin", 7},
    {78, 1, Commander, "Regent", 7},
    {78, 1, InOwnedUnit, "Tribe", 7},
    {78, 1, StatusStationMode, "Lord", 7},
    {78, 1, FemaleUnderage, "Adolescent", 1},
    {78, 1, Underage, "Underage", 1},
    {78, 1, Ronin, "R\xAAnin", 3},
    {78, 1, Maiden, "Maiden", 6},
    {78, 1, NotBorn, "-", 0},
    {78, 1, NotShown, "-", 0},
    // ---- family
    {81, 1, Family, "Harunobu\nAki", 0},
    {81, 1, Plain, "", -1},
    {81, 1, NotShown, "-", 0},
    {82, 1, Family, "Harunobu\nAki", 0},
    {83, 1, Family, "Yoshiteru\nSena", 4},
    {84, 1, Plain, "", -1},
    {85, 1, FosterOnly, "Yoshiteru\nSena", 4},
    {85, 1, Family, "Harunobu\nAki", 0},
    {86, 1, Family, "Tadamasa\nIne", 9},
    {87, 1, Family, "Hidetsuna\nUno", 10},
    {87, 1, Plain, "", -1},
    {162, 1, Family, "Harunobu\nAki", 0},
    {162, 1, Plain, "", -2},
    {162, 1, NotShown, "-", -1},
    {163, 1, Plain, "", -2},
    {163, 1, NotShown, "-", -1},
    {164, 1, Plain, "", 0},
    {88, 1915, Biography, "A wanderer", 1915},
    // ---- place, province, growth type, rank
    {144, 1, MainProvince, "Senba", 1},
    {144, 1, Plain, "", 0},
    {158, 1, CourtRank, "Upper 5th Class", 6},
    {158, 1, Plain, "", -1},
    {75, 1, Plain, "(  0,   0)", 0},
    {127, 1, Plain, "Mid-Age:\nEarnest", 6},
    {127, 1, NotShown, "-", 0},
    {145, 1, Plain, "", 0},
    {145, 1, NotShown, "-", 0},
};

class BushouStatusCareerGoldenTest : public ::testing::Test {
 protected:
  void TearDown() override { Clear(); }
  // Also called from the test bodies, before a setup and after each case, so it must work when
  // nothing has been set. The global pointers are cleared before the objects they refer to are
  // freed.
  static void Clear() {
    ResetBushouColumnContext();
    // This must drop the gallery registration too: column 60's Viewing case comes after
    // ViewingUnlocked for the same officer and expects blank text again.
    CSystemConfig::GetInstance().ResetToDefaults();
    ActiveHistEditStore = nullptr;
    g_activeEditBushouStore = nullptr;
    // Frees the orders, so an officer who is still to be used must have been parted from his order
    // by now.
    Storage().orders.clear();
    Storage().editStore.reset();
  }
};

// One test world serves every case: cleared, it is built afresh as the playable world (a
// new test world's tables would cost most of each case).
TEST_F(BushouStatusCareerGoldenTest, EveryCaseShowsItsTextAndValue) {
  fixtures::TestWorld world;
  for (const GoldenCase& c : kGoldenCases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << ", officer " << c.officer);
    // The world is built before Clear and the setup, so each setup starts from the same officers
    // and an empty global state.
    world.ClearWorld();
    fixtures::BuildPlayableWorld(world);
    Clear();
    CBushou& officer = world.Bushou(c.officer);
    c.setup(world, officer);
    const column_desc& desc = *GetBushouColumn(c.column);
    // Compares the characters, not the addresses of two C strings.
    EXPECT_EQ(std::string(GetColumnCellText(desc, &officer)), c.text);
    EXPECT_EQ(desc.value_getter(&officer), c.value);
    // Takes the order from the officer while it still exists. Clear then frees it; without this
    // step he would still point at a freed order when the next case clears the world.
    for (CMeirei* order : {officer.GetMeirei()})
      if (order != nullptr) officer.ClearMeirei();
    Clear();
  }
}

// Every column of the two families has at least one golden case.
TEST_F(BushouStatusCareerGoldenTest, EveryFamilyColumnHasACase) {
  // A set, because most columns have several cases and only the presence of an id counts.
  std::set<std::int32_t> covered;
  for (const GoldenCase& c : kGoldenCases) covered.insert(c.column);
  for (const auto rows : {BushouStatusColumnRows(), BushouCareerColumnRows()}) {
    // A row added to either family without a case fails here with its id, and the loop goes on to
    // list the others.
    for (const bushou_column_row& row : rows) EXPECT_TRUE(covered.count(row.id)) << row.id;
  }
}

// The officer editor's registry: an entry's father, relative, hidden years and category.
TEST_F(BushouStatusCareerGoldenTest, EditorColumnsReadTheRegistryEntry) {
  edit_test::EditStoreSetup setup;
  fixtures::BuildPlayableWorld(setup.world);
  // Runs before the registry is made active, because Clear resets that pointer as well.
  Clear();
  setup.store.Load();
  auto entry = std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>());
  // The record is filled through this reference before the entry is moved into the store; after
  // the move the test works only with the officer it gets back.
  CEditBushouData& record = *entry->GetRecord();
  record.SetFamilyName("Oda");
  record.SetGivenName("Kazu");
  // The same index and years as in the Placeholder cases, so columns 58, 60 and 61 must give the
  // same results for a registry entry.
  record.sourceId = 1860;
  record.birthYear = 1400;
  record.deathYear = 1700;
  // Officer 0 is a real father here, not a sign for none: column 162 must show Harunobu Aki.
  record.father = 0;
  record.relative = 4;
  CBushou* slot = setup.store.AddImported(std::move(entry));
  // A null slot would make the cases below meaningless, so the test stops here.
  ASSERT_NE(slot, nullptr);
  auto other = std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>());
  // Neither father nor relative is set, which gives the orphan cases their blank texts.
  other->GetRecord()->SetFamilyName("Ota");
  CBushou* orphan = setup.store.AddImported(std::move(other));
  ASSERT_NE(orphan, nullptr);
  g_activeEditBushouStore = &setup.store;

  // Column 162 tells two blanks apart: a registry entry without a father has no value, while
  // officer 1, who is not an entry, has -2. Column 163 gives the orphan -2.
  const struct {
    std::int32_t column;
    CBushou* officer;
    const char* text;
    std::int32_t value;
  } cases[] = {
      {58, slot, "-", kNone},
      {60, slot, "-", kNone},
      {61, slot, "-", 301},
      {162, slot, "Harunobu\nAki", 1},
      {162, orphan, "", kNone},
      {162, &setup.world.Bushou(1), "", -2},
      {163, slot, "Yoshiteru\nSena", 4},
      {163, orphan, "", -2},
      {164, slot, "", 0},
      {164, &setup.world.Bushou(1910), "Extra", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "column " << c.column << ", officer " << c.officer->GetName());
    const column_desc& desc = *GetBushouColumn(c.column);
    EXPECT_EQ(std::string(GetColumnCellText(desc, c.officer)), c.text);
    EXPECT_EQ(desc.value_getter(c.officer), c.value);
  }
  // Without the registry the same officer shows his own father and no category.
  g_activeEditBushouStore = nullptr;
  // Officer 1910 showed "Extra" a moment ago, so the category comes from the active registry and
  // not from the officer.
  EXPECT_STREQ(GetColumnCellText(*GetBushouColumn(164), &setup.world.Bushou(1910)), "");
}

// A growth type shows its profile's name; the edit store's growth type replaces the officer's.
TEST_F(BushouStatusCareerGoldenTest, GrowthTypeShowsTheProfileName) {
  fixtures::TestWorld world;
  fixtures::BuildPlayableWorld(world);
  Clear();
  CTokuseiProfile* own = world.World().GetTokuseiProfile(2);
  CTokuseiProfile* edited = world.World().GetTokuseiProfile(5);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(edited, nullptr);
  std::snprintf(own->name, sizeof own->name, "Warrior");
  std::snprintf(edited->name, sizeof edited->name, "Sage");
  CBushou& officer = world.Bushou(1);
  // The field holds the number of the profile, which is also the column's value; the text is that
  // profile's name.
  officer.tokuseiProfile = 2;
  const column_desc& growth = *GetBushouColumn(145);
  EXPECT_STREQ(GetColumnCellText(growth, &officer), "Warrior");
  EXPECT_EQ(growth.value_getter(&officer), 2);
  // The descriptor is not fetched again, so the change from "Warrior" to "Sage" shows that the
  // column looks in the active edit store each time it is read.
  EditRecordOf(officer).GrowthType = 5;
  EXPECT_STREQ(GetColumnCellText(growth, &officer), "Sage");
  EXPECT_EQ(growth.value_getter(&officer), 5);
}

// The fixed name tables of officers 2320..2349: only 2320's names are known, the others show
// the empty text (a data gap); the officers around the range show their own names, and sorting
// by the name columns still reads every officer's own name fields.
TEST_F(BushouStatusCareerGoldenTest, FixedNamesCoverOfficers2320To2349Only) {
  fixtures::TestWorld world;
  fixtures::BuildPlayableWorld(world);
  Clear();
  // The ids take both ends of the range, an officer just outside each end, and two from within.
  // They get the same names of their own, so "Own" or "Name" in a cell proves that the fixed table
  // was not used.
  for (const std::int32_t id : {2319, 2320, 2321, 2335, 2349, 2350}) {
    world.Bushou(id).SetFamilyName("Own");
    world.Bushou(id).SetGivenName("Name");
  }
  const struct {
    std::int32_t officer;
    const char* family;
    const char* given;
  } cases[] = {
      {2319, "Own", "Name"}, {2320, "Ishida", "Sakichi"}, {2321, "", ""}, {2335, "", ""},
      {2349, "", ""},        {2350, "Own", "Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.officer);
    CBushou& officer = world.Bushou(c.officer);
    // Columns 2 and 4 must agree on the family name, as columns 3 and 5 must on the given name.
    EXPECT_STREQ(GetColumnCellText(*GetBushouColumn(2), &officer), c.family);
    EXPECT_STREQ(GetColumnCellText(*GetBushouColumn(4), &officer), c.family);
    EXPECT_STREQ(GetColumnCellText(*GetBushouColumn(3), &officer), c.given);
    EXPECT_STREQ(GetColumnCellText(*GetBushouColumn(5), &officer), c.given);
  }
  // "Last Name" orders by the given names, which the fixed tables do not replace.
  world.Bushou(2321).SetGivenName("Aaa");
  // Both officers have the family name "Own", so only the given names can order them: "Aaa" before
  // "Zzz".
  world.Bushou(2319).SetGivenName("Zzz");
  const list_row_state first{0, &world.Bushou(2321), 1};
  const list_row_state second{0, &world.Bushou(2319), 1};
  EXPECT_TRUE(GetBushouColumn(2)->less(first, second));
  // The reverse must be false, since sorting needs a strict order; a less that is true both ways
  // would break std::stable_sort.
  EXPECT_FALSE(GetBushouColumn(2)->less(second, first));
}

}  // namespace status_career_golden
