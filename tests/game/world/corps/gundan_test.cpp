// The corps record: its saved form in both modes, the stock clamps, the instructions and
// the policy effects.
#include "game/world/corps/gundan.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/corps/gundan_houshin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fills corps records through their setters and checks them against the bytes they save, against a
// second record loaded from those bytes, and against what their clan, slot and commander make of
// them. The world is a fixture member and gtest builds a new fixture for each test, so changes to
// corps 200 in one test do not reach the next. Corps() dereferences the lookup at once, so the id
// must name an existing record. Order matters in several tests: a corps joins a clan before it
// gets a slot, and must be valid before another corps accepts it as rival or cooperating corps.
class GundanTest : public ::testing::Test {
 protected:
  CGundan& Corps(std::int32_t id) { return *world_.World().GetGundan(id); }

  fixtures::TestWorld world_;
};

TEST_F(GundanTest, AnEmptyCorpsWritesItsFixedSizeInEachMode) {
  CGundan& corps = Corps(200);
  // The full form begins with the same 34-byte group that makes up the whole typed form, so the
  // byte offsets used in later tests start by skipping 34.
  EXPECT_EQ(fixtures::SaveRecordPart(corps, false).size(), 225u);
  EXPECT_EQ(fixtures::SaveRecordPart(corps, true).size(), 34u);
}

TEST_F(GundanTest, TransportLevelsAreSavedAsGoldSuppliesHorsesMuskets) {
  CGundan& corps = Corps(200);
  world_.MakeGundanValid(&Corps(201));
  corps.SetTransportPartner(&Corps(201));
  corps.SetTransportLevel(TransportGood::Gold, 1);
  corps.SetTransportLevel(TransportGood::Horses, 2);
  corps.SetTransportLevel(TransportGood::Supplies, 3);
  corps.SetTransportLevel(TransportGood::Muskets, 0);
  corps.SetTransportLevel(TransportGood::Muskets, 4);  // ignored
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(corps, false);
  // The sum is 72. It holds for an empty corps without a target: entries in the saved lists, or a
  // target id after the one kind byte, would push the levels further back.
  const std::size_t levels = 34 + 26 + 5 + 1 + 6;
  EXPECT_EQ(bytes[levels + 0], 1);
  // Supplies got 3 and horses 2, with horses set first, so a save in call order would show 2 here.
  // The refused level 4 leaves the earlier 0 for muskets.
  EXPECT_EQ(bytes[levels + 1], 3);
  EXPECT_EQ(bytes[levels + 2], 2);
  EXPECT_EQ(bytes[levels + 3], 0);
  corps.ClearTransport();
  EXPECT_EQ(corps.GetTransportPartner(), nullptr);
  EXPECT_EQ(corps.GetTransportLevel(TransportGood::Horses), 0);
}

TEST_F(GundanTest, APopulatedCorpsRoundTripsAndATypedReadFillsOnlyTheFirstGroup) {
  CGundan& corps = Corps(200);
  CSeiryoku& clan = world_.Seiryoku(6);
  corps.SetClan(&clan);
  // No policy was chosen here, yet once the clan is set the corps holds policy record 0 and not
  // null.
  EXPECT_EQ(corps.GetPolicy(), world_.World().GetGundanHoushin(0));
  corps.SetCommander(&world_.Bushou(50));
  CKyoten* base = world_.PlaceKyoten(120, &clan);
  corps.SetHeadquarters(base);
  corps.AddMemberBase(base);
  // The same base is added twice on purpose: the member list takes it once, which the size of the
  // saved record and the copy's list both confirm.
  corps.AddMemberBase(base);
  corps.AddOfficer(&world_.Bushou(50));
  corps.SetGold(1234567);
  corps.SetSupplies(7654321);
  corps.SetMuskets(99);
  corps.SetHorses(42);
  corps.SetFreeWorkers(77);
  corps.OperationBases().push_back(base);
  corps.SetOperationMode(4);
  corps.SetDesignatedBase(2, base);
  // A negative score shows that the sign survives the save and the load.
  corps.SetHarvestScore(-10000);
  corps.SetTargetDeadline(CGameDate{}.Set(1570, 3, 4, 6));
  CButai* unit = world_.PlaceButai(33, &clan);
  corps.SetTarget(unit);
  corps.SetInstructionParameter(2);
  corps.SetActive(true);
  corps.AddPolicyEffect(10, 300);
  corps.SetCountdown(12, 5);
  corps.AddRiskCounter(1);
  corps.SetSettingB(3);
  const std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(corps, false);
  // Four two-byte entries come on top of the empty size: 225 + 8 = 233. A repeated member base
  // would make it 235.
  ASSERT_EQ(bytes.size(), 225u + 2 + 2 + 2 + 2);
  CGundan& copy = Corps(201);
  ASSERT_TRUE(fixtures::LoadRecordPart(copy, bytes, false));
  // Saving the copy again also covers values without a check of their own below, such as the
  // muskets and the risk counter: if the load dropped one, the copy would write its default and
  // the bytes would differ.
  EXPECT_EQ(fixtures::SaveRecordPart(copy, false), bytes);
  EXPECT_EQ(copy.GetSeiryoku(), &clan);
  EXPECT_EQ(copy.MemberBases().size(), 1u);
  EXPECT_EQ(copy.GetGold(), 1234567);
  EXPECT_EQ(copy.GetHorses(), 42);
  EXPECT_EQ(copy.GetFreeWorkers(), 77);
  EXPECT_EQ(copy.GetDesignatedBase(2), base);
  EXPECT_EQ(copy.GetHarvestScore(), -10000);
  EXPECT_EQ(copy.GetTarget(), unit);
  EXPECT_EQ(copy.GetTargetDeadline().ToDays(), corps.GetTargetDeadline().ToDays());
  // This also depends on the active flag having been loaded, because an inactive corps reports 0
  // for its effects.
  EXPECT_EQ(copy.GetPolicyEffect(10), 300);
  EXPECT_EQ(copy.GetCountdown(12), 5);
  EXPECT_EQ(copy.GetSettingB(), 3);

  const std::vector<std::uint8_t> typed = fixtures::SaveRecordPart(corps, true);
  ASSERT_EQ(typed.size(), 34u + 2 + 2);
  CGundan& fresh = Corps(202);
  // Starting at -1 proves that the load itself wrote the 0, meaning that no bytes of the typed
  // record were left over.
  std::int32_t left = -1;
  ASSERT_TRUE(fixtures::LoadRecordPart(fresh, typed, true, &left));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(fresh.GetGold(), 1234567);
  // The source corps had mode 4, a target and the active flag set. The typed form carries none of
  // them, so the new record keeps its defaults.
  EXPECT_EQ(fresh.GetOperationMode(), 0);
  EXPECT_EQ(fresh.GetTarget(), nullptr);
  EXPECT_FALSE(fresh.IsActive());
}

TEST_F(GundanTest, ANullTargetIsTheKindByteAloneAndAnUnknownKindIsAnError) {
  CGundan& corps = Corps(200);
  std::vector<std::uint8_t> bytes = fixtures::SaveRecordPart(corps, false);
  // Offset 65, where the kind byte of the target stands. 255 means no target, and no id follows
  // it.
  const std::size_t kindAt = 34 + 26 + 5;
  EXPECT_EQ(bytes[kindAt], 255);
  bytes[kindAt] = 7;
  EXPECT_FALSE(fixtures::LoadRecordPart(Corps(201), bytes, false));
}

TEST_F(GundanTest, StocksSaturate) {
  CGundan& corps = Corps(200);
  corps.SetMuskets(9999999);
  corps.AddMuskets(1);
  // The ceilings differ by one: muskets and horses stop at 9999999, gold and supplies at 10000000.
  EXPECT_EQ(corps.GetMuskets(), 9999999);
  corps.SetGold(9999999);
  corps.AddGold(1);
  EXPECT_EQ(corps.GetGold(), 10000000);
  corps.SubGold(20000000);
  EXPECT_EQ(corps.GetGold(), 0);
  corps.AddSupplies(2147483647);
  EXPECT_EQ(corps.GetSupplies(), 10000000);
  // Subtracting the lowest 32-bit value means adding 2147483648, one more than the type can hold,
  // so negating the amount in 32 bits would overflow before the clamp. It is written as a
  // difference because 2147483648 is no 32-bit int literal.
  corps.SubHorses(-2147483647 - 1);
  EXPECT_EQ(corps.GetHorses(), 9999999);
  corps.AddFreeWorkers(5000);
  EXPECT_EQ(corps.GetFreeWorkers(), 999);
}

TEST_F(GundanTest, PolicyEffectsNeedAnActiveCorpsAndAValidId) {
  CGundan& corps = Corps(200);
  corps.AddPolicyEffect(64, 5);
  corps.AddPolicyEffect(3, 40000);
  // 40000 is clamped to the 16-bit maximum, not wrapped to a negative number. The value is stored
  // while the corps is inactive, and GetPolicyEffect hides it as 0 until the corps is active.
  EXPECT_EQ(corps.GetStoredPolicyEffect(3), 32767);
  EXPECT_EQ(corps.GetPolicyEffect(3), 0);
  corps.SetActive(true);
  EXPECT_EQ(corps.GetPolicyEffect(3), 32767);
  EXPECT_EQ(corps.GetPolicyEffect(64), 0);
}

TEST_F(GundanTest, SlotsAndInstructionsFollowTheClan) {
  CGundan& corps = Corps(200);
  EXPECT_EQ(corps.GetSlotIndex(), -1);
  world_.MakeGundanValid(&corps, &world_.Seiryoku(6));
  // Belonging to a clan is not enough for a slot; the clan must also list the corps through
  // AddGundan.
  EXPECT_EQ(corps.GetSlotIndex(), CGundan::kNoSlot);
  std::uint8_t r = 1, g = 1, b = 1;
  EXPECT_FALSE(corps.GetSlotColour(r, g, b));
  // A failed colour query leaves the caller's variables alone, hence the starting value of 1.
  EXPECT_EQ(r, 1);
  world_.Seiryoku(6).AddGundan(&corps, true);
  EXPECT_EQ(corps.GetSlotIndex(), 2);
  ASSERT_TRUE(corps.GetSlotColour(r, g, b));
  EXPECT_EQ(b, 255);
  // A free record is refused as rival; null clears.
  corps.SetRivalCorps(&Corps(300));
  EXPECT_EQ(corps.GetRivalCorps(), nullptr);
  world_.MakeGundanValid(&Corps(301));
  corps.SetRivalCorps(&Corps(301));
  EXPECT_EQ(corps.GetRivalCorps(), &Corps(301));
  corps.SetSettingA(2);
  // 2 is out of range for this setting and the old 0 stays, whereas setting B takes 3 in the round
  // trip.
  EXPECT_EQ(corps.GetSettingA(), 0);
  corps.SetCountdown(13, 4);
  // Index 12 works in the round trip and 13 is the first one refused; reading it gives 0.
  EXPECT_EQ(corps.GetCountdown(13), 0);
}

TEST_F(GundanTest, DelegationIsTheSlotFlagForThePlayerAndAlwaysOnForComputerClans) {
  CGundan& corps = Corps(200);
  world_.MakeGundanValid(&corps, &world_.Seiryoku(6));
  world_.Seiryoku(6).AddGundan(&corps, true);
  // Nothing was delegated yet: for a computer clan the answer is true whatever the flags hold.
  EXPECT_TRUE(corps.IsDelegated(0));
  world_.Seiryoku(6).SetPlayer(true);
  ASSERT_TRUE(corps.IsPlayerClan());
  corps.SetDelegated(1, true);
  corps.SetDelegated(0, false);
  EXPECT_TRUE(corps.IsDelegated(1));
  EXPECT_FALSE(corps.IsDelegated(0));
  // The flag lives in the game state under slot 2 and item 1, not in the corps, so it belongs to
  // the slot.
  EXPECT_TRUE(world_.GameState().GetGundanSlotFlag(2, 1));
}

TEST_F(GundanTest, NamesFollowTheClanTheSlotAndTheCommander) {
  CSeiryoku& clan = world_.Seiryoku(6);
  CGundan& corps = Corps(200);
  world_.MakeGundanValid(&corps, &clan);
  clan.AddGundan(&corps, true);
  // A computer clan's corps without a commander has an empty name, not a null one.
  EXPECT_STREQ(corps.GetName(), "");
  CBushou& commander = world_.Bushou(60);
  commander.SetFamilyName("Oda");
  commander.SetGivenName("Nobunaga");
  corps.SetCommander(&commander);
  const std::string name = commander.GetName();
  EXPECT_EQ(std::string(corps.GetName()), name + " Province");
  EXPECT_EQ(std::string(corps.GetCommanderName()), name);
  // The player's delegated corps: inactive, without commander, with commander.
  clan.SetPlayer(true);
  EXPECT_STREQ(corps.GetName(), "Bases Outside Control");
  corps.SetActive(true);
  EXPECT_EQ(std::string(corps.GetName()), name + " Province");
  corps.SetCommander(nullptr);
  EXPECT_STREQ(corps.GetName(), "Province");
  CGundan& own = Corps(201);
  world_.MakeGundanValid(&own, &clan);
  clan.AddGundan(&own, false);
  ASSERT_EQ(own.GetSlotIndex(), 0);
  // Slot 0 has a fixed name, though this corps was neither activated nor given a commander. The
  // space after the hex escape also ends it, since a hex escape takes in every hex digit that
  // follows.
  EXPECT_STREQ(own.GetName(), "Daimy\xAA Province");
}

TEST_F(GundanTest, FrontLineBasesAreCountedByTheCachedTestAndTheReservedSumIsZero) {
  CGundan& corps = Corps(12);
  EXPECT_EQ(corps.CountFrontLineBases(), 0);
  CKyoten* a = world_.World().GetKyoten(100);
  CKyoten* b = world_.World().GetKyoten(101);
  CKyoten* c = world_.World().GetKyoten(102);
  // The null entry must be skipped. Of the three real members a and c are at the front, and base
  // 103 is there too but is no member, so the count is 2.
  corps.MemberBases() = {a, nullptr, b, c};
  world_.Contract().SetFrontLine(a);
  world_.Contract().SetFrontLine(c);
  world_.Contract().SetFrontLine(world_.World().GetKyoten(103));  // not a member
  EXPECT_EQ(corps.CountFrontLineBases(), 2);
  EXPECT_EQ(corps.SumReservedBaseValue(), 0);
}

// The count of corps naming a corps as their cooperating corps follows the setter, a reset
// and a load, so that a corps found with none may skip the search for them.
TEST_F(GundanTest, TheCooperatorCountFollowsEveryChangeOfTheCooperatingCorps) {
  CSeiryoku& clan = world_.Seiryoku(6);
  CGundan& a = Corps(200);
  CGundan& b = Corps(201);
  CGundan& helper = Corps(202);
  CGundan& other = Corps(203);
  // Having a clan is what lets these corps be taken as partners; corps 204 below gets none and is
  // refused.
  for (CGundan* corps : {&a, &b, &helper, &other}) corps->SetClan(&clan);
  helper.SetCooperatingCorps(&a);
  other.SetCooperatingCorps(&a);
  EXPECT_EQ(a.CountCooperators(), 2);
  // Changing partner must lower the old count and raise the new one: a goes from 2 to 1, b from 0
  // to 1.
  helper.SetCooperatingCorps(&b);
  EXPECT_EQ(a.CountCooperators(), 1);
  EXPECT_EQ(b.CountCooperators(), 1);
  CGundan& invalid = Corps(204);
  helper.SetCooperatingCorps(&invalid);
  EXPECT_EQ(helper.GetCooperatingCorps(), &b) << "an invalid corps is not taken";
  EXPECT_EQ(b.CountCooperators(), 1);
  // A reset must also withdraw the corps from its partner's count, or a would stay at 1 with
  // nobody naming it.
  other.Reset();
  EXPECT_EQ(a.CountCooperators(), 0);

  // A load replaces the loaded corps' partner: the old one loses it, the saved one gains it.
  const std::vector<std::uint8_t> toB = fixtures::SaveRecordPart(helper, false);
  helper.SetCooperatingCorps(nullptr);
  const std::vector<std::uint8_t> toNone = fixtures::SaveRecordPart(helper, false);
  EXPECT_EQ(b.CountCooperators(), 0);
  // The helper names a before the load, so that the load has an old partner to release as well as
  // a new one to count.
  helper.SetCooperatingCorps(&a);
  ASSERT_TRUE(fixtures::LoadRecordPart(helper, toB, false));
  EXPECT_EQ(helper.GetCooperatingCorps(), &b);
  EXPECT_EQ(a.CountCooperators(), 0);
  EXPECT_EQ(b.CountCooperators(), 1);
  ASSERT_TRUE(fixtures::LoadRecordPart(helper, toNone, false));
  EXPECT_EQ(b.CountCooperators(), 0);
}

}  // namespace
