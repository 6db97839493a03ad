// Thirty watched days of the month cycle on the demo scenario while the hostile clan marches
// 8,000 soldiers at a base of the first clan: every operation code stays a known one, the
// world stays consistent, and two runs save the same bytes.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/world_consistency.h"
#include "game/ai/think/think_shared.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/entity_ref.h"
#include "game/world/turn/game_date.h"
#include "game/world/world.h"

namespace {

class HeadlessDefenceTest : public HeadlessScenarioTest {
 protected:
  struct Outcome {
    std::vector<std::int32_t> badOps;
  };

  // The hostile clan's base with generals nearest (by id) to a base of the first clan
  // sends 8,000 soldiers against it; thirty days run; the operation codes are read.
  void RunThirtyDays(std::int32_t slot, Outcome& out) {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    CWorld* world = GetWorld();
    CSeiryoku* a = world->GetSeiryoku(fixtures::kPlayableClanPlayer);
    CSeiryoku* b = world->GetSeiryoku(fixtures::kPlayableClanHostile);
    CKyoten* border = nullptr;
    CKyoten* source = nullptr;
    for (CKyoten* base : world->GetKyotenList()) {
      if (border == nullptr && base->GetSeiryoku() == a) border = base;
      if (source == nullptr && base->GetSeiryoku() == b && !GeneralsAt(base).empty()) source = base;
    }
    ASSERT_NE(border, nullptr);
    ASSERT_NE(source, nullptr);
    source->SetSoldiers(source->GetSoldiers() + 8000);
    const GameList<CBushou*> generals = GeneralsAt(source);
    CEntityRef target;
    target.SetKyoten(border);
    CButai* attack = RaiseThinkUnit(source->GetGundan(), source, {generals.front()}, 8000, target);
    ASSERT_NE(attack, nullptr);
    SetOperation(attack, kOpCapture);
    attack->SetGoal(target);

    CGameDate end;
    game.GetDate().AddHoursTo(end, 30 * 24);
    ASSERT_TRUE(game.RunUntilDate(end, 30 * 24 * 12 + 20000)) << game.GetError();

    for (CButai* unit : world->GetButaiList()) {
      if (!unit->IsOnMap()) continue;
      const std::uint8_t op = GetOperation(unit);
      if (op > 7 && op != 9) out.badOps.push_back(op);
    }
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
};

TEST_F(HeadlessDefenceTest, ThirtyDaysUnderAttackKeepKnownOrdersAndSaveTheSameTwice) {
  for (const std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    Outcome outcome;
    RunThirtyDays(slot, outcome);
    EXPECT_TRUE(outcome.badOps.empty());
  }
  ExpectSlotsOneAndTwoAlike();
}

}  // namespace
