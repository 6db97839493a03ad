// Seeded field battles of two warring clans with 1 to 9 army units a side, fought on the live
// world contract with both sides under the battle AI (the second thinker on side 0). Every
// battle is decided (a side beaten, or both on one tick) long before the 20,000-tick limit,
// its beaten side lost its soldiers in the fight, the command queue never drops a command,
// the side with clearly more soldiers (half as many again, under the same officers) wins
// nearly every such battle, and each seed fought again in a second harness is fought the same.
// KaisenBattleSoak runs 500 seeds (label soak); KaisenBattleSoakSample runs 20 in the default
// run, beside the battles whose last units hide from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/world/sim_presentation.h"
#include "tests/game/battle/setup/battle_harness.h"
#include "tests/game/battle/setup/warring_clans.h"

namespace {

constexpr std::int32_t kSoakMaxTicks = 20000;
constexpr std::int32_t kSoakMaxUnits = 9;
// Every battle is decided within a tenth of the limit.
constexpr std::int32_t kSoakDecidedBy = 2000;
// The beaten side keeps at most this share (in percent) of its soldiers on the field: it was
// beaten in the fight, not sent off at strength.
constexpr std::int64_t kSoakBeatenKeepsPercent = 25;
// A side is clearly stronger with half as many soldiers again as the other's; it wins at
// least this share (in percent) of those battles, a battle where both sides fall together
// counting against it.
constexpr std::int32_t kSoakStrongerWinsPercent = 95;

// The shape of battle `seed`: units a side and each side's soldiers (in hundreds), spread
// over the seeds so that small and large, even and lopsided battles all come up.
struct SoakShape {
  std::int32_t unitsPerSide;
  std::array<std::int32_t, 2> soldiers;
};
SoakShape SoakShapeOf(std::uint32_t seed) {
  const std::int32_t units = static_cast<std::int32_t>(seed % kSoakMaxUnits) + 1;
  const std::int32_t a = 50 + static_cast<std::int32_t>(seed * 37 % 251);
  const std::int32_t b = 50 + static_cast<std::int32_t>(seed * 91 % 251);
  return {units, {a, b}};
}

// The clearly stronger side of a shape, -1 when neither is.
std::int32_t StrongerSideOf(const SoakShape& shape) {
  const auto [a, b] = shape.soldiers;
  if (2 * a >= 3 * b) return 0;
  if (2 * b >= 3 * a) return 1;
  return -1;
}

// Each side's troops on the field (the live units, in play or fleeing).
std::array<std::int64_t, 2> TroopsOnTheField() {
  std::array<std::int64_t, 2> troops{};
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next)
    troops[std::size_t(node->payload->side & 1)] += node->payload->troops;
  return troops;
}

// Whether each side has a single unit in play and both are concealed.
bool LastUnitsHide() {
  std::array<std::int32_t, 2> inPlay{};
  for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (!battle_test::IsUnitInPlay(unit)) continue;
    if ((unit.flags & kUnitConcealed) == 0) return false;
    ++inPlay[std::size_t(unit.side & 1)];
  }
  return inPlay[0] == 1 && inPlay[1] == 1;
}

struct SoakOutcome {
  bool deployed = false;
  battle_test::BattleRun run;
  std::uint32_t dropped = 0;
  std::array<std::int64_t, 2> troopsAtOpening{};
  std::array<std::int64_t, 2> troopsAtEnd{};
  // The first tick on which the last units of both sides hid from each other; -1 never.
  std::int32_t hiddenAt = -1;
};

// After the opening, before the battle runs.
using SoakPrelude = std::function<void()>;

SoakOutcome FightClansBattle(const SoakShape& shape, std::uint32_t seed,
                             const SoakPrelude& prelude = {}) {
  SoakOutcome outcome;
  battle_test::WarringClans clans(shape.unitsPerSide, shape.soldiers);
  const battle_test::LiveWorldContractScope live;
  battle_test::CBattleHarness harness(nullptr, seed);
  if (!harness.DeployEngagement(clans.Engagement())) return outcome;
  outcome.deployed = true;
  harness.Open();
  if (prelude) prelude();
  outcome.troopsAtOpening = TroopsOnTheField();
  outcome.run = harness.Run(kSoakMaxTicks, [&outcome](std::int32_t tick) {
    if (outcome.hiddenAt == -1 && LastUnitsHide()) outcome.hiddenAt = tick;
  });
  outcome.troopsAtEnd = TroopsOnTheField();
  outcome.dropped = GetKaisenCommandQueue().Dropped();
  harness.Finish();
  return outcome;
}

SoakOutcome FightSoakBattle(std::uint32_t seed) {
  return FightClansBattle(SoakShapeOf(seed), seed);
}

// The checks every battle passes: deployed, decided well before the limit with its beaten side
// beaten in the fight, and no command dropped.
void ExpectFoughtToItsEnd(const SoakOutcome& outcome) {
  ASSERT_TRUE(outcome.deployed);
  EXPECT_NE(outcome.run.decidedAt, -1);
  EXPECT_LE(outcome.run.decidedAt, kSoakDecidedBy);
  EXPECT_EQ(outcome.dropped, 0u);
  const std::int32_t winner = outcome.run.winnerSide;
  if (winner == -1) return;
  const std::size_t beaten = std::size_t(1 - winner);
  EXPECT_LE(outcome.troopsAtEnd[beaten] * 100,
            outcome.troopsAtOpening[beaten] * kSoakBeatenKeepsPercent);
}

void ExpectFoughtAlike(const SoakOutcome& first, const SoakOutcome& second) {
  EXPECT_EQ(first.run.ticks, second.run.ticks);
  EXPECT_EQ(first.run.winnerSide, second.run.winnerSide);
  EXPECT_EQ(first.run.decidedAt, second.run.decidedAt);
  EXPECT_EQ(first.run.troopHash, second.run.troopHash);
}

// What a run of seeds adds up to.
struct SoakTally {
  std::int32_t battles = 0;
  std::int32_t decided = 0;
  std::int32_t bothBeaten = 0;
  std::int32_t lopsided = 0;
  std::int32_t strongerWon = 0;
  std::int64_t ticks = 0;
};

class KaisenBattleSoakTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(archives_.Ready());
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
    SetSecondKaisenAi(true);
  }
  void TearDown() override {
    SetSecondKaisenAi(false);
    GetSetupBlock() = KaisenSetupBlock{};
    GetHeadlessBattleView().Clear();
  }

  // Battles of seeds first .. first + count - 1, each fought twice.
  static void FightBattles(std::uint32_t first, std::uint32_t count) {
    SoakTally tally;
    for (std::uint32_t seed = first; seed < first + count; ++seed) {
      SCOPED_TRACE(seed);
      const SoakOutcome outcome = FightSoakBattle(seed);
      ExpectFoughtToItsEnd(outcome);
      ExpectFoughtAlike(outcome, FightSoakBattle(seed));
      ++tally.battles;
      tally.ticks += outcome.run.ticks;
      if (outcome.run.decidedAt == -1) continue;
      ++tally.decided;
      if (outcome.run.winnerSide == -1) ++tally.bothBeaten;
      const std::int32_t stronger = StrongerSideOf(SoakShapeOf(seed));
      if (stronger == -1) continue;
      ++tally.lopsided;
      if (outcome.run.winnerSide == stronger) ++tally.strongerWon;
    }
    std::printf(
        "%d battles: %d decided, %d with both sides beaten on one tick, the clearly stronger "
        "side won %d of %d, %.1f ticks on average\n",
        tally.battles, tally.decided, tally.bothBeaten, tally.strongerWon, tally.lopsided,
        static_cast<double>(tally.ticks) / std::max(tally.battles, 1));
    EXPECT_GE(tally.strongerWon * 100, tally.lopsided * kSoakStrongerWinsPercent);
  }

  battle_test::BattleArchives archives_;
};

class KaisenBattleSoakSample : public KaisenBattleSoakTest {};
class KaisenBattleSoak : public KaisenBattleSoakTest {};

TEST_F(KaisenBattleSoakSample, TwentySeededBattlesUnderBothThinkersAreFoughtToTheirEnd) {
  FightBattles(1, 20);
}

// Seed 167 (six against six) comes down to one concealed unit a side, out of each other's
// sight: the thinker that places its hidden unit by the other reveals it, and the two fight.
TEST_F(KaisenBattleSoakSample, TheBattleOfSeed167IsFoughtToItsEndAfterItsLastUnitsHide) {
  const SoakOutcome outcome = FightSoakBattle(167);
  ExpectFoughtToItsEnd(outcome);
  ASSERT_NE(outcome.run.decidedAt, -1);
  EXPECT_NE(outcome.hiddenAt, -1);
  EXPECT_LT(outcome.hiddenAt, outcome.run.decidedAt);
}

// One unit a side, both concealed and put far apart in opposite corners of the field as the
// battle opens: under both thinkers, and under side 1's alone (side 0 stands where it was
// put, as the player's side does when nobody gives it orders).
TEST_F(KaisenBattleSoakSample, ABattleWhoseOnlyUnitsHideFarApartIsFoughtToItsEnd) {
  for (const bool secondThinker : {true, false}) {
    SCOPED_TRACE(secondThinker);
    SetSecondKaisenAi(secondThinker);
    const SoakPrelude hideApart = [] {
      for (auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
        CKaisenButai& unit = *node->payload;
        const std::int32_t corner = unit.side == 0 ? 16 * 1024 : 92 * 1024;
        unit.PlaceAt({corner, corner}, unit.heading, true);
        unit.flags |= kUnitConcealed;
      }
    };
    const SoakOutcome outcome = FightClansBattle({1, {100, 100}}, 1, hideApart);
    ExpectFoughtToItsEnd(outcome);
    EXPECT_EQ(outcome.hiddenAt, 0);
  }
}

// A seed fought after other battles is fought as it was the first time: nothing of one battle
// reaches the next.
TEST_F(KaisenBattleSoakSample, ASeedFoughtAfterOtherBattlesIsFoughtTheSame) {
  const SoakOutcome first = FightSoakBattle(167);
  ExpectFoughtToItsEnd(FightSoakBattle(7));
  ExpectFoughtToItsEnd(FightSoakBattle(20));
  ExpectFoughtAlike(first, FightSoakBattle(167));
}

TEST_F(KaisenBattleSoak, FiveHundredSeededBattlesUnderBothThinkersAreFoughtToTheirEnd) {
  FightBattles(1, 500);
}

}  // namespace
