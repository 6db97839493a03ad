// The ability-rise report and the direct change of a stored ability.
#include "game/world/rules/officers/ability_reports.h"
#include "fixtures/world/screens/unread_help_pages.h"

#include "game/world/records/koudou_log.h"
#include "game/world/sim_presentation.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// These tests call ReportAbilityRise and ChangeAbilityExperience on a small world, then read the
// effects back from the action log, the headless presentation and the featured officer. The
// constructor makes clanA the player's clan and corpsA his gundan, then puts officer 50 in service
// at baseA. The presentation is reached through a global accessor and gathers output, so it is
// cleared before and after each test. Log counts are compared with a size taken beforehand.
class AbilityReportsTest : public ::testing::Test, public rules_test::BushouRulesWorld {
 protected:
  AbilityReportsTest() {
    clanA->SetPlayer(true);
    world_.GameState().PlayerGundan = corpsA;
    officer_ = Serve(50, baseA);
    GetHeadlessPresentation().Clear();
  }
  ~AbilityReportsTest() override { GetHeadlessPresentation().Clear(); }
  static std::size_t LogSize() { return GetKoudouLog()->Entries().size(); }

  CBushou* officer_ = nullptr;
  fixtures::UnreadHelpPages help_;
};

TEST_F(AbilityReportsTest, TheFirstRiseOfTheMonthFeaturesItsOfficer) {
  const std::size_t before = LogSize();
  ReportAbilityRise(officer_, 1, 71, 3, 356, false);
  EXPECT_EQ(GetFeaturedGrowthBushou(), officer_);
  ASSERT_EQ(LogSize(), before + 1);
  EXPECT_EQ(GetKoudouLog()->Entries().back()->date.day, 10);
  ASSERT_EQ(GetHeadlessPresentation().sounds.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().sounds[0].id, 14);
  EXPECT_EQ(GetHeadlessPresentation().helpPages, std::vector<std::int32_t>{29});
  // Dated: yesterday, no sound.
  ReportAbilityRise(officer_, 2, 72, 3, 453, true);
  EXPECT_EQ(GetKoudouLog()->Entries().back()->date.day, 9);
  EXPECT_EQ(GetHeadlessPresentation().sounds.size(), 1u);
}

TEST_F(AbilityReportsTest, LaterRisesReplaceTheFeaturedOfficerAtAboutHalfTheKeys) {
  CBushou* first = Serve(51, baseA);
  std::int32_t replaced = 0;
  constexpr std::int32_t kTries = 400;
  for (std::int32_t i = 0; i < kTries; ++i) {
    // Putting the same officer back before each report keeps a try from depending on whether the
    // previous one replaced him.
    world_.GameState().OfficerB = first;
    CBushou* officer = Serve(200 + i, baseA);
    // Both the officer's id (200 to 599) and the fourth argument (0 to 20, then 0 again at i = 21)
    // vary, so the tries do not repeat one key.
    ReportAbilityRise(officer, 1, 50, i % 21, 356, true);
    if (GetFeaturedGrowthBushou() == officer) ++replaced;
  }
  // The bounds are strict: of 400 tries, 141 to 259 replacements pass.
  EXPECT_GT(replaced, kTries * 35 / 100);
  EXPECT_LT(replaced, kTries * 65 / 100);
}

TEST_F(AbilityReportsTest, NoReportWithoutALordOrAPositiveAmount) {
  CBushou* ronin = Ronin(60, baseA);
  const std::size_t before = LogSize();
  ReportAbilityRise(ronin, 1, 50, 0, 356, false);
  ReportAbilityRise(officer_, 0, 50, 0, 356, false);
  ReportAbilityRise(nullptr, 1, 50, 0, 356, false);
  EXPECT_EQ(LogSize(), before);
  EXPECT_EQ(GetFeaturedGrowthBushou(), nullptr);
  EXPECT_TRUE(GetHeadlessPresentation().sounds.empty());
}

TEST_F(AbilityReportsTest, StoredAbilitiesChangeWithinZeroTo120) {
  const struct {
    std::int32_t start;
    std::int32_t delta;
    bool always;
    // A stored 120 stays even when the delta is negative. Otherwise the sum is clamped: 119 + 5
    // stops at 120 and 3 - 10 at 0. With `always` false, 60 is expected to stay 60 despite the +5.
    std::int32_t expected;
  } cases[] = {{120, -5, true, 120},
               {119, 5, true, 120},
               {60, 1, true, 61},
               {3, -10, true, 0},
               {60, 5, false, 60}};
  for (const auto& c : cases) {
    officer_->chiryaku = static_cast<std::int8_t>(c.start);
    ChangeAbilityExperience(officer_, 2, c.delta, c.always, false);
    EXPECT_EQ(officer_->chiryaku, c.expected) << c.start << " " << c.delta;
  }
  EXPECT_TRUE(GetHeadlessPresentation().messageBoxes.empty());
}

TEST_F(AbilityReportsTest, AReportedChangeTellsThePlayerOnly) {
  const struct {
    CBushou* officer;
    std::int32_t delta;
    // -1 marks the officer whose change must give no message.
    std::int32_t msg;
  } cases[] = {{officer_, 1, 5202}, {officer_, 3, 9643}, {&world_.Bushou(91), 3, -1}};
  for (const auto& c : cases) {
    // Without this, the second case would also count the first one's message, box and sound.
    GetHeadlessPresentation().Clear();
    c.officer->seiji = 50;
    ChangeAbilityExperience(c.officer, 3, c.delta, true, true);
    // Checked before the branch below, because the value must change for the unreported officer
    // too.
    EXPECT_EQ(c.officer->seiji, 50 + c.delta);
    if (c.msg < 0) {
      EXPECT_TRUE(GetHeadlessPresentation().messages.empty());
      continue;
    }
    ASSERT_EQ(GetHeadlessPresentation().messages.size(), 1u);
    EXPECT_EQ(GetHeadlessPresentation().messages[0].msgId, c.msg);
    EXPECT_EQ(GetHeadlessPresentation().messageBoxes.size(), 1u);
    EXPECT_EQ(GetHeadlessPresentation().sounds.size(), 1u);
  }
}

}  // namespace
