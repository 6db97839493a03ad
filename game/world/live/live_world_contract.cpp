// The world contract answered from the real records.
#include "game/world/live/live_world_contract.h"

#include "game/ai/analysis/front_line.h"
#include "game/ai/analysis/kokuryoku.h"
#include "game/ai/diplomacy/gaikou_work.h"
#include "game/army/butai.h"
#include "game/resource/kao_store.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/site_history.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/tokusei.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/kahou.h"
#include "game/world/rules/officers/court_rank.h"
#include "game/world/rules/officers/tokusei_rules.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/march_trails.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

// The gap of v outside [low, high]; 0 inside.
std::int64_t LiveGapOutside(std::int64_t v, std::int64_t low, std::int64_t high) {
  if (v < low) return low - v;
  if (v > high) return v - high;
  return 0;
}

// The orders of one base list that belong to the corps' walk.
void AppendLiveOrders(const GameList<CMeirei*>& orders, GameList<CMeirei*>& out) {
  for (CMeirei* order : orders) {
    if (order != nullptr) out.push_back(order);
  }
}

}  // namespace

// ---- officers and traits ----------------------------------------------------------------

void CLiveWorldContract::RemoveFromMarchTrails(const CBushou* bushou) {
  RemoveBushouFromTrails(bushou);
}

bool CLiveWorldContract::IsTokuseiTemporary(const CTokusei* tokusei) {
  return tokusei != nullptr && tokusei->IsTemporary();
}

// The portrait store's management file marks the custom portrait's slot as holding a picture.
bool CLiveWorldContract::IsCustomKaoInUse(std::int32_t kaoId) {
  return IsKaoSlotUsed(kaoId, false);
}

// ---- tribes, districts and map objects -----------------------------------------------------

std::int32_t CLiveWorldContract::GetKokujinStatusId(const CMapObject* tribe, std::int32_t variant) {
  if (tribe == nullptr) return -1;
  // A tribe answers for itself; a tribe's army unit for the tribe behind it.
  const CKokujin* kokujin =
      IsKokujinProper(tribe) ? static_cast<const CKokujin*>(tribe) : tribe->GetKokujin();
  return kokujin != nullptr ? kokujin->GetStatusTextId(variant) : -1;
}

CMapObject* CLiveWorldContract::GetButaiHoldingKyoten(const CMapObject* unit) {
  const CButai* butai = unit != nullptr && unit->IsButai() ? AsButai(unit) : nullptr;
  const CMapGraphElement* holding = butai != nullptr ? butai->GetStationElement() : nullptr;
  return holding != nullptr ? holding->GetKyoten() : nullptr;
}

CKaisen* CLiveWorldContract::FindCommonKaisen(const CMapObject* a, const CMapObject* b) {
  return ::FindCommonKaisen(a, b);
}

bool CLiveWorldContract::IsInKaisen(const CMapObject* object) {
  return GetKaisenManager().IsParticipantAnywhere(object);
}

void CLiveWorldContract::CollectKaisenPartners(const CMapObject* object,
                                               GameList<CMapObject*>& out) {
  for (const CKaisen* k = GetKaisenManager().GetFirstKaisen(); k != nullptr; k = k->GetNext()) {
    if (!k->HasParticipant(object)) continue;
    for (auto it = k->ParticipantsBegin(); it != k->ParticipantsEnd(); ++it)
      if (it->object != object && !ListContains(out, it->object)) out.push_back(it->object);
  }
}

bool CLiveWorldContract::IsFrontLineCached(const CKyoten* base) {
  return ::IsFrontLineCached(base, 0);
}

std::int32_t CLiveWorldContract::GetMapObjectCount() {
  const CWorld* world = GetWorld();
  if (world == nullptr) return 0;
  return static_cast<std::int32_t>(world->GetKyotenList().size() + world->GetKokujinList().size() +
                                   world->GetButaiList().size());
}

CMapObject* CLiveWorldContract::GetMapObjectAt(std::int32_t index) {
  const CWorld* world = GetWorld();
  if (world == nullptr || index < 0) return nullptr;
  // Bases, then tribes, then army units, each list in its own order.
  std::size_t rest = static_cast<std::size_t>(index);
  bool done = false;
  CMapObject* found = nullptr;
  auto take = [&](const auto& list) {
    if (done) return;
    if (rest < list.size()) {
      found = *std::next(list.begin(), static_cast<std::ptrdiff_t>(rest));
      done = true;
    } else {
      rest -= list.size();
    }
  };
  take(world->GetKyotenList());
  take(world->GetKokujinList());
  take(world->GetButaiList());
  return found;
}

std::int32_t CLiveWorldContract::GetAreaDistance(const CMapObject* object, MapPoint point) {
  if (object == nullptr) return 0;
  // The object's area is the square it takes in the spatial grid of map objects.
  const MapBounds area = object->GetGridRect(object->GetGridHalfSize());
  const std::int64_t gap = LiveGapOutside(point.x, area.left, area.right) +
                           LiveGapOutside(point.y, area.top, area.bottom);
  return static_cast<std::int32_t>(std::min<std::int64_t>(gap, INT32_MAX));
}

// ---- running orders --------------------------------------------------------------------

bool CLiveWorldContract::MeireiKeepsOfficersInBase(const CMeirei* order) {
  return order != nullptr && order->KeepsOfficersInBase();
}

const CEntityRef* CLiveWorldContract::GetMeireiFirstTarget(const CMeirei* order) {
  return order != nullptr ? order->GetFirstTarget() : nullptr;
}

const GameList<CBushou*>* CLiveWorldContract::GetMeireiOfficerList(const CMeirei* order) {
  return order != nullptr ? &order->Officers() : nullptr;
}

const GameList<CMeirei*>* CLiveWorldContract::GetGundanMeireiList(const CGundan* gundan) {
  gundanOrders_.clear();
  if (gundan == nullptr) return nullptr;
  // Member base by member base: the orders that keep their officers in the base, then
  // those whose officers are away.
  for (const CKyoten* base : gundan->MemberBases()) {
    if (base == nullptr) continue;
    AppendLiveOrders(base->StayingOrders(), gundanOrders_);
    AppendLiveOrders(base->AwayOrders(), gundanOrders_);
  }
  return gundanOrders_.empty() ? nullptr : &gundanOrders_;
}

bool CLiveWorldContract::IsMeireiKind(const CMeirei* order, std::int32_t kind) {
  return order != nullptr && order->IsKind(kind);
}

bool CLiveWorldContract::HasMeireiLinks(const CMeirei* order) {
  // The two links: the corps that pays and the base the order belongs to.
  return order != nullptr && order->GetGundan() != nullptr && order->GetKyoten() != nullptr;
}

// ---- diplomacy, trait and treasure rules -----------------------------------------------------

std::int32_t CLiveWorldContract::CalcKokuryoku(const CSeiryoku* clan) {
  return ::CalcKokuryoku(clan);
}

std::int32_t CLiveWorldContract::GetFriendship(const CSeiryoku* a, const CSeiryoku* b) {
  if (a == nullptr || b == nullptr) return 0;
  const SeiryokuRelation* relation = a->GetRelation(b->GetIndex());
  return relation != nullptr ? relation->friendship : 0;
}

std::int32_t CLiveWorldContract::GetAttitudeToPlayer(const CSeiryoku* clan,
                                                     const CSeiryoku* player) {
  // The clan keeps one attitude, the one toward the player's clan.
  return clan != nullptr && player != nullptr ? clan->GetAttitude() : 0;
}

// The court favour after one month of the officer's court work.
std::int32_t CLiveWorldContract::ProjectCourtStanding(const CSeiryoku* clan, const CBushou* bushou,
                                                      std::int32_t flag) {
  return CalcCourtFavourAfterWork(clan, bushou, flag != 0);
}

// The clan's friendship for the other clan after one month of the officer's diplomatic work,
// the clan standing at the given attitude.
std::int32_t CLiveWorldContract::ProjectAttitude(const CSeiryoku* clan, const CSeiryoku* other,
                                                 const CBushou* bushou, std::int32_t attitude,
                                                 std::int32_t flag) {
  if (clan == nullptr || other == nullptr) return 0;
  return CalcFriendshipAfterWork(clan, other, bushou, attitude, flag != 0);
}

// The disloyalty that one period of b's secret talks gains on a: capped at 100 minus a's
// disloyalty, or at 100 with the flag.
std::int32_t CLiveWorldContract::CalcMitsudanChance(const CBushou* a, const CBushou* b,
                                                    std::int32_t flag) {
  return CalcHanshinGain(a, b, flag != 0);
}

CMeirei* CLiveWorldContract::FindOrderTargeting(const CGundan* corps, const CBushou* bushou) {
  if (corps == nullptr || bushou == nullptr) return nullptr;
  constexpr std::int32_t kMitsudanKind = 16;
  // The corps's base orders: the orders that keep their officers in the member bases.
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr) continue;
    for (CMeirei* order : base->StayingOrders()) {
      if (order == nullptr || !order->IsKind(kMitsudanKind)) continue;
      const CEntityRef* target = order->GetFirstTarget();
      if (target != nullptr && target->GetBushouRaw() == bushou) return order;
    }
  }
  return nullptr;
}

bool CLiveWorldContract::CanLearnTokusei(const CBushou* bushou, std::int32_t tokusei,
                                         std::int32_t flag) {
  const CWorld* world = GetWorld();
  const CTokusei* trait = world != nullptr ? world->GetTokusei(tokusei) : nullptr;
  return IsValidRecord(trait) && ::CanLearnTokusei(bushou, trait, flag != 0);
}

// The court command's rank test: offered now, the lord's next rung, with the power test when
// the flag is set. The context (a limit on the rank's requirement) is never given by the
// court command, so ranks are tested without one.
bool CLiveWorldContract::CanGrantOffice(const CSeiryoku* clan, std::int32_t tokusei,
                                        std::int32_t flag, std::int32_t) {
  const CWorld* world = GetWorld();
  const CTokusei* rank = world != nullptr ? world->GetTokusei(tokusei) : nullptr;
  return CanReceiveKani(clan, rank, false, flag != 0, false);
}

bool CLiveWorldContract::CanReceiveRankTrait(const CBushou* bushou, std::int32_t tokusei) {
  const CWorld* world = GetWorld();
  const CTokusei* offered = world != nullptr ? world->GetTokusei(tokusei) : nullptr;
  if (bushou == nullptr || offered == nullptr) return false;
  const CTokusei* held = CBushou::FindTokuseiOfCategory7(bushou);
  return held == nullptr || held->GetTier() < offered->GetTier();
}

// The threshold is not read: an officer's own treasure factor is the bar a treasure clears.
std::int32_t CLiveWorldContract::CountBetterKahou(const CBushou* bushou, std::int32_t,
                                                  bool allClans) {
  return CollectWantedKahou(nullptr, bushou, allClans);
}
