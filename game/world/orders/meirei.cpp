// The timed order and its two families.
#include "game/world/orders/meirei.h"

#include "game/core/int_vec.h"
#include "game/core/param_table.h"
#include "game/save/archive.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/game_rules.h"
#include "game/world/map/map_object.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/succession.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>
#include <vector>

namespace {

// The speed is read from the parameter table at each call, so travel times follow the table's
// current value and no order stores its own speed.
std::int32_t MeireiSpeed() { return GetParam(ParamId::BUSYOUUNIT_IDOU_SPEED); }

// Officers travel BUSYOUUNIT_IDOU_SPEED map cells a day, as the army units do: the length in
// map units over 1,024 x the speed. (Over the speed alone, 12 map units a day, a move to the
// neighbouring castle took years.)
std::int32_t MeireiTravelDays(MapPoint from, MapPoint to) {
  return CalcTravelTimeScaled(from, to, MeireiSpeed());
}

std::int32_t MeireiVectorLength(MapPoint from, MapPoint to) {
  return battle_math::IntVecLength({to.x - from.x, to.y - from.y});
}

// The base's away orders (KeepsOfficersInBase false) in list order.
const GameList<CMeirei*>* AwayOrdersOf(const CKyoten* base) {
  return base != nullptr ? &base->AwayOrders() : nullptr;
}

// The map point of a map object (the map's answer); the zero point without one.
MapPoint MeireiObjectPoint(const CMapObject* object) {
  IMapContract* map = GetMapContract();
  return object != nullptr && map != nullptr ? map->GetMapPoint(object) : MapPoint{};
}

// Because IsKind also answers for families, a family id works as a filter too: kind 29 matches
// every order whose IsKind falls back to CMeireiTask.
bool MeireiKindMatches(const CMeirei* order, std::int32_t kind) {
  return kind == -1 || order->IsKind(kind);
}

}  // namespace

// ---- dates ----------------------------------------------------------------------------------

const CGameDate& GetTodayDate() {
  // The date is returned by reference, so the fallback must be static to outlive the call.
  static const CGameDate kNoDate{};
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  return state != nullptr ? state->GetCurrentDate() : kNoDate;
}

std::int32_t GetTodayDays() { return GetTodayDate().ToDays(); }

// ---- CMeirei ---------------------------------------------------------------------------------

CMeirei::CMeirei() = default;

// The order of the transfers is the save layout, and a family appends its own fields after these.
// The kind is not among them: the registry stores it in front of each order, since the object must
// exist before this can run.
bool CMeirei::Serialize(CArchive& archive) {
  std::int32_t id = id_;
  archive.Transfer(id);
  // A stored -1 loads as 65535: only the low 16 bits are kept.
  id_ = id & 0xFFFF;
  // When saving, the masking above must not touch the live order, so its full id is put back. On
  // loading the masked id stays, and 65535 then lies outside the registry's range, which makes the
  // registry refuse that order.
  if (!archive.IsLoading()) id_ = id;
  TransferRecordRefSequence<CBushou>(archive, officers_);
  TransferRecordRef(archive, gundan_);
  TransferRecordRef(archive, kyoten_);
  archive.Transfer(started_);
  archive.Transfer(finished_);
  archive.Transfer(cancelled_);
  TransferEntityRefList(archive, targets_);
  archive.Transfer(running_);
  archive.Transfer(origin_.x);
  archive.Transfer(origin_.y);
  archive.Transfer(destination_.x);
  archive.Transfer(destination_.y);
  archive.Transfer(announce_);
  return archive.IsHealthy();
}

bool CMeirei::SerializeFixed(CArchive& archive) { return archive.IsHealthy(); }

const char* CMeirei::GetName() const {
  const CBushou* leader = GetLeader();
  return leader != nullptr ? leader->GetName() : "";
}

MapPoint CMeirei::GetFinalTargetPosition() const {
  return targets_.empty() ? destination_ : targets_.back().GetMapPosition();
}

// Callers must handle both results: null after an in-base release, or the staying order that now
// carries the officers.
CMeirei* CMeirei::Release() {
  if (KeepsOfficersInBase()) {
    for (CBushou* officer : officers_) {
      // The links are cleared before the list is emptied, because afterwards the order no longer
      // knows which officers pointed to it.
      if (officer != nullptr) officer->ClearMeirei();
    }
    officers_.clear();
    return nullptr;
  }
  return CreateStayingOrder(this);
}

void CMeirei::RemoveOfficer(CBushou* officer) {
  if (officer == nullptr || officers_.empty()) return;
  officers_.remove(officer);
}

// The others keep their relative order: with A, B, C and C chosen, the list becomes C, A, B. When
// the search finds nobody, the present leader stays.
void CMeirei::PromoteLeader() {
  std::vector<const CBushou*> list(officers_.begin(), officers_.end());
  const CBushou* best = FindSeiryokuNearestBushou(list, false);
  if (best == nullptr) return;
  auto* leader = const_cast<CBushou*>(best);
  officers_.remove(leader);
  officers_.push_front(leader);
}

CSeiryoku* CMeirei::GetClan() const {
  return gundan_ != nullptr ? gundan_->GetSeiryoku() : nullptr;
}
bool CMeirei::IsPlayerClan() const { return gundan_ != nullptr && gundan_->IsPlayerClan(); }
bool CMeirei::IsPlayerLordCorps() const {
  return gundan_ != nullptr && gundan_->IsPlayerLordCorps();
}

const char* CMeirei::GetClanName() const {
  const CSeiryoku* clan = GetClan();
  return clan != nullptr ? clan->GetName() : "";
}

const char* CMeirei::GetGundanName() const { return gundan_ != nullptr ? gundan_->GetName() : ""; }

void CMeirei::Finish() {
  // The flag is set before the rule runs, so a nested call to Finish from within EndMeirei returns
  // here instead of running the rule twice.
  if (finished_ != 0) return;
  finished_ = 1;
  if (IGameRules* rules = GetGameRules(); rules != nullptr) rules->EndMeirei(this);
}

// GetDestination is virtual; the base version returns the stored point itself, so the first line
// changes something only for a kind that overrides it. Without targets that point stands.
void CMeirei::RefreshPosition() {
  destination_ = GetDestination();
  // A staying order heads for its base whatever its targets are, so its base has to be set before
  // this gives a useful point.
  if (GetKind() == kKindTaiki) {
    if (kyoten_ != nullptr) destination_ = MeireiObjectPoint(kyoten_);
    return;
  }
  if (!targets_.empty()) destination_ = GetOrderTargetPosition(targets_.front());
}

// The destination is refreshed first because a target may itself have moved since the last step.
// An order that asks for its deletion during Step is only queued by the registry, so it can still
// be finished here. Results other than 0 and 1 leave both flags alone.
void CMeirei::StepOnce() {
  RefreshPosition();
  const std::int32_t result = Step();
  if (result == 0) {
    Finish();
  } else if (result == 1) {
    running_ = 1;
  }
}

// ---- CMeireiMove -----------------------------------------------------------------------------

CMeireiMove::CMeireiMove() { startDate_.Set(0, 0, 0, 0); }

bool CMeireiMove::Serialize(CArchive& archive) {
  CMeirei::Serialize(archive);
  startDate_.Serialize(archive);
  return archive.IsHealthy();
}

// Days are whole and rounded down, so a trip shorter than one day's travel counts as 0 days.
std::int32_t CMeireiMove::GetTotalDays() const {
  return MeireiTravelDays(GetDeparturePoint(), GetDestination());
}

std::int32_t CMeireiMove::GetElapsedDays() const {
  return std::max(GetTodayDays() - startDate_.ToDays(), 0);
}

// With 5 travel days, 2 elapsed days leave 3, and 7 elapsed days leave 0 rather than -2.
std::int32_t CMeireiMove::GetRemainingDays() const {
  return std::max(GetTotalDays() - GetElapsedDays(), 0);
}

// Measured from the last target, not the current one, because the officers turn home only at the
// end of the route.
std::int32_t CMeireiMove::GetReturnDays() const {
  return MeireiTravelDays(GetFinalTargetPosition(), MeireiObjectPoint(GetKyoten()));
}

// Only the first target starts the clock; later ones lengthen the route and leave the running leg
// as it is.
void CMeireiMove::AddTarget(const CEntityRef& ref) {
  GameList<CEntityRef>& targets = MutableTargets();
  if (targets.empty()) {
    startDate_.Assign(GetTodayDate());
    SetDestinationPoint(ref.GetMapPosition());
  }
  targets.push_back(ref);
  if (targets.size() == 1) RefreshPosition();
}

// A target put in front interrupts the current leg, so the day count restarts today. The origin is
// not touched, and GetTotalDays measures from it: a caller that wants the new leg to begin
// elsewhere must also call SetOrigin.
void CMeireiMove::PushFrontTarget(const CEntityRef& ref) {
  SetDestinationPoint(ref.GetMapPosition());
  startDate_.Assign(GetTodayDate());
  MutableTargets().push_front(ref);
  RefreshPosition();
}

// The next leg is dated from today. When the last target goes, the destination keeps its old
// point, which GetFinalTargetPosition then returns.
void CMeireiMove::PopTarget() {
  GameList<CEntityRef>& targets = MutableTargets();
  if (targets.empty()) return;
  startDate_.Assign(GetTodayDate());
  targets.pop_front();
  if (!targets.empty()) RefreshPosition();
}

// ---- CMeireiTask -----------------------------------------------------------------------------

CMeireiTask::CMeireiTask() {
  startDate_.Set(0, 0, 0, 0);
  endDate_.Set(0, 0, 0, 0);
}

bool CMeireiTask::Serialize(CArchive& archive) {
  CMeirei::Serialize(archive);
  startDate_.Serialize(archive);
  endDate_.Serialize(archive);
  archive.Transfer(value1_);
  archive.Transfer(value2_);
  return archive.IsHealthy();
}

std::int32_t CMeireiTask::GetTotalDays() const { return endDate_.ToDays() - startDate_.ToDays(); }

// Not clamped, unlike in the move family, so a task dated to begin in 3 days gives -3.
std::int32_t CMeireiTask::GetElapsedDays() const { return GetTodayDays() - startDate_.ToDays(); }

// Target changes leave the dates of a task alone, since its term is set through SetStartDate and
// SetEndDate and does not depend on the route.
void CMeireiTask::AddTarget(const CEntityRef& ref) {
  MutableTargets().push_back(ref);
  RefreshPosition();
}

void CMeireiTask::PushFrontTarget(const CEntityRef& ref) {
  MutableTargets().push_front(ref);
  RefreshPosition();
}

void CMeireiTask::PopTarget() {
  GameList<CEntityRef>& targets = MutableTargets();
  if (targets.empty()) return;
  targets.pop_front();
  if (!targets.empty()) RefreshPosition();
}

// ---- free functions --------------------------------------------------------------------------

std::int32_t CalcTravelTimeScaled(MapPoint from, MapPoint to, std::int32_t speed) {
  // The product is taken in 64 bits because speed x 1024 can exceed 32 bits, and the lower bound
  // of 1 prevents a division by zero. At speed 10 the divisor is 10,240: a length of 25,000 gives
  // 2 days, one of 10,000 gives 0.
  const std::int64_t divisor = std::max<std::int64_t>(static_cast<std::int64_t>(speed) * 1024, 1);
  return static_cast<std::int32_t>(MeireiVectorLength(from, to) / divisor);
}

MapPoint LerpMapPoint(MapPoint from, MapPoint to, std::int32_t total, std::int32_t step) {
  if (total == 0) return from;
  // A step past the total stops at the end point. From 100 to 200 with total 8, step 3 gives 100 +
  // 300 / 8 = 137, and step 9 gives 200. The 64-bit step also keeps the products from overflowing.
  const std::int64_t s = std::min(step, total);
  return {
      static_cast<std::int32_t>(from.x + (static_cast<std::int64_t>(to.x) - from.x) * s / total),
      static_cast<std::int32_t>(from.y + (static_cast<std::int64_t>(to.y) - from.y) * s / total)};
}

// An order as target stands for the base it belongs to, not for the order's own map position.
MapPoint GetOrderTargetPosition(const CEntityRef& ref) {
  if (ref.GetKind() == EntityKind::Meirei) {
    const CMeirei* order = ref.GetMeireiRaw();
    return MeireiObjectPoint(order != nullptr ? order->GetKyoten() : nullptr);
  }
  return ref.GetMapPosition();
}

MapPoint GetBushouPosition(const CBushou* officer) {
  return officer != nullptr ? GetOrderTargetPosition(officer->GetLocation()) : MapPoint{};
}

// The order is tried first, since an away officer's location refers to his order. The result is
// null when that order has no base.
CMapObject* GetBushouPlace(const CBushou* officer) {
  if (officer == nullptr) return nullptr;
  if (const CMeirei* order = officer->GetLocation().GetMeireiRaw(); order != nullptr)
    return order->GetKyoten();
  return officer->GetLocationObject();
}

MapPoint GetLeaderPosition(const CMeirei& order) {
  const CBushou* leader = order.GetLeader();
  return leader != nullptr ? GetBushouPosition(leader) : order.GetOrigin();
}

// The old order must still hold its officers on entry, because the leader's position is read from
// it before they are handed over. The new order belongs to the registry from its creation on.
CMeirei* CreateStayingOrder(CMeirei* order) {
  if (order == nullptr || order->GetOfficerCount() == 0) return nullptr;
  CMeirei* staying = CreateAndRegisterMeirei(CMeirei::kKindTaiki);
  if (staying == nullptr) return nullptr;
  // The staying order starts where the leader stands and goes back to the order's base,
  // paid by the same corps, with the officers of the order.
  staying->SetOrigin(GetLeaderPosition(*order));
  // The base is set before the target is added, because RefreshPosition takes a staying order's
  // destination from its base.
  staying->SetKyoten(order->GetKyoten());
  staying->SetGundan(order->GetGundan());
  // Its route leads to that base, so that its daily check finds it on its way.
  if (order->GetKyoten() != nullptr) {
    CEntityRef base;
    base.SetKyoten(order->GetKyoten());
    staying->AddTarget(base);
  }
  if (IGameRules* rules = GetGameRules(); rules != nullptr) {
    rules->TransferBushouFromMeirei(order, staying);
  }
  staying->SetAnnounce(order->GetAnnounce());
  // Run last, so that the hook sees the order with its base, corps, route and officers in place.
  staying->AfterLoad();
  return staying;
}

// ---- finders ---------------------------------------------------------------------------------

CMeirei* FindOrderAtBase(const CKyoten* base, std::int32_t kind) {
  const GameList<CMeirei*>* orders = AwayOrdersOf(base);
  if (orders == nullptr) return nullptr;
  for (CMeirei* order : *orders) {
    if (order == nullptr || order->KeepsOfficersInBase() || !MeireiKindMatches(order, kind))
      continue;
    for (const CEntityRef& target : order->Targets()) {
      if (target.GetKyotenRaw() == base) return order;
    }
  }
  return nullptr;
}

// Only the orders of the base that owns the building are searched; an order of another base that
// targets it is not found.
CMeirei* FindOrderForBuilding(const CShisetsuObj* building) {
  if (building == nullptr) return nullptr;
  const GameList<CMeirei*>* orders = AwayOrdersOf(building->GetKyoten());
  if (orders == nullptr) return nullptr;
  for (CMeirei* order : *orders) {
    if (order == nullptr || order->KeepsOfficersInBase()) continue;
    for (const CEntityRef& target : order->Targets()) {
      if (target.GetShisetsuObjRaw() == building) return order;
    }
  }
  return nullptr;
}

// This walks the whole registry, so in-base orders count too, as do orders queued for deletion
// that have not been destroyed yet. The list is not cleared first.
void CollectOrdersTargeting(const CEntityRef& ref, GameList<CMeirei*>& list, std::int32_t kind) {
  CMeireiManager* manager = GetMeireiManager();
  if (manager == nullptr) return;
  manager->ForEach([&](CMeirei* order) {
    if (!MeireiKindMatches(order, kind)) return;
    for (const CEntityRef& target : order->Targets()) {
      if (target.Equals(ref)) list.push_back(order);
    }
  });
}

bool HasCorpsOrderTargeting(const CGundan* corps, const CKokujin* object, std::int32_t kind) {
  if (corps == nullptr) return false;
  for (const CKyoten* base : corps->MemberBases()) {
    const GameList<CMeirei*>* orders = AwayOrdersOf(base);
    if (orders == nullptr) continue;
    for (const CMeirei* order : *orders) {
      if (order == nullptr || order->KeepsOfficersInBase() || !MeireiKindMatches(order, kind))
        continue;
      for (const CEntityRef& target : order->Targets()) {
        // The kind is tested before the tribe is read, so that a reference to something else is
        // not taken for one.
        if (target.GetKind() == EntityKind::Kokujin && target.GetKokujin() == object) return true;
      }
    }
  }
  return false;
}
