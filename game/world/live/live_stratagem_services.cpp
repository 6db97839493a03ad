// The program's stratagem services.
#include "game/world/live/live_stratagem_services.h"

#include "game/army/butai.h"
#include "game/battle/field_battle.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/save/system_config.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/map/map_route_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/clans/clan_status_factors.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>

// Answers the stratagem rules' questions from the map, the running field battle and the orders,
// and carries out the officer moves and record updates they ask for. The three services keep no
// state of their own: each call reads the world afresh, and the getters at the end hand out one
// shared instance of each. Questions with missing input get an empty list, false, null or -1,
// while actions then do nothing. For a disloyal officer the move has to come before he is marked
// as newly joined, since the marking reads the clan he serves at that moment.
std::vector<CSeiryoku*> CLiveKeiryakuPassServices::ListHostileClansNear(const CButai* unit,
                                                                        std::int32_t steps) {
  std::vector<CSeiryoku*> clans;
  if (unit == nullptr || unit->GetCurrentElement() == nullptr) return clans;
  std::vector<CMapObject*> near;
  CollectObjectsNear(near, unit->GetCurrentElement(), steps, true, 0, false);
  for (const CMapObject* object : near) {
    // The search can return the unit itself, and hostility is judged from the unit's side.
    if (object == unit || !IsHostileMapObject(unit, object)) continue;
    CSeiryoku* clan = object->GetSeiryoku();
    // Each clan is listed once, in the order first met: three units of one clan and a base of
    // another give two entries. Objects without a clan add nothing.
    if (clan != nullptr && std::find(clans.begin(), clans.end(), clan) == clans.end())
      clans.push_back(clan);
  }
  return clans;
}

bool CLiveKeiryakuPassServices::HasBattleUnit(const CButai* unit) {
  // The lookup demands a place for the loss; only its success matters here, so the figure is
  // dropped.
  std::int32_t loss = 0;
  return unit != nullptr && GetFieldBattle().GetCounterpartLoss(unit, loss);
}

namespace {

// Gives null for a null order and for an order of another type, so callers need only one test.
const CMeireiKeiryaku* AsKeiryakuOrder(const CMeirei* order) {
  return dynamic_cast<const CMeireiKeiryaku*>(order);
}

}  // namespace

CSeiryoku* CLiveKeiryakuPassServices::GetMitsudanTargetClan(const CMeirei* order) {
  const CMeireiKeiryaku* talks = AsKeiryakuOrder(order);
  const CWorld* world = GetWorld();
  if (talks == nullptr || world == nullptr || talks->GetTargetClanId() == CMeireiKeiryaku::kNoClan)
    return nullptr;
  CSeiryoku* clan = world->GetSeiryoku(talks->GetTargetClanId());
  return IsValidRecord(clan) ? clan : nullptr;
}

// Unlike the clan lookup above, this does not check the clan's record, so the id still comes back
// when that record is no longer valid.
std::int32_t CLiveKeiryakuPassServices::GetMitsudanSecondClanId(const CMeirei* order) {
  const CMeireiKeiryaku* talks = AsKeiryakuOrder(order);
  if (talks == nullptr || talks->GetTargetClanId() == CMeireiKeiryaku::kNoClan) return -1;
  return talks->GetTargetClanId();
}

bool CLiveNegaeriServices::IsFoughtAsFieldBattle(const CKaisen* kaisen) {
  // The running test comes first, so an engagement still noted by the manager does not count once
  // no field battle runs.
  return kaisen != nullptr && IsKaisenRunning() && GetKaisenManager().GetBattleKaisen() == kaisen;
}

bool CLiveNegaeriServices::IsBattleUnitHeldBack(const CButai* unit) {
  const CKaisenButai* counterpart = GetUnitManager().FindUnitByMapObject(unit);
  // A unit with no counterpart in the battle is not held back.
  return counterpart != nullptr && (counterpart->flags & kUnitOutOfPlay) != 0;
}

void CLiveNegaeriServices::MoveBushouTo(CBushou* officer, CMapObject* destination) {
  if (officer == nullptr || destination == nullptr) return;
  CEntityRef ref;
  // The destination must be a base or an army unit: whatever is not a base is cast to a unit
  // unchecked.
  if (destination->IsKyoten())
    ref.SetKyoten(static_cast<CKyoten*>(destination));
  else
    ref.SetButai(static_cast<CButai*>(destination));
  MoveBushou(officer, destination->GetGundan(), &ref, false);
}

void CLiveNegaeriServices::PlayEffectAt(CMapObject* object, std::int32_t effect,
                                        float cameraDistance) {
  ::PlayEffectAt(object, effect, cameraDistance);
}

void CLiveDisloyalOfferServices::MoveBushouTo(CBushou* officer, CGundan* corps,
                                              CKyoten* destination) {
  if (officer == nullptr || corps == nullptr) return;
  CEntityRef ref;
  // Without a base the reference stays unset, and the officer still changes corps.
  if (destination != nullptr) ref.SetKyoten(destination);
  MoveBushou(officer, corps, &ref, false);
}

void CLiveDisloyalOfferServices::SetNewlyJoined(CBushou* officer) {
  if (!IsValidRecord(officer)) return;
  officer->SetJoinDate(GetTodayDate());
  SetClanStatusLoyaltyFactors(officer, officer->GetSeiryoku(), true);
}

void CLiveDisloyalOfferServices::UpdateTreasureRecords() {
  const CWorld* world = GetWorld();
  const CSeiryoku* player = GetPlayerSeiryoku();
  if (world == nullptr || !IsValidRecord(player) || !CanUpdateRecords()) return;
  CAchievementRecord& record = CSystemConfig::GetInstance().GetAchievements();
  for (const CKahou* treasure : world->GetKahouList()) {
    if (!IsValidRecord(treasure)) continue;
    const CBushou* holder = treasure->GetHolder();
    // Either tie is enough: a treasure owned by another clan counts while an officer of the
    // player's clan holds it.
    const bool players = treasure->GetOwnerClan() == player ||
                         (IsValidRecord(holder) && holder->GetSeiryoku() == player);
    const std::int32_t id = treasure->GetIndex();
    // Marks are only ever set, so a treasure that is later lost stays in the collection. Ids
    // outside the record's range are skipped.
    if (players && id >= 0 && id < CAchievementRecord::kTreasures) record.SetKahouSeen(id, true);
  }
}

CLiveKeiryakuPassServices& GetLiveKeiryakuPassServices() {
  static CLiveKeiryakuPassServices services;
  return services;
}

CLiveNegaeriServices& GetLiveNegaeriServices() {
  static CLiveNegaeriServices services;
  return services;
}

CLiveDisloyalOfferServices& GetLiveDisloyalOfferServices() {
  static CLiveDisloyalOfferServices services;
  return services;
}
