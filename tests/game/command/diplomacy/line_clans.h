// The diplomacy command tests' world: clans 0..4 in play, the player's clan 0, each clan with
// one base of its own corps and its lord there, the bases on one line at the given travel
// days from clan 0's base at the envoy speed the function sets.
#pragma once

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/shisetsu_obj.h"

#include <array>
#include <cstdint>
#include <vector>

namespace line_clans {

// One map cell a day: a day is one cell of the line.
inline constexpr std::int32_t kSpeed = 1;
inline constexpr std::int32_t kSitePerDay = CShisetsuObj::kSiteUnitsPerCell;
// The site of clan 0's base; the others lie east of it.
inline constexpr MapPoint kLineStart = {100, 100};

inline std::vector<CKyoten*> PlaceLineClans(fixtures::TestWorld& world,
                                            fixtures::ParamOverride& params, ParamId speed,
                                            const std::array<std::int32_t, 5>& days) {
  std::vector<CSeiryoku*> clans;
  for (std::int32_t id = 0; id < 5; ++id) clans.push_back(&world.Seiryoku(id));
  world.SetSeiryokuInPlay(clans);
  world.StartGame(CGameDate().Set(1570, 4, 1, 0));
  params.Set(speed, kSpeed);
  std::vector<CKyoten*> bases;
  for (std::int32_t id = 0; id < 5; ++id) {
    CSeiryoku& clan = *clans[static_cast<std::size_t>(id)];
    CKyoten* base = world.PlaceKyoten(40 + id, &clan);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(),
                    {kLineStart.x + days[static_cast<std::size_t>(id)] * kSitePerDay, kLineStart.y},
                    0, CShisetsuObj::kStateStanding, false);
    world.RepairMainBuilding(base);
    base->RefreshPosition();
    base->GetGundan()->AddMemberBase(base);
    clan.AddGundan(base->GetGundan(), false);
    clan.GetDaimyou()->SetLocationKyoten(base);
    bases.push_back(base);
  }
  clans[0]->SetPlayer(true);
  world.GameState().SetPlayerGundan(world.CorpsOf(clans[0]));
  return bases;
}

}  // namespace line_clans
