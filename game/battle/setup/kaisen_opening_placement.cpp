// Opening placement of an engagement's battle: which participants enter the field, where
// each one stands and faces (a resume record's snapshot, an opening layout or the strategy
// map), the units made from them, and the units that stand on one another moved apart.
#include "game/battle/setup/kaisen_opening_placement.h"

#include "game/army/butai.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/setup/kaisen_battle_ids.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/world/bases/kyoten.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <array>
#include <vector>

using battle_math::IntVec;

namespace {

// A layout's entries come in blocks of nine, one per side: slots 0 to 8 and 9 to 17. The first
// slot of a block goes to the side's first participant and the next five are shared out among the
// others.
constexpr std::int32_t kLayoutSideSlots = 9;
constexpr std::int32_t kLayoutFurtherSlots = 5;
constexpr std::int32_t kFormationClassMask = 0xF;
constexpr std::int32_t kSpecialFormationClass = 3;
constexpr std::int32_t kOverlapDirections = 12;
constexpr std::int32_t kOverlapSteps = 16;
constexpr std::int32_t kOverlapClearance = 2048;
// A twelfth of a turn clockwise, in 1/32,768.
constexpr IntVec kOverlapRotation{28180, -16384};
constexpr std::int32_t kSpacingBox = 1;

// Castle layouts by (castle index mod 3, the castle side's opening value).
using KaisenLayoutGrid = std::array<std::array<std::int32_t, 3>, 3>;
// In both tables an opening value of 0 gives the same layout in every row, so the castle index
// matters only for values 1 and 2.
constexpr KaisenLayoutGrid kCastleLayouts3 = {{{23, 24, 25}, {23, 26, 27}, {23, 28, 29}}};
constexpr KaisenLayoutGrid kCastleLayouts4 = {{{30, 31, 32}, {30, 33, 34}, {30, 35, 36}}};
// The order in which the twelve directions around a unit are tried, by formation class.
constexpr std::array<std::array<std::int32_t, kOverlapDirections>, 3> kOverlapOrders = {{
    {6, 5, 7, 4, 8, 3, 9, 2, 10, 1, 11, 0},
    {5, 4, 3, 6, 7, 8, 9, 2, 1, 0, 10, 11},
    {7, 8, 9, 6, 5, 4, 3, 10, 11, 0, 2, 1},
}};

// A value other than 0 or 1 means that neither side has the initiative.
bool KaisenHasInitiative(std::int32_t side) { return side == 0 || side == 1; }

// A participant placement turns into a unit: an active army unit.
bool IsPlacedParticipant(const CMapObject* participant) {
  return IsActiveMapObject(participant) && participant->IsButai();
}

// The officer of a snapshot's leader id when he is a valid record.
const CBushou* SnapshotLeader(const KaisenUnitSnapshot& snapshot) {
  // Only the first officer id counts as the leader; a negative id is not looked up.
  const std::int16_t id = snapshot.officerIds[0];
  const CBushou* officer = id >= 0 ? GetBushou(id) : nullptr;
  return IsValidRecord(officer) ? officer : nullptr;
}

bool IsParticipantOfficer(const CMapObject* participant, const CBushou* officer) {
  const GameList<CBushou*>& residents = participant->GetResidents();
  return std::find(residents.begin(), residents.end(), officer) != residents.end();
}

// The first snapshot of the record led by one of the participant's officers.
const KaisenUnitSnapshot* FindParticipantSnapshot(const KaisenResumeRecord* record,
                                                  const CMapObject* participant) {
  if (record == nullptr) return nullptr;
  // The count is capped at the array's size. A count of 0, which placement leaves behind in a used
  // record, finds nothing.
  const std::int32_t count = std::min(record->unitCount, KaisenResumeRecord::kMaxUnits);
  for (std::int32_t i = 0; i < count; ++i) {
    const KaisenUnitSnapshot& snapshot = record->units[std::size_t(i)];
    const CBushou* leader = SnapshotLeader(snapshot);
    if (leader != nullptr && IsParticipantOfficer(participant, leader)) return &snapshot;
  }
  return nullptr;
}

std::int64_t MapDistanceSquared(const CMapObject* participant, IntVec point) {
  const MapPoint at = participant->GetPosition();
  return battle_math::SquaredDistance({at.x, at.y}, point);
}

// One participant's chosen pose, held until both sides are worked out. The snapshot points into
// the resume record, which must stay unchanged until the units are made.
struct KaisenPlacementEntry {
  CMapObject* participant;
  std::int32_t side;
  IntVec position;
  IntVec facing;
  const KaisenUnitSnapshot* snapshot;
};

// Whether any corner of the unit's footprint at a pose lies outside the grid or on a
// blocked cell.
bool IsFootprintBlockedAt(const CKaisenTerrainGrid& grid, const CKaisenButai& unit, IntVec at) {
  // The corners are taken at the candidate point but with the unit's present heading, so the
  // answer holds only for a move that does not turn the unit.
  IntVec corners[4];
  unit.BoxCornersAtPose(at, unit.heading, 0, corners);
  return std::any_of(std::begin(corners), std::end(corners),
                     [&](IntVec c) { return grid.IsNearBorder(c, 0, nullptr) != 0; });
}

}  // namespace

// Returns -1 when no layout fits: field battles need type 0 to 2 and a side with the initiative,
// castle battles type 3 or 4. With the initiative, type 4 gives 21, or 22 when the castle's
// hostile side holds it. Without it the tables decide: type 3, castle index 5 and opening value 2
// use row 5 mod 3 = 2 and give layout 29.
std::int32_t KaisenOpeningLayoutId(const KaisenLayoutConditions& c) {
  const bool initiative = KaisenHasInitiative(c.initiativeSide);
  if (!c.castle) {
    if (!initiative || c.battleType < 0 || c.battleType > 2) return -1;
    return kaisen_ids::kLayoutRecordFirst + c.battleType;
  }
  if (c.battleType != 3 && c.battleType != 4) return -1;
  if (initiative) {
    const std::int32_t base = c.battleType == 3 ? 19 : 21;
    return c.castleHostileSide == c.initiativeSide ? base + 1 : base;
  }
  const std::int32_t value = c.openingValue;
  if (value < 0 || value > 2) return -1;
  const KaisenLayoutGrid& grid = c.battleType == 3 ? kCastleLayouts3 : kCastleLayouts4;
  // The second remainder keeps the row in 0 to 2 for a negative index: -1 gives -1, then 2.
  const auto row = static_cast<std::size_t>(((c.castleIndex % 3) + 3) % 3);
  return grid[row][std::size_t(value)];
}

// The kokujin test comes first and overrides the posture. Participants that do not become units
// count as class 0.
std::int32_t KaisenFormationClass(const CMapObject* participant) {
  if (!IsPlacedParticipant(participant)) return 0;
  const CButai* unit = AsButai(participant);
  if (unit->IsKokujinButai()) return kSpecialFormationClass;
  return unit->GetPosture() & kFormationClassMask;
}

// Splits each side into those who enter (ledger list side * 3) and those who wait (side * 3 + 1).
// Waiting participants are also erased from the caller's list, so afterwards side0 and side1 hold
// only the entrants, nearest to the battle point first.
void CKaisenButaiManager::FillLedger(GameList<CMapObject*>& side0, GameList<CMapObject*>& side1,
                                     KaisenResumeRecord* record) {
  const IntVec from = battlePoint;
  const std::int32_t perSide = GetFigureBudget().unitsPerSide;
  std::array<GameList<CMapObject*>*, 2> lists = {&side0, &side1};
  for (std::uint32_t side = 0; side < 2; ++side) {
    GameList<CMapObject*>& list = *lists[side];
    // Nearest first; equal distances by record id.
    list.sort([&](const CMapObject* a, const CMapObject* b) {
      const std::int64_t da = MapDistanceSquared(a, from);
      const std::int64_t db = MapDistanceSquared(b, from);
      return da != db ? da < db : a->GetIndex() < b->GetIndex();
    });
    std::int32_t budget = perSide;
    for (auto it = list.begin(); it != list.end();) {
      CMapObject* participant = *it;
      // With a resume record only participants it has a snapshot for may enter; the others wait
      // without using up the budget, however near they are.
      const bool counts =
          record == nullptr || FindParticipantSnapshot(record, participant) != nullptr;
      if (counts && budget > 0) {
        --budget;
        ledger_.Append(side * 3, {participant, -1, -1, {0, 0}});
        ++it;
        continue;
      }
      // Waiting: word 0 says why (1 not in the resume record, 0 the budget).
      ledger_.Append(side * 3 + 1, {participant, -1, -1, {counts ? 0 : 1, 0}});
      it = list.erase(it);
    }
  }
}

// Works in passes: choose a layout, work out a pose for every participant, make the units, then
// separate the crowded ones. The order of each list matters, as the first participant takes the
// leading slot of its side's block. Without built terrain nothing happens and the record is not
// used up.
void CKaisenButaiManager::PlaceOpeningPositions(GameList<CMapObject*>& side0,
                                                GameList<CMapObject*>& side1,
                                                KaisenResumeRecord* record) {
  if (BuiltTerrain() == nullptr) return;
  // A record whose moved is not 0 still restores the units' state through ApplySavedState, but
  // their positions and facings are chosen anew.
  const bool fresh = record == nullptr || record->moved != 0;
  // Only the first participant of side 1 is compared with the castle; without a castle or with
  // side 1 empty, the hostile side is 0.
  const CMapObject* firstOfSide1 = side1.empty() ? nullptr : side1.front();
  const std::int32_t hostileSide =
      castle != nullptr && firstOfSide1 != nullptr && IsHostileMapObject(castle, firstOfSide1) ? 1
                                                                                               : 0;
  const KaisenSetupRecord* layout = nullptr;
  if (fresh) {
    KaisenLayoutConditions choice;
    choice.battleType = conditions.battleType;
    choice.castle = castle != nullptr;
    choice.initiativeSide = initiativeSide;
    choice.castleHostileSide = hostileSide;
    choice.castleIndex = castle != nullptr ? castle->GetIndex() : 0;
    choice.openingValue = conditions.openingValue[std::size_t(castleSide & 1)];
    const std::int32_t id = KaisenOpeningLayoutId(choice);
    if (id >= 0 && LoadBattleSetupRecord(id)) {
      // layout points into the shared setup block, so no other setup record may be loaded there
      // while the poses are being worked out.
      layout = &GetSetupBlock().setupRecord;
      // In both mode fields -1 keeps the current mode. The structures are laid out again only when
      // the opening mode really changes.
      if (layout->secondMode != -1) secondMode = layout->secondMode;
      if (layout->openingMode != -1 && layout->openingMode != openingMode)
        RelayStructures(layout->openingMode);
    }
  }
  // The side whose units take the layout's last nine slots.
  const std::int32_t swapSide = castle != nullptr ? hostileSide : initiativeSide;
  std::array<std::int32_t, 2> offset{};
  for (std::size_t s = 0; s < 2; ++s)
    offset[s] = RandomKeyed(kLayoutFurtherSlots, battlePoint.x, sideRecord[s].troopsNow, 0, 0, 0);

  std::vector<KaisenPlacementEntry> entries;
  std::vector<const CBushou*> snapshotPlaced;
  std::vector<const CBushou*> layoutPlaced;
  const std::array<GameList<CMapObject*>*, 2> lists = {&side0, &side1};
  // Side 1 goes first, so its entries are also the first to ask for free units below.
  for (std::int32_t side : {1, 0}) {
    std::int32_t k = 0;
    for (CMapObject* participant : *lists[std::size_t(side)]) {
      KaisenPlacementEntry e{participant, side, {}, {}, nullptr};
      // Looked up even when the positions are fresh, because the saved state is applied later and
      // the leader must be listed as restored.
      e.snapshot = FindParticipantSnapshot(record, participant);
      if (e.snapshot != nullptr) snapshotPlaced.push_back(SnapshotLeader(*e.snapshot));
      const bool fromSnapshot = e.snapshot != nullptr && !fresh;
      std::int32_t slot = -1;
      if (fromSnapshot) {
        e.position = {e.snapshot->position.x, e.snapshot->position.y};
      } else if (layout != nullptr) {
        // The first participant takes the block's leading slot and the others go round the five
        // after it, starting at the side's offset. With an offset of 3, participants 1, 2 and 3
        // take slots 5, 1 and 2, or 14, 10 and 11 on the swapped side.
        slot = (side == swapSide ? kLayoutSideSlots : 0) +
               (k == 0 ? 0 : 1 + (offset[std::size_t(side)] + k) % kLayoutFurtherSlots);
        const KaisenSetupEntry& at = layout->entries[std::size_t(slot)];
        // Layout entries are in cells, while positions are in battle units.
        e.position = {at.x * kKaisenCellUnits, at.y * kKaisenCellUnits};
        const CBushou* commander = KaisenCommanderOf(participant);
        if (IsValidRecord(commander)) layoutPlaced.push_back(commander);
      } else {
        e.position = MapToBattlePoint(participant->GetPosition());
      }
      // Brings a position from any of the three sources onto its cell's corner; where the grid has
      // no such cell it stays as computed.
      if (const KaisenTerrainCell* cell =
              terrain_.CellAtIndex(CKaisenTerrainGrid::CellIndexOf(e.position)))
        e.position = CKaisenTerrainGrid::CellCorner(cell->x, cell->z);
      // The facing comes from the same source as the position. A participant that is no army unit
      // has no heading to read, so it gets a fixed one.
      if (fromSnapshot) {
        e.facing = {e.snapshot->direction.x, e.snapshot->direction.y};
      } else if (slot >= 0) {
        const KaisenPoint d = SetupEntryDirection(layout->entries[std::size_t(slot)].direction);
        e.facing = {d.x, d.y};
      } else if (!IsPlacedParticipant(participant)) {
        e.facing = {battle_math::kQ15One, 0};
      } else {
        const MapPoint heading = AsButai(participant)->GetHeadingPoint();
        e.facing = {heading.x, heading.y};
      }
      entries.push_back(e);
      // k also counts participants that will not become units, so their slots stay empty instead
      // of being passed on.
      ++k;
    }
  }

  std::array<std::int32_t, 2> placed{};
  const std::int32_t perSide = GetFigureBudget().unitsPerSide;
  for (const KaisenPlacementEntry& e : entries) {
    if (!IsPlacedParticipant(e.participant)) continue;
    std::int32_t& count = placed[std::size_t(e.side)];
    // The limit applies again here, now to army units only. The count rises before a free unit is
    // sought, so a failed search still uses up a place.
    if (count >= perSide) continue;
    ++count;
    CKaisenButai* unit = FindFreeUnit();
    if (unit == nullptr) continue;
    unit->PostSpawnFromArmyObject(e.participant, {e.position.x, e.position.y},
                                  {e.facing.x, e.facing.y}, e.side);
    if (e.snapshot == nullptr) continue;
    // record cannot be null here, since the snapshot was found in it.
    unit->ApplySavedState(*e.snapshot, record->moved != 0);
    // The snapshot's orders do not carry over: its waypoints lead the target.
    unit->ClearWaypoints();
  }

  // Units that stand on others move apart: those placed from a snapshot after the rest,
  // each group higher formation classes first.
  auto contains = [](const std::vector<const CBushou*>& v, const CBushou* b) {
    return std::find(v.begin(), v.end(), b) != v.end();
  };
  KaisenUnitBucket crowded;
  KaisenUnitBucket crowdedRestored;
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    const std::int32_t slot = unit.GetLeaderSlot();
    const CBushou* leader = slot < kOfficerSlots ? unit.officerSlots[slot]->officer : nullptr;
    // Units placed by a layout keep their slots even when crowded, and units without a valid
    // leader are left alone.
    if (!IsValidRecord(leader) || contains(layoutPlaced, leader)) continue;
    for (std::int32_t s = 0; s < 2; ++s) {
      if (!IsNearUnitOfSide(unit.position, unit.radius[kSpacingBox], kSpacingBox, s, &unit))
        continue;
      (contains(snapshotPlaced, leader) ? crowdedRestored : crowded).Add(&unit);
    }
  }
  auto byClass = [](CKaisenButai* const& a, CKaisenButai* const& b) {
    return KaisenFormationClass(a->armyObject) > KaisenFormationClass(b->armyObject);
  };
  crowded.Sort(byClass);
  crowdedRestored.Sort(byClass);
  // Appended after both sorts, so restored units are resolved last and may find that their
  // neighbours have already made room.
  for (auto* node = crowdedRestored.Head(); node != nullptr; node = node->next)
    crowded.Add(node->payload);
  // The unit leaves the bucket whether or not a place was found, so the loop ends.
  while (auto* node = crowded.Head()) {
    CKaisenButai* unit = node->payload;
    ResolveOverlap(*unit, KaisenFormationClass(unit->armyObject));
    crowded.Remove(unit);
  }

  // The figures' looks follow their officers; the side that attacks by surprise is marked.
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    CKaisenButai& unit = *node->payload;
    const CKaisenSubUnit* lead = unit.OfficerSlot(0);
    const CBushou* leader = lead != nullptr ? lead->officer : nullptr;
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      unit.ApplyFigureLooks(*s, leader);
    if (KaisenHasInitiative(initiativeSide) && unit.side == initiativeSide)
      unit.flags |= kUnitArrived;
  }
  // A resume record is used once.
  if (record != nullptr) record->unitCount = 0;
}

// Searches along twelve directions for a point that is clear of blocked ground and of both sides'
// units. Returns 1 after placing the unit, or 0 with the unit where it was. The first point tried
// is the unit's own, so one whose neighbours have moved away stays put.
std::int32_t CKaisenButaiManager::ResolveOverlap(CKaisenButai& unit, std::int32_t formationClass) {
  std::array<IntVec, kOverlapDirections> directions{};
  // The heading is scaled to one search step: a unitRadius of 4096 gives 6144, so the last of the
  // sixteen points lies 15 steps or 92,160 units away. The other directions are turned from this
  // one and start from the same length.
  directions[0] = battle_math::ScaledIntVec(unit.heading, unit.unitRadius + kOverlapClearance,
                                            battle_math::IntVecLength(unit.heading));
  for (std::size_t i = 1; i < directions.size(); ++i)
    directions[i] = battle_math::RotateIntVec(directions[i - 1], kOverlapRotation);
  // Classes outside 0 to 2, the special class 3 among them, use the first order, which starts at
  // direction 6, straight behind the unit.
  const auto order =
      static_cast<std::size_t>(formationClass >= 0 && formationClass < 3 ? formationClass : 0);
  const CKaisenTerrainGrid& grid = terrain_;
  // A direction is followed to its end before the next is tried, so the order of directions
  // outweighs the distance moved.
  for (const std::int32_t d : kOverlapOrders[order]) {
    const IntVec step = directions[std::size_t(d)];
    for (std::int32_t n = 0; n < kOverlapSteps; ++n) {
      const IntVec candidate{unit.position.x + n * step.x, unit.position.y + n * step.y};
      // Blocked ground ends the direction, so a unit is not moved across an obstacle; a point
      // taken by another unit is merely stepped over.
      if (IsFootprintBlockedAt(grid, unit, candidate)) break;
      const std::int32_t r = unit.radius[kSpacingBox];
      if (IsNearUnitOfSide(candidate, r, kSpacingBox, 0, &unit) ||
          IsNearUnitOfSide(candidate, r, kSpacingBox, 1, &unit))
        continue;
      unit.PlaceAt(candidate, unit.heading, true);
      return 1;
    }
  }
  return 0;
}

// The battle point lands on the grid's centre and each map unit becomes 12 battle units: a
// participant 10 map units further along x stands 120 units from the centre. The difference and
// product are worked out in 64 bits, so they cannot overflow before the narrowing.
IntVec CKaisenButaiManager::MapToBattlePoint(MapPoint at) const {
  constexpr std::int64_t kMapToBattleScale = 12;
  const IntVec centre{(kKaisenGridCells / 2) % 256 * kKaisenCellUnits,
                      (kKaisenGridCells / 2) % 256 * kKaisenCellUnits};
  return {static_cast<std::int32_t>((std::int64_t{at.x} - battlePoint.x) * kMapToBattleScale +
                                    centre.x),
          static_cast<std::int32_t>((std::int64_t{at.y} - battlePoint.y) * kMapToBattleScale +
                                    centre.y)};
}
