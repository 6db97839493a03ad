// Provinces and regions: validity, links, distances, flags and saved parts.
#include "game/world/bases/kuni.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using fixtures::TestWorld;

// Checks provinces and regions directly through their accessors and by sending their saved parts
// through a fixed-buffer archive. The two template helpers work for both record types: one returns
// the bytes Serialize writes, the other loads such bytes into a record and reports whether they
// fitted exactly. The same typed setting must be used for saving and loading, as it changes which
// fields are in the stream. The fixture draws its records from one test world, so asking for the
// same number again gives the same province, and links between records can be compared by pointer.
template <class Record>
std::vector<std::uint8_t> SaveKuniRecordBytes(Record& record, bool typed = false) {
  std::vector<std::uint8_t> bytes(4096);
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeSave, typed);
  EXPECT_TRUE(record.Serialize(archive));
  // The 4096 bytes are just working room; cutting them to the archive's position lets tests
  // compare exact sizes and contents.
  bytes.resize(static_cast<std::size_t>(archive.GetPosition()));
  return bytes;
}

template <class Record>
bool LoadKuniRecordBytes(Record& record, std::vector<std::uint8_t> bytes, bool typed = false) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, typed);
  // Leftover bytes count as a failure, so a load that reads less than the save wrote is caught
  // even when Serialize itself succeeds.
  return record.Serialize(archive) && archive.GetRemaining() == 0;
}

class KuniTest : public ::testing::Test {
 protected:
  CKuni* Kuni(std::int32_t id) { return world_.Record<CKuni>(id); }
  CKyoten* Castle(std::int32_t id, bool honjou) {
    return world_.PlaceKyoten(id, &world_.Seiryoku(4), honjou);
  }
  // Looks in both the adjacency entries and the neighbour list, so a link left behind in either
  // one still shows.
  static bool Lists(const CKuni* kuni, const CKuni* other) {
    const auto& adjacency = kuni->Adjacency();
    const bool inAdjacency = std::any_of(adjacency.begin(), adjacency.end(),
                                         [other](const auto& e) { return e.first == other; });
    const auto& neighbours = kuni->Neighbours();
    return inAdjacency ||
           std::find(neighbours.begin(), neighbours.end(), other) != neighbours.end();
  }
  // Writes the link into both lists of both provinces, with the same value in each direction, so
  // the two ends start out consistent.
  static void Link(CKuni* a, CKuni* b, std::int32_t value) {
    a->Adjacency().emplace_back(b, value);
    b->Adjacency().emplace_back(a, value);
    a->Neighbours().push_back(b);
    b->Neighbours().push_back(a);
  }

  TestWorld world_;
};

TEST_F(KuniTest, ValidWithANameAndABase) {
  CKuni* kuni = Kuni(30);
  EXPECT_FALSE(kuni->IsValid());
  kuni->SetName("Owari");
  EXPECT_FALSE(kuni->IsValid());
  // Base 100 is a bare record that was never placed for a clan, so an entry in the list is enough
  // to make the province valid.
  kuni->AddBase(world_.Record<CKyoten>(100));
  EXPECT_TRUE(kuni->IsValid());
  kuni->SetName("");
  EXPECT_FALSE(kuni->IsValid());
  EXPECT_EQ(kuni->GetCondition(), CKuni::kNoCondition);
  EXPECT_EQ(kuni->FindBase(world_.Record<CKyoten>(100)), kuni->Bases().begin());
  // A base that is not listed gives the end iterator, which callers must check before they use the
  // result.
  EXPECT_EQ(kuni->FindBase(world_.Record<CKyoten>(101)), kuni->Bases().end());
}

TEST_F(KuniTest, MainCastleIsTheFirstMainCastleAmongTheBases) {
  CKuni* kuni = Kuni(3);
  CKyoten* branch = Castle(100, false);
  CKyoten* main = Castle(101, true);
  CKyoten* second = Castle(102, true);
  // The null entry comes first so that the main castle search has to step over it instead of
  // stopping or reading through it.
  kuni->AddBase(nullptr);
  kuni->AddBase(branch);
  // With just a branch castle listed there is no main castle, and the clan and corps queries then
  // give null as well.
  EXPECT_EQ(kuni->GetMainCastle(), nullptr);
  EXPECT_EQ(kuni->GetMainCastleClan(), nullptr);
  EXPECT_EQ(kuni->GetMainCastleCorps(), nullptr);
  kuni->AddBase(main);
  kuni->AddBase(second);
  // The order of the list decides: base 102 is a main castle too but was added later.
  EXPECT_EQ(kuni->GetMainCastle(), main);
  EXPECT_EQ(kuni->GetMainCastleClan(), &world_.Seiryoku(4));
  EXPECT_EQ(kuni->GetMainCastleCorps(), main->GetGundan());
}

TEST_F(KuniTest, RelinkDropsLinksToProvincesWithoutAMainCastleBothWays) {
  // 1 and 2 have main castles, 3 has only a branch castle, 4 no base at all.
  Kuni(1)->AddBase(Castle(100, true));
  Kuni(2)->AddBase(Castle(101, true));
  Kuni(3)->AddBase(Castle(102, false));
  Link(Kuni(1), Kuni(2), 5);
  Link(Kuni(1), Kuni(3), 6);
  Link(Kuni(2), Kuni(3), 7);
  Link(Kuni(2), Kuni(4), 8);
  // All four provinces are relinked before anything is checked. Of the four links, only 1-2 joins
  // two provinces with main castles, so the links with values 6, 7 and 8 must vanish from both
  // ends.
  for (std::int32_t id = 1; id <= 4; ++id) Kuni(id)->Relink();
  EXPECT_TRUE(Lists(Kuni(1), Kuni(2)));
  EXPECT_TRUE(Lists(Kuni(2), Kuni(1)));
  for (std::int32_t id : {3, 4}) {
    EXPECT_TRUE(Kuni(id)->Adjacency().empty()) << id;
    EXPECT_TRUE(Kuni(id)->Neighbours().empty()) << id;
    for (std::int32_t other = 1; other <= 4; ++other) EXPECT_FALSE(Lists(Kuni(other), Kuni(id)));
  }
  // Stops the test if the list is empty, since front() on an empty container is undefined. The
  // surviving link keeps its value of 5.
  ASSERT_EQ(Kuni(1)->Adjacency().size(), 1u);
  EXPECT_EQ(Kuni(1)->Adjacency().front().second, 5);
}

TEST_F(KuniTest, DistanceToItselfIsZeroAndToAnAbsentOneTheLargestValue) {
  CKuni* kuni = Kuni(10);
  EXPECT_EQ(kuni->GetDistance(kuni), 0);
  // A missing distance reads as the largest 32-bit value, so adding anything to it in 32 bits
  // would overflow. A null province gives the same answer.
  EXPECT_EQ(kuni->GetDistance(Kuni(11)), 2147483647);
  EXPECT_EQ(kuni->GetDistance(nullptr), 2147483647);
  // Filled by the route search: see the map route queries.
}

TEST_F(KuniTest, FlagsOutsideZeroToThreeChangeNothing) {
  CKuni* kuni = Kuni(0);
  kuni->SetFlag(CKuni::kFlagBadHarvest, true);
  kuni->SetFlag(3, true);
  kuni->SetFlag(4, true);
  kuni->SetFlag(-1, true);
  std::vector<bool> flags;
  for (std::int32_t i = -1; i <= 4; ++i) flags.push_back(kuni->GetFlag(i));
  // The first entry is flag -1, so the two true values are flags 1 and 3; flags -1 and 4 read as
  // false even after being set.
  EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false, true, false}));
  kuni->SetFlag(3, false);
  EXPECT_FALSE(kuni->GetFlag(3));
}

TEST_F(KuniTest, FlagsLoadedShorterThanFourCanStillBeSet) {
  CKuni* kuni = Kuni(6);
  // A saved province with an empty flag vector.
  CKuni* bare = Kuni(7);
  std::vector<std::uint8_t> bytes = SaveKuniRecordBytes(*bare);
  // The bare province has no adjacency entries, so bytes 0 to 3 hold that zero count, the flag
  // count starts at byte 4 and the flags fill bytes 8 to 11. Count and flags must be changed
  // together, or the rest of the record would be read from the wrong place.
  bytes[4] = 0;  // flag count 4 -> 0, and drop the four flag bytes
  bytes.erase(bytes.begin() + 8, bytes.begin() + 12);
  ASSERT_TRUE(LoadKuniRecordBytes(*kuni, bytes));
  EXPECT_FALSE(kuni->GetFlag(3));
  // Setting a flag has to extend the empty vector first, and the flags below it, such as flag 0,
  // then read as false.
  kuni->SetFlag(3, true);
  EXPECT_TRUE(kuni->GetFlag(3));
  EXPECT_FALSE(kuni->GetFlag(0));
}

TEST_F(KuniTest, SavedPartRoundTripsAndTypedModeLeavesOutTheCondition) {
  CKuni* kuni = Kuni(20);
  // One negative value and one too large for 16 bits show that the link value keeps its full 32
  // bits; with a two-byte province number that makes 6 bytes per entry.
  kuni->Adjacency() = {{Kuni(21), -5}, {Kuni(22), 100000}};
  kuni->SetFlag(0, true);
  kuni->SetFlag(2, true);
  kuni->AddBase(world_.Record<CKyoten>(200));
  kuni->AddBase(nullptr);  // a null element stays
  kuni->SetChihou(world_.Record<CChihou>(11));
  kuni->SetClosedByte(1);
  kuni->Neighbours() = {Kuni(21), Kuni(22)};
  kuni->Nodes() = {world_.Record<CMapNode>(1499), world_.Record<CMapNode>(0)};
  kuni->SetCondition(7);
  kuni->SetEventFlagA(1);
  kuni->SetEventFlagB(2);
  for (std::int32_t i = 0; i < 9; ++i) kuni->SetSpareByte(i, static_cast<std::uint8_t>(0x10 + i));
  kuni->SetName("Mikawa");

  const std::vector<std::uint8_t> bytes = SaveKuniRecordBytes(*kuni);
  // 4 + 2 * 6, 4 + 4, 4 + 2 * 2, 2, 1, 4 + 2 * 2, 4 + 2 * 2, 1, 2, 9.
  EXPECT_EQ(bytes.size(), 16u + 8u + 8u + 2u + 1u + 8u + 8u + 1u + 2u + 9u);
  CKuni* copy = Kuni(40);
  ASSERT_TRUE(LoadKuniRecordBytes(*copy, bytes));
  EXPECT_EQ(copy->Adjacency(), kuni->Adjacency());
  EXPECT_TRUE(copy->GetFlag(0));
  EXPECT_FALSE(copy->GetFlag(1));
  EXPECT_TRUE(copy->GetFlag(2));
  EXPECT_EQ(copy->Bases(), kuni->Bases());
  EXPECT_EQ(copy->GetChihou(), world_.Record<CChihou>(11));
  EXPECT_EQ(copy->GetClosedByte(), 1);
  EXPECT_EQ(copy->Neighbours(), kuni->Neighbours());
  EXPECT_EQ(copy->Nodes(), kuni->Nodes());
  EXPECT_EQ(copy->GetCondition(), 7);
  EXPECT_EQ(copy->GetEventFlagA(), 1);
  EXPECT_EQ(copy->GetEventFlagB(), 2);
  EXPECT_EQ(copy->GetSpareByte(8), 0x18);
  EXPECT_STREQ(copy->GetName(), "");  // the name belongs to the fixed part
  // Saving the copy again compares the whole record at once, including spare bytes that are not
  // checked one by one.
  EXPECT_EQ(SaveKuniRecordBytes(*copy), bytes);

  const std::vector<std::uint8_t> typed = SaveKuniRecordBytes(*kuni, true);
  CKuni* fromScenario = Kuni(41);
  ASSERT_TRUE(LoadKuniRecordBytes(*fromScenario, typed, true));
  // The condition is not in the typed stream, so the fresh record keeps its initial value. The
  // event flag behind it still loads as 2, which shows that the reader skips the field just as the
  // writer does.
  EXPECT_EQ(fromScenario->GetCondition(), CKuni::kNoCondition);
  EXPECT_EQ(fromScenario->GetEventFlagB(), 2);

  // A count beyond what the file holds is an error, not a long read.
  std::vector<std::uint8_t> bad = bytes;
  // The first four bytes are the adjacency count, low byte first, so these two turn 2 into 65535,
  // which at 6 bytes per entry is far more than the 63 bytes present.
  bad[0] = 0xFF;
  bad[1] = 0xFF;
  EXPECT_FALSE(LoadKuniRecordBytes(*copy, bad));
}

// ---- regions

TEST(ChihouTest, NewRegionsHaveNoWeatherAndCountsClampToTheirRanges) {
  CChihou region;
  EXPECT_EQ(region.GetWeather(), -1);
  EXPECT_EQ(region.GetRainCount(), 0);
  EXPECT_EQ(region.GetSnowCount(), 0);
  EXPECT_TRUE(region.IsValid());

  region.SetSnowCount(34);
  region.AddSnowCount(5);
  // 34 + 5 = 39 is cut to the snow limit of 36; the rain count has a lower limit of 9.
  EXPECT_EQ(region.GetSnowCount(), 36);
  region.SetRainCount(1);
  region.AddRainCount(-3);
  // 1 - 3 would be -2, and a count stops at 0.
  EXPECT_EQ(region.GetRainCount(), 0);
  region.SetRainCount(12);
  EXPECT_EQ(region.GetRainCount(), 9);
  // The count is already 9 here, so a 32-bit sum would overflow and could turn negative, ending at
  // 0 instead of 9.
  region.AddRainCount(std::int64_t{2147483647});  // formed in 64 bits
  EXPECT_EQ(region.GetRainCount(), 9);
  region.SetSnowCount(-1);
  EXPECT_EQ(region.GetSnowCount(), 0);

  region.SetName("Kinki");
  region.SetWeather(2);
  region.Reset();
  EXPECT_STREQ(region.GetName(), "");
  EXPECT_EQ(region.GetWeather(), -1);
}

TEST(ChihouTest, ATenCharacterNameStaysTerminated) {
  CChihou region;
  // The name has eleven characters, one more than fits, so the last one is dropped and the
  // terminator kept.
  region.SetName("Hokurikudo!");
  EXPECT_STREQ(region.GetName(), "Hokurikudo");
}

TEST(ChihouTest, SavedPartKeepsNullRegionsAsFFFF) {
  TestWorld world;
  CChihou* region = world.Record<CChihou>(3);
  region->SetName("Tokai");
  region->SetWeather(3);
  region->SetRainCount(4);
  region->SetSnowCount(20);
  region->Regions() = {world.Record<CChihou>(1), nullptr, world.Record<CChihou>(11)};
  const std::vector<std::uint8_t> bytes = SaveKuniRecordBytes(*region);
  ASSERT_EQ(bytes.size(), 10u + 12u + 4u + 6u);
  // The list count starts at byte 22 and the two-byte entries at 26, 28 and 30, so the null region
  // in the middle is at bytes 28 and 29.
  EXPECT_EQ(bytes[28], 0xFF);
  EXPECT_EQ(bytes[29], 0xFF);
  CChihou* copy = world.Record<CChihou>(4);
  // Gives the target a region of its own beforehand, so a load that appended to the list instead
  // of replacing it would fail the comparison.
  copy->Regions() = {world.Record<CChihou>(0)};
  ASSERT_TRUE(LoadKuniRecordBytes(*copy, bytes));
  EXPECT_STREQ(copy->GetName(), "Tokai");
  EXPECT_EQ(copy->GetWeather(), 3);
  EXPECT_EQ(copy->GetRainCount(), 4);
  EXPECT_EQ(copy->GetSnowCount(), 20);
  EXPECT_EQ(copy->Regions(), region->Regions());
  // The index is not taken from the saved bytes: the copy stays number 4 although they came from
  // region 3.
  EXPECT_EQ(copy->GetIndex(), 4);
}

}  // namespace
