// The battle unit manager.
#include "game/battle/kaisen_butai_manager.h"

#include "game/army/butai.h"
#include "game/battle/ai/kaisen_ai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/battle/units/trait_tactics.h"
#include "game/core/param_table.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <new>

using battle_math::IntVec;

namespace {

constexpr float kModelScale = 0.0036f;
constexpr std::int32_t kTickPass = 3;

}  // namespace

// Starts with Term, so a repeated Init begins from nothing. A failing step returns at once and
// leaves the earlier pools taken.
bool CKaisenButaiManager::Init(obgl::IMemoryAllocator* allocator) {
  Term();
  allocator_ = allocator;
  if (!InitKaisenUnitBucketPool(allocator)) return false;
  battlePoint = {-1, -1};
  lastDefeatedUnit = nullptr;
  refusedSideSwitches = 0;
  if (InitFigurePools(allocator) == 0 || CKaisenButai::InitShared(allocator) == 0) return false;
  if (visibleNodes_.Init(kKaisenVisibleNodes, allocator) == 0 ||
      unitNodes_.Init(std::uint32_t(kKaisenUnits), allocator) == 0)
    return false;
  // One record more than the units in play. The block is raw memory, so every record, the spare
  // included, is constructed in place before the first unit Init can fail.
  void* block = allocator->Allocate(sizeof(CKaisenButai) * (kKaisenUnits + 1), kManagerPoolTag);
  if (block == nullptr) return false;
  units_ = static_cast<CKaisenButai*>(block);
  for (std::int32_t i = 0; i <= kKaisenUnits; ++i) new (&units_[i]) CKaisenButai();
  // Leaves the spare out of the count: loops below usedUnits_ skip it, while GetUnit can still
  // reach it at this very index.
  usedUnits_ = kKaisenUnits;
  for (std::int32_t i = 0; i < kKaisenUnits; ++i)
    if (units_[i].Init(i, allocator) == 0) return false;
  // The spare takes no lists: it is never placed.
  units_[kKaisenUnits].index = kKaisenUnits;
  if (ledger_.Init(kKaisenLedgerNodes, kKaisenLedgerBuckets, allocator, false) == 0) return false;
  // ---- the castle structures' pools
  if (!InitStructurePools(allocator)) return false;
  CMapManagerBase::Init(allocator);
  tickCounter_ = 0;
  periodicCounter = 0;
  // A battle starts from the day's lighting; set-up chooses its own.
  timeArg = -1;
  lightPreset = 0;
  weatherArg = 0;
  initiativeSide = -1;
  eveningFlag = 0;
  weather3Flag = 0;
  ambientCue = weatherCue = skyEffect = 0;
  colourNext_ = 0;
  sideRecord = {};
  phase = 0;
  objective = {};
  if (!InitKaisenAis(allocator)) return false;
  battleAi = &KaisenAiSeam();
  if (!GetKaisenCommandQueue().Init(allocator)) return false;
  CKaisenArranger& arranger = GetArranger();
  if (!arranger.Init(allocator)) return false;
  arranger.LoadTemplate();
  arranger.MakeScatterTables(1, 3);
  MatrixScaling(&modelScale, {kModelScale, kModelScale, kModelScale, 1.0f});
  // The view starts afresh with every battle.
  viewState = {};
  tints = {};
  pulseTimer = {};
  savedCameraTarget = {0.0f, 0.0f, 0.0f, 1.0f};
  hasView_ = false;
  selection_ = {};
  return true;
}

std::uint8_t CKaisenButaiManager::AllocateColour(const Vector4& colour) {
  // Units hold the index and not the colour, so once the ring wraps (after 31 comes (31 + 1) % 32
  // = 0) an older holder of index 0 shows the newer colour. The index stays below 32 and fits the
  // byte.
  const std::uint32_t at = colourNext_;
  colourRing_[at] = colour;
  colourNext_ = (at + 1) % kKaisenColourRing;
  return static_cast<std::uint8_t>(at);
}

bool KaisenSceneRunning() { return CKaisenScene::Get().GetState() == kKaisenSceneRunningState; }

// Queued commands go out first, so the AI and the contact work of the same tick already see their
// effect. Outside the running state commands and unit work still run, but the counter stands
// still. It rises after the lighting and AI steps, so these see 0 on the first running tick.
void CKaisenButaiManager::RunTickFirstHalf() {
  GetKaisenCommandQueue().Dispatch();
  if (KaisenSceneRunning()) {
    UpdateLightingDrift();
    RunKaisenAis();
    UseTraitTactics(*this);
    ++tickCounter_;
  }
  ApplyStructureDamage();
  UpdateSubUnitStates();
  RunPeriodicWork();
  UpdateUnitContacts();
}

void CKaisenButaiManager::RunTickSecondHalf() {
  UpdateFiringEffects();
  SpawnDefensiveShots();
  ArrivalsStep(true);
  RecomputeSideRecords();
  const std::int32_t rise = GetParam(ParamId::SAIHAI_UP_WAIT);
  // Comes after RecomputeSideRecords, which keeps the gauges. Only the top is bounded: with a rise
  // of 20, a gauge at 4,990 ends at 5,000.
  for (SideRecord& record : sideRecord) record.gauge = std::min(record.gauge + rise, kGaugeMax);
}

// Returns 1 only when a tick ran. However long deltaMs is, one call runs each half at most once,
// with the units' frame update between them.
std::uint32_t CKaisenButaiManager::Update(std::uint32_t deltaMs, CStageRender*, std::int32_t) {
  const std::uint32_t ticked = Step(deltaMs);
  // Once the battle has ticked, frames between ticks do no unit work (a drawing view clears
  // the mark every frame, so its frames still interpolate).
  if (ticked == 0 && HasTicked()) return 0;
  if (ticked != 0) RunTickFirstHalf();
  UpdateUnitFrames(ticked != 0);
  UpdateAmbientSound();
  if (ticked == 0) return 0;
  RunTickSecondHalf();
  return 1;
}

std::uint32_t CKaisenButaiManager::UpdateSeconds(float seconds, CStageRender* stage,
                                                 std::int32_t mode) {
  // The fraction of a millisecond is dropped, not carried over: 0.0169 s becomes 16 ms.
  return Update(static_cast<std::uint32_t>(seconds * 1000.0f), stage, mode);
}

void CKaisenButaiManager::Tick() {
  // Must precede Update, whose Step call decides whether this call ticks.
  RequestStep();
  Update(TickDelta(), nullptr, kTickPass);
}

// Matches an officer in any slot, not just the leader, and searches the live list only: a unit not
// yet added to it isn't found.
CKaisenButai* CKaisenButaiManager::FindUnitByBushou(const CBushou* officer) const {
  if (officer == nullptr) return nullptr;
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next)
    if (node->payload->SlotOfOfficer(officer) != kNoSlot) return node->payload;
  return nullptr;
}

// Goes by the object's commander and not by armyObject, so the result is whichever live unit he
// serves in now.
CKaisenButai* CKaisenButaiManager::FindUnitByMapObject(const CMapObject* object) const {
  if (!IsActiveMapObject(object)) return nullptr;
  const CBushou* commander = KaisenCommanderOf(object);
  return IsValidRecord(commander) ? FindUnitByBushou(commander) : nullptr;
}

CKaisenButai* CKaisenButaiManager::GetUnit(std::int32_t index) const {
  if (units_ == nullptr) return nullptr;
  // The unsigned cast sends negative indices to the spare as well: -1 becomes 4,294,967,295 and is
  // cut to 18. Once the array exists the result is never null, so callers must test whether the
  // unit is active.
  const auto clamped = std::min(static_cast<std::uint32_t>(index), std::uint32_t(usedUnits_));
  return &units_[clamped];
}

// Reserves nothing: until the record found becomes active, a second call returns the same one.
CKaisenButai* CKaisenButaiManager::FindFreeUnit() const {
  if (units_ == nullptr) return nullptr;
  for (std::int32_t i = 0; i < usedUnits_; ++i)
    if (!units_[i].IsActive()) return &units_[i];
  return nullptr;
}

bool CKaisenButaiManager::AddLiveUnit(CKaisenButai* unit) {
  // A unit listed twice would be visited twice by every walk of the list, so duplicates are
  // refused.
  if (unit == nullptr || unitNodes_.Find(unit) != nullptr) return false;
  UnitList::Node* node = unitNodes_.Take(true);
  if (node == nullptr) return false;
  node->payload = unit;
  return true;
}

void CKaisenButaiManager::RemoveLiveUnit(CKaisenButai* unit) { unitNodes_.FindAndUnlink(unit); }

CBushou* CKaisenButaiManager::GetBattleUnitLeader(const CEntityRef& battleUnit) {
  const CKaisenButai* unit = battleUnit.GetRaw<CKaisenButai>(EntityKind::BattleUnit);
  // The reference yields a bare pointer, so its address is checked against the array before
  // anything is read through it. The spare's address is refused too.
  if (unit == nullptr || units_ == nullptr || unit < units_ || unit >= units_ + usedUnits_)
    return nullptr;
  const std::int32_t slot = unit->GetLeaderSlot();
  return slot < kOfficerSlots ? unit->officerSlots[slot]->officer : nullptr;
}

void CKaisenButaiManager::ForgetGoneMapObjects() {
  if (units_ == nullptr) return;
  // Walks the whole array and not the live list, so inactive records drop their pointers to gone
  // objects too.
  for (std::int32_t i = 0; i < usedUnits_; ++i) {
    CKaisenButai& unit = units_[i];
    if (unit.armyObject != nullptr && !IsActiveMapObject(unit.armyObject))
      unit.armyObject = nullptr;
  }
  for (std::uint32_t b = 0; b < ledger_.BucketCount(); ++b) {
    for (Ledger::Node* node = ledger_.Head(b); node != nullptr;) {
      // Read before Remove, which takes the node out of this chain.
      Ledger::Node* next = node->next;
      if (!IsActiveMapObject(node->payload.object)) ledger_.Remove(b, node);
      node = next;
    }
  }
}

Vector4 CKaisenButaiManager::TerrainPoint(IntVec point) const {
  return terrain_.GridToWorld(point, BuiltTerrain() != nullptr, KaisenHeightMode::Cells);
}

KaisenGround CKaisenButaiManager::GroundAt(IntVec point) const {
  const KaisenTerrainCell* cell = terrain_.CellAtIndex(CKaisenTerrainGrid::CellIndexOf(point));
  // A point without a cell reads as neither water nor rough.
  if (cell == nullptr) return {};
  return {(cell->flags & kKaisenCellLand) == 0, (cell->flags & kKaisenCellSteep) != 0};
}

// An army unit without a commander yields null at once; GetLeader is asked only of objects that
// are no CButai.
CBushou* KaisenCommanderOf(const CMapObject* object) {
  if (object == nullptr) return nullptr;
  // An army unit names its commander first in its officer list; bases and tribes answer
  // through their own leader.
  if (const auto* army = dynamic_cast<const CButai*>(object)) return army->GetCommander();
  return object->GetLeader();
}

CKaisenButaiManager& GetUnitManager() {
  // Constructed at the first call and kept until the program ends. The battle's pools come and go
  // through Init and Term, not with this object.
  static CKaisenButaiManager manager;
  return manager;
}
