// A battle is not closed: world units that reach the engagement arrive on the field, units
// out of play that reach its edge leave it, and a script's battle calls in the units its
// script claimed. At the end the battle gives back what it showed and what it placed.
#include "game/army/butai.h"
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/setup/kaisen_battle_setup.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_butai_create.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_hostility.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <cstddef>

using battle_math::IntVec;

namespace {

// The cell flags of an arrival: an exit cell at the field's edge, and a blocked cell at
// which an arrival path stops.
constexpr std::uint8_t kArrivalExitCell = 0x40;
constexpr std::uint8_t kArrivalStopCell = 0x20;
constexpr std::int32_t kArrivalStep = 0x1000;
constexpr std::int32_t kArrivalFieldEdge = kKaisenGridCells * kKaisenCellUnits;
// Near another unit: within 6 cells of one's own side, 24 of the other's (squared).
constexpr std::int64_t kArrivalOwnNear = 0x2400000;
constexpr std::int64_t kArrivalEnemyNear = 0x24000000;
constexpr std::int32_t kArrivalNearRadius = 0x1800;
constexpr std::int32_t kArrivalOwnBox = 2;
constexpr std::int32_t kArrivalEnemyBox = 0;
// The inset of the field in cells that an entry point must reach (the units' own margin).
constexpr std::int32_t kArrivalAcceptMargin = 2;
constexpr std::int32_t kArrivalCellInset = 256;
// Facing of a unit arriving at a castle: up the field.
constexpr KaisenPoint kArrivalCastleFacing{0, -0x8000};
constexpr std::int32_t kArrivalFriendMsg = 16729;
constexpr std::int32_t kArrivalEnemyMsg = 16730;
constexpr std::int32_t kArrivalReasonRecord = 1;
constexpr std::uint32_t kArrivalBuckets = 3;
// A reinforcement of a record battle is due once a script claimed one of its officers.
constexpr std::int32_t kArrivalClaimedState = 2;

struct ArrivalCandidate {
  CMapObject* object;
  std::int32_t side;
  std::int32_t reason;
};

IntVec ArrivalAdd(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }

bool ArrivalOnGrid(IntVec p) {
  return p.x >= 0 && p.y >= 0 && p.x <= kArrivalFieldEdge && p.y <= kArrivalFieldEdge;
}

const KaisenTerrainCell* ArrivalCell(const CKaisenTerrainGrid& grid, IntVec p) {
  return grid.CellAtIndex(CKaisenTerrainGrid::CellIndexOf(p));
}

bool ArrivalCellHas(const CKaisenTerrainGrid& grid, IntVec p, std::uint8_t flag) {
  const KaisenTerrainCell* cell = ArrivalCell(grid, p);
  return cell != nullptr && (cell->zone & flag) != 0;
}

// A live unit of the side (any side for -1) nearer the point than the squared limit.
bool ArrivalUnitNear(const CKaisenButaiManager& manager, IntVec p, std::int32_t side,
                     std::int64_t limit) {
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (!unit.IsActive() || (side >= 0 && unit.side != side)) continue;
    if (battle_math::SquaredDistance(unit.position, p) < limit) return true;
  }
  return false;
}

const CKaisenButai* ArrivalNearestUnit(const CKaisenButaiManager& manager, IntVec p) {
  const CKaisenButai* nearest = nullptr;
  std::int64_t best = 0;
  for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    if (!unit.IsActive()) continue;
    const std::int64_t d = battle_math::SquaredDistance(unit.position, p);
    if (nearest == nullptr || d < best) {
      nearest = &unit;
      best = d;
    }
  }
  return nearest;
}

// Two army units that travel together: one heads the other's group, or they share a head,
// or they are partners.
bool ArrivalCompanions(const CButai& a, const CMapObject* other) {
  const auto* b = dynamic_cast<const CButai*>(other);
  if (b == nullptr) return false;
  const CMapObject* headA = a.GetGroupLink();
  const CMapObject* headB = b->GetGroupLink();
  return headA == b || headB == &a || (headA != nullptr && headA == headB) || a.GetPartner() == b ||
         b->GetPartner() == &a;
}

KaisenLedgerEntry* ArrivalEntry(CKaisenButaiManager::Ledger& ledger, std::uint32_t bucket,
                                const CMapObject* object) {
  for (auto* node = ledger.Head(bucket); node != nullptr; node = node->next)
    if (node->payload.object == object) return &node->payload;
  return nullptr;
}

void ArrivalRemove(CKaisenButaiManager::Ledger& ledger, std::uint32_t bucket,
                   const CMapObject* object) {
  for (auto* node = ledger.Head(bucket); node != nullptr; node = node->next) {
    if (node->payload.object == object) {
      ledger.Remove(bucket, node);
      return;
    }
  }
}

WorldPoint ArrivalWorldPoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }

}  // namespace

void CKaisenButaiManager::ArrivalsStep(bool announce) {
  CKaisenCommandQueue& queue = GetKaisenCommandQueue();
  // 1. Departures over the exit cells.
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr;) {
    CKaisenButai& unit = *node->payload;
    node = node->next;
    const CKaisenSubUnit* first = unit.FirstSubUnit();
    if (first == nullptr || !ArrivalCellHas(terrain_, first->position, kArrivalExitCell)) continue;
    if (!unit.IsOutOfPlay() || !IsActiveMapObject(unit.armyObject)) continue;
    const auto side = static_cast<std::uint32_t>(unit.side & 1);
    ArrivalRemove(ledger_, kArrivalBuckets * side, unit.armyObject);
    const std::int32_t hundreds = unit.troops / 100;
    if (KaisenLedgerEntry* left =
            ArrivalEntry(ledger_, kArrivalBuckets * side + 2, unit.armyObject))
      left->b = std::max(left->b, 0) + hundreds;
    else
      ledger_.Append(kArrivalBuckets * side + 2, {unit.armyObject, 0, hundreds, {0, 0}});
    GetRecordLog().RecordDeparture(unit);
    unit.Deactivate();
    RemoveLiveUnit(&unit);
  }

  // 2. The waiting participants of both sides, nearest the battle point first.
  std::array<ArrivalCandidate, kKaisenLedgerNodes> waiting{};
  std::size_t waitingCount = 0;
  for (std::uint32_t side = 0; side < 2; ++side)
    for (const auto* node = ledger_.Head(kArrivalBuckets * side + 1);
         node != nullptr && waitingCount < waiting.size(); node = node->next)
      waiting[waitingCount++] = {node->payload.object, std::int32_t(side), node->payload.words[0]};
  const MapPoint centre{battlePoint.x, battlePoint.y};
  std::stable_sort(waiting.begin(), waiting.begin() + std::ptrdiff_t(waitingCount),
                   [&](const ArrivalCandidate& a, const ArrivalCandidate& b) {
                     return CloserToPoint(centre, a.object, b.object);
                   });
  std::array<CKaisenButai*, kKaisenUnits> arrived{};
  std::size_t arrivedCount = 0;
  const bool castleBattle = castle != nullptr;
  const std::int32_t perSide = GetFigureBudget().unitsPerSide;

  // 3. Each waiting participant enters where its way onto the field is free.
  for (std::size_t w = 0; w < waitingCount; ++w) {
    const ArrivalCandidate& candidate = waiting[w];
    CMapObject* object = candidate.object;
    const auto side = static_cast<std::uint32_t>(candidate.side);
    // Bases and the participants that are no army units never enter as battle units.
    const auto* armyUnit = dynamic_cast<const CButai*>(object);
    if (!IsActiveMapObject(object) || object->IsKyoten() || armyUnit == nullptr) continue;
    if (std::int32_t(ledger_.Count(kArrivalBuckets * side)) >= perSide) continue;
    const CButai& army = *armyUnit;
    const MapPoint at = object->GetPosition();
    IntVec point = MapToBattlePoint(at);
    point = {std::clamp(point.x, 0, kArrivalFieldEdge), std::clamp(point.y, 0, kArrivalFieldEdge)};
    IntVec direction{0, kArrivalStep};
    if (!castleBattle) {
      const MapPoint goal = army.Destination().GetMapPosition();
      const IntVec toward{goal.x - battlePoint.x, goal.y - battlePoint.y};
      direction =
          battle_math::ScaledIntVec(toward, kArrivalStep, battle_math::IntVecLength(toward));
    } else if (candidate.reason == kArrivalReasonRecord) {
      point.y = kArrivalFieldEdge - kArrivalStep;
    }

    if (candidate.reason == kArrivalReasonRecord) {
      // Along the direction until no unit stands within 6 cells; a blocked cell on the way
      // makes it an ordinary arrival from the next tick on.
      bool enters = false;
      while (ArrivalOnGrid(point)) {
        if (!ArrivalUnitNear(*this, point, -1, kArrivalOwnNear)) {
          enters = true;
          break;
        }
        if (ArrivalCellHas(terrain_, point, kArrivalStopCell)) break;
        point = ArrivalAdd(point, direction);
      }
      if (!enters) {
        if (KaisenLedgerEntry* entry = ArrivalEntry(ledger_, kArrivalBuckets * side + 1, object))
          entry->words[0] = 0;
        continue;
      }
    } else {
      bool companionFirst = false;
      const std::int64_t own = SquaredDistance(at, centre);
      for (std::size_t o = 0; o < waitingCount && !companionFirst; ++o) {
        const CMapObject* other = waiting[o].object;
        if (o == w || !ArrivalCompanions(army, other)) continue;
        const MapPoint there = other->GetPosition();
        companionFirst = there == at || SquaredDistance(there, centre) <= own;
      }
      if (companionFirst) continue;
      while (ArrivalOnGrid(point) && !ArrivalCellHas(terrain_, point, kArrivalStopCell) &&
             terrain_.IsNearBorder(point, kArrivalAcceptMargin, nullptr) != 0)
        point = ArrivalAdd(point, direction);
      const IntVec corner = CKaisenTerrainGrid::CellCorner(
          std::clamp(point.x / kKaisenCellUnits, 0, kKaisenGridCells - 1),
          std::clamp(point.y / kKaisenCellUnits, 0, kKaisenGridCells - 1));
      point = {corner.x + kArrivalCellInset, corner.y + kArrivalCellInset};
      const auto mine = std::int32_t(side);
      if (IsNearUnitOfSide(point, kArrivalNearRadius, kArrivalOwnBox, mine, nullptr) ||
          IsNearUnitOfSide(point, kArrivalNearRadius, kArrivalEnemyBox, 1 - mine, nullptr))
        continue;
      if (const CKaisenButai* target = ArrivalNearestUnit(*this, point)) {
        const IntVec to{target->position.x - point.x, target->position.y - point.y};
        const std::int32_t length = battle_math::IntVecLength(to);
        const IntVec step = battle_math::ScaledIntVec(to, kArrivalStep, length);
        for (std::int32_t n = length / kArrivalStep + 1; n > 0; --n) {
          const IntVec next = ArrivalAdd(point, step);
          if (ArrivalUnitNear(*this, next, mine, kArrivalOwnNear) ||
              ArrivalUnitNear(*this, next, 1 - mine, kArrivalEnemyNear))
            break;
          point = next;
        }
      }
    }

    // It is placed only with a free unit and room in the spawn store: without them it keeps
    // waiting for a later tick.
    CKaisenButai* unit = FindFreeUnit();
    if (unit == nullptr || queue.SpawnRecordsUsed() >= CKaisenCommandQueue::kSpawnRecords) break;
    const MapPoint heading = army.GetHeadingPoint();
    const KaisenPoint facing =
        castleBattle ? kArrivalCastleFacing : KaisenPoint{heading.x, heading.y};
    unit->PostSpawnFromArmyObject(object, {point.x, point.y}, facing, candidate.side);
    if (!unit->IsActive()) continue;
    ArrivalRemove(ledger_, kArrivalBuckets * side + 1, object);
    ledger_.Append(kArrivalBuckets * side, {object, -1, -1, {0, 0}});
    unit->flags |= kUnitArrived;
    if (arrivedCount < arrived.size()) arrived[arrivedCount++] = unit;
  }

  // 4. The reinforcements a script claimed, only while its battle runs.
  KaisenSetupBlock& block = GetSetupBlock();
  if (block.specialState == 2) {
    const CKaisen* context = GetKaisenManager().GetBattleKaisen();
    for (std::size_t i = 0; i < KaisenSetupRecord::kEntries; ++i) {
      KaisenSetupEntry& entry = block.setupRecord.entries[i];
      if (entry.state != kArrivalClaimedState) continue;
      CKaisenButai* unit = GetUnit(static_cast<std::int32_t>(i));
      const auto side = static_cast<std::int32_t>(i / KaisenSetupRecord::kEntriesPerSide);
      bool passes = unit->PostSpawnFromEntry(entry, context, side) && unit->IsActive();
      if (passes) {
        ResolveLeaderConflicts(unit);
        passes = KaisenPassesAllegiance(*unit, KaisenNoteSideAllegiance(*this));
      }
      entry.state = 0;
      if (!passes) {
        queue.PostWithdraw(*unit);
        continue;
      }
      if (arrivedCount < arrived.size()) arrived[arrivedCount++] = unit;
      ResolveOverlap(*unit, 0);
    }
  }

  // 5. The new units break what they stand on and are announced.
  ISimBattleView& view = GetSimBattleView();
  for (std::size_t a = 0; a < arrivedCount; ++a) {
    CKaisenButai& unit = *arrived[a];
    BreachStructures(unit, true);
    const CKaisenSubUnit* leaderBlock = unit.OfficerSlot(unit.GetLeaderSlot());
    CBushou* leader = leaderBlock != nullptr ? leaderBlock->officer : nullptr;
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      unit.ApplyFigureLooks(*s, leader);
    if (!announce || unit.officerSlots[0] == nullptr) continue;
    CBushou* lord = leader != nullptr ? leader->GetDaimyou() : nullptr;
    if (lord == nullptr) lord = sideRecord[std::size_t(unit.side & 1)].commanderLord;
    const WorldPoint at = ArrivalWorldPoint(unit.officerSlots[0]->GetWorldPosition());
    if (unit.side == 0) {
      if (leader == nullptr) continue;
      const MsgArg args[2] = {MsgArg::Of(leader), MsgArg::Of(lord)};
      view.PostOfficerMessage(at, leader, GetSimPresentation().GetMsg(kArrivalFriendMsg, args, 2));
    } else {
      // The enemy's arrival is told by the officer the data names; without him, nothing.
      const CBushou* speaker = GetBushou(kaisen_ids::kArrivalSpeakerOfficer);
      if (!IsValidRecord(speaker)) continue;
      const MsgArg args[3] = {MsgArg::Of(speaker), MsgArg::Of(lord), MsgArg::Of(leader)};
      view.PostOfficerMessage(at, speaker, GetSimPresentation().GetMsg(kArrivalEnemyMsg, args, 3));
    }
  }
}

void CKaisenButaiManager::FinishBattle(bool restoreLighting) {
  ISimBattleView& view = GetSimBattleView();
  view.ClearBattleSelection();
  view.ReleaseBattleDisplayObjects();
  if (ambientCue != 0) view.StopCue(ambientCue);
  ambientCue = 0;
  // The drift's rain loop and sky effect end with the battle as well.
  if (weatherCue != 0) view.StopCue(weatherCue);
  weatherCue = 0;
  if (skyEffect != 0) view.ReleaseEffect(skyEffect);
  skyEffect = 0;
  view.SetCommandScreenEnabled(true);
  IKaisenStage& stage = GetKaisenStage();
  if (restoreLighting) {
    SetKaisenMapLighting(savedLight);
    stage.ApplyWeatherAndLighting(savedLight, field.Weather(), 0.0f);
    stage.UpdateEnvironmentTime();
  }
  view.ReleaseBattleScreenEffects();
  stage.SetBattleSetting(0, false);
  DeleteCamera();
  ReleaseStructures(false);
  // What set-up took from the battle allocator for the grid and the selection goes back.
  terrain_.Release();
  view.StopBattleSelection();
  ReleaseUnits(false);
}

void CKaisenButaiManager::ReleaseUnits(bool atRelease) {
  if (units_ == nullptr) return;
  for (std::int32_t i = 0; i < usedUnits_; ++i) {
    CKaisenButai& unit = units_[i];
    if (atRelease)
      unit.Release();
    else if (unit.IsActive())
      unit.Deactivate();
  }
  unitNodes_.Clear();
}

void CKaisenButaiManager::ReleaseStructures(bool atRelease) {
  CKaisenSiegeStructures& structures = GetSiegeStructures();
  for (CKaisenFence* fence = structures.Fences().Head(); fence != nullptr; fence = fence->next) {
    if (atRelease || !fence->IsActive()) continue;
    structures.ReturnLink(fence->link);
    fence->Deactivate();
  }
  structures.Fences().ClearLive();
  for (CKaisenCastleCore* core = structures.Cores().Head(); core != nullptr; core = core->next) {
    if (atRelease)
      core->Reset();
    else if (core->IsActive())
      core->Deactivate();
  }
  structures.Cores().ClearLive();
  for (CKaisenTower* tower = structures.Towers().Head(); tower != nullptr; tower = tower->next) {
    if (atRelease) {
      tower->Reset();
    } else if (tower->IsActive()) {
      structures.ReturnLink(tower->link);
      tower->Deactivate();
    }
  }
  structures.Towers().ClearLive();
  structures.UpdateInstall();
}
