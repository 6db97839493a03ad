// The battle's structure pools, their set-up from the placed models, the wear that units
// working on them cause, the volleys of the towers and cores, and the breach of a placed
// unit.
#include "game/battle/siege/kaisen_siege_structures.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"

#include <algorithm>
#include <new>

using battle_math::IntVec;

namespace {

constexpr std::int32_t kEffectStructureFalls = 8;
// Modes below this name a battlefield layout variant whose links are loaded first.
constexpr std::int32_t kStructureLayoutVariants = 10;
constexpr std::int32_t kSiegeEffectBreaker = 29;
// Limits the wear of a large unit: blocks beyond the twentieth add nothing.
constexpr std::int32_t kSiegeMaxWorkingBlocks = 20;
// In position units; BreachStructures adds the unit's own radius to it.
constexpr std::int32_t kSiegeTowerReach = 8192;
constexpr float kSiegeShotRise = 2.5f;
constexpr float kSiegeAimRise = 1.0f;
constexpr float kSiegeMissileSize = 10.0f;
constexpr float kSiegeMissileSizeStep = 0.3f;
constexpr float kSiegeMissileSpeed = 2.2f;
constexpr std::uint8_t kSiegeDamaged = kStructureDamagedA | kStructureDamagedB;

WorldPoint SiegeWorldPoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }

// The manager's view of the castle's state for the cores: the main building's current
// build amount (16 bits) and whether it falls short of what the building needs.
struct SiegeCastleState {
  std::int32_t amount = 0;
  bool incomplete = false;
};

// A missing castle, one that is no base, or a base without a main building all give amount 0 and
// not incomplete, so the cores are then not marked damaged.
SiegeCastleState SiegeCastleStateOf(const CMapObject* castle) {
  const CKyoten* base = castle != nullptr ? AsKyoten(castle) : nullptr;
  const CShisetsuObj* building = base != nullptr ? base->GetMainBuilding() : nullptr;
  if (building == nullptr) return {};
  const std::int32_t amount = building->GetTaikyuu();
  // The test is for difference, so an amount above the requirement counts as incomplete too.
  return {amount, amount != building->GetRequiredBuildPoints()};
}

// A live unit a structure can wear against: active, on the field and in play.
bool SiegeUnitWorks(const CKaisenButai& unit) {
  return unit.IsActive() && (unit.flags & (kUnitOffField | kUnitOutOfPlay)) == 0;
}

// What one tick of a unit's contact adds to a structure's pending damage; the structure is
// marked damaged and the unit slowed unless it breaks it at once (effect 29).
template <class Structure>
void SiegeWearOn(Structure& structure, CKaisenButai& unit) {
  // Contact alone marks the structure, even when the unit's wear comes to 0.
  structure.flags |= kSiegeDamaged;
  if (unit.IsEffectActive(kSiegeEffectBreaker)) {
    // Adding the whole current strength guarantees that settling reaches 0, whatever the other
    // units add. The early return leaves this unit at its normal pace.
    structure.pendingDamage += structure.strength;
    return;
  }
  std::int32_t blocks = 0;
  unit.CountSubUnits(&blocks, nullptr);
  const std::int32_t perBlock = KaisenCoreDamage(unit.OfficerSlot(unit.GetLeaderSlot()), false);
  // 25 blocks at 3 damage each count as 20 * 3 = 60. The rate comes from the leader's slot alone
  // and applies to all the blocks.
  structure.pendingDamage += std::min(blocks, kSiegeMaxWorkingBlocks) * perBlock;
  // Holds until the next ApplyStructureDamage, which clears it from all live units before testing
  // contact again.
  unit.flags |= kUnitSlowMarch;
}

// The damage gathered this tick comes off; a structure brought to 0 falls.
template <class Structure>
void SiegeSettleWear(Structure& structure, IKaisenPlacedObjects& objects,
                     CKaisenButaiManager& manager) {
  // Excess damage is lost: strength 50 with 60 pending ends at 0, not -10.
  structure.strength = std::max(0, structure.strength - structure.pendingDamage);
  structure.pendingDamage = 0;
  // Past this line the structure has just fallen. ApplyStructureDamage skips those already at 0,
  // so the effect plays and the model is hidden once per fall.
  if (structure.strength != 0) return;
  GetSimBattleView().PlayEffectAtPoint(kEffectStructureFalls,
                                       SiegeWorldPoint(manager.TerrainPoint(structure.position)));
  if (structure.placedObject != kNoPlacedObject) objects.SetShown(structure.placedObject, false);
  manager.sceneryDirty = 1;
}

// A volley of 2..4 missiles from `origin` at the unit.
void SiegeLaunchShots(const Vector4& origin, const CKaisenButai& unit, std::uint32_t totalMs) {
  Vector4 aim = unit.GetBounds();
  aim.y += kSiegeAimRise;
  const auto index = static_cast<std::uint32_t>(unit.index);
  // The volley is computed from the clock and the unit's index, with no random source, so equal
  // inputs give equal volleys. At 1000 ms, unit 4 gets 1004 % 3 + 2 = 4 missiles.
  const std::uint32_t n = (totalMs + index) % 3 + 2;
  for (std::uint32_t i = 0; i < n; ++i) {
    // Stays within 0..31 and differs between the missiles of one volley: for unit 4 at 1000 ms the
    // values are 12, 13, 14 and 15.
    const auto k = static_cast<std::int32_t>((index + i + totalMs) & 31);
    // Each missile is a little smaller than the one before: 10.0, 9.7, 9.4 and 9.1 in a volley of
    // four.
    GetSimBattleView().LaunchMissile(SiegeWorldPoint(origin), SiegeWorldPoint(aim), k,
                                     kSiegeMissileSize - kSiegeMissileSizeStep * float(i),
                                     kSiegeMissileSpeed);
  }
}

// One tick of a structure's volleys: its countdown runs down once per target and fires at
// the target that brings it to 0.
void SiegeStepShots(KaisenTargetList& targets, std::uint8_t& countdown, const Vector4& centre,
                    std::uint32_t totalMs) {
  const Vector4 origin{centre.x, centre.y + kSiegeShotRise, centre.z, 1.0f};
  for (auto* node = targets.Head(); node != nullptr; node = node->next) {
    // Because every target takes one off, more targets mean faster fire. From 3 with two targets,
    // the first tick leaves 1 and the next tick fires at the first target. With no targets the
    // countdown stands still.
    if (countdown > 0) --countdown;
    if (countdown != 0) continue;
    countdown = kStructureShotCountdown;
    SiegeLaunchShots(origin, *node->payload, totalMs);
  }
}

}  // namespace

// ---- the pool

template <class T>
bool CKaisenStructurePool<T>::Init(std::uint32_t capacity, obgl::IMemoryAllocator* allocator) {
  // Gives back any earlier block first, so a pool can be set up again without a leak, and a failed
  // allocation leaves it empty.
  Release();
  void* block = allocator->Allocate(sizeof(T) * capacity, kManagerPoolTag);
  if (block == nullptr) return false;
  allocator_ = allocator;
  records_ = static_cast<T*>(block);
  capacity_ = capacity;
  // The block is raw memory, so each record is constructed in place; Release must run the
  // destructors by hand to match.
  for (std::uint32_t i = 0; i < capacity; ++i) new (&records_[i]) T();
  // Written as i + 1 < capacity because capacity - 1 would wrap for a capacity of 0.
  for (std::uint32_t i = 0; i + 1 < capacity; ++i) records_[i].next = &records_[i + 1];
  freeHead_ = capacity > 0 ? records_ : nullptr;
  return true;
}

template <class T>
void CKaisenStructurePool<T>::Release() {
  if (records_ != nullptr) {
    for (std::uint32_t i = 0; i < capacity_; ++i) records_[i].~T();
    // The block goes back to the allocator it came from. A second Release finds no records and
    // only resets the fields.
    allocator_->Free(records_);
  }
  allocator_ = nullptr;
  records_ = head_ = tail_ = freeHead_ = nullptr;
  count_ = capacity_ = 0;
}

template <class T>
T* CKaisenStructurePool<T>::Take() {
  T* record = freeHead_;
  if (record == nullptr) return nullptr;
  // The next free record must be read before `next` is reused for the live list.
  freeHead_ = record->next;
  record->next = nullptr;
  // Records join at the tail, so the live order is the order of taking, which the index-based
  // tower and fence calls rely on. The record is not constructed anew: a reused one keeps its old
  // contents until its user writes them.
  record->prev = tail_;
  if (tail_ != nullptr)
    tail_->next = record;
  else
    head_ = record;
  tail_ = record;
  ++count_;
  return record;
}

template <class T>
void CKaisenStructurePool<T>::ClearLive() {
  if (head_ == nullptr) return;
  // Splices the whole live list in front of the free one in a single step. No destructor runs, and
  // stale `prev` links do no harm because Take sets them again.
  tail_->next = freeHead_;
  freeHead_ = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
}

template <class T>
T* CKaisenStructurePool<T>::LiveAt(std::int32_t index) const {
  // The index counts along the live list, not the array, so each call walks from the head; an
  // index past the end gives null.
  if (index < 0) return nullptr;
  T* record = head_;
  for (std::int32_t i = 0; i < index && record != nullptr; ++i) record = record->next;
  return record;
}

// The member templates are defined only in this source, so a new structure type needs its own line
// here or its pool will not link.
template class CKaisenStructurePool<CKaisenFence>;
template class CKaisenStructurePool<CKaisenTower>;
template class CKaisenStructurePool<CKaisenCastleCore>;

// ---- the pools of a battle

bool CKaisenSiegeStructures::InitPools(obgl::IMemoryAllocator* allocator) {
  ReleasePools();
  // A failure returns at once and leaves the earlier pools allocated; ReleasePools frees them, and
  // the next InitPools calls it first.
  if (!fences_.Init(kKaisenFences, allocator) || !towers_.Init(kKaisenTowers, allocator) ||
      !cores_.Init(kKaisenCores, allocator) || links_.Init(kKaisenLinkNodes, allocator) == 0)
    return false;
  // Covers the whole capacity and not just the live records, so that any tower handed out by Take
  // already has its target list.
  for (std::uint32_t i = 0; i < kKaisenTowers; ++i)
    if (towers_.Record(i)->InitTargetList(allocator) == 0) return false;
  for (std::uint32_t i = 0; i < kKaisenCores; ++i)
    if (cores_.Record(i)->InitTargetList(allocator) == 0) return false;
  return true;
}

void CKaisenSiegeStructures::ReleasePools() {
  // The resets must come before the pools are released, because afterwards the capacity is 0 and
  // the records are gone. They include records on the free list, which have target lists as well.
  for (std::uint32_t i = 0; i < towers_.Capacity(); ++i) towers_.Record(i)->Reset();
  for (std::uint32_t i = 0; i < cores_.Capacity(); ++i) cores_.Record(i)->Reset();
  towers_.Release();
  cores_.Release();
  fences_.Release();
  links_.Release();
  // The counts are now 0, so this withdraws the manager's pointer to these structures.
  UpdateInstall();
}

bool CKaisenSiegeStructures::AppendLink(const KaisenStructureLink& link) {
  KaisenLinkPool::Node* node = links_.Take(true);
  if (node == nullptr) return false;
  node->payload = link;
  return true;
}

void CKaisenSiegeStructures::ReturnLink(KaisenLinkPool::Node* link) { links_.Unlink(link); }

void CKaisenSiegeStructures::UpdateInstall() {
  // The manager's pointer is set only while some structure is live; links do not count. It is
  // cleared only if it points here, so another installed object is left alone.
  CKaisenButaiManager& manager = GetUnitManager();
  if (fences_.Count() + towers_.Count() + cores_.Count() > 0)
    manager.castleStructures = this;
  else if (manager.castleStructures == this)
    manager.castleStructures = nullptr;
}

// ---- set-up

void CKaisenButaiManager::SetupCastleStructures(std::int32_t mode) {
  CKaisenSiegeStructures& siege = GetSiegeStructures();
  IKaisenPlacedObjects& objects = siege.PlacedObjects();
  const bool fresh = mode == kStructureModeFresh;
  // A mode that is neither fresh nor a layout variant pairs the models with whatever links the
  // pool already holds.
  if (!fresh && mode < kStructureLayoutVariants) LoadStructureLinks(mode, false);
  // Pairs the models of one type with links (fresh ones, or the live links of that type in
  // list order) and sets each up, while the pool lasts; the models left over are hidden.
  const auto pair = [&](std::int32_t type, auto& pool, auto setUp) {
    const std::vector<std::int32_t> listed = objects.ObjectsOfType(type);
    // The cursor only moves forward and starts again at the head for each type. With three models
    // of a type and two links, the first two models get the links in order and the third is
    // hidden.
    KaisenLinkPool::Node* link = fresh ? nullptr : siege.Links().Head();
    for (const std::int32_t object : listed) {
      if (!fresh) {
        while (link != nullptr && link->payload.type != type) link = link->next;
        if (link == nullptr) {
          objects.SetShown(object, false);
          continue;
        }
      }
      KaisenLinkPool::Node* used = link;
      // Moves on before the structure is taken, so no two models share a link.
      if (!fresh) link = link->next;
      auto* structure = pool.Take();
      if (structure == nullptr) {
        objects.SetShown(object, false);
        continue;
      }
      objects.SetShown(object, true);
      if (fresh) {
        // If the link pool is full, the structure is still set up, with a null link.
        used = siege.Links().Take(true);
        if (used != nullptr) LinkFromPlacedObject(objects, object, used->payload);
      }
      setUp(*structure, object, used);
    }
  };
  pair(kStructureTower, siege.Towers(), [&](CKaisenTower& tower, std::int32_t object, auto* link) {
    tower.SetUp(objects, object, link, castleSide);
  });
  bool incomplete = false;
  if (castle != nullptr) {
    const SiegeCastleState state = SiegeCastleStateOf(castle);
    // Must be set before the cores, which are handed its address below. An amount of 150 gives a
    // strength of 15,000; without a castle the earlier value stays.
    castleStrength = state.amount * 100;
    incomplete = state.incomplete;
  }
  for (const std::int32_t type : {kStructureCoreA, kStructureCoreB}) {
    for (const std::int32_t object : objects.ObjectsOfType(type)) {
      CKaisenCastleCore* core = siege.Cores().Take();
      if (core == nullptr) {
        objects.SetShown(object, false);
        continue;
      }
      objects.SetShown(object, true);
      const Vector4 at = objects.PositionOf(object);
      // Cores take no link: the position comes from the model's x and z. Every core gets the same
      // strength pointer, so damage to one of them lowers the strength of the whole castle.
      core->SetUp(objects, object, object, KaisenPlacedObjectPoint(at.x, at.z, objects.UnitScale()),
                  castleSide, &castleStrength);
      if (incomplete) core->flags |= kStructureDamagedA;
    }
  }
  // Both types draw on one pool, long fences first. This fixes the fence indices, so changing the
  // order would shift stored strengths onto other fences.
  for (const std::int32_t type : {kStructureLongFence, kStructureShortFence}) {
    pair(type, siege.Fences(), [&](CKaisenFence& fence, std::int32_t object, auto* link) {
      fence.SetUp(objects, object, link);
    });
  }
  // One refresh after all the showing and hiding, instead of one for each model.
  objects.RefreshObjects();
  // Comes last because it installs the structures only when the pools hold some.
  siege.UpdateInstall();
}

// ---- the running battle

void CKaisenButaiManager::ApplyStructureDamage() {
  // Last tick's slowing is taken off all units first; only those still in contact get it back
  // below.
  for (const UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->flags &= ~kUnitSlowMarch;
  CKaisenSiegeStructures& siege = GetSiegeStructures();
  for (CKaisenFence* fence = siege.Fences().Head(); fence != nullptr; fence = fence->next) {
    if (fence->strength <= 0) continue;
    // Fences have no side test: units of either side wear them down by touching them.
    for (const UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next) {
      CKaisenButai& unit = *node->payload;
      if (SiegeUnitWorks(unit) && fence->TouchesUnit(unit) != 0) SiegeWearOn(*fence, unit);
    }
    // Settled after all the units have added their share, so the result does not depend on their
    // order in the list.
    SiegeSettleWear(*fence, siege.PlacedObjects(), *this);
  }
  for (CKaisenTower* tower = siege.Towers().Head(); tower != nullptr; tower = tower->next) {
    if (tower->strength <= 0) continue;
    for (const UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next) {
      CKaisenButai& unit = *node->payload;
      // A tower is worn only by units of the other side.
      if (unit.side == tower->side) continue;
      if (SiegeUnitWorks(unit) && tower->TouchesUnit(unit) != 0) SiegeWearOn(*tower, unit);
    }
    SiegeSettleWear(*tower, siege.PlacedObjects(), *this);
  }
}

void CKaisenButaiManager::SpawnDefensiveShots() {
  CKaisenSiegeStructures& siege = GetSiegeStructures();
  // A tower at 0 stays in the live list, so its strength has to be tested here; the same goes for
  // the cores below.
  for (CKaisenTower* tower = siege.Towers().Head(); tower != nullptr; tower = tower->next)
    if (tower->strength > 0)
      SiegeStepShots(tower->targets, tower->shotCountdown, tower->worldCentre, Elapsed());
  for (CKaisenCastleCore* core = siege.Cores().Head(); core != nullptr; core = core->next)
    if (core->Strength() > 0)
      SiegeStepShots(core->targets, core->shotCountdown, core->worldCentre, Elapsed());
}

namespace {

// A structure destroyed outright by a unit placed on it.
template <class Structure>
void SiegeBreak(Structure& structure, IKaisenPlacedObjects& objects, bool withEffect) {
  if (withEffect)
    GetSimBattleView().PlayEffectAtPoint(
        kEffectStructureFalls, SiegeWorldPoint(GetUnitManager().TerrainPoint(structure.position)));
  // The placed object is optional, and a structure without one has nothing to hide.
  if (structure.placedObject != kNoPlacedObject) objects.SetShown(structure.placedObject, false);
  structure.flags |= kSiegeDamaged;
  structure.strength = 0;
  structure.pendingDamage = 0;
}

}  // namespace

void CKaisenButaiManager::BreachStructures(const CKaisenButai& unit, bool withEffect) {
  CKaisenSiegeStructures& siege = GetSiegeStructures();
  bool destroyed = false;
  for (CKaisenFence* fence = siege.Fences().Head(); fence != nullptr; fence = fence->next) {
    // Fences break on contact, whichever side the unit is on.
    if (fence->TouchesUnit(unit) == 0) continue;
    SiegeBreak(*fence, siege.PlacedObjects(), withEffect);
    destroyed = true;
  }
  // Kept in 64 bits because the square of a reach above 46,340 no longer fits an int32. A radius
  // of 1,000 gives 9,192, compared as 84,492,864. A tower at exactly that distance is spared, as
  // are those of the unit's own side.
  const std::int64_t reach = std::int64_t{unit.radius[2]} + kSiegeTowerReach;
  for (CKaisenTower* tower = siege.Towers().Head(); tower != nullptr; tower = tower->next) {
    if (tower->side == unit.side ||
        battle_math::SquaredDistance(tower->position, unit.position) >= reach * reach)
      continue;
    SiegeBreak(*tower, siege.PlacedObjects(), withEffect);
    destroyed = true;
  }
  // The flag is raised only when something broke, and once for the whole call.
  if (destroyed) sceneryDirty = 1;
}

void CKaisenButaiManager::BreachAllStructures() {
  // Runs for each live unit with the falling effect turned off.
  for (const UnitList::Node* node = LiveUnits().Head(); node != nullptr; node = node->next)
    BreachStructures(*node->payload, false);
}

// ---- what the units and commands ask

namespace {

CKaisenCastleCore* SiegeCore(const CKaisenObject* object) {
  // The kind test must come before the cast, which checks nothing itself. Null and every other
  // kind of object give null, which the callers turn into 0, false or no action.
  if (object == nullptr || object->GetKind() != KaisenObjectKind::kCastleCore) return nullptr;
  return const_cast<CKaisenCastleCore*>(static_cast<const CKaisenCastleCore*>(object));
}

}  // namespace

CKaisenObject* CKaisenSiegeStructures::FindCastleCore(std::int32_t id) {
  for (CKaisenCastleCore* core = cores_.Head(); core != nullptr; core = core->next)
    if (core->id == id) return core;
  return nullptr;
}

std::int32_t CKaisenSiegeStructures::CoreStrength(const CKaisenObject* core) const {
  const CKaisenCastleCore* c = SiegeCore(core);
  return c != nullptr ? c->Strength() : 0;
}

std::int32_t CKaisenSiegeStructures::CoreSide(const CKaisenObject* core) const {
  const CKaisenCastleCore* c = SiegeCore(core);
  return c != nullptr ? c->side : 0;
}

bool CKaisenSiegeStructures::SegmentHits(const CKaisenObject* core, IntVec from, IntVec to,
                                         IntVec* hit) const {
  const CKaisenCastleCore* c = SiegeCore(core);
  return c != nullptr && c->SegmentHits(from, to, hit) != 0;
}

void CKaisenSiegeStructures::AddDamage(CKaisenObject* core, std::int32_t damage) {
  CKaisenCastleCore* c = SiegeCore(core);
  if (c == nullptr) return;
  // The damage is only gathered here; the strength changes in SettlePendingDamage. That call
  // clears the pending amount but leaves the total running.
  c->pendingDamage += damage;
  c->damageTotal += damage;
  c->flags |= kSiegeDamaged;
}

void CKaisenSiegeStructures::SettlePendingDamage() {
  // The cores draw on the strength they point to one after another: at 1,000 with 300 and 200
  // pending it goes to 700 and then to 500.
  for (CKaisenCastleCore* core = cores_.Head(); core != nullptr; core = core->next) {
    if (core->Strength() <= 0) continue;
    *core->strengthRef = std::max(0, *core->strengthRef - core->pendingDamage);
    core->pendingDamage = 0;
  }
}

void CKaisenSiegeStructures::DefensiveFire() {
  // Only standing structures fire, cores before towers.
  for (CKaisenCastleCore* core = cores_.Head(); core != nullptr; core = core->next)
    if (core->Strength() > 0) core->DefensiveFire(*objects_);
  for (CKaisenTower* tower = towers_.Head(); tower != nullptr; tower = tower->next)
    if (tower->strength > 0) tower->DefensiveFire(*objects_);
}

std::int32_t CKaisenSiegeStructures::TowerStrength(std::int32_t index) const {
  // The index is the tower's place in the order of set-up; one out of range reads as 0, the same
  // as a destroyed tower.
  const CKaisenTower* tower = towers_.LiveAt(index);
  return tower != nullptr ? tower->strength : 0;
}

std::int32_t CKaisenSiegeStructures::FenceStrength(std::int32_t index) const {
  const CKaisenFence* fence = fences_.LiveAt(index);
  return fence != nullptr ? fence->strength : 0;
}

void CKaisenSiegeStructures::SetTowerStrength(std::int32_t index, std::int32_t strength) {
  // Changes the number alone: the model stays as it is, so a caller that sets 0 hides it
  // separately through HideTowerModel. An index out of range is ignored.
  if (CKaisenTower* tower = towers_.LiveAt(index)) tower->strength = strength;
}

void CKaisenSiegeStructures::SetFenceStrength(std::int32_t index, std::int32_t strength) {
  if (CKaisenFence* fence = fences_.LiveAt(index)) fence->strength = strength;
}

void CKaisenSiegeStructures::HideObject(std::int32_t object) {
  if (object != kNoPlacedObject) objects_->SetShown(object, false);
}

void CKaisenSiegeStructures::HideTowerModel(std::int32_t index) {
  if (const CKaisenTower* tower = towers_.LiveAt(index)) HideObject(tower->placedObject);
}

void CKaisenSiegeStructures::HideFenceModel(std::int32_t index) {
  if (const CKaisenFence* fence = fences_.LiveAt(index)) HideObject(fence->placedObject);
}

void CKaisenSiegeStructures::UpdateCoreDisplays() {
  // There is no strength test, so a core brought to 0 still gets its popup and marker updated.
  for (CKaisenCastleCore* core = cores_.Head(); core != nullptr; core = core->next) {
    core->ShowDamagePopup();
    core->UpdateMarker(*objects_);
  }
}

CKaisenCastleCore* CKaisenSiegeStructures::PickCore(const Matrix44& viewProjection, float screenX,
                                                    float screenY) const {
  // The first core in list order that passes the test wins, even if another one also lies under
  // the point.
  for (CKaisenCastleCore* core = cores_.Head(); core != nullptr; core = core->next)
    if (core->PickTest(*objects_, viewProjection, screenX, screenY) != 0) return core;
  return nullptr;
}

CKaisenSiegeStructures& GetSiegeStructures() {
  // Built at the first call and kept until the program ends; the pools hold no records until
  // InitStructurePools succeeds.
  static CKaisenSiegeStructures structures;
  return structures;
}

bool InitStructurePools(obgl::IMemoryAllocator* allocator) {
  return GetSiegeStructures().InitPools(allocator);
}

void ReleaseStructurePools() { GetSiegeStructures().ReleasePools(); }

bool AppendStructureLink(const KaisenStructureLink& link) {
  // False means that no link node was free, and AppendKaisenStructureLinks stops reading its file
  // at that point.
  return GetSiegeStructures().AppendLink(link);
}
