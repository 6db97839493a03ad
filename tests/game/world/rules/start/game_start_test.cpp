// The friendship floors a new game gives the clans toward the player's clan by their ties.
#include "game/world/rules/start/game_start.h"

#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"

#include <gtest/gtest.h>

namespace {

// Walks a table of ties, building a fresh world for each case so that no tie or friendship carries
// over. The clan's friendship is set first, then the tie, and only then is the floor applied and
// the result compared.
TEST(NewGameFriendshipTest, TiesWithThePlayerRaiseFriendshipToTheirFloor) {
  enum class Tie { None, Alliance, Vassal, Suzerain };
  struct Case {
    Tie tie;
    std::int32_t before;
    ParamId floor;  // the expected friendship's parameter; before when the tie gives none
    bool raised;
  };
  const Case cases[] = {
      {Tie::None, 10, ParamId::GAIKOU_H07_BASE_DOUMEI, false},
      {Tie::Alliance, 10, ParamId::GAIKOU_H07_BASE_DOUMEI, true},
      {Tie::Alliance, 100, ParamId::GAIKOU_H07_BASE_DOUMEI, false},
      {Tie::Vassal, 0, ParamId::GAIKOU_H07_BASE_JUUZOKU, true},
      {Tie::Suzerain, 0, ParamId::GAIKOU_H07_BASE_JUUZOKU, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tie));
    fixtures::TestWorld world;
    CSeiryoku* player = &world.Seiryoku(1);
    CSeiryoku* clan = &world.Seiryoku(2);
    world.SetSeiryokuInPlay({player, clan});
    SetFriendship(clan, player, c.before);
    if (c.tie == Tie::Alliance) player->SetDoumeiMonths(clan, 12);
    // The tie names the clan's role: as Vassal it has the player for suzerain, as Suzerain the
    // other way round.
    if (c.tie == Tie::Vassal) clan->SetSuzerain(player);
    if (c.tie == Tie::Suzerain) player->SetSuzerain(clan);
    // Read again after the tie is set, so a change made by the tie itself is not taken for the
    // floor's work.
    const std::int32_t before = GetFriendship(clan, player);
    RaiseFriendshipFloorsTowardPlayer(clan, player);
    EXPECT_EQ(GetFriendship(clan, player), c.raised ? GetParam(c.floor) : before);
  }
}

}  // namespace
