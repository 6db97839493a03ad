// The base record: its saved form (sizes, typed and byte-swap modes, a populated base field
// by field), the setters' clamps and the list operations.
#include "game/world/bases/kyoten.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/chihou.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Checks a base record by driving it through its own setters, saving it to bytes and loading those
// bytes into another base of the same test world. Most cases start either from a bare record,
// which has no name, clan or node, or from a placed one, which belongs to a clan; the save cases
// fill a placed base first and then compare source and target. Several cases patch single bytes at
// computed offsets, so they depend on the exact layout and order of the saved fields. A second
// fixture puts bases and units on a map double and shares the relation cache singleton, which has
// to be set up before each case and released after it.
class KyotenRecordTest : public ::testing::Test {
 protected:
  fixtures::TestWorld world_;
  fixtures::KyotenSourcesDouble sources_;

  // Gives the record as the world holds it, without placing it, so it has no clan and no name
  // record. Cases that need either one use PlaceKyoten instead.
  CKyoten& Base(std::int32_t id) { return *world_.World().GetKyoten(id); }

  // A base with something in every saved field.
  CKyoten& Populate(std::int32_t id) {
    CKyoten& base = *world_.PlaceKyoten(id, &world_.Seiryoku(3));
    base.Kokujin().push_back(world_.World().GetKokujin(4));
    base.AddButai(world_.World().GetButai(7));
    base.AwayOrders().push_back(world_.Registry().AddOrder(21));
    base.StayingOrders().push_back(world_.Registry().AddOrder(22));
    // One officer in each of the four lists, a different one each time (100 to 103), so lists read
    // back in the wrong order would show. The single entry in list 0 is also the count of 1 that
    // the damaged-count case looks for in the bytes.
    for (std::int32_t c = 0; c < 4; ++c) base.AddResident(c, &world_.Bushou(100 + c));
    base.AddShisetsu(world_.World().GetShisetsuObj(30));
    base.SetJoushu(&world_.Bushou(200));
    base.SetKaihatsuBushou(&world_.Bushou(201));
    base.SetNodeIndex(77);
    base.SetFlag(CKyoten::kFlagSoldiersKnown, 1);
    base.SetLevel(2);
    base.SetDate(CGameDate{}.Set(1560, 5, 12, 8));
    base.SetKaihatsuFlag(1, true);
    // Copies the current flags into the previous ones, so flag 1 has to be set before this call.
    // The round trip reads the copy through TestPreviousKaihatsuFlag.
    base.SaveKaihatsuFlags();
    base.SetKokudakaMax(4000);
    base.SetShougyouMax(3000);
    base.SetHeishitsuMax(2000);
    base.SetKokudaka(1234);
    base.SetShougyou(2345);
    base.SetHeishitsu(999);
    base.SetJinkou(45678);
    base.SetTamichuu(66);
    base.SetDefence(7777);
    base.SetRecruitCounter(12);
    base.Units2().push_back(world_.World().GetButai(9));
    base.SetDesign(2, world_.World().GetKaishuuDesign(5));
    base.SetPlannedDesign(3, world_.World().GetKaishuuDesign(6), 41);
    base.SetBusyCounter(3);
    // Counter and second state share one byte, the counter in the low four bits and this state in
    // the high four: 3 and 2 together give 2 x 16 + 3 = 35.
    base.SetBusyState2(2);
    // Three districts with 12, 8 and 5 cells in categories 0, 1 and 2. The runs follow each other,
    // so cells 0 to 11 belong to the first, 12 to 19 to the second and 20 to 24 to the third.
    fixtures::LayOutTown(base, {{12, 0, 3, true}, {8, 1, 1, true}, {5, 2, 0, false}}, {640, 640}, 8,
                         64);
    // Set again after the town is laid out, so that the literal 1234 expected by the round trip
    // holds whatever the layout does to the value.
    base.SetKokudaka(1234);
    base.Cell(3).value = 45;
    base.SetCellQuota(0, 30);
    // Edited after the layout, so that the layout cannot overwrite these values. The negative
    // model position and outline coordinate show that signs survive the save.
    CKukaku& district = base.District(1);
    district.facility.kind = 12;
    district.facility.previousKind = 9;
    district.facility.state = 2;
    district.facility.modelX = -5;
    district.outline[3] = {100, -200};
    district.outlineCount = 4;
    district.adjacentDistricts = 5;
    district.specialKind = 70;
    district.specialX = 17;
    district.specialShown = 1;
    return base;
  }
};

// The sizes are fixed only while the lists are empty, since each entry of a list adds bytes to the
// record. The typed form is 4812 - 4683 = 129 bytes shorter than the full one.
TEST_F(KyotenRecordTest, AnEmptyBaseWritesItsFixedSizeInEachMode) {
  CKyoten& base = Base(5);
  EXPECT_EQ(fixtures::SaveRecordPart(base, false).size(), 4812u);
  EXPECT_EQ(fixtures::SaveRecordPart(base, true).size(), 4683u);
  // Byte-swap mode leaves out the flag word and the busy state.
  EXPECT_EQ(fixtures::SaveRecordPart(base, false, true).size(), 4812u - 4 - 1);
}

// What the typed form does not carry either gets a default or stays as it was. Defence becomes
// 10000 and not the source's 123, while the target keeps its own busy counter of 2 although the
// source has 3.
TEST_F(KyotenRecordTest, ATypedReadFillsDefenceAndSkipsTheGameStateTail) {
  CKyoten& source = Populate(10);
  source.SetDefence(123);
  const std::vector<std::uint8_t> typed = fixtures::SaveRecordPart(source, true);
  CKyoten& target = Base(11);
  target.SetBusyCounter(2);
  std::int32_t left = -1;
  ASSERT_TRUE(fixtures::LoadRecordPart(target, typed, true, &left));
  // Nothing may be left over: a reader that stops early would shift everything that follows this
  // record in a save.
  EXPECT_EQ(left, 0);
  EXPECT_EQ(target.GetDefence(), 10000);
  EXPECT_EQ(target.GetPlannedDesign(3), nullptr);
  EXPECT_EQ(target.GetBusyState() & 0x0F, 2);
  EXPECT_EQ(target.District(1).specialKind, -1);
}

// Loads into a different base than the one saved, so a value that matches must have come through
// the bytes and not from the same object.
TEST_F(KyotenRecordTest, APopulatedBaseRoundTripsFieldByField) {
  CKyoten& source = Populate(10);
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(source, false);
  ASSERT_FALSE(bytes.empty());
  CKyoten& target = Base(12);
  std::int32_t left = -1;
  ASSERT_TRUE(fixtures::LoadRecordPart(target, bytes, false, &left));
  EXPECT_EQ(left, 0);
  // Saving the loaded base again covers every saved byte at once. A field skipped by both writing
  // and reading would still give equal bytes, which is why the fields are also compared one by
  // one.
  EXPECT_EQ(fixtures::SaveRecordPart(target, false), bytes);

  EXPECT_EQ(target.GetGundan(), source.GetGundan());
  // The list comparisons are by pointer: loading has to find the same objects of the world again,
  // not make new ones.
  EXPECT_EQ(target.Kokujin(), source.Kokujin());
  EXPECT_EQ(target.Units(), source.Units());
  EXPECT_EQ(target.AwayOrders(), source.AwayOrders());
  EXPECT_EQ(target.StayingOrders(), source.StayingOrders());
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(*target.Residents(c), *source.Residents(c));
  EXPECT_EQ(target.Shisetsu(), source.Shisetsu());
  EXPECT_EQ(target.GetNameRecord(), source.GetNameRecord());
  EXPECT_EQ(target.GetJoushu(), source.GetJoushu());
  EXPECT_EQ(target.GetMainBuilding(), source.GetMainBuilding());
  EXPECT_EQ(target.GetNodeIndex(), 77);
  EXPECT_EQ(target.GetFlags(), source.GetFlags());
  EXPECT_EQ(target.GetLevel(), 2);
  EXPECT_EQ(target.GetDate().ToDays(), source.GetDate().ToDays());
  EXPECT_EQ(target.GetKaihatsuBushou(), source.GetKaihatsuBushou());
  EXPECT_TRUE(target.TestPreviousKaihatsuFlag(1));
  EXPECT_EQ(target.GetKokudaka(), 1234);
  EXPECT_EQ(target.GetShougyou(), source.GetShougyou());
  EXPECT_EQ(target.GetHeishitsu(), source.GetHeishitsu());
  EXPECT_EQ(target.GetKokudakaMax(), source.GetKokudakaMax());
  EXPECT_EQ(target.GetJinkou(), 45678);
  EXPECT_EQ(target.GetTamichuu(), 66);
  EXPECT_EQ(target.GetDefence(), 7777);
  EXPECT_EQ(target.GetRecruitCounter(), 12);
  EXPECT_EQ(target.Units2(), source.Units2());
  EXPECT_EQ(target.GetCellQuota(0), source.GetCellQuota(0));
  for (std::int32_t c = 0; c < 4; ++c) EXPECT_EQ(target.GetCellCount(c), source.GetCellCount(c));
  EXPECT_EQ(target.Cell(3).value, 45);
  // Cell 14 lies in the second run, cells 12 to 19, whose category is 1.
  EXPECT_EQ(target.Cell(14).category, 1);
  EXPECT_EQ(target.GetDesign(2), source.GetDesign(2));
  EXPECT_EQ(target.GetPlannedDesign(3), source.GetPlannedDesign(3));
  EXPECT_EQ(target.GetDesignProgress(3), 41);
  EXPECT_EQ(target.GetBusyState(), source.GetBusyState());
  const CKukaku& district = target.District(1);
  EXPECT_EQ(district.facility.kind, 12);
  EXPECT_EQ(district.facility.previousKind, 9);
  EXPECT_EQ(district.facility.modelX, -5);
  // Still the source and not the target: the reference comes from the saved id, and loading does
  // not redirect it to the base being filled.
  EXPECT_EQ(district.facility.base, &source);
  EXPECT_EQ(district.owner, &source);  // the owner is saved as a base id
  EXPECT_EQ(district.outline[3], (MapPoint{100, -200}));
  EXPECT_EQ(district.adjacentDistricts, 5);
  EXPECT_EQ(district.specialKind, 70);
  EXPECT_EQ(district.specialShown, 1);
  EXPECT_EQ(district.flags, source.District(1).flags);
  EXPECT_EQ(target.GetDistrictCount(), 3);
  EXPECT_EQ(target.GetOpenDistrictCount(), 3);
}

// A count read from a file must be checked before it is used as a loop bound or list size. The
// load then reports failure, and the target must still hold a usable district count and no
// half-read residents.
TEST_F(KyotenRecordTest, CountsBeyondTheTablesAreRefusedWithAnArchiveError) {
  CKyoten& source = Populate(10);
  std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(source, false);
  // The district count is the last byte; a cell run of district 0 lies in its record.
  std::vector<std::uint8_t> badCount = bytes;
  // One more than the ten district records that the saved form holds.
  badCount.back() = 11;
  CKyoten& target = Base(12);
  EXPECT_FALSE(fixtures::LoadRecordPart(target, badCount, false));
  EXPECT_LE(target.GetDistrictCount(), CKyoten::kDistrictCount);
  // A resident count far beyond the officers.
  std::vector<std::uint8_t> badList = bytes;
  // The terms add up to byte 46, the low byte of the first resident list's count. The check on the
  // next line stops the test if the layout before it changes, so that the patch cannot land in
  // another field unnoticed.
  const std::size_t residentsCount = 22 + 8 + 4 + 4 + 4 + 4;  // after the map-object part
  ASSERT_EQ(badList[residentsCount], 1);
  // The count is stored low byte first, so setting its highest byte turns 1 into 0x7F000001, over
  // two thousand million entries.
  badList[residentsCount + 3] = 0x7F;
  EXPECT_FALSE(fixtures::LoadRecordPart(target, badList, false));
  EXPECT_TRUE(target.Residents(0)->empty());
}

// Values outside a range are moved to its nearest end, not refused: 12000 becomes 9999 and -3
// becomes 0. Adding and subtracting clamp as well, so 40 - 50 gives 0 and 0 + 140 then gives 100.
TEST_F(KyotenRecordTest, SettersClamp) {
  CKyoten& base = Base(5);
  base.SetKokudaka(12000);
  EXPECT_EQ(base.GetKokudaka(), 9999);
  base.SetShougyouMax(-3);
  EXPECT_EQ(base.GetShougyouMax(), 0);
  base.SetTaikyuu(-5);
  EXPECT_EQ(base.GetTaikyuu(), 0);
  base.SetDefence(10001);
  EXPECT_EQ(base.GetDefence(), 10000);
  base.SetJinkou(100000);
  EXPECT_EQ(base.GetJinkou(), 99999);
  base.SetTamichuu(40);
  base.SubtractTamichuu(50);
  EXPECT_EQ(base.GetTamichuu(), 0);
  base.AddTamichuu(140);
  EXPECT_EQ(base.GetTamichuu(), 100);
  base.SetRecruitCounter(5);
  base.DecreaseRecruitCounter(9);
  EXPECT_EQ(base.GetRecruitCounter(), 0);
  base.SetLevel(7);
  EXPECT_EQ(base.GetLevel(), 3);
  EXPECT_TRUE(base.TestFlag(0));  // set by the reset
}

TEST_F(KyotenRecordTest, BusyCounterTakesSmallValuesAndClearsItsLowestBit) {
  CKyoten& base = Base(5);
  base.SetBusyCounter(3);
  base.SetBusyCounter(4);
  EXPECT_EQ(base.GetBusyState(), 3);
  // Clears the lowest set bit and does not subtract one. For 3 (bits 0011) both would give 2; the
  // loaded 6 further down tells them apart, as it leaves 4 and not 5.
  base.DecreaseBusyCounter();
  EXPECT_EQ(base.GetBusyState(), 2);
  // A loaded counter of 6 (bits 0110) leaves 4; 0 stays 0.
  std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(base, false);
  // Counted back from the end of the record: ten districts of 311 bytes, two closing bytes and the
  // busy byte itself give 4812 - 3110 - 3 = 1699. This works only because the base has no list
  // entries and so has the fixed size.
  const std::size_t busyAt = 4812 - 10 * 311 - 2 - 1;
  bytes[busyAt] = 6;
  ASSERT_TRUE(fixtures::LoadRecordPart(base, bytes, false));
  base.DecreaseBusyCounter();
  EXPECT_EQ(base.GetBusyState(), 4);
  base.SetBusyCounter(0);
  base.DecreaseBusyCounter();
  EXPECT_EQ(base.GetBusyState(), 0);
  base.SetBusyState2(2);
  // A 3 is ignored, not clamped or stored: the high four bits keep the 2 set before.
  base.SetBusyState2(3);
  EXPECT_EQ(base.GetBusyState() >> 4, 2);
}

TEST_F(KyotenRecordTest, ResidentsAndBuildingsKeepNoDuplicates) {
  CKyoten& base = Base(5);
  base.AddResident(1, &world_.Bushou(8));
  base.AddResident(1, &world_.Bushou(8));
  EXPECT_EQ(base.Residents(1)->size(), 1u);
  // Pushing straight into the list goes around the duplicate check of AddResident, so the officer
  // is there twice. RemoveResident must then take out both copies, not just the first.
  base.Residents(1)->push_back(&world_.Bushou(8));
  base.RemoveResident(1, &world_.Bushou(8));
  EXPECT_TRUE(base.Residents(1)->empty());
  // The lists are numbered 0 to 3; any caller with a computed number has to be ready for null.
  EXPECT_EQ(base.Residents(4), nullptr);
  base.AddShisetsu(world_.World().GetShisetsuObj(2));
  base.AddShisetsu(world_.World().GetShisetsuObj(2));
  EXPECT_EQ(base.Shisetsu().size(), 1u);
}

TEST_F(KyotenRecordTest, ABaseWithoutNameRecordIsInactiveAndNamesNothing) {
  CKyoten& base = Base(5);
  EXPECT_FALSE(base.IsOnMap());
  EXPECT_STREQ(base.GetName(), "");
  EXPECT_STREQ(base.GetNameTwoLines(), "");
  // Without a name record there is nowhere to keep the text, so the call has no effect and the
  // name stays empty.
  base.SetName("Ignored");
  EXPECT_STREQ(base.GetNameText(), "");
  CKyoten& named = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  named.SetName("Odawara");
  named.SetSuffix("Castle");
  EXPECT_STREQ(named.GetName(), "Odawara Castle");
  EXPECT_STREQ(named.GetNameTwoLines(), "Odawara\nCastle");
}

TEST_F(KyotenRecordTest, CellQuotaIsTheCeilingOfTheMaximumOverTheUnit) {
  CKyoten& base = Base(5);
  base.SetKokudakaMax(100);
  // 100 / 30 is 3.33, rounded up to 4 so that the last, partly filled cell counts too.
  base.SetCellQuota(0, 30);
  EXPECT_EQ(base.GetCellQuota(0), 4);
  // A unit of 0 would divide by zero; the call leaves the earlier quota of 4 in place.
  base.SetCellQuota(0, 0);
  EXPECT_EQ(base.GetCellQuota(0), 4);
  // Index 7 is beyond the four counts and ends up on entry 3 instead of writing outside the table.
  base.SetCellCount(7, 12);
  EXPECT_EQ(base.GetCellCount(3), 12);
}

// Sorting the same bases from two opposite starting orders must give one result, so the comparison
// may depend only on the bases and may not leave ties among these forty.
TEST_F(KyotenRecordTest, TheListOrderIsRandomButRepeatableAndStrict) {
  std::vector<CKyoten*> bases;
  for (std::int32_t id = 100; id < 140; ++id) bases.push_back(&Base(id));
  std::vector<CKyoten*> once = bases;
  std::sort(once.begin(), once.end(), CompareKyotenForList);
  std::vector<CKyoten*> twice = bases;
  std::reverse(twice.begin(), twice.end());
  std::sort(twice.begin(), twice.end(), CompareKyotenForList);
  EXPECT_EQ(once, twice);
  EXPECT_NE(once, bases);
  // std::sort needs a strict ordering, in which nothing comes before itself; a comparison that
  // breaks this makes the sort's behaviour undefined.
  for (CKyoten* a : bases) EXPECT_FALSE(CompareKyotenForList(a, a));
}

// Calls through the map-object interface reach the base's own versions. Members go to list 1, not
// list 0, so they do not count among the serving officers whose abilities are compared. A base
// without a gundan reports 0 supplies.
TEST_F(KyotenRecordTest, MembersJoinTheSecondResidentsAndTheBaseIsItsOwnHome) {
  CKyoten& base = Base(5);
  CMapObject& object = base;
  object.AddMember(&world_.Bushou(3));
  EXPECT_EQ(base.Residents(1)->size(), 1u);
  object.RemoveMember(&world_.Bushou(3));
  EXPECT_TRUE(base.Residents(1)->empty());
  EXPECT_EQ(object.GetHomeKyoten(), &base);
  EXPECT_EQ(GetGundanSupplies(&base), 0);
  CKyoten& placed = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  placed.GetGundan()->SetSupplies(321);
  EXPECT_EQ(GetGundanSupplies(&placed), 321);
}

// Each ability is searched on its own over list 0, so the best values may come from different
// officers: here the first leads in tousotsu and the second in buyuu. With nobody in the list the
// result is 0.
TEST_F(KyotenRecordTest, TheBestAbilitiesComeFromTheServingOfficers) {
  CKyoten& base = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  EXPECT_EQ(base.GetMaxResidentTousotsu(), 0);
  CBushou& a = world_.Bushou(300);
  CBushou& b = world_.Bushou(301);
  a.SetFamilyName("Takeda");
  b.SetFamilyName("Uesugi");
  a.SetTousotsu(70);
  a.SetBuyuu(20);
  b.SetTousotsu(40);
  b.SetBuyuu(90);
  base.AddResident(0, &a);
  base.AddResident(0, &b);
  base.AddResident(1, &world_.Bushou(302));
  const std::int32_t tousotsu = std::max(a.GetTousotsu(), b.GetTousotsu());
  // Rules out a comparison of 0 with 0, which would pass even if no officer were looked at.
  ASSERT_GT(tousotsu, 0);
  EXPECT_EQ(base.GetMaxResidentTousotsu(), tousotsu);
  EXPECT_EQ(base.GetMaxResidentBuyuu(), std::max(a.GetBuyuu(), b.GetBuyuu()));
  EXPECT_EQ(base.GetMaxResidentSeiji(), 0);
}

TEST_F(KyotenRecordTest, TheBestWorthIsTheGreatestEffectiveIntelligenceOfTheServingOfficers) {
  CKyoten& base = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  CMapObject& object = base;
  EXPECT_EQ(object.GetMaxResidentWorth(), 0);
  CBushou& a = world_.Bushou(310);
  CBushou& b = world_.Bushou(311);
  CBushou& visitor = world_.Bushou(312);
  for (CBushou* o : {&a, &b, &visitor}) o->SetFamilyName("Hojo");
  a.SetChiryaku(55);
  b.SetChiryaku(80);
  visitor.SetChiryaku(99);
  base.AddResident(0, &a);
  base.AddResident(0, &b);
  base.AddResident(1, &visitor);  // not serving here
  EXPECT_EQ(object.GetMaxResidentWorth(), std::max(a.GetChiryaku(), b.GetChiryaku()));
  // The visitor's 99 is the highest of the three, so it would win if list 1 were searched as well.
  EXPECT_LT(object.GetMaxResidentWorth(), visitor.GetChiryaku());
}

// The lookup goes from node to province to region, and the test adds one link at a time. Wherever
// the chain breaks, the pointer is null and the name an empty string, so the names can be shown
// without a check.
TEST_F(KyotenRecordTest, ProvinceAndRegionComeFromTheBasesNode) {
  CKyoten& base = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  CMapObject& object = base;
  EXPECT_EQ(object.GetKuni(), nullptr);  // node -1
  EXPECT_EQ(base.GetChihou(), nullptr);
  EXPECT_STREQ(base.GetKuniName(), "");
  EXPECT_STREQ(base.GetChihouName(), "");

  CKuni* kuni = world_.World().GetKuni(12);
  kuni->SetName("Sagami");
  base.SetNodeIndex(44);
  EXPECT_EQ(object.GetKuni(), nullptr);  // the node has no province yet
  world_.World().GetMapNode(44)->SetKuni(kuni);
  EXPECT_EQ(object.GetKuni(), kuni);
  EXPECT_STREQ(base.GetKuniName(), "Sagami");
  EXPECT_STREQ(base.GetChihouName(), "");  // a province without region
  CChihou* region = world_.World().GetChihou(3);
  region->SetName("Kanto");
  kuni->SetChihou(region);
  EXPECT_EQ(base.GetChihou(), region);
  EXPECT_STREQ(base.GetChihouName(), "Kanto");
  base.SetNodeIndex(5000);  // no such node
  EXPECT_EQ(object.GetKuni(), nullptr);
  EXPECT_STREQ(base.GetChihouName(), "");
}

TEST_F(KyotenRecordTest, TheDisplayNameWritesTheLongVowelsAsPlainVowels) {
  EXPECT_STREQ(Base(5).GetNameForDisplay(), "");  // no name record
  CKyoten& base = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  // The escape ends before the t, which is not a hex digit, so the name holds the single byte A5
  // there. That byte comes out as a capital O even inside a word, and the display name leaves out
  // the suffix that GetName appends.
  base.SetName("Ky\xA5to");
  EXPECT_STREQ(base.GetNameForDisplay(), "KyOto");
  EXPECT_STREQ(base.GetName(), "Ky\xA5to Castle");  // the name itself keeps its letters
}

// Damage and building loss add up separately, so 30 + 12 gives 42 without the 7, but one call
// clears both. Reset drops damage not yet applied as well.
TEST_F(KyotenRecordTest, PendingDamageCollectsAndResets) {
  CKyoten& base = Base(5);
  base.AddPendingDamage(30);
  base.AddPendingDamage(12);
  base.AddPendingBuildingLoss(7);
  EXPECT_EQ(base.GetPendingDamage(), 42);
  EXPECT_EQ(base.GetPendingBuildingLoss(), 7);
  base.ClearPendingDamage();
  EXPECT_EQ(base.GetPendingDamage(), 0);
  EXPECT_EQ(base.GetPendingBuildingLoss(), 0);
  base.AddPendingDamage(3);
  base.Reset();
  EXPECT_EQ(base.GetPendingDamage(), 0);
}

TEST_F(KyotenRecordTest, MapCellNeedsAMainBuildingOnTheMap) {
  // The world keeps no map-cell records yet, so every lookup gives null; the base asks only
  // for a cell under its main building.
  EXPECT_EQ(Base(5).GetMapCell(), nullptr);
  CKyoten& base = *world_.PlaceKyoten(6, &world_.Seiryoku(2));
  EXPECT_EQ(base.GetMapCell(), nullptr);
  EXPECT_EQ(base.GetReservedValue(), 0);
}

// Bases on a map double: footprints from the facility kinds and room for units at a node.
class KyotenMapTest : public ::testing::Test {
 protected:
  // The relation cache is a singleton, so its contents would carry over from one test to the next
  // without the reset. If Init fails, the test body is skipped.
  void SetUp() override {
    ASSERT_EQ(RelationCache::GetInstance().Init(&allocator_), 1);
    RelationCache::GetInstance().Reset();
    RelationCache::GetInstance().MarkPairsStale();
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
  }
  // Runs before the fixture's members are destroyed, so the cache gives its memory back while the
  // allocator still exists.
  void TearDown() override { RelationCache::GetInstance().Release(); }

  fixtures::TestWorld world_;
  // Declared after the world because it is built from it; members are destroyed in reverse order,
  // so the double goes first.
  fixtures::MapDouble map_{world_};
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
};

// A width of 0 marks a kind without a footprint, and the whole pair is then replaced: 0 x 2 gives
// 3 x 3, not 3 x 2. A base without a main building gets the same 3 x 3.
TEST_F(KyotenMapTest, TheFootprintIsTheMainBuildingKindsElseThreeByThree) {
  CKyoten& base = map_.AddKyoten(&world_.Seiryoku(1), 20).Kyoten();
  std::int32_t w = 0, h = 0;
  base.GetFootprint(w, h);  // the kind's map part is the double's default, 1 x 1
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  ShisetsuMapInfo info;
  info.width = 4;
  info.height = 2;
  map_.SetShisetsuMapInfo(base.GetMainBuilding()->GetShisetsu(), info);
  base.GetFootprint(w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  // The main building of a base kind asks its base.
  std::int32_t bw = 0, bh = 0;
  base.GetMainBuilding()->GetFootprint(bw, bh);
  EXPECT_EQ(bw, 4);
  EXPECT_EQ(bh, 2);
  info.width = 0;  // a kind without a footprint
  map_.SetShisetsuMapInfo(base.GetMainBuilding()->GetShisetsu(), info);
  base.GetFootprint(w, h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 3);
  base.SetMainBuilding(nullptr);
  base.GetFootprint(w, h);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 3);
}

// The base is full at three friendly army units. After two of its own clan, one enemy and one
// tribe unit the count is still 2, and the next unit of the clan brings it to 3.
TEST_F(KyotenMapTest, RoomForUnitsCountsFriendlyArmyUnitsNearTheNode) {
  CMapGraphVertex* node = map_.AddVertex(5, {0, 0});
  fixtures::TestMapObject& base = map_.AddKyoten(&world_.Seiryoku(1), 20);
  base.Kyoten().SetNodeIndex(5);
  EXPECT_TRUE(base.Kyoten().HasRoomForUnits());
  auto near = [&](CSeiryoku* clan) -> fixtures::TestMapObject& {
    fixtures::TestMapObject& u = map_.AddButai(clan);
    // The unit is put on its vertex before it is registered, so that the cache enters it near this
    // node.
    u.currentVertex = node;
    RelationCache::GetInstance().RegisterNearNodes(u.Object(), false);
    return u;
  };
  near(&world_.Seiryoku(1));
  near(&world_.Seiryoku(1));
  near(&world_.Seiryoku(2));  // an enemy's unit does not take room
  fixtures::TestMapObject& tribeUnit = near(&world_.Seiryoku(1));
  map_.SetTribeUnit(tribeUnit, nullptr);  // nor does a tribe's unit
  EXPECT_TRUE(base.Kyoten().HasRoomForUnits());
  near(&world_.Seiryoku(1));
  EXPECT_FALSE(base.Kyoten().HasRoomForUnits());
}

}  // namespace
