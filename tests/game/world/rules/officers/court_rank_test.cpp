// The court-rank and lord-post tests: the rung rules, the availability tables (and where the
// game state saves them), the national-power and gold tests.
#include "game/world/rules/officers/court_rank.h"

#include "game/ai/analysis/kokuryoku.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/officers/tokusei.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Sets a parameter for the test's lifetime.
class CourtParamOverride {
 public:
  // The old value is read in the initializer list, before the body overwrites it; in the other
  // order the destructor would restore the new value.
  CourtParamOverride(ParamId id, std::int32_t value) : id_(id), old_(GetParam(id)) {
    SetParam(id, value);
  }
  ~CourtParamOverride() { SetParam(id_, old_); }
  // A copy would restore the parameter a second time when it is destroyed, possibly over a newer
  // override.
  CourtParamOverride(const CourtParamOverride&) = delete;
  CourtParamOverride& operator=(const CourtParamOverride&) = delete;

 private:
  ParamId id_;
  std::int32_t old_;
};

// The fixture resets every trait and strips the lord of his, so the ladder a test climbs consists
// only of the rungs it adds with Rank and Post. Both helpers also mark the entry as offered, which
// leaves tests about availability to withdraw the offer themselves.
class CourtRankTest : public ::testing::Test, protected rules_test::BushouRulesWorld {
 protected:
  CourtRankTest() {
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) Trait(id).Reset();
    lord_ = &world_.Bushou(90);
    lord_->ClearTokusei();
    // Gold is plentiful by default so that it limits a rank only in the test that lowers it.
    corpsA->SetGold(100000);
  }

  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  CTokusei& Ladder(std::int32_t id, std::int32_t category, std::int32_t level) {
    CTokusei& trait = Trait(id);
    // The reset in the constructor left the trait unusable, so it must be made valid again before
    // its category and level mean anything.
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.grade = static_cast<std::int8_t>(level);
    return trait;
  }
  // A court rank of the level, offered by the court.
  CTokusei& Rank(std::int32_t id, std::int32_t level) {
    CTokusei& rank = Ladder(id, CTokusei::kCategoryOffice, level);
    SetKaniAvailability(&world_.GameState(), id, 1);
    return rank;
  }
  CTokusei& Post(std::int32_t id, std::int32_t level) {
    CTokusei& post = Ladder(id, CTokusei::kCategoryRank, level);
    SetYakushokuAvailability(&world_.GameState(), id, 1);
    return post;
  }

  CBushou* lord_ = nullptr;
};

TEST_F(CourtRankTest, ALordClimbsTheRankLadderOneRungAtATime) {
  CTokusei& level0 = Rank(200, 0);
  CTokusei& level1 = Rank(201, 1);
  CTokusei& level2 = Rank(202, 2);
  CTokusei& level3 = Rank(203, 3);
  // Without a rank only level 0 is open.
  EXPECT_TRUE(CanReceiveKani(clanA, &level0, false, false, false));
  // One rung at a time also holds at the bottom: without a rank, level 1 is refused even though it
  // is offered.
  EXPECT_FALSE(CanReceiveKani(clanA, &level1, false, false, false));
  // Holding level 2, only level 3 is.
  lord_->SetTokusei(level2.GetIndex(), 1);
  const struct {
    const CTokusei* rank;
    bool open;
  } cases[] = {{&level0, false}, {&level1, false}, {&level2, false}, {&level3, true}};
  for (const auto& c : cases)
    EXPECT_EQ(CanReceiveKani(clanA, c.rank, false, false, false), c.open) << c.rank->GetIndex();
  // A lord post is never a court rank.
  EXPECT_FALSE(CanReceiveKani(clanA, &Post(90, 0), true, false, false));
}

TEST_F(CourtRankTest, AnUnofferedRankIsRefusedUnlessTheCallerIgnoresAvailability) {
  CTokusei& rank = Rank(200, 0);
  SetKaniAvailability(&world_.GameState(), 200, 0);
  EXPECT_FALSE(CanReceiveKani(clanA, &rank, false, false, false));
  // The first of the three flags ignores availability. The other two switch on the national-power
  // test and the gold test, and are false wherever those are not examined.
  EXPECT_TRUE(CanReceiveKani(clanA, &rank, true, false, false));
}

TEST_F(CourtRankTest, TheCourtBaseOpensLowerRanksOnlyToThePlayersClan) {
  CTokusei& level0 = Rank(200, 0);
  CTokusei& level1 = Rank(201, 1);
  CTokusei& level2 = Rank(202, 2);
  lord_->SetTokusei(level2.GetIndex(), 1);
  // The court base goes to corps A2 and not to the lord's own corps, so it is the clan's holding
  // that counts.
  MakeBase(kCourtKyotenId, corpsA2);
  // A computer clan holding base 39 gets nothing below its lord's own rank.
  EXPECT_FALSE(CanReceiveKani(clanA, &level0, false, false, false));
  clanA->SetPlayer(true);
  EXPECT_TRUE(CanReceiveKani(clanA, &level0, false, false, false));
  EXPECT_TRUE(CanReceiveKani(clanA, &level1, false, false, false));
  // Never a rank of the lord's own level.
  EXPECT_FALSE(CanReceiveKani(clanA, &level2, false, false, false));
  clanA->SetPlayer(false);
}

TEST_F(CourtRankTest, NationalPowerAndGoldBoundTheRank) {
  CTokusei& rank = Rank(200, 0);
  const std::int32_t power = CalcKokuryoku(clanA);
  // With the part that grows by level set to 0, the required power is just the other parameter,
  // and the clan's own power can be used as the exact limit.
  const CourtParamOverride perLevel(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0);
  {
    // A requirement equal to the clan's power passes, while one point more is refused in the next
    // block. The braces end each override before the next begins.
    const CourtParamOverride base(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, power);
    EXPECT_TRUE(CanReceiveKani(clanA, &rank, false, true, false));
  }
  {
    const CourtParamOverride base(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, power + 1);
    EXPECT_FALSE(CanReceiveKani(clanA, &rank, false, true, false));
  }
  // A level-0 rank costs 3,000 gold: 2,999 in the lord's corps is not enough.
  ASSERT_EQ(GetParam(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_MONEY), 3000);
  corpsA->SetGold(2999);
  EXPECT_FALSE(CanReceiveKani(clanA, &rank, false, false, true));
  // The same 2999 gold is enough once the last flag is false, because the gold is then not looked
  // at.
  EXPECT_TRUE(CanReceiveKani(clanA, &rank, false, false, false));
  corpsA->SetGold(3000);
  EXPECT_TRUE(CanReceiveKani(clanA, &rank, false, false, true));
}

TEST_F(CourtRankTest, ALordPostNeedsAnOfferAboveTheHeldPostAndPostNinetyIsAlwaysOffered) {
  CTokusei& low = Post(80, 1);
  CTokusei& high = Post(81, 3);
  CTokusei& always = Post(kAlwaysOpenYakushoku, 2);
  // The offer made by Post is withdrawn again, so this post can only be open through its special
  // treatment.
  SetYakushokuAvailability(&world_.GameState(), kAlwaysOpenYakushoku, 0);
  // The lord holds no post yet, and posts of level 1 and level 2 are both open to him: unlike
  // court ranks, posts need not be taken rung by rung.
  EXPECT_TRUE(CanReceiveYakushoku(clanA, &low));
  EXPECT_TRUE(CanReceiveYakushoku(clanA, &always));
  SetYakushokuAvailability(&world_.GameState(), 80, 0);
  EXPECT_FALSE(CanReceiveYakushoku(clanA, &low));
  lord_->SetTokusei(always.GetIndex(), 1);
  // Being always offered does not lift the level rule: the held post is level 2, so level 2 is
  // refused and level 3 is open.
  EXPECT_FALSE(CanReceiveYakushoku(clanA, &always));
  EXPECT_TRUE(CanReceiveYakushoku(clanA, &high));
  // A court rank is no lord post.
  EXPECT_FALSE(CanReceiveYakushoku(clanA, &Rank(200, 5)));
}

std::vector<std::uint8_t> SaveCourtGameState(CGameState& state) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  archive.SetVersion(static_cast<std::int32_t>(GameStateVersion::Current));
  // EXPECT is used because the fatal ASSERT form cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(state.Serialize(archive));
  // The buffer is cut down to the bytes really written, since the caller finds the tables by
  // counting back from the end.
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

TEST_F(CourtRankTest, TheAvailabilityTablesSitBeforeTheDelegationSettingsInTheSavedState) {
  CGameState& state = world_.GameState();
  // The reset clears both tables, so the zero neighbours checked at the end are meaningful.
  state.Reset();
  SetYakushokuAvailability(&state, 90, 0x11223344);
  SetKaniAvailability(&state, 200, 0x55667788);
  // The table size is the first index past the end: writing there is ignored and reading gives 0.
  SetKaniAvailability(&state, CGameState::kTraits, 7);  // outside the table: nothing
  EXPECT_EQ(GetKaniAvailability(&state, CGameState::kTraits), 0);
  const std::vector<std::uint8_t> bytes = SaveCourtGameState(state);
  // The state ends with the posts' 247 words, the ranks' 247 words, the 12 delegation
  // settings and the two month-turn values.
  const std::size_t tail = 12 * 4 + 2 * 4;
  // Each table takes 247 * 4 = 988 bytes and the tail 48 + 8 = 56, so the ranks begin 1044 bytes
  // before the end and the posts 2032 bytes before it.
  const std::size_t ranks = bytes.size() - tail - 247 * 4;
  const std::size_t posts = ranks - 247 * 4;
  const auto at = [&](std::size_t offset) {
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4));
  };
  // The words are stored with the lowest byte first, so 0x11223344 appears as 44 33 22 11. Four
  // different bytes make a wrong order or a shifted offset visible.
  EXPECT_EQ(at(posts + 90 * 4), (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(at(ranks + 200 * 4), (std::vector<std::uint8_t>{0x88, 0x77, 0x66, 0x55}));
  EXPECT_EQ(at(posts + 89 * 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // Entry 90 was set only for the posts; a zero in the same place among the ranks shows that the
  // two tables are kept apart.
  EXPECT_EQ(at(ranks + 90 * 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

}  // namespace
