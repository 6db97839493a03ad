// The faces officers show: which face ids may be shown, the alternative sets switched on and
// off, downloadable portraits for their owners, the return to an officer's own face when the
// face he shows is gone, and the portrait assignment file applied only when whole.
#include "game/world/rules/lifecycle/portrait_sets.h"

#include "fixtures/dlc/dlc_content_builder.h"
#include "fixtures/dlc/kao_store_files.h"
#include "fixtures/world/test_world.h"
#include "game/resource/dlc_manager.h"
#include "game/resource/kao_store.h"
#include "game/save/system_config.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kDlcOwner = 42;
constexpr std::int32_t kBonusOfficer = 1860;  // achievement item 5
constexpr std::int32_t kBonusFace = 2500;

class PortraitSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              (std::string("hz_portrait_") + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SetKaoStoreUserFolder(folder_.string());
    // Custom slot 1 holds a portrait, slot 0 is empty.
    const fixtures::KaoManageEntry entries[] = {{0, {0, 1, 0, 0}}, {1, {1, 0, 0, 0}}};
    ASSERT_TRUE(fixtures::WriteKaoManageFile(folder_.string(), entries));
    // Downloadable faces 7120 and 7360 are installed, 7121 and 7361 are not.
    ASSERT_TRUE(fixtures::WriteDlcFace(folder_.string(), 7120, kDlcOwner));
    ASSERT_TRUE(fixtures::WriteDlcFace(folder_.string(), 7360, kDlcOwner));
    dlc::DlcManager::Instance().Start(folder_.string());
    dlc::DlcManager::Instance().WaitScan();
    Achievements().Reset();
    world_.Bushou(kBonusOfficer).SetLargeKaoId(kBonusFace);
  }
  void TearDown() override {
    dlc::DlcManager::Instance().Shutdown();
    SetKaoStoreUserFolder({});
    Achievements().Reset();
    CSystemConfig::GetInstance().GetOptions().Set(52, 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  static CAchievementRecord& Achievements() {
    return CSystemConfig::GetInstance().GetAchievements();
  }
  // The officer shows face `current` while his own face is `own`.
  CBushou& Officer(std::int32_t id, std::int32_t current, std::int32_t own) {
    CBushou& officer = world_.Bushou(id);
    officer.SetKaoId(static_cast<std::int16_t>(current));
    officer.SetLargeKaoId(static_cast<std::int16_t>(own));
    return officer;
  }

  fixtures::TestWorld world_;
  std::filesystem::path folder_;
};

TEST_F(PortraitSetsTest, OnlyAvailableFacesAreShown) {
  struct Case {
    std::int32_t kaoId, shown;
  };
  const Case cases[] = {
      {7120, 7120},        // installed downloadable face
      {7121, 8000},        // downloadable face not installed
      {7400, 8000},        // bonus face of a locked officer
      {7360, 7360},        // 7350..7399 takes the built-in path
      {7361, 7361},        //   also when it is not installed
      {10001, 10001},      // used custom slot
      {10000, 8000},       // empty custom slot
      {kBonusFace, 8000},  // a locked bonus officer's own face
      {500, 500},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateKaoId(c.kaoId), c.shown) << c.kaoId;
  Achievements().SetItemState(kBonusOfficer - 1855, 1);
  EXPECT_EQ(ValidateKaoId(kBonusFace), kBonusFace);
}

TEST_F(PortraitSetsTest, SwitchingASetOffKeepsOnlyFacesStillAvailable) {
  CBushou& first = Officer(417, 300, 300);
  ApplyPortraitSetA(true);
  EXPECT_EQ(first.kaoId, 7500);
  EXPECT_EQ(first.armouredKaoId, 7500);
  EXPECT_EQ(world_.Bushou(1881).kaoId, 7770);

  CBushou& customUsed = Officer(416, 10001, 301);
  CBushou& customEmpty = Officer(582, 10000, 302);
  CBushou& setB = Officer(591, 7810, 303);
  ApplyPortraitSetA(false);
  EXPECT_EQ(first.kaoId, 300);
  EXPECT_EQ(first.armouredKaoId, -1);
  EXPECT_EQ(customUsed.kaoId, 10001);
  EXPECT_EQ(customUsed.armouredKaoId, -1);
  EXPECT_EQ(customEmpty.kaoId, 302);
  EXPECT_EQ(setB.kaoId, 7810);  // set B's faces are not set A's to undo

  ApplyPortraitSetB(true);
  EXPECT_EQ(world_.Bushou(1939).kaoId, 7831);
  RefreshPortraitSets();
  EXPECT_EQ(setB.kaoId, 303);
  EXPECT_EQ(world_.Bushou(1939).armouredKaoId, -1);
}

TEST_F(PortraitSetsTest, DownloadablePortraitsNamingTheirOwnerNeedTheOption) {
  CBushou& owner = Officer(kDlcOwner, 400, 400);
  owner.SetArmouredKaoId(-1);
  ApplyDlcPortraits();
  EXPECT_EQ(owner.armouredKaoId, -1);
  CSystemConfig::GetInstance().GetOptions().Set(52, 1);
  ApplyDlcPortraits();
  EXPECT_EQ(owner.armouredKaoId, 7360);
  EXPECT_EQ(owner.kaoId, 400);
}

TEST_F(PortraitSetsTest, UnavailableFacesFallBackToTheOwnOrTheRegisteredFace) {
  struct Case {
    std::int32_t id, current, own, after;
  };
  const Case cases[] = {
      {2700, 10000, 10000, 8000},                                // registered officer, emptied slot
      {2701, 10001, 10001, 10001}, {500, 10000, 501, 501},       // historical officer, emptied slot
      {502, 7121, 503, 503},                                     // downloadable face not installed
      {504, 7120, 505, 7120},      {600, kBonusFace, 601, 601},  // locked bonus face
      {602, 700, 603, 700},
  };
  for (const Case& c : cases) Officer(c.id, c.current, c.own);
  RestoreUnavailablePortraits();
  for (const Case& c : cases) EXPECT_EQ(world_.Bushou(c.id).kaoId, c.after) << c.id;

  // Only historical officers are restored by the lighter pass, and locked faces stay.
  Officer(2700, 10000, 10000);
  Officer(600, kBonusFace, 601);
  Officer(500, 10000, 501);
  RestoreMissingPortraits();
  EXPECT_EQ(world_.Bushou(2700).kaoId, 10000);
  EXPECT_EQ(world_.Bushou(600).kaoId, kBonusFace);
  EXPECT_EQ(world_.Bushou(500).kaoId, 501);
}

TEST_F(PortraitSetsTest, TheAssignmentFileAppliesOnlyWhenWhole) {
  std::vector<std::int32_t> faces(kKaoAssignOfficers);
  std::iota(faces.begin(), faces.end(), 20000);
  Officer(5, 123, 123);
  Officer(3621, 124, 124);
  Officer(3620, 125, 125);  // an empty registered slot takes no face

  std::vector<std::uint8_t> swapped = fixtures::MakeKaoAssignBytes(faces);
  std::swap_ranges(swapped.begin() + 16, swapped.begin() + 24, swapped.begin() + 24);
  std::vector<std::uint8_t> zeroPadded = fixtures::MakeKaoAssignBytes(faces);
  std::fill(zeroPadded.begin() + 12, zeroPadded.begin() + 16, std::uint8_t{0});
  std::vector<std::uint8_t> truncated = fixtures::MakeKaoAssignBytes(faces);
  truncated.resize(truncated.size() - 4);
  for (const auto* bad : {&swapped, &zeroPadded, &truncated}) {
    ASSERT_TRUE(fixtures::WriteKaoAssignFile(folder_.string(), *bad));
    ApplyKaoAssignFile();
    EXPECT_EQ(world_.Bushou(5).kaoId, 123);
    EXPECT_EQ(world_.Bushou(3621).kaoId, 124);
  }
  const std::vector<std::uint8_t> whole = fixtures::MakeKaoAssignBytes(faces);
  ASSERT_EQ(whole.size(), 28992u);
  ASSERT_TRUE(fixtures::WriteKaoAssignFile(folder_.string(), whole));
  world_.Bushou(5).SetFamilyName("Named");
  world_.Bushou(3621).SetFamilyName("Named");
  ApplyKaoAssignFile();
  EXPECT_EQ(world_.Bushou(5).kaoId, 20005);
  EXPECT_EQ(world_.Bushou(3621).kaoId, 23621);
  EXPECT_EQ(world_.Bushou(3620).kaoId, 125);
}

TEST_F(PortraitSetsTest, OnlyCustomPortraitsHavePictureFiles) {
  // Face 10301 is record 1 of the slot files with index 1.
  std::ofstream(folder_ / "GRP" / "EDIT_KAO_S_1.h07") << "picture";
  EXPECT_TRUE(KaoPictureFileExists(10301, 1));
  EXPECT_FALSE(KaoPictureFileExists(10301, 0));  // no SS slot file
  EXPECT_FALSE(KaoPictureFileExists(10001, 1));  // file index 0
  EXPECT_FALSE(KaoPictureFileExists(500, 1));    // the folder alone is no picture file
  EXPECT_FALSE(KaoPictureFileExists(10301, 5));
}

}  // namespace
