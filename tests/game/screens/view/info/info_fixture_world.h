// The world of the information pages' tests: the playable world (three clans, five bases,
// twelve officers) with what the pages show set on it:
//
//  - base 0, Takane: the player's castle and his corps' headquarters; the corps has a target
//    corps (the hostile clan's) and an assisted corps (the pact clan's); popularity 40;
//  - base 1, Nagase: the player's fort with five residents; popularity 39;
//  - base 2, Kurobe: the hostile castle, scouted (its soldiers known);
//  - base 3, Isawa: the hostile fort, not scouted;
//  - base 4, Minase: the pact clan's castle;
//  - base 5, Hatano: a base of the player's with no built district and maximum crops 0;
//  - unit 0: the player's army unit; unit 1: a hostile unit with state bit 0x100.
//
// The popularity limits of bases 0 and 1 are 100 and 60 (the provinces' parameter, no
// elapsed years, and a shrine design of the headquarters that adds the rest). Field-battle units
// come from battle_test::BattleField (tests/game/battle/units/battle_field.h); GiveBattleEffects
// gives one a number of effects that all show an icon.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/player_view.h"
#include "game/world/world.h"

namespace info_test {

inline constexpr std::int32_t kHqBase = 0;
inline constexpr std::int32_t kResidentsBase = 1;
inline constexpr std::int32_t kScoutedBase = 2;
inline constexpr std::int32_t kUnscoutedBase = 3;
inline constexpr std::int32_t kPactBase = 4;
inline constexpr std::int32_t kBareBase = 5;
inline constexpr std::int32_t kPlayerUnit = 0;
inline constexpr std::int32_t kEnemyUnit = 1;
inline constexpr std::int32_t kResidentCount = 5;
inline constexpr std::int32_t kHqPopularity = 40;
inline constexpr std::int32_t kResidentsPopularity = 39;
inline constexpr std::uint32_t kUnitStateBit = 0x100;
// The popularity limits: the province term of the playable provinces, and the headquarters'
// shrine design that raises its own limit to the top.
inline constexpr std::int32_t kProvincePopularityLimit = 60;
inline constexpr std::int32_t kHqPopularityLimit = 100;
inline constexpr std::int32_t kShrineDesign = 1;
inline constexpr std::int32_t kShrineSlot = 0;
// Officers of the record table that the playable world leaves free.
inline constexpr std::int32_t kFirstSpareOfficer = 100;
// The effect kinds GiveBattleEffects gives, in order (each shows an icon on the battle pages).
inline constexpr std::array<std::int32_t, 20> kIconEffects = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

class InfoFixtureWorld {
 public:
  InfoFixtureWorld() {
    fixtures::BuildPlayableWorld(world_);
    CWorld& w = world_.World();
    CSeiryoku* player = w.GetSeiryoku(fixtures::kPlayableClanPlayer);
    CSeiryoku* hostile = w.GetSeiryoku(fixtures::kPlayableClanHostile);
    SetPlayerSeiryoku(player, true);
    CGundan* corps = Base(kHqBase)->GetGundan();
    world_.GameState().PlayerGundan = corps;
    corps->SetActive(true);
    corps->SetHeadquarters(Base(kHqBase));
    corps->SetRivalCorps(Base(kScoutedBase)->GetGundan());
    corps->SetCooperatingCorps(Base(kPactBase)->GetGundan());
    for (std::int32_t b : {kScoutedBase, kPactBase}) Base(b)->GetGundan()->SetActive(true);

    CKyoten* residents = Base(kResidentsBase);
    std::int32_t spare = kFirstSpareOfficer;
    while (residents->Residents(0) == nullptr ||
           std::int32_t(residents->Residents(0)->size()) < kResidentCount) {
      CBushou* officer = w.GetBushou(spare++);
      officer->SetGundan(residents->GetGundan());
      officer->SetLocationKyoten(residents);
      residents->AddResident(0, officer);
    }
    for (std::int32_t p = 0; p < fixtures::kPlayableProvinceCount; ++p)
      params_.Set(ParamId(std::int32_t(ParamId::TAMICHUU_H07_KUNI_EZO) + p),
                  kProvincePopularityLimit);
    world_.GameState().ElapsedMonths = 0;
    CKaishuuDesign* shrine = w.GetKaishuuDesign(kShrineDesign);
    std::snprintf(shrine->name, sizeof shrine->name, "%s", "Shrine");
    std::snprintf(shrine->name2, sizeof shrine->name2, "%s", " ");
    shrine->category = kShrineSlot;
    shrine->stat10 = kHqPopularityLimit - kProvincePopularityLimit;
    Base(kHqBase)->SetDesign(kShrineSlot, shrine);
    Base(kHqBase)->SetTamichuu(kHqPopularity);
    residents->SetTamichuu(kResidentsPopularity);

    Base(kScoutedBase)->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
    Base(kUnscoutedBase)->SetFlag(CKyoten::kFlagSoldiersKnown, 0);

    CKyoten* bare = world_.PlaceKyoten(kBareBase, player, false);
    w.GetKyotenName(kBareBase)->SetName("Hatano");
    w.GetKyotenName(kBareBase)->SetSuffix("Fort");
    bare->SetGundan(corps);
    corps->AddMemberBase(bare);
    bare->SetKokudakaMax(0);
    bare->SetKokudaka(0);

    CButai* own = world_.PlaceButai(kPlayerUnit, player);
    own->SetSoldiers(1500);
    CButai* enemy = world_.PlaceButai(kEnemyUnit, hostile);
    enemy->SetSoldiers(1200);
    enemy->SetFlags(enemy->GetFlags() | kUnitStateBit);
  }

  fixtures::TestWorld& World() { return world_; }
  CKyoten* Base(std::int32_t id) { return world_.World().GetKyoten(id); }
  CButai* Unit(std::int32_t id) { return world_.World().GetButai(id); }
  CSeiryoku* Player() { return world_.World().GetSeiryoku(fixtures::kPlayableClanPlayer); }
  CSeiryoku* Hostile() { return world_.World().GetSeiryoku(fixtures::kPlayableClanHostile); }
  CGundan* HqCorps() { return Base(kHqBase)->GetGundan(); }

 private:
  fixtures::ParamOverride params_;
  fixtures::TestWorld world_{fixtures::TestOrderRegistry::kProgram};
};

// Gives the battle unit the first `count` effects of kIconEffects, each running.
inline void GiveBattleEffects(CKaisenButai& unit, std::int32_t count) {
  for (std::int32_t i = 0; i < count && i < std::int32_t(kIconEffects.size()); ++i) {
    const std::size_t kind = std::size_t(kIconEffects[std::size_t(i)]);
    unit.effectTotal[kind] = 100;
    unit.effectElapsed[kind] = 25;
  }
}

}  // namespace info_test
