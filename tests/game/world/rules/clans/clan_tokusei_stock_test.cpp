// A clan's trait stock with its reports, and the districts of a base marked ready for an
// upgrade of their facility.
#include "game/world/rules/clans/clan_tokusei_stock.h"

#include "fixtures/world/map/town_builder.h"
#include "fixtures/world/screens/message_id_presentation.h"
#include "game/command/domestic/kenchiku_candidates.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/officers/tokusei.h"
#include "game/world/records/koudou_log.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Drives two world rules and reads back what they leave behind: GiveSeiryokuTokusei changes a
// clan's stock of a trait, and CheckKukakuConstruction marks districts of a base as ready. Tests
// prepare records in the rules world, call the rule, then compare stock or readiness with the
// sounds gathered in ui_ and the entries of the action log. Sounds and log entries pile up over
// calls, so a test clears the sounds or remembers the log size before the call it judges.
class ClanTokuseiStockTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  ClanTokuseiStockTest() {
    clanA->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
    // Blank every trait first, so that a test works only with the ones it makes usable through
    // Valid.
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) world_.World().GetTokusei(id)->Reset();
  }
  CTokusei& Valid(std::int32_t id, std::int32_t category) {
    CTokusei& trait = *world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    return trait;
  }
  // A log that does not exist yet counts as empty, so the size can be taken before the first
  // report.
  static std::size_t LogCount() {
    return GetKoudouLog() != nullptr ? GetKoudouLog()->Entries().size() : 0;
  }
  // Needs a log with at least one entry, since it dereferences the last one unchecked.
  static const KoudouLogEntry& LastLog() { return *GetKoudouLog()->Entries().back(); }
  void SetToday(std::int32_t day, std::int32_t hour) {
    world_.GameState().SetCurrentDate(CGameDate{}.Set(1560, 5, day, hour));
  }

  fixtures::MessageIdPresentation ui_;
};

TEST_F(ClanTokuseiStockTest, TheFirstStockOfATraitIsToldWithTheBestOfficersWords) {
  Valid(30, 1);
  Valid(45, 1);
  // The rows run in order on one clan: the second expects the short entry only because the first
  // already gave trait 30.
  const struct {
    std::int32_t id;
    std::int32_t day, hour;
    bool detail;
  } cases[] = {
      {30, 10, 8, true},   // first stock of an ordinary trait
      {30, 11, 8, false},  // the clan holds it already
      {45, 10, 8, false},  // always the short entry
  };
  for (const auto& c : cases) {
    SetToday(c.day, c.hour);
    ui_.sounds.clear();
    const std::size_t before = LogCount();
    GiveSeiryokuTokusei(clanA, c.id, 1, false);
    EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{14}) << c.id;
    // Stops the test here on a mismatch, because LastLog below would otherwise read an older
    // entry.
    ASSERT_EQ(LogCount(), before + 1);
    EXPECT_EQ(LastLog().category, 4);
    EXPECT_EQ((LastLog().kind & KoudouLogEntry::kKindDetail) != 0, c.detail) << c.id;
    // A detailed entry carries message 18831 as its title and 16518 as its text; the short one
    // moves 18831 into the text.
    if (c.detail) {
      EXPECT_STREQ(LastLog().title, "msg 18831");
      EXPECT_STREQ(LastLog().text, "msg 16518");
    } else {
      EXPECT_STREQ(LastLog().text, "msg 18831");
    }
  }
  // The first two rows each gave one of trait 30; the third went to trait 45.
  EXPECT_EQ(clanA->GetTokuseiValue(30), 2);
}

TEST_F(ClanTokuseiStockTest, TheMonthsFirstHourAndThePastDayLogTheShortEntry) {
  Valid(31, 1);
  // Trait 31 is new to the clan, which on day 10 at 8 would earn the detailed entry, so the date
  // alone makes it short.
  SetToday(1, 0);
  GiveSeiryokuTokusei(clanA, 31, 1, false);
  EXPECT_EQ(LastLog().kind & KoudouLogEntry::kKindDetail, 0);
  // The past day: no sound, yesterday's date.
  Valid(32, 1);
  SetToday(10, 8);
  ui_.sounds.clear();
  GiveSeiryokuTokusei(clanA, 32, 1, true);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_EQ(LastLog().date.day, 9);
}

TEST_F(ClanTokuseiStockTest, RanksTakesAndComputerClansChangeTheStockSilently) {
  Valid(200, CTokusei::kCategoryOffice);
  Valid(80, CTokusei::kCategoryRank);
  Valid(30, 1);
  const std::size_t before = LogCount();
  GiveSeiryokuTokusei(clanA, 200, 1, false);
  GiveSeiryokuTokusei(clanA, 80, 1, false);
  // clanB is not a player clan, so even a large gift stays unreported. The 150 is cut to the
  // stock's upper limit of 99.
  GiveSeiryokuTokusei(clanB, 30, 150, false);
  // Taking 5 from an empty stock leaves 0, not -5.
  GiveSeiryokuTokusei(clanA, 30, -5, false);
  EXPECT_TRUE(ui_.sounds.empty());
  EXPECT_EQ(LogCount(), before);
  EXPECT_EQ(clanA->GetTokuseiValue(200), 1);
  EXPECT_EQ(clanA->GetTokuseiValue(80), 1);
  EXPECT_EQ(clanB->GetTokuseiValue(30), 99);
  EXPECT_EQ(clanA->GetTokuseiValue(30), 0);
  // A trait id outside the table or no clan changes nothing.
  GiveSeiryokuTokusei(clanA, kTokuseiCount, 1, false);
  GiveSeiryokuTokusei(clanA, -1, 1, false);
  GiveSeiryokuTokusei(nullptr, 30, 1, false);
  // The first and last valid ids are read because a rule that clamped a bad id into the table
  // would have changed one of them.
  EXPECT_EQ(clanA->GetTokuseiValue(kTokuseiCount - 1), 0);
  EXPECT_EQ(clanA->GetTokuseiValue(0), 0);
}

// Sets up a base with two districts whose kinds follow different readiness rules. With every
// threshold at 200, a district's percentage is its points divided by two.
class KukakuConstructionTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  KukakuConstructionTest() {
    clanA->SetPlayer(true);
    // District 0 (type 0) holds kind 21, district 1 (type 1) kind 12; four cells each.
    fixtures::LayOutTown(*baseA, {{4, 0, 0, true}, {4, 1, 0, true}}, {0, 0}, 8, 64);
    // No kind has a parent at the start, so no upgrade exists until a test links one.
    for (std::int32_t id = 9; id <= 50; ++id) Kind(id, nullptr);
    SetDistrictFacility(baseA, 0, 21, 2, 0);
    SetDistrictFacility(baseA, 1, 12, 2, 0);
    for (const std::int32_t d : {0, 1}) {
      CKukaku& district = baseA->District(d);
      // This byte holds the readiness: 0 is not ready, 100 is ready. It must start at 0, as a
      // district already marked is passed over.
      district.furtherByte = 0;
      for (std::int16_t& threshold : district.capacity) threshold = 200;
    }
  }
  // May be called again for the same id, which replaces the parent. Param7 of -1 lets the kind be
  // built in any region.
  CShisetsu* Kind(std::int32_t id, CShisetsu* parent) {
    CShisetsu* kind = world_.World().GetShisetsu(id);
    std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
    kind->SubName[0] = ' ';
    kind->Param7 = -1;
    kind->LinkedShisetsu = parent;
    return kind;
  }
  // Spreads the points over the district's four cells.
  void SetPoints(std::int32_t d, std::int32_t points) {
    const CKukaku& district = baseA->District(d);
    for (std::int32_t i = 0; i < district.cellCount; ++i)
      baseA->Cell(district.firstCell + i).value = static_cast<std::int16_t>(points / 4);
  }
  std::int32_t Readiness(std::int32_t d) { return baseA->District(d).furtherByte; }

  fixtures::MessageIdPresentation ui_;
};

TEST_F(KukakuConstructionTest, ASpecialKindIsReadyAtHalfItsThreshold) {
  SetPoints(0, 96);  // 48 %
  CheckKukakuConstruction(baseA, true);
  EXPECT_EQ(Readiness(0), 0);
  SetPoints(0, 100);  // 50 %
  CheckKukakuConstruction(baseA, true);
  EXPECT_EQ(Readiness(0), 100);
  EXPECT_EQ(ui_.sounds, std::vector<std::int32_t>{12});
  EXPECT_STREQ(GetKoudouLog()->Entries().back()->text, "msg 19107");
  // Already ready: neither marked nor told again.
  ui_.sounds.clear();
  // The points still stand at 50 %, so only the readiness of 100 left by the previous call keeps
  // this one quiet.
  CheckKukakuConstruction(baseA, true);
  EXPECT_TRUE(ui_.sounds.empty());
}

TEST_F(KukakuConstructionTest, AnotherKindNeedsSeventyPercentAndAnUpgradeOfItsRegion) {
  // 140 of 200 is exactly 70 %, enough by itself, so the refusals that follow come from the
  // upgrade condition.
  SetPoints(1, 140);
  CheckKukakuConstruction(baseA, false);
  EXPECT_EQ(Readiness(1), 0) << "no upgrade kind";
  CShisetsu* upgrade = Kind(13, world_.World().GetShisetsu(12));
  // One above the district's own region, so it can never match it.
  upgrade->Param7 = GetKukakuRegion(&baseA->District(1)) + 1;
  CheckKukakuConstruction(baseA, false);
  EXPECT_EQ(Readiness(1), 0) << "an upgrade of another region";
  // Lifts the region limit, which leaves the 136 points as the only reason for the next refusal.
  upgrade->Param7 = -1;
  SetPoints(1, 136);
  CheckKukakuConstruction(baseA, false);
  EXPECT_EQ(Readiness(1), 0) << "68 %";
  SetPoints(1, 140);
  CheckKukakuConstruction(baseA, false);
  EXPECT_EQ(Readiness(1), 100);
  EXPECT_TRUE(ui_.sounds.empty()) << "without notify";
}

}  // namespace
