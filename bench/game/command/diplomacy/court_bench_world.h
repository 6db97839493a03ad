// The court and diplomacy benchmarks' world: the full-size new-game world where clan 0 is the
// player's, every lord stands at his home base, every clan is a diplomacy target of the player
// at full friendship and at war with the next clan; all 247 traits are offered court ranks of
// levels 0..14 whose power test no clan passes, so that the nomination state asks about every
// clan and every rank.
#pragma once

#include <cstdint>
#include <vector>

#include "fixtures/world/doubles/kyoten_rule_services_double.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/command/diplomacy/gaikou_yosan_command.h"
#include "game/world/bases/kyoten.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/court_rank.h"

namespace court_bench {

inline constexpr std::int32_t kCourtRankLevels = 15;

struct CourtBenchWorld {
  fixtures::TestWorld world;
  fixtures::ParamOverride params;
  fixtures::KyotenRuleServicesDouble ruleServices;

  CourtBenchWorld() {
    InstallMeireiManager();
    world.World().Clear();
    fixtures::BuildFullSizeWorld(world, fixtures::FullSizeShape::NewGame);
    CWorld& w = world.World();
    std::vector<CSeiryoku*> clans;
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) clans.push_back(w.GetSeiryoku(c));
    world.SetSeiryokuInPlay(clans);
    for (std::int32_t b = 0; b < fixtures::kFullSizeBases; ++b)
      w.GetKyoten(b)->GetGundan()->AddMemberBase(w.GetKyoten(b));
    CSeiryoku* player = w.GetSeiryoku(0);
    player->SetPlayer(true);
    world.GameState().SetPlayerGundan(player->GetGundan(0));
    player->AddEffect(32, 1);
    player->SetCourtFavour(100);
    for (std::int32_t c = 0; c < fixtures::kFullSizeClans; ++c) {
      CSeiryoku* clan = w.GetSeiryoku(c);
      clan->GetDaimyou()->SetLocationKyoten(w.GetKyoten(fixtures::FullSizeHomeBaseOfClan(c)));
      if (c == 0) continue;
      SetFriendship(clan, player, 100);
      if (c + 1 < fixtures::kFullSizeClans) {
        clan->SetKousenMonths(w.GetSeiryoku(c + 1), 6);
        w.GetSeiryoku(c + 1)->SetKousenMonths(clan, 6);
      }
    }
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      CTokusei* rank = w.GetTokusei(id);
      world.MakeTokuseiValid(rank);
      rank->category = CTokusei::kCategoryOffice;
      rank->grade = static_cast<std::int8_t>(id % kCourtRankLevels);
      SetKaniAvailability(&world.GameState(), id, 1);
    }
    params.Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_A, 0)
        .Set(ParamId::GAIKOU_H07ZV_CHOUTEI_KANI_KOKURYOKU_B, 1000000000)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_HONJOU, 0)
        .Set(ParamId::GAIKOU_H07_KOKURYOKU_SHIJOU, 0)
        .Set(ParamId::GAIKOU_H07_COMMAND_TEISEN, 10);
  }
};

// The built budget check alone: how many of the world's bases it accepts, asked base by base.
inline std::int32_t CountBudgetTargets(const CGaikouYosanCommand& command, const CWorld& world) {
  std::int32_t valid = 0;
  for (const CKyoten* base : world.GetKyotenList())
    if (command.CheckTarget(base) == GaikouYosanTarget::kValid) ++valid;
  return valid;
}

}  // namespace court_bench
