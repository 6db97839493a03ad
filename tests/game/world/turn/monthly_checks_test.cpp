// The disaster notices of step 8 over a small map: the player's province, two provinces of
// another clan. A notice applies its disaster every month of the season and tells the
// player in the first month only; whether it is shown depends on where it struck and how
// widely; during a field battle only the message appears; the notices share one camera
// setup that the step restores.
#include "game/world/turn/monthly_checks.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/disasters.h"
#include "game/world/turn/month_turn.h"
#include "game/world/turn/province_pass.h"
#include "game/world/turn/turn_predicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Index i ties the map together: base 100 + i lies in province 30 + i on node 60 + i. Index 0
// belongs to the player's clan 3, indices 1 and 2 to clan 4.
class MonthlyChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parameter table outlives the test, so the old value is kept for TearDown to put back.
    savedThreshold_ = GetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI);
    // The number of stricken provinces from which a harvest counts as widespread: with 2, one
    // province is a local matter and two concern everybody.
    SetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI, 2);
    GetHeadlessPresentation().Clear();
    // State 0 means no field battle. The scene is a singleton, so TearDown sets it back as well
    // for the tests that follow.
    CKaisenScene::Get().SetState(0);
    Today(9);
    player_ = &world_.Seiryoku(3);
    world_.MakeSeiryokuValid(player_);
    player_->SetPlayer(true);
    // The notices look for the player through this corps; without it they do nothing, as the last
    // test shows.
    world_.GameState().PlayerGundan = world_.CorpsOf(player_);
    CSeiryoku* other = &world_.Seiryoku(4);
    world_.MakeSeiryokuValid(other);
    bases_[0] = world_.PlaceKyoten(100, player_);
    bases_[1] = world_.PlaceKyoten(101, other);
    bases_[2] = world_.PlaceKyoten(102, other);
    for (std::int32_t i = 0; i < 3; ++i) {
      provinces_[i] = world_.World().GetKuni(30 + i);
      provinces_[i]->AddBase(bases_[i]);
      world_.MakeKuniValid(provinces_[i]);
      bases_[i]->SetNodeIndex(60 + i);
      // The province already lists the base; this gives the base's map node its way back to the
      // province.
      world_.World().GetMapNode(60 + i)->SetKuni(provinces_[i]);
      bases_[i]->SetTamichuu(50);
    }
    world_.World().RelinkAllRecords();
    // Covers every province of the world, not just the three above, so that only the ones a test
    // marks count toward the threshold.
    for (CKuni* province : world_.World().GetKuniList()) SetKuniSaigaiKind(province, kSaigaiNone);
  }
  void TearDown() override {
    SetParam(ParamId::NAISEI_H07_TORIHIKI_HOUSAKUKYOUSAKU_HANTEI, savedThreshold_);
    CKaisenScene::Get().SetState(0);
    GetHeadlessPresentation().Clear();
  }

  // Changes the date alone and does not start the game again, so a test can move through the
  // months and keep the support and disasters it has built up.
  void Today(std::int32_t month) {
    CGameDate today;
    today.Set(1561, month, 1, 0);
    world_.GameState().CurrentDate.Assign(today);
  }
  static bool Asked(std::int32_t msgId) {
    const auto& messages = GetHeadlessPresentation().messages;
    return std::any_of(messages.begin(), messages.end(),
                       [msgId](const auto& m) { return m.msgId == msgId; });
  }
  // The fixture does not empty the log, so tests compare with a size taken beforehand instead of
  // an absolute count.
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  std::int32_t savedThreshold_ = 0;
  fixtures::TestWorld world_;
  CSeiryoku* player_ = nullptr;
  std::array<CKyoten*, 3> bases_{};
  std::array<CKuni*, 3> provinces_{};
};

TEST_F(MonthlyChecksTest, ABadHarvestCostsSupportAllSeasonAndIsToldInSeptemberOnly) {
  SetKuniSaigaiKind(provinces_[0], kSaigaiBadHarvest);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  struct Case {
    std::int32_t month;
    std::int32_t support;
    bool told;
  };
  // The rows depend on their order, as the base carries its support from month to month: 50 - 3 =
  // 47 in September, then 44 and 41, and December takes nothing more.
  for (const Case c :
       {Case{9, 47, true}, Case{10, 44, false}, Case{11, 41, false}, Case{12, 41, false}}) {
    Today(c.month);
    // Cleared each month, so the counts below belong to that month alone.
    ui.Clear();
    const std::size_t logBefore = LogSize();
    // The result says whether the player was told, not whether the harvest struck: October returns
    // false and still costs 3.
    EXPECT_EQ(ReportKyousaku(false), c.told) << c.month;
    EXPECT_EQ(bases_[0]->GetTamichuu(), c.support) << c.month;
    // The neighbour's province was not stricken and keeps its 50.
    EXPECT_EQ(bases_[1]->GetTamichuu(), 50) << c.month;
    EXPECT_EQ(LogSize(), logBefore + (c.told ? 1 : 0)) << c.month;
    EXPECT_EQ(ui.pictureMessages.size(), c.told ? 1u : 0u) << c.month;
    if (c.month <= 11) {
      EXPECT_TRUE(provinces_[0]->GetFlag(kKuniSaigaiBadHarvest));
    }
    if (c.told) {
      ASSERT_EQ(ui.sounds.size(), 1u);
      EXPECT_EQ(ui.sounds[0].id, 10);
      EXPECT_EQ(ui.sounds[0].mode, 3);
      EXPECT_EQ(ui.pictureMessages[0].picture, 14109);
      EXPECT_TRUE(Asked(19211));  // few provinces: the local message
      ASSERT_EQ(ui.kyotenEffects.size(), 1u);
      EXPECT_EQ(ui.kyotenEffects[0].effect, 50);
      // The effect is played on the bases of the stricken province only.
      EXPECT_EQ(ui.kyotenEffects[0].bases, std::vector<CKyoten*>{bases_[0]});
      ASSERT_EQ(ui.cameraZooms.size(), 1u);
      EXPECT_EQ(ui.cameraZooms[0].level, 5);
      EXPECT_EQ(ui.cameraZooms[0].length, 500);
    }
  }
}

TEST_F(MonthlyChecksTest, AFarHarvestIsShownOnlyWhenItStruckWidely) {
  CRecordingPresentation& ui = GetHeadlessPresentation();
  // One stricken province away from the player's: logged, not shown.
  SetKuniSaigaiKind(provinces_[1], kSaigaiGoodHarvest);
  std::size_t logBefore = LogSize();
  // False although the log grows by one: being logged and being shown are separate outcomes.
  EXPECT_FALSE(ReportHousaku(false));
  EXPECT_EQ(LogSize(), logBefore + 1);
  EXPECT_TRUE(ui.pictureMessages.empty());
  EXPECT_TRUE(ui.sounds.empty());
  // Two: the message for everybody.
  SetKuniSaigaiKind(provinces_[2], kSaigaiGoodHarvest);
  // The first province is still stricken, so this report sees two and reaches the threshold.
  // Clearing the recorder keeps the first report out of the counts.
  ui.Clear();
  EXPECT_TRUE(ReportHousaku(false));
  EXPECT_EQ(ui.pictureMessages.size(), 1u);
  EXPECT_TRUE(Asked(19271));
  EXPECT_FALSE(Asked(19209));
  ASSERT_EQ(ui.kyotenEffects.size(), 1u);
  EXPECT_EQ(ui.kyotenEffects[0].effect, 49);
  EXPECT_EQ(ui.kyotenEffects[0].bases.size(), 2u);
}

TEST_F(MonthlyChecksTest, HeavySnowIsAlwaysLocal) {
  Today(12);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  SetKuniSaigaiKind(provinces_[1], kSaigaiHeavySnow);
  SetKuniSaigaiKind(provinces_[2], kSaigaiHeavySnow);
  // Two distant provinces would be enough to show a harvest, but snow ignores the threshold and
  // stays unshown until the player's own province is struck.
  EXPECT_FALSE(ReportGousetsu(false));
  EXPECT_TRUE(ui.pictureMessages.empty());
  SetKuniSaigaiKind(provinces_[0], kSaigaiHeavySnow);
  EXPECT_TRUE(ReportGousetsu(false));
  EXPECT_TRUE(Asked(19213));
  EXPECT_EQ(ui.pictureMessages.size(), 1u);
}

TEST_F(MonthlyChecksTest, DuringAFieldBattleOnlyTheMessageAppears) {
  SetKuniSaigaiKind(provinces_[0], kSaigaiBadHarvest);
  CKaisenScene::Get().SetState(1);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepRunChecks(turn));
  EXPECT_EQ(ui.pictureMessages.size(), 1u);
  EXPECT_TRUE(ui.cameraZooms.empty());
  EXPECT_TRUE(ui.kyotenEffects.empty());
  EXPECT_TRUE(ui.waits.empty());
  // The battle holds back the camera, the effects and the waits, not the disaster itself: support
  // still falls from 50 to 47.
  EXPECT_EQ(bases_[0]->GetTamichuu(), 47);
}

TEST_F(MonthlyChecksTest, TheNoticesShareOneCameraSetupThatTheStepRestores) {
  // Both notices qualify in different ways: the good harvest lies in the player's province, and
  // the bad one strikes two provinces and so reaches the threshold.
  SetKuniSaigaiKind(provinces_[0], kSaigaiGoodHarvest);
  SetKuniSaigaiKind(provinces_[1], kSaigaiBadHarvest);
  SetKuniSaigaiKind(provinces_[2], kSaigaiBadHarvest);
  CRecordingPresentation& ui = GetHeadlessPresentation();
  MonthTurn turn;
  EXPECT_TRUE(MonthStepRunChecks(turn));
  // Both harvests are shown, the camera saved and zoomed once and put back at the end.
  EXPECT_EQ(ui.pictureMessages.size(), 2u);
  EXPECT_EQ(ui.kyotenEffects.size(), 2u);
  // The second notice finds the camera already set up and must not zoom again.
  EXPECT_EQ(ui.cameraZooms.size(), 1u);
  EXPECT_EQ(ui.waits.size(), 2u);  // after the zoom, after the restore
  EXPECT_EQ(world_.GameState().GetCameraDepth(), 0);
  EXPECT_EQ(ui.hudRefreshes, 2);
}

TEST_F(MonthlyChecksTest, NoPlayerClanNoNotice) {
  world_.GameState().PlayerGundan = nullptr;
  SetKuniSaigaiKind(provinces_[0], kSaigaiBadHarvest);
  const std::size_t logBefore = LogSize();
  EXPECT_FALSE(ReportKyousaku(false));
  EXPECT_EQ(LogSize(), logBefore);
  // September would have cost 3. Without a player's corps the report ends before it applies the
  // loss, not merely before it shows the message.
  EXPECT_EQ(bases_[0]->GetTamichuu(), 50);
}

}  // namespace
