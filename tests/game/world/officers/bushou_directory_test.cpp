#include "game/world/officers/bushou_directory.h"

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class BushouDirectoryTest : public ::testing::Test {
 protected:
  BushouDirectoryTest() {
    for (std::int32_t id = 0; id < kBushouCount; ++id) world_.Bushou(id).birthYear = -1;
  }
  ~BushouDirectoryTest() override {
    for (std::int32_t id : registered_) Achievements().SetOfficerRegistered(id, false);
  }
  static CAchievementRecord& Achievements() {
    return CSystemConfig::GetInstance().GetAchievements();
  }
  void Register(std::int32_t id) {
    Achievements().SetOfficerRegistered(id, true);
    registered_.push_back(id);
  }
  CBushou* Named(std::int32_t id, const char* given, const char* family = "") {
    CBushou& officer = world_.Bushou(id);
    officer.birthYear = 1540;
    std::strcpy(officer.givenName, given);
    std::strcpy(officer.familyName, family);
    return &officer;
  }
  static std::vector<std::int32_t> Ids(const DirectoryList& list) {
    std::vector<std::int32_t> ids;
    for (const CBushou* officer : list) ids.push_back(officer->GetIndex());
    return ids;
  }

  fixtures::TestWorld world_;
  std::vector<std::int32_t> registered_;
};

TEST_F(BushouDirectoryTest, TheListTakesBothRangesWithABirthYearButNever1943) {
  for (std::int32_t id : {0, 5, 1854, 1855, 1929, 1930, 1943, 1959, 1960, 3000})
    world_.Bushou(id).birthYear = 1550;
  DirectoryList list;
  EXPECT_EQ(BuildDirectoryList(world_.World(), list, false), 5);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{0, 5, 1854, 1930, 1959}));
}

TEST_F(BushouDirectoryTest, SortingReadsALeadingLongOAsOAndOrdersEqualNamesById) {
  Named(40, "Oda");
  Named(10, "\xA5tomo");
  Named(30, "Nobu");
  Named(20, "Oda");
  Named(1935, "Azai");
  DirectoryList list;
  ASSERT_EQ(BuildDirectoryList(world_.World(), list, true), 5);
  EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{1935, 30, 20, 40, 10}));
}

TEST_F(BushouDirectoryTest, FilterByInitialKeepsNamesFromTheLetterBelowTheNextCode) {
  Named(1, "Zen");
  Named(2, "Z");
  Named(3, "Y\xFF");
  Named(4, "[ichi");
  Named(5, "Zz", "Ab");
  Named(6, "\xA5no");
  Named(7, "Pa");
  DirectoryList all;
  BuildDirectoryList(world_.World(), all, true);
  struct Case {
    const char* low;
    const char* high;
    std::vector<std::int32_t> ids;
  };
  const Case cases[] = {
      {"Z", "[", {2, 1, 5}},
      {"O", "P", {6}},
      {"Y", "Z", {3}},
  };
  for (const Case& c : cases) {
    DirectoryList out{&world_.Bushou(99)};
    EXPECT_EQ(FilterByInitial(out, all, c.low, c.high), static_cast<std::int32_t>(c.ids.size()))
        << c.low;
    EXPECT_EQ(Ids(out), c.ids) << c.low;
  }
}

TEST_F(BushouDirectoryTest, RegistrationUsesTheLateRangesOwnBitsAndNothingOutside) {
  Register(1930);
  Register(7);
  EXPECT_TRUE(IsBushouRegistered(&world_.Bushou(1930)));
  EXPECT_TRUE(IsBushouRegistered(&world_.Bushou(7)));
  // Bit 1855 belongs to officer 1930; officer 1855 is outside the directory.
  EXPECT_FALSE(IsBushouRegistered(&world_.Bushou(1855)));
  EXPECT_FALSE(IsBushouRegistered(&world_.Bushou(1931)));
  EXPECT_FALSE(IsBushouRegistered(nullptr));
  for (std::int32_t id : {-1, 1855, 1929, 1960, 3621}) EXPECT_FALSE(IsDirectoryBushouId(id)) << id;
  for (std::int32_t id : {0, 1854, 1930, 1959}) EXPECT_TRUE(IsDirectoryBushouId(id)) << id;

  const DirectoryList source = {&world_.Bushou(7), &world_.Bushou(8), &world_.Bushou(1930),
                                &world_.Bushou(1855)};
  DirectoryList registered;
  EXPECT_EQ(CountRegisteredBushou(registered, source), 2);
  EXPECT_EQ(Ids(registered), (std::vector<std::int32_t>{7, 1930}));
}

}  // namespace
