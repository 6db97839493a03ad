/*
 * Applies three small changes to clans and tribes: a ceasefire brokered by a third clan, a tribe's
 * new kind, and the removal of a clan at new-game setup. The removal follows the chain from clan
 * to main corps to headquarters, and reads each link before the record that holds it is reset.
 */
#include "game/world/rules/clans/clan_small_rules.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/core/param_table.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

namespace {

constexpr std::int32_t kMediatedTeisenMonths = 6;
constexpr std::int32_t kMediatedKokujinKind = 5;

}  // namespace

void MediateTeisen(CSeiryoku* mediator, CSeiryoku* clanA, CSeiryoku* clanB) {
  if (mediator == nullptr || clanA == nullptr || clanB == nullptr) return;
  // Only A's side is compared, but both are written. With 4 months on A's side both become 6, and
  // with 9 neither changes.
  if (clanA->GetTeisenMonths(clanB) < kMediatedTeisenMonths) {
    clanA->SetTeisenMonths(clanB, kMediatedTeisenMonths);
    clanB->SetTeisenMonths(clanA, kMediatedTeisenMonths);
  }
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state != nullptr && state->GetPlayerSeiryoku() == mediator) {
    const std::int32_t cost = GetParam(ParamId::GAIKOU_H07_COMMAND_TEISEN);
    AddFriendship(clanA, mediator, -cost);
    AddFriendship(clanB, mediator, -cost);
  }
  MarkRelatedKyotenForRefresh(clanA, clanB, false, true, 6, nullptr, nullptr);
}

void SetKokujinKind5(CKokujin* tribe) {
  if (tribe != nullptr) tribe->SetKind(kMediatedKokujinKind);
}

void RemoveSeiryokuAtSetup(CSeiryoku* clan) {
  if (clan == nullptr) return;
  CWorld* world = GetWorld();
  // The main corps is read before the clan's reset clears its slots.
  CGundan* corps = clan->GetGundan(0);
  clan->Reset();
  if (world != nullptr) world->RemoveSeiryoku(clan);
  CKyoten* headquarters = corps != nullptr ? corps->GetHeadquarters() : nullptr;
  // A missing main corps ends here as well, because its headquarters is then null, so the corps
  // can be used without a further test below.
  if (headquarters == nullptr) return;
  corps->MemberBases().clear();
  corps->Reset();
  if (world != nullptr) world->RemoveGundan(corps);
  DetachKyotenFromNode(headquarters);
  if (CShisetsuObj* building = headquarters->GetMainBuilding(); building != nullptr && world)
    world->RemoveShisetsuObj(building);
  if (CKuni* province = headquarters->GetKuni()) province->Bases().remove(headquarters);
  headquarters->Refresh();
  // The steps above still work on the base, so it leaves the world's list last.
  if (world != nullptr) world->RemoveKyoten(headquarters);
}
