/*
 * Checks how a CBushou is saved, loaded, named and described, with a new TestWorld for each
 * fixture test. The serialization tests fill an officer, turn it into bytes with SaveOfficer, feed
 * them to LoadOfficer and look at the result. Both helpers run the same Serialize, and the
 * archive's mode decides whether fields are written or read. Linked records are compared as
 * pointers, so source and target must live in the same world. Some tests edit the bytes first to
 * see how a bad image is refused, and the last ones cover slot validity, name joining and
 * biography messages.
 */
#include "game/world/officers/bushou.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/officers/kao_picture.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using fixtures::TestWorld;

// Saves one officer into memory and returns the bytes.
std::vector<std::uint8_t> SaveOfficer(CBushou& bushou, bool typed = false) {
  // The buffer has to hold the largest image a test can build; it is cut down to the archive's
  // final position once Serialize has run.
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive;
  EXPECT_TRUE(archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                                      CArchive::kModeSave, typed));
  EXPECT_TRUE(bushou.Serialize(archive));
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Takes the bytes by value, so one saved image can be loaded repeatedly. The result of Serialize
// is returned rather than asserted because several tests expect a failure. The officer is not
// reset here; callers do that where old contents would matter.
bool LoadOfficer(CBushou& bushou, std::vector<std::uint8_t> bytes, bool typed = false,
                 bool byteSwap = false) {
  // An empty vector may give a null data pointer, so one zero byte is added. A single byte is
  // still far too short for an officer, so the length 0 case keeps failing as a truncated image.
  if (bytes.empty()) bytes.push_back(0);
  CArchive archive;
  EXPECT_TRUE(archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                                      CArchive::kModeLoad, typed));
  archive.SetByteSwap(byteSwap);
  return bushou.Serialize(archive);
}

// Gives every saved field of an officer a random value.
void Randomise(TestWorld& world, CBushou& b, std::mt19937& rng) {
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  // Clears the whole field first because the comparison uses memcmp over its full size, bytes
  // after the terminator included. The length stops at size - 1, which leaves room for the final
  // zero.
  auto name = [&](char* field, std::size_t size) {
    std::memset(field, 0, size);
    const int length = pick(0, static_cast<int>(size) - 1);
    for (int i = 0; i < length; ++i) field[i] = static_cast<char>(pick('a', 'z'));
  };
  name(b.familyName, sizeof b.familyName);
  name(b.givenName, sizeof b.givenName);
  name(b.sortName, sizeof b.sortName);
  b.biography =
      pick(0, 1) ? std::string(static_cast<std::size_t>(pick(1, 200)), 'x') : std::string();
  // About one liked entry in four is null, so the round trip also covers empty places inside a
  // list. Duplicates can occur as well.
  for (int i = pick(0, 5); i > 0; --i)
    b.likedBushou.push_back(pick(0, 3) ? &world.Bushou(pick(0, 3621)) : nullptr);
  for (int i = pick(0, 5); i > 0; --i) b.dislikedBushou.push_back(&world.Bushou(pick(0, 3621)));
  for (int i = pick(0, 3); i > 0; --i) b.senpouList.push_back(world.Record<CSenpou>(pick(0, 119)));
  b.kahou = pick(0, 1) ? world.Record<CKahou>(pick(0, 199)) : nullptr;
  b.father = &world.Bushou(pick(0, 3621));
  b.adoptiveParent = pick(0, 1) ? &world.Bushou(pick(0, 3621)) : nullptr;
  b.spouse = &world.Bushou(pick(0, 3621));
  b.stationKuni = world.Record<CKuni>(pick(0, 75));
  b.gundan = world.Record<CGundan>(pick(0, 375));
  b.holderSeiryoku = world.Record<CSeiryoku>(pick(0, 119));
  b.location.SetKyoten(world.Record<CKyoten>(pick(0, 600)));
  // Only orders 0 to 2 are looked up, the ids that SetUp registers.
  b.meirei = world.World().FindMeirei(pick(0, 2));
  b.lineage = static_cast<std::int16_t>(pick(-1, 2000));
  b.adoptiveLineage = static_cast<std::int16_t>(pick(-1, 2000));
  b.kaoId = static_cast<std::int16_t>(pick(-1, 12999));
  b.armouredKaoId = static_cast<std::int16_t>(pick(-1, 12999));
  b.largeKaoId = static_cast<std::int16_t>(pick(-1, 12999));
  b.birthYear = static_cast<std::int16_t>(pick(1400, 1700));
  b.debutYear = static_cast<std::int16_t>(pick(1400, 1700));
  b.deathYear = static_cast<std::int16_t>(pick(1400, 1700));
  b.pactIndex = static_cast<std::uint8_t>(pick(0, 255));
  b.aishou = static_cast<std::int8_t>(pick(0, 99));
  b.giri = static_cast<std::int8_t>(pick(0, 100));
  b.tousotsu = static_cast<std::int8_t>(pick(1, 120));
  b.buyuu = static_cast<std::int8_t>(pick(1, 120));
  b.chiryaku = static_cast<std::int8_t>(pick(1, 120));
  b.seiji = static_cast<std::int8_t>(pick(1, 120));
  b.hanshin = static_cast<std::int8_t>(pick(-128, 127));
  for (auto& word : b.tokuseiBits) word = static_cast<std::uint32_t>(rng());
  b.birthKuni = world.Record<CKuni>(pick(0, 75));
  b.mother = &world.Bushou(pick(0, 3621));
  b.tousotsuExp = static_cast<std::int16_t>(pick(0, 2000));
  b.buyuuExp = static_cast<std::int16_t>(pick(0, 2000));
  b.chiryakuExp = static_cast<std::int16_t>(pick(0, 2000));
  b.seijiExp = static_cast<std::int16_t>(pick(0, 2000));
  // Hours are even values from 0 to 22, and days stop at 30.
  b.leaveDate.Set(pick(1400, 1700), pick(1, 12), pick(1, 30), pick(0, 11) * 2);
  b.joinDate.Set(pick(1400, 1700), pick(1, 12), pick(1, 30), pick(0, 11) * 2);
  for (auto& f : b.chuuseiFactors) f = static_cast<std::int8_t>(pick(-128, 127));
  // A trait drawn twice overwrites its first value, so the map can end with fewer entries than
  // draws.
  for (int i = pick(0, 4); i > 0; --i)
    b.tempTokusei[world.Record<CTokusei>(pick(0, 246))] = pick(-5, 100);
  for (int i = pick(0, 4); i > 0; --i)
    b.tempTokusei2[world.Record<CTokusei>(pick(0, 246))] = pick(-5, 100);
  b.kouseki = static_cast<std::uint16_t>(pick(0, 65535));
  b.status = static_cast<BushouStatus>(pick(-1, 8));
  b.battleVoice = static_cast<std::uint8_t>(pick(0, 255));
  b.battleVoiceAlt[0] = static_cast<std::uint8_t>(pick(0, 255));
  b.battleVoiceAlt[1] = static_cast<std::uint8_t>(pick(0, 255));
  b.tokuseiProfile = static_cast<std::uint8_t>(pick(0, 255));
  b.flags = (std::uint64_t{rng()} << 32) | rng();
}

// Field-by-field comparison of the saved part.
void ExpectSameSavedPart(const CBushou& a, const CBushou& b, bool untypedItems) {
  EXPECT_EQ(0, std::memcmp(a.familyName, b.familyName, sizeof a.familyName));
  EXPECT_EQ(0, std::memcmp(a.givenName, b.givenName, sizeof a.givenName));
  EXPECT_EQ(0, std::memcmp(a.sortName, b.sortName, sizeof a.sortName));
  EXPECT_EQ(a.biography, b.biography);
  EXPECT_EQ(a.likedBushou, b.likedBushou);
  EXPECT_EQ(a.dislikedBushou, b.dislikedBushou);
  EXPECT_EQ(a.senpouList, b.senpouList);
  EXPECT_EQ(a.kahou, b.kahou);
  EXPECT_EQ(a.father, b.father);
  EXPECT_EQ(a.adoptiveParent, b.adoptiveParent);
  EXPECT_EQ(a.spouse, b.spouse);
  EXPECT_EQ(a.stationKuni, b.stationKuni);
  EXPECT_EQ(a.gundan, b.gundan);
  EXPECT_EQ(a.holderSeiryoku, b.holderSeiryoku);
  EXPECT_TRUE(a.location.Equals(b.location));
  EXPECT_EQ(a.meirei, b.meirei);
  EXPECT_EQ(a.lineage, b.lineage);
  EXPECT_EQ(a.kaoId, b.kaoId);
  EXPECT_EQ(a.armouredKaoId, b.armouredKaoId);
  EXPECT_EQ(a.largeKaoId, b.largeKaoId);
  EXPECT_EQ(a.aishou, b.aishou);
  EXPECT_EQ(a.birthYear, b.birthYear);
  EXPECT_EQ(a.debutYear, b.debutYear);
  EXPECT_EQ(a.deathYear, b.deathYear);
  EXPECT_EQ(a.giri, b.giri);
  EXPECT_EQ(a.tousotsu, b.tousotsu);
  EXPECT_EQ(a.buyuu, b.buyuu);
  EXPECT_EQ(a.chiryaku, b.chiryaku);
  EXPECT_EQ(a.seiji, b.seiji);
  EXPECT_EQ(a.status, b.status);
  EXPECT_EQ(a.battleVoice, b.battleVoice);
  EXPECT_EQ(a.battleVoiceAlt[0], b.battleVoiceAlt[0]);
  EXPECT_EQ(a.battleVoiceAlt[1], b.battleVoiceAlt[1]);
  EXPECT_EQ(a.tokuseiProfile, b.tokuseiProfile);
  EXPECT_EQ(a.birthKuni, b.birthKuni);
  EXPECT_EQ(0, std::memcmp(a.tokuseiBits, b.tokuseiBits, sizeof a.tokuseiBits));
  EXPECT_EQ(a.mother, b.mother);
  EXPECT_EQ(a.joinDate.ToHours(), b.joinDate.ToHours());
  // Fields below this point are checked for untyped images only. A new saved field belongs above
  // or below this line according to whether a typed load restores it.
  if (!untypedItems) return;
  EXPECT_EQ(a.adoptiveLineage, b.adoptiveLineage);
  EXPECT_EQ(a.kouseki, b.kouseki);
  EXPECT_EQ(a.tousotsuExp, b.tousotsuExp);
  EXPECT_EQ(a.buyuuExp, b.buyuuExp);
  EXPECT_EQ(a.chiryakuExp, b.chiryakuExp);
  EXPECT_EQ(a.seijiExp, b.seijiExp);
  EXPECT_EQ(a.leaveDate.ToHours(), b.leaveDate.ToHours());
  EXPECT_EQ(0, std::memcmp(a.chuuseiFactors, b.chuuseiFactors, sizeof a.chuuseiFactors));
  EXPECT_EQ(a.tempTokusei, b.tempTokusei);
  EXPECT_EQ(a.tempTokusei2, b.tempTokusei2);
  EXPECT_EQ(a.hanshin, b.hanshin);
  EXPECT_EQ(a.pactIndex, b.pactIndex);
}

class BushouTest : public ::testing::Test {
 protected:
  // Randomise fetches orders by these ids, so they must be registered before a test body runs.
  void SetUp() override {
    for (int id = 0; id < 3; ++id) world_.Registry().AddOrder(id);
  }
  TestWorld world_;
};

TEST_F(BushouTest, RoundTripRestoresEverySavedField) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; ++trial) {
    // Stops at 3620 so that the neighbour at id + 1 is at most 3621, the highest officer id
    // Randomise uses.
    const int id = std::uniform_int_distribution<int>(0, 3620)(rng);
    CBushou& source = world_.Bushou(id);
    CBushou& target = world_.Bushou(id + 1);
    Randomise(world_, source, rng);
    const auto bytes = SaveOfficer(source);
    // Load into the neighbour slot after a reset, then compare with the source.
    target.Reset();
    ASSERT_TRUE(LoadOfficer(target, bytes)) << trial;
    ExpectSameSavedPart(source, target, true);
    // Bit 58 comes from the loading officer's own id, every other bit from the file.
    const std::uint64_t bit58 = 1ULL << 58;
    EXPECT_EQ(target.flags & ~bit58, source.flags & ~bit58);
    EXPECT_EQ((target.flags & bit58) != 0, IsSingleWordNameId(id + 1));
    // Both slots are emptied because Randomise appends to lists, and a later trial may draw either
    // of them again.
    source.Reset();
    target.Reset();
  }
}

TEST_F(BushouTest, TypedLoadKeepsResetValuesOfTheLaterItems) {
  std::mt19937 rng(11);
  CBushou& source = world_.Bushou(100);
  Randomise(world_, source, rng);
  // Set after Randomise, which overwrites the whole flag word. The value 2 differs from the 7
  // expected in the target, so the last check shows that the saved months were not taken over.
  source.SetSchemeMonths(2);
  const auto bytes = SaveOfficer(source, true);
  CBushou& target = world_.Bushou(101);
  ASSERT_TRUE(LoadOfficer(target, bytes, true));
  ExpectSameSavedPart(source, target, false);
  // A newly constructed officer supplies the expected defaults, so these checks follow the
  // constructor if its values change.
  CBushou fresh;
  EXPECT_EQ(target.adoptiveLineage, fresh.adoptiveLineage);
  EXPECT_EQ(target.kouseki, fresh.kouseki);
  EXPECT_EQ(target.tousotsuExp, 0);
  EXPECT_EQ(target.seijiExp, 0);
  EXPECT_EQ(target.leaveDate.ToHours(), fresh.leaveDate.ToHours());
  EXPECT_TRUE(target.tempTokusei.empty());
  EXPECT_TRUE(target.tempTokusei2.empty());
  EXPECT_EQ(target.hanshin, 0);
  EXPECT_EQ(target.pactIndex, 255);
  EXPECT_EQ(target.GetSchemeMonths(), 7);
}

TEST_F(BushouTest, ByteSwappedLoadNeitherWritesNorReadsTheFlagWord) {
  CBushou& source = world_.Bushou(5);
  CBushou& target = world_.Bushou(6);
  // A recognisable value that has to survive the load, showing that the flag word is skipped when
  // swapping.
  target.flags = 0x1234;
  const auto plain = SaveOfficer(source);
  // The same officer saved while swapping is eight bytes shorter.
  std::vector<std::uint8_t> swapped(plain.size());
  CArchive archive;
  ASSERT_TRUE(archive.OpenFixedBuffer(swapped.data(), static_cast<std::int32_t>(swapped.size()),
                                      CArchive::kModeSave, false));
  archive.SetByteSwap(true);
  ASSERT_TRUE(source.Serialize(archive));
  EXPECT_EQ(archive.GetPosition() + 8, static_cast<std::int32_t>(plain.size()));
  // The result is not checked, since this image was written without swapping and its numbers need
  // not make sense when swapped. Only the flag word matters here.
  LoadOfficer(target, plain, false, true);
  EXPECT_EQ(target.flags & ~(1ULL << 58), 0x1234u);
}

TEST_F(BushouTest, SingleWordNameBitFollowsTheIdOnLoad) {
  CBushou& a = world_.Bushou(1930);
  CBushou& b = world_.Bushou(1946);
  // Each bit is set against its id: 1930 is a single-word id and 1946 is not. The slots keep these
  // wrong values until the load, so the checks pass only if loading sets the bit from the id.
  a.SetSingleWordName(0);
  b.SetSingleWordName(1);
  const auto bytesA = SaveOfficer(a);
  const auto bytesB = SaveOfficer(b);
  ASSERT_TRUE(LoadOfficer(a, bytesA));
  ASSERT_TRUE(LoadOfficer(b, bytesB));
  EXPECT_TRUE(a.IsSingleWordName());
  EXPECT_FALSE(b.IsSingleWordName());
}

TEST(SingleWordNameTest, HoldsForExactlyFortySevenIds) {
  int count = 0;
  int range3 = 0;
  int late = 0;
  for (int id = -5; id < 4000; ++id) {
    if (!IsSingleWordNameId(id)) continue;
    ++count;
    if (id >= 1930 && id <= 1959) ++range3;
    if (id >= 2303 && id <= 2337) ++late;
  }
  // The total splits into 29 ids in 1930-1959 (30 ids without 1946), 10 in 2303-2337 and the 8
  // single ids listed below: 29 + 10 + 8 = 47.
  EXPECT_EQ(count, 47);
  EXPECT_EQ(range3, 29);
  EXPECT_EQ(late, 10);
  EXPECT_FALSE(IsSingleWordNameId(1946));
  for (int id : {1406, 1857, 1899, 1910, 1924, 1925, 1926, 1927})
    EXPECT_TRUE(IsSingleWordNameId(id)) << id;
}

TEST_F(BushouTest, DamagedImagesLoadWithAnErrorAndNoCrash) {
  CBushou& source = world_.Bushou(10);
  // One tactic and one temporary trait put real entries in the image, so some cuts fall inside a
  // list or map.
  source.senpouList.push_back(world_.Record<CSenpou>(3));
  source.tempTokusei[world_.Record<CTokusei>(4)] = 9;
  const auto good = SaveOfficer(source);
  CBushou& target = world_.Bushou(11);

  // Every truncation fails cleanly.
  for (std::size_t length = 0; length < good.size(); ++length) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(LoadOfficer(target, cut)) << length;
    target.Reset();
  }

  // A huge list count (the liked list comes right after names and biography).
  const std::size_t likedCount = 15 + 19 + 15 + 4;
  std::vector<std::uint8_t> huge = good;
  // The count is little-endian, so offset 56 is its top byte. An empty list's 0 becomes
  // 0x7F000000, or 2130706432 entries.
  huge[likedCount + 3] = 0x7F;
  EXPECT_FALSE(LoadOfficer(target, huge));
  EXPECT_TRUE(target.likedBushou.empty());
  target.Reset();

  // A negative count.
  std::vector<std::uint8_t> negative = good;
  // With the top byte at 0xFF the signed count reads as -16777216.
  negative[likedCount + 3] = 0xFF;
  EXPECT_FALSE(LoadOfficer(target, negative));
  target.Reset();
}

TEST_F(BushouTest, UnresolvedTemporaryTraitIsSkippedWithAnError) {
  CBushou& source = world_.Bushou(20);
  source.tempTokusei[world_.Record<CTokusei>(4)] = 9;
  source.tempTokusei[world_.Record<CTokusei>(7)] = 3;
  auto bytes = SaveOfficer(source);
  // The map is written as count 2, then {4, 9} and {7, 3}; the first id becomes 0xFFFF.
  const std::uint8_t pattern[] = {2, 0, 0, 0, 4, 0, 9, 0, 0, 0, 7, 0, 3, 0, 0, 0};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
  // Has to stop the test on failure, because the writes below go through this iterator.
  ASSERT_NE(at, bytes.end());
  at[4] = 0xFF;
  at[5] = 0xFF;
  CBushou& target = world_.Bushou(21);
  EXPECT_FALSE(LoadOfficer(target, bytes));
  EXPECT_EQ(target.tempTokusei.count(nullptr), 0u);
  // The intact entry {7, 3} is not kept either: after the bad first id the map stays empty.
  EXPECT_TRUE(target.tempTokusei.empty());
}

TEST_F(BushouTest, TacticListOfThreeSavesAsCountAndIdsInOrder) {
  CBushou& b = world_.Bushou(30);
  for (int id : {9, 2, 5}) b.senpouList.push_back(world_.Record<CSenpou>(id));
  // A null entry must survive as a null entry, so that the list keeps its length and positions.
  b.likedBushou.push_back(nullptr);
  const auto bytes = SaveOfficer(b);
  // A 32-bit count of 3, then the 16-bit ids 9, 2 and 5 in insertion order, not sorted.
  const std::uint8_t expected[] = {3, 0, 0, 0, 9, 0, 2, 0, 5, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(expected), std::end(expected)),
            bytes.end());
  CBushou& c = world_.Bushou(31);
  ASSERT_TRUE(LoadOfficer(c, bytes));
  EXPECT_EQ(c.senpouList, b.senpouList);
  ASSERT_EQ(c.likedBushou.size(), 1u);
  EXPECT_EQ(c.likedBushou.front(), nullptr);
}

TEST_F(BushouTest, ValidityOfSlots) {
  EXPECT_TRUE(world_.Bushou(0).IsValid());
  EXPECT_TRUE(world_.Bushou(1854).IsValid());
  EXPECT_FALSE(world_.Bushou(1855).IsValid());
  // From a blank state, slot 1855 becomes valid through its given name alone, and Reset makes it
  // invalid again.
  world_.Bushou(1855).SetGivenName("A");
  EXPECT_TRUE(world_.Bushou(1855).IsValid());
  world_.Bushou(1855).Reset();
  EXPECT_FALSE(world_.Bushou(1855).IsValid());
}

TEST_F(BushouTest, NamesJoinByTheSingleWordBit) {
  CBushou& b = world_.Bushou(40);
  b.SetFamilyName("A");
  b.SetGivenName("B");
  // Normally the given name comes first with a separator. With the single-word bit the family name
  // comes first and nothing is put between, so "B A" becomes "AB", and the given-name getter
  // returns the joined text too.
  EXPECT_STREQ(b.GetName(), "B A");
  EXPECT_STREQ(b.GetNameTwoLines(), "B\nA");
  EXPECT_STREQ(b.GetFamilyNameText(), "A");
  b.SetSingleWordName(1);
  EXPECT_STREQ(b.GetName(), "AB");
  EXPECT_STREQ(b.GetNameTwoLines(), "AB");
  EXPECT_STREQ(b.GetGivenNameText(), "AB");
  b.SetFamilyName("abcdefghijklmnopqrstuvwxyz");
  // The 26 letters are cut to 14, leaving the last byte of the 15-byte field for the terminator.
  EXPECT_EQ(std::strlen(b.familyName), 14u);
}

// The player sees a name only once all three low reveal bits are set.
TEST_F(BushouTest, TheShownNameIsNewUntilThePlayerKnowsTheOfficer) {
  CBushou& b = world_.Bushou(40);
  b.SetFamilyName("A");
  b.SetGivenName("B");
  // Masks 3, 5 and 6 each lack exactly one of the low bits (4, 2 and 1), so no pair of bits is
  // enough. Below, 0xF shows that a higher bit does no harm.
  for (const std::int16_t mask : {0, 3, 5, 6}) {
    b.revealMask = mask;
    EXPECT_STREQ(BushouNameOrNewText(b), "New") << mask;
    EXPECT_STREQ(BushouNameOrNewTextSingle(b), "New") << mask;
  }
  for (const std::int16_t mask : {7, 0xF}) {
    b.revealMask = mask;
    EXPECT_STREQ(BushouNameOrNewText(b), "B\nA") << mask;
    EXPECT_STREQ(BushouNameOrNewTextSingle(b), "B A") << mask;
  }
}

TEST_F(BushouTest, BiographyMessageIds) {
  const auto& messages = GetHeadlessPresentation().messages;
  // Reads a record argument of the newest message, so GetBiography must be called first. The
  // messages are held by reference, which keeps later requests visible.
  auto arg = [&messages](std::size_t i) { return messages.back().args.at(i).record; };
  EXPECT_STREQ(world_.Bushou(50).GetBiography(), "msg 11032");
  EXPECT_EQ(arg(0), &world_.Bushou(50));
  world_.Bushou(1950).GetBiography();
  EXPECT_EQ(messages.back().msgId, 14870);
  CBushou& child = world_.Bushou(2000);
  child.GetBiography();
  EXPECT_EQ(messages.back().msgId, 17583);
  EXPECT_EQ(arg(0), nullptr);
  EXPECT_EQ(arg(1), &child);
  // The first argument is the parent: null with neither link set, the adoptive parent if only that
  // is set, and the father once both are.
  child.adoptiveParent = &world_.Bushou(3);
  child.GetBiography();
  EXPECT_EQ(arg(0), &world_.Bushou(3));
  child.father = &world_.Bushou(4);
  child.GetBiography();
  EXPECT_EQ(arg(0), &world_.Bushou(4));
  // Neither of the next two calls may request a message, so the count must stay the same.
  const std::size_t asked = messages.size();
  world_.Bushou(1915).biography = "own text";
  EXPECT_STREQ(world_.Bushou(1915).GetBiography(), "own text");
  EXPECT_STREQ(world_.Bushou(2200).GetBiography(), "");
  EXPECT_EQ(messages.size(), asked);
}

}  // namespace
