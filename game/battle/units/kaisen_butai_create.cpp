// Battle unit creation: a unit built from its spawn record (officers, troops split into
// sub-units at their formation slots, base stats and timers) and a saved snapshot laid over
// a fresh unit to resume it.
#include "game/battle/units/kaisen_butai_create.h"

#include "game/army/combat_formulas.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <initializer_list>

using battle_math::IntVec;

namespace {

constexpr std::int32_t kSpawnMinTroops = 10000;
constexpr std::int32_t kSpawnLastFigureId = std::int32_t(kKaisenSubUnitCapacity) - 1;
constexpr std::int32_t kSpawnBlockFigures = 6;
constexpr std::int32_t kSpawnCastleCores = 4;
constexpr std::int32_t kSpawnReach = 0x3000;
constexpr std::uint8_t kSpawnNoTarget = KaisenUnitSnapshot::kNoTarget;

// A budget global that was never set counts as the engagement default.
std::int32_t BudgetValueOr(std::int32_t value, std::int32_t fallback) {
  return value > 0 ? value : fallback;
}

IntVec SpawnVec(KaisenPoint p) { return {p.x, p.y}; }

// The block kind a slot template asks for: 3 guard (officer slots, and spread slots that keep
// the 0x20 anchors), 1 and 2 for the 0x8 and 0x10 anchors, else 0.
std::uint8_t SpawnBlockKind(std::uint16_t slotFlags) {
  const std::uint16_t guardPair = kKaisenAnchorFlag20 | kKaisenAnchorSpread;
  if ((slotFlags & kKaisenAnchorOfficer) != 0 || (slotFlags & guardPair) == guardPair)
    return kGuardBlockKind;
  if ((slotFlags & kKaisenAnchorFlag8) != 0) return 1;
  if ((slotFlags & kKaisenAnchorFlag10) != 0) return 2;
  return 0;
}

// A snapshot names only what a battle can hold: units 0..17, castle cores 0..3, sides 0
// and 1 and effect kinds below 32.
bool SnapshotAcceptable(const KaisenUnitSnapshot& s) {
  if (s.side > 1) return false;
  if (s.waypointCount > KaisenUnitSnapshot::kMaxWaypoints ||
      s.effectCount > KaisenUnitSnapshot::kMaxEffects)
    return false;
  for (std::size_t i = 0; i < s.waypointCount; ++i) {
    const std::uint8_t unit = s.waypointTargetUnits[i];
    const std::uint8_t core = s.waypointTargetCores[i];
    if (unit != kSpawnNoTarget && unit >= kKaisenUnits) return false;
    if (core != kSpawnNoTarget && core >= kSpawnCastleCores) return false;
  }
  for (std::size_t e = 0; e < s.effectCount; ++e)
    if (s.effects[e].kind >= kEffectKinds) return false;
  return true;
}

bool ClanHasAnyFlag(const CSeiryoku& clan, std::initializer_list<std::int32_t> bits) {
  return std::any_of(bits.begin(), bits.end(), [&](std::int32_t n) { return clan.TestFlag(n); });
}

KaisenFigureBudget g_figureBudget;

}  // namespace

KaisenSpawnRecord SpawnRecordOf(const KaisenUnitSnapshot& state) {
  KaisenSpawnRecord r;
  r.officerIds = state.officerIds;
  r.stance = state.stance;
  r.troops = state.troops;
  r.position = state.position;
  r.direction = state.direction;
  r.side = state.side;
  r.flagA = state.flagA;
  r.flagB = state.flagB;
  r.classByte = state.classByte;
  r.colour = state.colour;
  r.colourClass = state.colourClass;
  r.panicTime = state.spawnPanicTime;
  return r;
}

KaisenFigureBudget& GetFigureBudget() { return g_figureBudget; }

void ResetFigureBudget() { g_figureBudget = KaisenFigureBudget{}; }

KaisenFigureSplit FigureSplit(std::int32_t troops, std::int32_t soldiersFactor,
                              std::int32_t maxFigures) {
  const std::int64_t top = std::int64_t{100} * std::max(soldiersFactor, 1);
  const std::int64_t t = std::max(troops, 0);
  std::int64_t perFigure = std::max<std::int64_t>(std::min(top, 100 + (top - 100) * t / 100000), 1);
  std::int64_t figures = std::min<std::int64_t>(t / perFigure, maxFigures);
  const std::int64_t floor = std::min<std::int64_t>(t / 100, 50);
  if (figures < floor) {
    figures = floor;
    perFigure = std::max<std::int64_t>(std::min(t / floor, top), 1);
  }
  return {static_cast<std::int32_t>(figures), static_cast<std::int32_t>(perFigure)};
}

void CKaisenButai::Spawn(const KaisenSpawnRecord& r) {
  if (IsActive()) return;
  CKaisenButaiManager& manager = GetUnitManager();
  side = r.side;
  classByte = r.classByte;
  flags = kUnitActive | kUnitConcealed;
  if (r.flagA != 0) flags |= kUnitFlagA;
  if (r.flagB != 0) flags |= kUnitFlagB;
  position = previousPosition = displayPosition = homePoint = SpawnVec(r.position);
  heading = desiredHeading = spawnDirection = SpawnVec(r.direction);
  waypoints.Clear();
  forcedDirection = kKaisenNoPoint;
  appliedFormation = 1;
  stepColumn = 1;
  moveSpeed = 64;
  for (CKaisenSubUnit*& slot : officerSlots) slot = nullptr;
  officerCount = 0;

  CBushou* officers[kOfficerSlots]{};
  std::int32_t officersListed = 0;
  for (const std::int16_t id : r.officerIds) {
    if (id == -1) continue;
    if (CBushou* officer = GetBushou(id)) officers[officersListed++] = officer;
  }

  const std::int32_t troopsIn = std::max(r.troops, kSpawnMinTroops);
  const KaisenFigureBudget& budget = GetFigureBudget();
  const KaisenFigureBudget defaults;
  const std::int32_t unitsPerSide = BudgetValueOr(budget.unitsPerSide, defaults.unitsPerSide);
  const bool budgeted = budget.applied && index >= 0 && index < KaisenFigureBudget::kUnits;
  KaisenFigureSplit split =
      budgeted
          ? KaisenFigureSplit{budget.figures[std::size_t(index)],
                              budget.soldiersPerFigure[std::size_t(index)]}
          : FigureSplit(troopsIn, BudgetValueOr(budget.soldiersFactor, defaults.soldiersFactor),
                        BudgetValueOr(budget.maxFigures, defaults.maxFigures));
  const std::int32_t blocks = std::max(split.figures, 1);
  const std::int32_t perBlock = std::max(split.soldiersPerFigure, 1);

  const std::int32_t layoutOfficers = std::min(officersListed, kOfficerSlots);
  const std::int32_t spread =
      std::max(std::min(blocks - layoutOfficers - 1, 2), std::min(blocks / 10, 8));
  const std::int32_t cell = std::max(blocks * 123 / 96 + 184, 184) / 64 * 64;
  CKaisenArranger& arranger = GetArranger();
  arranger.ResetUnit(index, r.flagA != 0, r.flagB != 0);
  arranger.LayoutSlots(layoutOfficers, spread, blocks, index, 0, cell, 1024);

  colourIndex = manager.AllocateColour(
      {r.colour[0] / 128.0f, r.colour[1] / 128.0f, r.colour[2] / 128.0f, 1.0f});
  figureBase = budgeted ? budget.firstFigure[std::size_t(index)]
                        : index * (std::int32_t(kKaisenSubUnitCapacity) / (2 * unitsPerSide));

  const std::int32_t allowancePer = budgeted ? troopsIn / 5000 + 300 : troopsIn / 2500 + 200;
  std::int32_t allowance = blocks * std::min(allowancePer, 400) / 100;
  std::int32_t left = troopsIn;
  std::int32_t nextOfficer = 0;
  CKaisenSubUnitPool& pool = GetSubUnitPool();
  for (std::int32_t j = 0; j < blocks && allowance >= 0 && left > 0; ++j) {
    // Ids past the last record belong to no block: the troops they would hold stay in reserve.
    const std::int32_t id = figureBase + j;
    if (id > kSpawnLastFigureId) break;
    CKaisenSubUnit* block = pool.TakeId(index, static_cast<std::uint16_t>(id));
    if (block == nullptr) break;
    block->SetSlotNumber(static_cast<std::uint16_t>(j));
    const KaisenAnchor* slotTemplate = arranger.SlotTemplate(index, j);
    const std::uint16_t slotFlags = slotTemplate != nullptr ? slotTemplate->flags : 0;
    IntVec at{};
    arranger.SlotPoint(&at, position, heading, index, 0, j, {0, 0});
    left -= std::min(perBlock, left);
    const std::int32_t toMake = blocks - j;
    const std::int32_t blockFigures =
        allowance > toMake - 1 ? std::min(allowance / toMake + 1, kSpawnBlockFigures) : 1;
    block->Init(this, colourIndex, SpawnBlockKind(slotFlags), blockFigures, at, heading);
    allowance -= static_cast<std::int32_t>(block->StandingCount());

    if ((slotFlags & kKaisenAnchorOfficer) != 0 && nextOfficer < officersListed &&
        officerCount < kOfficerSlots) {
      block->officer = officers[nextOfficer++];
      if (CKaisenFigure* lead = block->GetLeadFigure()) {
        lead->flags |= kKaisenFigureOfficerMark;
        lead->variant = 0;
      }
      if (officerCount == 0) block->flags |= kSubUnitLeaderMark;
      officerSlots[officerCount++] = block;
    }
  }
  reserveTroops = left;
  subUnitsAtSpawn = static_cast<std::int32_t>(pool.Count(index));
  figuresAtSpawn = CountFigures();
  MarkSoundBlocks();

  troops = troopsAtShedding = troopsAtDisplay = maxTroops = troopsIn;
  std::fill(std::begin(troopHistory), std::end(troopHistory), troopsIn);
  routThreshold = std::min(troopsIn / 10, 10000);
  std::fill(std::begin(inflictedLosses), std::end(inflictedLosses), 0);
  moraleSwing = combatMemory = confusion = 0;
  troopHistoryIndex = 0;
  statusCountdown = static_cast<std::uint16_t>(RandomInt(90));
  panicTime = highestPanicTime = static_cast<std::uint16_t>(std::max<std::int16_t>(r.panicTime, 0));
  reachOrigin = {0, 0};
  battle_math::ScaleIntVec(&reachVector, heading, kSpawnReach, battle_math::kQ15One);
  casualtySum = 0;
  casualtyCountdown = static_cast<std::uint8_t>(RandomInt(8));
  statusMarker = 0;
  pendingMarkerEffect = -1;

  if (officerCount > 0) {
    BushouGroup group;
    for (std::int32_t i = 0; i < officerCount; ++i) group.push_back(officerSlots[i]->officer);
    const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
    rawStrength[0] = rawStrength[1] = SelectBestBushou(group, 1, AbilityLists{}) + bonus;
    mobilityBase = SelectBestBushou(group, 0, AbilityLists{}) + bonus;
  }
  speedBase = 100;
  furtherBases[0] = furtherBases[1] = 100;
  areaBase = 100;
  ComputeBaseStats();
  std::fill(std::begin(tacticHolds), std::end(tacticHolds), 0);
  std::fill(std::begin(effectElapsed), std::end(effectElapsed), 0);
  std::fill(std::begin(effectTotal), std::end(effectTotal), 0);
  effects.Clear();
  specialCountdowns[0] = specialCountdowns[1] = 0;
  leaderClass = KaisenLeaderClass(officerSlots[0] != nullptr ? officerSlots[0]->officer : nullptr);
  stance = r.stance;
  orderCountdown = 0;
  unitRadius = 1;
  ComputeFootprint();
  combatHeat = 0;
  concealCountdown = 0;
  colourClass = r.colourClass;
  manager.AddLiveUnit(this);
  battleLogEntry = GetRecordLog().RegisterUnit(*this);
}

void CKaisenButai::ComputeBaseStats() {
  BushouGroup group;
  const CSeiryoku* officersClan = nullptr;
  for (const CKaisenSubUnit* block : officerSlots) {
    if (block == nullptr || block->officer == nullptr) continue;
    group.push_back(block->officer);
    const CSeiryoku* own = block->officer->GetSeiryoku();
    if (officersClan == nullptr && own != nullptr && own->IsValid()) officersClan = own;
  }
  if (group.empty()) return;
  const bool a = (flags & kUnitFlagA) != 0;
  const bool b = (flags & kUnitFlagB) != 0;
  AbilityLists lists;
  lists.traitFlag = true;
  if (officersClan != nullptr) {
    const CSeiryoku& c = *officersClan;
    if (c.TestFlag(1)) lists.effectKinds.push_back(a && b ? 37 : 38);
    if (a && ClanHasAnyFlag(c, {4, 15, 38})) lists.effectKinds.push_back(39);
    if (b && ClanHasAnyFlag(c, {9, 15, 25, 11, 10, 18})) lists.effectKinds.push_back(41);
    if (!a && c.TestFlag(38)) lists.effectKinds.push_back(40);
    if (!b && ClanHasAnyFlag(c, {25, 11})) lists.effectKinds.push_back(42);
  }
  lists.extra1.push_back(23);
  if (a) lists.extra1.push_back(31);
  if (b) lists.extra1.push_back(32);
  lists.extra2.push_back(20);
  const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
  combatBase = defenceBase = SelectBestBushou(group, 1, lists) + bonus;
  mobilityBase = SelectBestBushou(group, 0, AbilityLists{}) + bonus;
}

void CKaisenButai::MarkSoundBlocks() {
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
    s->flags &= static_cast<std::uint16_t>(~kSubUnitSoundMark);
  std::int32_t guards = 0;
  std::int32_t flagged = 0;
  std::int32_t kindOne = 0;
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    if (s->officer != nullptr || !s->HasFigures()) continue;
    bool mark = false;
    if (s->kind == kGuardBlockKind)
      mark = guards++ < 3;
    else if ((s->SlotFlags() & kKaisenAnchorFlag10) != 0)
      mark = flagged++ < 6;
    else if (s->kind == 1)
      mark = kindOne++ < 6;
    if (mark) s->flags |= kSubUnitSoundMark;
  }
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
    if ((s->flags & kSubUnitSoundMark) == 0) s->StopSounds();
}

bool CKaisenButai::ApplySavedState(const KaisenUnitSnapshot& state, bool partial) {
  if (!SnapshotAcceptable(state)) return false;
  waypoints.Clear();
  if (!partial) {
    CKaisenButaiManager& manager = GetUnitManager();
    for (std::size_t i = 0; i < state.waypointCount; ++i) {
      const std::uint8_t unit = state.waypointTargetUnits[i];
      const std::uint8_t core = state.waypointTargetCores[i];
      if (state.waypoints[i] == kKaisenInvalidPoint && unit == kSpawnNoTarget &&
          core == kSpawnNoTarget)
        break;
      WaypointList::Node* node = waypoints.Take(true);
      if (node == nullptr) break;
      // Castle cores are not on the field of a unit battle: a core target stays null.
      node->payload = {SpawnVec(state.waypoints[i]),
                       unit != kSpawnNoTarget ? manager.GetUnit(unit) : nullptr, nullptr, core};
    }
    homePoint = SpawnVec(state.homePoint);
    spawnDirection = SpawnVec(state.spawnDirection);
    desiredHeading = SpawnVec(state.desiredHeading);
    forcedDirection = SpawnVec(state.forcedDirection);
    // The record stays active whatever the saved word says: it is in the live list.
    flags = state.flags | (flags & kUnitActive);
    concealCountdown =
        static_cast<std::uint16_t>(std::max<std::int16_t>(state.concealCountdown, 0));
    highestPanicTime =
        std::max(highestPanicTime,
                 static_cast<std::uint16_t>(std::max<std::int16_t>(state.highestPanicTime, 0)));
  }
  if (state.troops < kSpawnMinTroops) troops = state.troops;
  effects.Clear();
  for (std::size_t e = 0; e < state.effectCount; ++e)
    effects.Append(state.effects[e].kind, state.effects[e]);
  return true;
}

bool CKaisenButai::SpawnFromState(const KaisenUnitSnapshot& state) {
  if (IsActive() || !SnapshotAcceptable(state)) return false;
  Spawn(SpawnRecordOf(state));
  return ApplySavedState(state, false);
}
