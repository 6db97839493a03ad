// The personnel panels' test world: the player's clan A of rules_test::BushouRulesWorld (lord
// 90 at base 100, corps 10) with the officers every personnel command needs, and the rules of
// the world contract those commands ask answered as the program answers them.
#pragma once

#include <cstdint>

#include "fixtures/world/screens/message_id_presentation.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/record_table.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/kahou_rules.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "tests/game/world/rules/bushou_rules_world.h"

namespace personnel_panel_test {

// Ordinary traits 100..119 (category 4); the taught line 20 (tier 2) above 21 (tier 1); 30 a
// lord post.
inline constexpr std::int32_t kPanelFiller = 100;
inline constexpr std::int32_t kPanelTrait = 20;
inline constexpr std::int32_t kPanelLower = 21;
inline constexpr std::int32_t kPanelPost = 30;
inline constexpr std::int16_t kPanelLineage = 7;

// The player's clan A (lord 90 at base 100, corps 10) with the officers every command needs:
// a learner (51) of trait 20, of which the clan holds 3, a groom (50) and a maiden (1940) of
// the lord's lineage, an heir (92, the lord's son) and treasures: 50 holds treasure 1, the
// clan keeps 2 and 4.
class PanelWorld : public rules_test::BushouRulesWorld {
 public:
  PanelWorld() {
    // Every making starts from the same generator state, as the rules that draw need.
    SetRandomState(1);
    clanA->SetPlayer(true);
    world_.GameState().SetPlayerGundan(corpsA);
    for (std::int32_t id = 0; id < kTokuseiCount; ++id) {
      Trait(id).Reset();
      clanA->AddTokuseiValue(id, -clanA->GetTokuseiValue(id));
    }
    for (std::int32_t id = kPanelFiller; id < kPanelFiller + 20; ++id) Make(id, 4, 1);
    Make(kPanelTrait, 1, 2).next = &Make(kPanelLower, 1, 1);
    Make(kPanelPost, CTokusei::kCategoryRank, 1);
    clanA->AddTokuseiValue(kPanelTrait, 3);
    // The clan's learners are those the trait rules let learn.
    world_.Contract().listRules.canLearnTokusei = [](const CBushou* b, std::int32_t id,
                                                     std::int32_t flag) {
      return CanLearnTokusei(b, LookupRecord<CTokusei>(id), flag != 0);
    };
    // Recipients are those who would value one of the clan's treasures.
    world_.Contract().listRules.betterKahou = [](const CBushou* b, std::int32_t, bool all) {
      return CollectWantedKahou(nullptr, b, all);
    };
    lord = &world_.Bushou(90);
    lord->ClearTokusei();
    lord->SetLineage(kPanelLineage);
    groom = Serve(50, baseA);
    groom->ClearTokusei();
    learner = Serve(51, baseA);
    learner->ClearTokusei();
    heir = Serve(92, baseA);
    heir->ClearTokusei();
    heir->SetFather(lord);
    heir->SetLineage(kPanelLineage);
    bride = Maiden(1940, kPanelLineage);
    held = Treasure(1, 3);
    stored = Treasure(2, 10);
    second = Treasure(4, 8);
    GiveKahouToBushou(groom, held);
    GiveKahou(clanA, stored);
    GiveKahou(clanA, second);
  }

  CTokusei& Trait(std::int32_t id) { return *world_.World().GetTokusei(id); }
  CTokusei& Make(std::int32_t id, std::int32_t category, std::int32_t tier) {
    CTokusei& trait = Trait(id);
    world_.MakeTokuseiValid(&trait);
    trait.category = static_cast<std::int8_t>(category);
    trait.tier = static_cast<std::int8_t>(tier);
    return trait;
  }
  void HoldFillers(CBushou* officer, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) officer->SetTokusei(kPanelFiller + i, 1);
  }
  CBushou* Maiden(std::int32_t id, std::int16_t lineage) {
    CBushou* maiden = &world_.Bushou(id);
    maiden->SetStatus(BushouStatus::Hime);
    maiden->SetFemale(1);
    maiden->SetLineage(lineage);
    world_.World().AddBushou(maiden);
    SetBushouGundan(maiden, corpsA);
    clanA->AddHime(maiden);
    return maiden;
  }
  CKahou* Treasure(std::int32_t id, std::int32_t value) {
    CKahou* treasure = world_.World().GetKahou(id);
    treasure->Reset();
    treasure->SetNameHead("Tea bowl");
    treasure->SetValue(value);
    treasure->SetCategory(0);
    treasure->SetState(CKahou::kStateUnowned);
    world_.World().AddKahou(treasure);
    return treasure;
  }

  CBushou* lord = nullptr;
  CBushou* groom = nullptr;
  CBushou* learner = nullptr;
  CBushou* heir = nullptr;
  CBushou* bride = nullptr;
  CKahou* held = nullptr;
  CKahou* stored = nullptr;
  CKahou* second = nullptr;
  fixtures::MessageIdPresentation ui;
};

}  // namespace personnel_panel_test
