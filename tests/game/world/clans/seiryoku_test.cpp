// The clan record: its saved part, byte for byte and across archive versions, and the
// accessors' bounds and clamps.
#include "game/world/clans/seiryoku.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The buffer is 64 KiB, far above the 3832 bytes of a cleared clan at version 34, and is cut to
// the archive position, so comparing two results compares their length as well as their content.
// The checks here are non-fatal: after a failed save the caller still gets whatever was written.
std::vector<std::uint8_t> Save(CSeiryoku& clan, std::int32_t version, bool typed = false) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive(version);
  EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, typed));
  EXPECT_TRUE(clan.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// The bytes are taken by value because the archive opens on a writable pointer, which leaves the
// caller's image untouched. Failure to open is reported here, while the result of Serialize is
// handed back, so tests of damaged input can expect false.
bool Load(CSeiryoku& clan, std::vector<std::uint8_t> bytes, std::int32_t version,
          bool typed = false) {
  CArchive archive(version);
  EXPECT_TRUE(archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                      CArchive::kModeLoad, typed));
  return clan.Serialize(archive);
}

// Byte image of a cleared clan computed from the item table.
std::vector<std::uint8_t> ClearedImage(std::int32_t version, bool typed) {
  // The image is spelled out by hand instead of being taken from a save. A layout mistake made
  // alike in saving and loading would survive a round trip but not this comparison.
  std::vector<std::uint8_t> out;
  auto zeros = [&](std::size_t n) { out.insert(out.end(), n, 0x00); };
  auto ffs = [&](std::size_t n) { out.insert(out.end(), n, 0xFF); };
  // Writes the low byte first whatever the host's byte order: 11 becomes 0B 00 00 00 and -1
  // becomes four FF bytes. The cast to unsigned keeps the shift free of sign extension.
  auto i32 = [&](std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  };
  // A cleared date takes five bytes and is not all zero: its month is 1, which the fresh record
  // test also reads through GetDate.
  auto date = [&] { out.insert(out.end(), {0x00, 0x00, 0x01, 0x01, 0x00}); };
  zeros(21);            // 1 name
  zeros(12);            // 2
  zeros(12);            // 3
  ffs(2);               // 4 current policy
  // A 4-byte count comes first, then 2-byte ids, FF FF standing for an empty slot. That gives 4 +
  // 22 = 26 bytes from version 34 and 4 + 16 = 20 before it, so every later item moves by 6 bytes
  // between the two.
  if (version >= 34) {  // 5 corps slots
    i32(11);
    ffs(22);
  } else {
    i32(8);
    ffs(16);
  }
  // Empty containers save just their 4-byte count, so these eight take 32 bytes. The offset used
  // in the agreement map test depends on this.
  for (int i = 0; i < 8; ++i) i32(0);  // 6..13 five lists, two maps, treasures
  ffs(2);                              // 14 lord
  i32(-1);                             // 15 crest variant, crest, colour, signed value
  i32(-1);
  i32(-1);
  i32(0);
  zeros(2);                            // 16
  date();                              // 17
  ffs(4);                              // 18
  ffs(240);                            // 19
  ffs(240);                            // 20
  i32(0);                              // 21
  i32(0);                              // 22
  zeros(1);                            // 23
  zeros(16);                           // 24
  for (int i = 0; i < 4; ++i) date();  // 25
  ffs(2);                              // 26 home base
  zeros(2);                            // 27 flags
  ffs(2);                              // 28 founder
  i32(-1);                             // 29 house code
  ffs(2);                              // 30 officer link
  // Each relation takes 14 bytes, 1680 for the 120 of them, which makes this the largest item in
  // the image. A field added to the relation changes the size 120 times over.
  for (int i = 0; i < 120; ++i) {      // 31 relations
    out.insert(out.end(), {0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF,
                           0xFF, 0xFF});
  }
  for (int i = 0; i < 3; ++i) i32(0);  // 32
  i32(-1);                             // 33 attitude
  zeros(771);                          // 34
  i32(-1);                             // 35 diplomacy value
  zeros(4);                            // 36
  zeros(65);                           // 37
  zeros(247);                          // 38
  zeros(1);                            // 39
  // Typed mode ends after item 39, at 3459 bytes for version 34. Items 40 to 56 add another 373
  // bytes in the untyped form.
  if (typed) return out;
  zeros(128);                     // 40
  ffs(2);                         // 41
  zeros(4);                       // 42
  zeros(1);                       // 43
  zeros(2);                       // 44
  zeros(1);                       // 45
  zeros(1);                       // 46
  zeros(6);                       // 47
  ffs(2);                         // 48
  zeros(4);                       // 49
  zeros(4);                       // 50
  ffs(2);                         // 51
  zeros(12);                      // 52
  ffs(2);                         // 53
  zeros(12);                      // 54
  // The two version checks are independent, and both items sit at the very end, so an older image
  // is a plain prefix as far as they are concerned. Version 27 has item 55 but not item 56;
  // version 20 has neither.
  if (version >= 21) zeros(1);    // 55
  // 189 is 3 x 63: three reason texts of up to 62 characters, each with its terminator.
  if (version >= 28) zeros(189);  // 56
  return out;
}

class SeiryokuTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so changes to these records do not leak between
  // tests. References are saved as ids, and a loaded pointer can equal a record here only because
  // saving and loading run against the same world.
  fixtures::TestWorld world_;

  CSeiryoku& Clan(std::int32_t id) { return world_.Seiryoku(id); }

  // Fills a clan with values in every saved item.
  void Populate(CSeiryoku& c) {
    c.SetName("Odaward");
    c.SetPolicyAdopted(3, true);
    c.SetPolicyInForce(70, true);
    c.SetCurrentPolicy(world_.Record<CSeisaku>(4));
    // Fills all eleven slots in order, slot n with record 10 + n. The tests on loading rely on
    // this mapping, for example slot 10 holding record 20.
    for (int slot = 0; slot < 11; ++slot) c.AddGundan(world_.Record<CGundan>(10 + slot), false);
    c.AddUnderage(&world_.Bushou(5));
    c.OfficersHeld().push_back(&world_.Bushou(6));
    c.HostagesGiven().push_back(&world_.Bushou(7));
    c.AddHime(&world_.Bushou(8));
    c.SetDoumeiMonths(&Clan(9), 12);
    c.SetTeisenMonths(&Clan(3), 4);
    c.AddKahou(world_.Record<CKahou>(2));
    c.SetDaimyou(&world_.Bushou(1));
    c.SetKamon(5);
    c.SetKamonVariant(2);
    c.SetColourIndex(9);
    c.SetSignedValue(-7);
    c.SetSmallValue1(3);
    c.SetSmallValue2(80);
    CGameDate d;
    d.Set(1560, 5, 12, 8);
    // Dates 5 and 4 get the same value on purpose: the reset test needs both set to show that one
    // is cleared and the other kept.
    c.SetDate(5, d);
    c.SetDate(4, d);
    c.SetSuzerain(&Clan(2));
    c.SetSecondSeiryoku(&Clan(4));
    c.SetEngunTarget(7, world_.Record<CKyoten>(40));
    c.SetEngunDefence(8, world_.Record<CKyoten>(41));
    c.SetEngunMonths(&Clan(5), 3);
    c.SetCountdown(100);
    c.SetSmallTable(15, 99);
    c.SetHomeBase(world_.Record<CKyoten>(39));
    c.SetPlayer(true);
    c.SetFounder(&world_.Bushou(1));
    c.SetHouseCode(1067);
    c.SetOfficerLink(&world_.Bushou(9));
    // Relation fields are written straight through the pointer, which is null for an index outside
    // 0 to 119.
    c.GetRelation(3)->engumiBushou = &world_.Bushou(10);
    c.GetRelation(3)->friendship = 55;
    c.GetRelation(3)->negotiationDays = 4;
    c.SetKousenMonths(&Clan(6), 2);
    c.SetShiseiIkouMonths(&Clan(6), 5);
    c.SetEngunCounter(&Clan(7), 1);
    c.SetAttitude(40);
    c.SetDiplomacyValue(12);
    c.SetDiplomacyShort1(-3);
    c.SetDiplomacyText("envoy");
    c.AddTokuseiValue(200, 30);
    // The display variant is the last value that typed mode saves. The effect, gift, court and
    // later values set below are lost in a typed save.
    c.SetDisplayVariant(44);
    c.AddEffect(63, 9);
    c.SetGiftKahou(world_.Record<CKahou>(3));
    c.SetGiftPoints(-500);
    c.SetGiftMonths(7);
    c.SetValue601(600);
    c.SetInnovation(720);
    c.SetRengou(world_.Record<CRengou>(1));
    c.SetCourtFavour(60);
    c.SetCourtRecord(1, world_.Record<CTokusei>(12));
    c.SetCourtValue(1, 2, 77);
    c.SetInvasionState(2);
    c.SetAttitudeReason(1, "border dispute");
  }
};

TEST_F(SeiryokuTest, FreshRecordIsAnUnusedClanNamedClan) {
  CSeiryoku& c = Clan(0);
  EXPECT_FALSE(c.IsValid());
  EXPECT_EQ(c.GetType(), 10);
  // GetName adds " Clan" to the stored name, so an empty name leaves the suffix with its leading
  // space. GetRawName gives the stored part alone.
  EXPECT_STREQ(c.GetName(), " Clan");
  EXPECT_EQ(c.GetGundanSlotCount(), 11);
  EXPECT_EQ(c.GetRelation(7)->thirdClan, SeiryokuRelation::kNoThirdClan);
  EXPECT_NE(c.GetRelation(119), nullptr);
  EXPECT_EQ(c.GetRelation(120), nullptr);
  EXPECT_EQ(c.GetRelation(-1), nullptr);
  EXPECT_EQ(c.GetDate(3).month, 1);
}

TEST_F(SeiryokuTest, ClearedClanSavedAtVersion34IsTheItemTableImage) {
  EXPECT_EQ(Save(Clan(0), 34), ClearedImage(34, false));
}

TEST_F(SeiryokuTest, ClearedImagesOfOlderVersionsAndTypedMode) {
  struct Case {
    std::int32_t version;
    bool typed;
  };
  // Each older version lies just below a format step: 33 has eight corps slots, 27 also lacks the
  // reasons, and 20 also lacks the invasion state. A comparison that is off by one at a step
  // changes the length and fails here.
  for (const Case& k : {Case{33, false}, Case{27, false}, Case{20, false}, Case{34, true}}) {
    SCOPED_TRACE(k.version);
    const std::vector<std::uint8_t> bytes = Save(Clan(0), k.version, k.typed);
    EXPECT_EQ(bytes, ClearedImage(k.version, k.typed));
    // This clan is built outside the fixture's world, so loading must work on a record that is not
    // one of the world's own.
    CSeiryoku loaded;
    EXPECT_TRUE(Load(loaded, bytes, k.version, k.typed));
    EXPECT_EQ(Save(loaded, k.version, k.typed), bytes);
  }
}

TEST_F(SeiryokuTest, PopulatedClanLoadsBackIdentical) {
  Populate(Clan(1));
  const std::vector<std::uint8_t> bytes = Save(Clan(1), 34);
  CSeiryoku& loaded = Clan(2);
  ASSERT_TRUE(Load(loaded, bytes, 34));
  // Saving again and comparing covers all saved items at once, but would miss two fields swapped
  // alike in both directions. The accessor checks that follow tie a sample of the bytes to their
  // meaning.
  EXPECT_EQ(Save(loaded, 34), bytes);
  EXPECT_STREQ(loaded.GetRawName(), "Odaward");
  EXPECT_EQ(loaded.GetGundan(10), world_.Record<CGundan>(20));
  EXPECT_EQ(loaded.GetDoumeiMonths(&Clan(9)), 12);
  EXPECT_EQ(loaded.GetRelation(3)->engumiBushou, &world_.Bushou(10));
  EXPECT_EQ(loaded.GetEngunDefence(8), world_.Record<CKyoten>(41));
  EXPECT_EQ(loaded.GetDate(5).year, 1560);
  EXPECT_STREQ(loaded.GetAttitudeReason(1), "border dispute");
  EXPECT_TRUE(loaded.IsPlayer());
}

// The recorded main-castle count (small value 1) and the harvest accumulator (the policy
// byte) are two bytes: writing one leaves the other, and each loads back on its own.
TEST_F(SeiryokuTest, TheMainCastleCountAndTheHarvestByteAreSeparateSavedBytes) {
  CSeiryoku& clan = Clan(1);
  clan.SetSmallValue1(3);
  clan.SetHarvestByte(0xFE);  // -2 as the signed growth figure
  EXPECT_EQ(clan.GetSmallValue1(), 3);
  clan.SetHarvestByte(0);
  EXPECT_EQ(clan.GetSmallValue1(), 3);
  // The writes now run in the opposite order, so an overwrite is caught in either direction. The
  // final values differ, 7 and 5, so that swapped bytes would show after loading.
  clan.SetHarvestByte(5);
  clan.SetSmallValue1(7);
  EXPECT_EQ(clan.GetHarvestByte(), 5);
  const std::vector<std::uint8_t> bytes = Save(clan, 34);
  CSeiryoku& loaded = Clan(2);
  ASSERT_TRUE(Load(loaded, bytes, 34));
  EXPECT_EQ(loaded.GetSmallValue1(), 7);
  EXPECT_EQ(loaded.GetHarvestByte(), 5);
  EXPECT_EQ(Save(loaded, 34), bytes);
}

TEST_F(SeiryokuTest, Version33RestoresOnlyCorpsSlotsZeroToSeven) {
  Populate(Clan(1));
  const std::vector<std::uint8_t> bytes = Save(Clan(1), 33);
  CSeiryoku& loaded = Clan(2);
  loaded.AddGundan(world_.Record<CGundan>(100), false);  // slots 0..2 hold 100..102 before
  loaded.AddGundan(world_.Record<CGundan>(101), false);
  // With the two calls above this places records 100 to 110 in slots 0 to 10. The target has to be
  // full beforehand, or slots left alone could not be told from slots that were cleared.
  for (int i = 0; i < 9; ++i) loaded.AddGundan(world_.Record<CGundan>(102 + i), false);
  ASSERT_TRUE(Load(loaded, bytes, 33));
  for (int slot = 0; slot < 8; ++slot)
    EXPECT_EQ(loaded.GetGundan(slot), world_.Record<CGundan>(10 + slot));
  // The version 33 data holds eight ids, and loading leaves slots 8 to 10 as they were, still with
  // records 108 to 110.
  for (int slot = 8; slot < 11; ++slot)
    EXPECT_EQ(loaded.GetGundan(slot), world_.Record<CGundan>(100 + slot));
}

TEST_F(SeiryokuTest, OlderVersionsOmitInvasionStateAndReasons) {
  Populate(Clan(1));
  const std::size_t full = Save(Clan(1), 34).size();
  // Before version 34 only eight corps slots are saved (6 bytes fewer).
  EXPECT_EQ(Save(Clan(1), 27).size(), full - 6 - 189);
  // 190 is the 189 bytes of reasons plus the single invasion state byte, which version 20 also
  // lacks.
  EXPECT_EQ(Save(Clan(1), 20).size(), full - 6 - 190);
  CSeiryoku& loaded = Clan(2);
  ASSERT_TRUE(Load(loaded, Save(Clan(1), 20), 20));
  // The target was a fresh clan, so 0 and the empty text are its starting values. The court value
  // comes earlier in the layout and still arrives.
  EXPECT_EQ(loaded.GetInvasionState(), 0);
  EXPECT_STREQ(loaded.GetAttitudeReason(1), "");
  EXPECT_EQ(loaded.GetCourtValue(1, 2), 77);
}

TEST_F(SeiryokuTest, TypedModeStopsAfterTheDisplayVariant) {
  Populate(Clan(1));
  const std::vector<std::uint8_t> bytes = Save(Clan(1), 34, true);
  EXPECT_EQ(bytes.size(), Save(Clan(1), 34).size() - 128 - 2 - 4 - 1 - 2 - 1 - 1 - 6 - 2 - 4 - 4 -
                              2 - 12 - 2 - 12 - 1 - 189);
  CSeiryoku& loaded = Clan(2);
  // Loading has to use the same mode as saving: an untyped load would go on to ask for 373 bytes
  // that these data do not hold.
  ASSERT_TRUE(Load(loaded, bytes, 34, true));
  EXPECT_EQ(loaded.GetDisplayVariant(), 44);
  EXPECT_EQ(loaded.GetEffect(63), 0);
  EXPECT_EQ(loaded.GetInnovation(), 0);
  EXPECT_EQ(loaded.GetRengou(), nullptr);
}

TEST_F(SeiryokuTest, CorpsSlotCountOtherThanElevenIsAnArchiveError) {
  std::vector<std::uint8_t> bytes = Save(Clan(0), 34);
  // Item 5 starts after 21 + 12 + 12 + 2 bytes: make the count 12 with one more id.
  const std::size_t at = 47;
  // Only the low byte of the count changes, from 11 to 12, since its upper three bytes are zero.
  // The extra id goes in at 47 + 4 + 22 = 73, right behind the last one, so the data stay aligned
  // and the count alone is the reason for failure.
  bytes[at] = 12;
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + 22), {0x05, 0x00});
  CSeiryoku& loaded = Clan(2);
  EXPECT_FALSE(Load(loaded, bytes, 34));
  EXPECT_EQ(loaded.GetGundanSlotCount(), 11);
  EXPECT_EQ(loaded.GetGundan(10), nullptr);

  std::vector<std::uint8_t> shortCount = Save(Clan(0), 34);
  shortCount[at] = 10;
  // Removes one 2-byte id, leaving ten to match the lowered count. A count that is too small must
  // fail just like one that is too large.
  shortCount.erase(shortCount.begin() + static_cast<std::ptrdiff_t>(at + 4),
                   shortCount.begin() + static_cast<std::ptrdiff_t>(at + 6));
  EXPECT_FALSE(Load(loaded, shortCount, 34));
  EXPECT_EQ(loaded.GetGundanSlotCount(), 11);
}

TEST_F(SeiryokuTest, AgreementMapKeyNamingNoClanIsAnArchiveError) {
  Clan(1).SetDoumeiMonths(&Clan(9), 6);
  std::vector<std::uint8_t> bytes = Save(Clan(1), 34);
  // Alliance map follows five empty lists after the 22 bytes of corps slots.
  const std::size_t key = 47 + 26 + 20 + 4;
  // The offset is 47 + 26 + 20 + 4 = 97: the items before the corps slots, the slots with their
  // count, five empty list counts, and the map's own count. This check stops the test if the
  // layout moves, before the wrong bytes are overwritten.
  ASSERT_EQ(bytes[key], 9);
  // FF FF is the id of an empty reference, as in the cleared image. Elsewhere it loads as null,
  // but a map key must name a clan, and no entry may be left behind under a null key.
  bytes[key] = 0xFF;
  bytes[key + 1] = 0xFF;
  CSeiryoku& loaded = Clan(2);
  EXPECT_FALSE(Load(loaded, bytes, 34));
  EXPECT_TRUE(loaded.GetDoumeiTable().empty());
}

TEST_F(SeiryokuTest, TruncatedArchiveFailsWithoutOverrun) {
  Populate(Clan(1));
  std::vector<std::uint8_t> bytes = Save(Clan(1), 34);
  // The cuts leave nothing, an end inside item 2 (bytes 21 to 32), half the data, and all but the
  // last byte. The last one shows that even a shortage in the final item is reported.
  for (std::size_t keep : {std::size_t{0}, std::size_t{30}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    CSeiryoku loaded;
    EXPECT_FALSE(Load(loaded, cut, 34));
  }
}

TEST_F(SeiryokuTest, NameKeepsAtMostTwentyCharacters) {
  CSeiryoku& c = Clan(0);
  const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // An overlong name is cut at 20 characters, and the returned pointer stands on the first one not
  // taken, here 'U'.
  EXPECT_EQ(c.SetName(text), text + 20);
  EXPECT_STREQ(c.GetRawName(), "ABCDEFGHIJKLMNOPQRST");
  const char packed[] = "Mori\0Next";
  // When the name fits, the returned pointer is past its terminator, so several texts packed one
  // after another can be read in turn.
  EXPECT_STREQ(c.SetName(packed), "Next");
  EXPECT_STREQ(c.GetName(), "Mori Clan");
}

TEST_F(SeiryokuTest, CorpsSlotPlacementAndRemoval) {
  CSeiryoku& c = Clan(0);
  CGundan* g = world_.Record<CGundan>(0);
  // With true as the second argument, the corps goes to slot 2 of an empty clan; with false, as
  // below, slots fill from 0 upwards.
  c.AddGundan(g, true);
  EXPECT_EQ(c.GetGundan(2), g);
  EXPECT_EQ(c.GetGundanCount(), 1);

  CSeiryoku& d = Clan(1);
  for (int i = 0; i < 5; ++i) d.AddGundan(world_.Record<CGundan>(10 + i), false);
  d.AddGundan(world_.Record<CGundan>(14), false);  // already in slot 4
  EXPECT_EQ(d.GetGundanCount(), 5);
  EXPECT_EQ(d.GetGundan(5), nullptr);

  // Removing the lord's corps leaves slot 0 empty unless another corps has a lord.
  (world_.Record<CGundan>(13))->SetCommander(&world_.Bushou(3));
  d.SetDaimyou(&world_.Bushou(3));
  (world_.Record<CGundan>(13))->SetSeiryoku(&d);
  // The lord and corps 13 are now linked from both sides, through commander, clan and the
  // officer's own corps. This is set up before the removal, which has to find the lord's corps at
  // that moment.
  world_.Bushou(3).SetGundan(world_.Record<CGundan>(13));
  // Corps 10 leaves slot 0 and corps 13 moves there from slot 3 instead of being copied, so slot 3
  // ends up empty and the count drops from 5 to 4.
  d.RemoveGundan(world_.Record<CGundan>(10));
  EXPECT_EQ(d.GetGundan(0), world_.Record<CGundan>(13));
  EXPECT_EQ(d.GetGundan(3), nullptr);
  EXPECT_EQ(d.GetGundanCount(), 4);
}

TEST_F(SeiryokuTest, AgreementSettersKeepOnlyPositiveValues) {
  CSeiryoku& c = Clan(0);
  c.SetDoumeiMonths(&Clan(1), 5);
  // Setting 0 erases the entry, so the table holds only agreements still running. A negative value
  // or a null clan adds nothing, and reading with a null clan gives 0.
  c.SetDoumeiMonths(&Clan(1), 0);
  EXPECT_EQ(c.GetDoumeiMonths(&Clan(1)), 0);
  EXPECT_TRUE(c.GetDoumeiTable().empty());
  c.SetTeisenMonths(&Clan(2), -5);
  EXPECT_TRUE(c.GetTeisenTable().empty());
  c.SetKousenMonths(nullptr, 4);
  EXPECT_TRUE(c.GetKousenTable().empty());
  EXPECT_EQ(c.GetEngunMonths(nullptr), 0);
}

TEST_F(SeiryokuTest, BoundsOfPoliciesTraitsTextsAndStance) {
  CSeiryoku& c = Clan(0);
  c.SetPolicyAdopted(95, true);
  EXPECT_TRUE(c.IsPolicyAdopted(95));
  c.SetPolicyAdopted(96, true);
  EXPECT_FALSE(c.IsPolicyAdopted(96));
  // The sum is limited, not the added amount: 80 + 50 = 130 is kept as 99, and 99 - 200 = -101 as
  // 0.
  c.AddTokuseiValue(4, 80);
  c.AddTokuseiValue(4, 50);
  EXPECT_EQ(c.GetTokuseiValue(4), 99);
  c.AddTokuseiValue(4, -200);
  EXPECT_EQ(c.GetTokuseiValue(4), 0);

  const std::string r62(62, 'x');
  const std::string r63(63, 'y');
  // A text of 62 characters fits, and the returned pointer is past its terminator at 63. One of 63
  // is refused whole: the same pointer comes back and the old text stays, unlike SetName, which
  // shortens.
  EXPECT_EQ(c.SetAttitudeReason(0, r62.c_str()), r62.c_str() + 63);
  EXPECT_EQ(c.SetAttitudeReason(0, r63.c_str()), r63.c_str());
  EXPECT_EQ(std::string(c.GetAttitudeReason(0)), r62);
  c.SetAttitudeReason(2, "last");
  // A reason index out of range is moved to the nearest end: 7 reads text 2 and -3 reads text 0.
  EXPECT_STREQ(c.GetAttitudeReason(7), "last");
  EXPECT_STREQ(c.GetAttitudeReason(-3), r62.c_str());

  // The limits belong to the better class: 700 and above gives 0, 300 to 699 gives 1, and anything
  // lower tested here gives 2.
  EXPECT_EQ(GetStanceClass(700), 0);
  EXPECT_EQ(GetStanceClass(699), 1);
  EXPECT_EQ(GetStanceClass(300), 1);
  EXPECT_EQ(GetStanceClass(299), 2);
  c.SetKamon(5);
  EXPECT_EQ(c.GetKamonPictureId(0), 28788);
  EXPECT_EQ(c.GetKamonPictureId(1), 28537);
  // Index 16 lands in entry 0, and the value 200 is stored as 127. The display variant below
  // behaves differently: 128 becomes 0, not the nearest limit.
  c.SetSmallTable(16, 200);
  EXPECT_EQ(c.GetSmallTable(0), 127);
  c.SetDisplayVariant(128);
  EXPECT_EQ(c.GetDisplayVariant(), 0);
}

TEST_F(SeiryokuTest, ClearKeepsDateFour) {
  CSeiryoku& c = Clan(0);
  Populate(c);
  // Reset empties the corps slots but keeps all eleven in place, so code that indexes them needs
  // no new setup afterwards.
  c.Reset();
  EXPECT_EQ(c.GetDate(4).year, 1560);
  EXPECT_EQ(c.GetDate(5).year, 0);
  EXPECT_FALSE(c.IsValid());
  EXPECT_EQ(c.GetGundanSlotCount(), 11);
  EXPECT_EQ(c.GetGundan(0), nullptr);
}

}  // namespace

namespace {

TEST_F(SeiryokuTest, LordNamesAndPlace) {
  CSeiryoku& c = Clan(6);
  // Without a lord the name is an empty string, not null, whereas the location is a null pointer
  // that callers have to test.
  EXPECT_STREQ(c.GetDaimyouNameText(), "");
  EXPECT_EQ(c.GetDaimyouLocation(), nullptr);
  CBushou& lord = world_.Bushou(15);
  lord.SetFamilyName("Takeda");
  lord.SetGivenName("Shingen");
  c.SetDaimyou(&lord);
  c.SetNameFromDaimyou();
  EXPECT_STREQ(c.GetRawName(), "Takeda");
  CGundan* main = world_.Record<CGundan>(30);
  main->SetSeiryoku(&c);
  c.AddGundan(main, false);
  EXPECT_STREQ(c.GetDaimyouNameText(), lord.GetName());
  c.SetKamon(124);
  EXPECT_TRUE(c.IsKamon124());
  EXPECT_FALSE(c.IsKamon75());
}

TEST_F(SeiryokuTest, HouseCodeLookupPoliciesInForceAndTies) {
  Clan(7).SetHouseCode(1067);
  Clan(9).SetHouseCode(1067);
  // Both clans carry the code, and the one with the lower id is returned. An unknown code gives
  // null.
  EXPECT_EQ(FindSeiryokuByHouseCode(1067), &Clan(7));
  EXPECT_EQ(FindSeiryokuByHouseCode(5), nullptr);
  Clan(7).SetDaimyou(&world_.Bushou(2));
  Clan(7).SetPolicyInForce(0, true);
  Clan(7).SetPolicyInForce(84, true);
  Clan(7).SetPolicyInForce(90, true);
  // Policies 0 and 84 are counted; 90 is accepted by the setter but left out of the count.
  EXPECT_EQ(CountPoliciesInForce(&Clan(7)), 2);
  EXPECT_EQ(CountPoliciesInForce(&Clan(9)), 0);  // no lord
  Clan(7).GetRelation(9)->engumiBushou = &world_.Bushou(3);
  // A marriage tie needs an officer recorded in both clans' relations, each indexed by the other
  // clan's id. One side alone is not enough.
  EXPECT_FALSE(IsEngumi(&Clan(7), &Clan(9)));
  Clan(9).GetRelation(7)->engumiBushou = &world_.Bushou(4);
  EXPECT_TRUE(IsEngumi(&Clan(9), &Clan(7)));
  // Neither clan has a league yet, and two null references do not count as the same one.
  EXPECT_FALSE(IsSameRengou(&Clan(7), &Clan(9)));
  Clan(7).SetRengou(world_.Record<CRengou>(1));
  Clan(9).SetRengou(world_.Record<CRengou>(1));
  EXPECT_TRUE(IsSameRengou(&Clan(7), &Clan(9)));
}

}  // namespace

namespace {

// The best officer of each ability over the clan's bases: the highest value, the first of
// equals in the walk, null for a clan without officers.
TEST(SeiryokuTopBushou, EachAbilityGivesItsHighestOfficerAndTheFirstOfEquals) {
  fixtures::TestWorld world;
  CSeiryoku& clan = world.Seiryoku(4);
  world.MakeSeiryokuValid(&clan);
  EXPECT_EQ(clan.GetTopTousotsuBushou(), nullptr) << "no officers";
  CKyoten* first = world.PlaceKyotenAt(20, clan, MapPoint{10, 10});
  CKyoten* second = world.PlaceKyotenAt(21, clan, MapPoint{40, 10});
  struct Officer {
    std::int32_t id;
    CKyoten* base;
    std::int32_t lea, val, intel, pol;
  };
  // The values set up two kinds of tie: 85 between officers of different bases, and 55 between two
  // residents of the same base. The other two abilities have a single highest officer.
  for (const Officer& o : {Officer{300, first, 70, 90, 40, 55}, Officer{301, first, 85, 60, 40, 55},
                           Officer{302, second, 85, 60, 95, 30}}) {
    CBushou& officer = world.Bushou(o.id);
    officer.SetTousotsu(o.lea);
    officer.SetBuyuu(o.val);
    officer.SetChiryaku(o.intel);
    officer.SetSeiji(o.pol);
    // Officers are attached only as residents of the clan's bases, so the order of bases and of
    // residents decides which of two equals is met first.
    o.base->AddResident(0, &officer);
  }
  // Confirms that the getter returns the value set, since the tie at 85 would mean nothing if it
  // were altered.
  ASSERT_EQ(world.Bushou(301).GetTousotsu(), 85);
  EXPECT_EQ(clan.GetTopTousotsuBushou(), &world.Bushou(301)) << "the first of two at 85";
  EXPECT_EQ(clan.GetTopBuyuuBushou(), &world.Bushou(300));
  EXPECT_EQ(clan.GetTopChiryakuBushou(), &world.Bushou(302));
  EXPECT_EQ(clan.GetTopSeijiBushou(), &world.Bushou(300)) << "the first of two at 55";
}

}  // namespace
