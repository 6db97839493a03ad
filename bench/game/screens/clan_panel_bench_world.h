// The clan details panel's benchmark world: the playable world with its clans in play and the
// clan details world's policies, each of two clans funded, at an innovation that leaves some
// policies in reach, some adopted; made once a process (hzbench::Fixture) for the panel's and
// the details dialog's benchmarks alike.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "bench/support/bench_fixture.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/screens/clan_details_world.h"
#include "fixtures/world/test_world.h"
#include "game/ui/core/widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"

struct ClanPanelBench {
  fixtures::TestWorld world;
  std::unique_ptr<widget> root = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
  std::array<CSeiryoku*, 2> clans{};

  ClanPanelBench() {
    fixtures::BuildPlayableWorld(world);
    clans = {&world.Seiryoku(fixtures::kPlayableClanPlayer),
             &world.Seiryoku(fixtures::kPlayableClanHostile)};
    world.SetSeiryokuInPlay({clans[0], clans[1], &world.Seiryoku(fixtures::kPlayableClanPact)});
    clans[0]->SetPlayer(true);
    fixtures::FillClanDetailsPolicies(world);
    for (CSeiryoku* clan : clans) {
      clan->SetInnovation(450);
      if (CGundan* treasury = clan->GetGundan(0)) treasury->SetGold(5000);
      for (std::int32_t id = fixtures::kClanDetailsFirstOrdinaryPolicy; id < CSeisaku::kCount;
           id += 4)
        clan->SetPolicyAdopted(id, true);
    }
  }
};

inline ClanPanelBench& ClanBench() { return hzbench::Fixture<ClanPanelBench>(); }
