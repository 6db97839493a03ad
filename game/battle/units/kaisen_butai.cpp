// The battle unit record: its lists, officers, saved state and removal.
#include "game/battle/units/kaisen_butai.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/formation_arranger.h"
#include "game/world/officers/bushou.h"

#include <algorithm>

using battle_math::IntVec;

namespace {

// Keeps a battle unit's record: it hands out and walks the unit's sub-units, manages officer
// slots, writes snapshots and answers questions about the unit's state. Sub-units live in a shared
// pool under the unit's index, so Init must set the index before AddSubUnit or the walks are used.
// The officer slots point at sub-units in that pool, which is why Deactivate empties both
// together. RemoveOfficer closes gaps in the slots, and TransferOfficer relies on it after handing
// an officer to another unit.
constexpr std::int32_t kControlLockEffect = 8;
// Scales the loss so that dividing by 32 tests for a drop of 32 per cent of the present troops.
constexpr std::int32_t kLosingFastScale = 100;

}  // namespace

// The first matching test wins, so a leader with 75 in GetBuyuu and 90 in GetChiryaku is class 1.
// Below those limits a GetTousotsu of 50 gives 3 and 51 gives 4, the class a unit without a leader
// also gets.
std::int32_t KaisenLeaderClass(const CBushou* leader) {
  if (leader == nullptr) return 4;
  if (leader->GetFlagField19() >= 2) return 0;
  if (leader->GetBuyuu() >= 70) return 1;
  if (leader->GetChiryaku() >= 70) return 2;
  return leader->GetTousotsu() > 50 ? 4 : 3;
}

Vector4 CKaisenButai::GetBounds() const {
  // Slot 0 stands for the whole unit; with that slot empty, the terrain point at the display
  // position is used.
  if (officerSlots[0] != nullptr) return officerSlots[0]->GetWorldPosition();
  return GetUnitManager().TerrainPoint(displayPosition);
}

// Steps half of box 0's sideB to either side of the given point, which need not be the unit's own
// position. With sideB (400, -200) and the point (1000, 1000) the flanks are (800, 1100) and
// (1200, 900).
void CKaisenButai::FlankPoints(const CKaisenButai* unit, IntVec at, IntVec flanks[2]) {
  const IntVec half{unit->boxes[0].sideB.x / 2, unit->boxes[0].sideB.y / 2};
  flanks[0] = {at.x - half.x, at.y - half.y};
  flanks[1] = {at.x + half.x, at.y + half.y};
}

// Stops at the first list that fails and returns 0, leaving the earlier lists for Release to give
// back.
int CKaisenButai::Init(std::int32_t unitIndex, obgl::IMemoryAllocator* allocator) {
  index = unitIndex;
  if (waypoints.Init(kWaypoints, allocator) == 0) return 0;
  if (effects.Init(kEffectNodes, kEffectKinds, allocator, false) == 0) return 0;
  for (ContactList& list : contacts)
    if (list.Init(kContactNodes, allocator) == 0) return 0;
  return 1;
}

void CKaisenButai::Release() {
  // Runs first, while the index still leads to the unit's sub-units in the shared pool.
  Deactivate();
  for (ContactList& list : contacts) list.Release();
  effects.Release();
  waypoints.Release();
  figureBase = 0xFFFF;
}

CKaisenSubUnit* CKaisenButai::AddSubUnit(std::uint8_t kind, std::int32_t figureBudget, IntVec at) {
  CKaisenSubUnit* subUnit = GetSubUnitPool().Take(index);
  if (subUnit == nullptr) return nullptr;
  // The sub-unit starts with the unit's present colour and heading, so both must be set before
  // this call.
  subUnit->Init(this, colourIndex, kind, figureBudget, at, heading);
  return subUnit;
}

CKaisenSubUnit* CKaisenButai::FirstSubUnit() const {
  const CKaisenSubUnitPool::Pool::Node* node = GetSubUnitPool().Head(index);
  return node != nullptr ? node->payload : nullptr;
}

// Follows the pool node kept in the sub-unit, so a step needs no search; a sub-unit without a node
// ends the walk.
CKaisenSubUnit* CKaisenButai::NextSubUnit(const CKaisenSubUnit* subUnit) {
  const auto* node = subUnit->poolNode;
  return node != nullptr && node->next != nullptr ? node->next->payload : nullptr;
}

void CKaisenButai::AddCasualtiesForDisplay(std::int32_t losses) {
  // Adds in 32 bits and stops at the 16-bit limit: 65000 plus 1000 gives 65535 instead of wrapping
  // to a small number.
  casualtySum = static_cast<std::uint16_t>(std::min<std::int32_t>(casualtySum + losses, 0xFFFF));
}

void CKaisenButai::SaveState(KaisenUnitSnapshot& state) const {
  for (std::int32_t i = 0; i < kOfficerSlots; ++i) {
    const CKaisenSubUnit* block = officerSlots[i];
    // An empty slot and a sub-unit without an officer are both written as -1.
    state.officerIds[std::size_t(i)] = block != nullptr && block->officer != nullptr
                                           ? static_cast<std::int16_t>(block->officer->GetIndex())
                                           : std::int16_t{-1};
  }
  state.troops = troops;
  // As LeaderMarkPosition: nothing that only a drawn frame moves goes into the snapshot.
  const IntVec at = IsOutOfPlay() ? LeaderMarkPosition() : position;
  state.position = {at.x, at.y};
  state.direction = {heading.x, heading.y};
  state.side = static_cast<std::uint8_t>(side);
  state.flagA = (flags & kUnitFlagA) != 0 ? 1 : 0;
  state.flagB = (flags & kUnitFlagB) != 0 ? 1 : 0;
  state.classByte = static_cast<std::uint8_t>(classByte);
  const Vector4& colour = GetUnitManager().RingColour(colourIndex);
  // A channel of 1.0 is stored as 128; 2.0 would be 256 and is held at 255 so that the byte cannot
  // wrap.
  const float channels[3] = {colour.x, colour.y, colour.z};
  for (std::size_t c = 0; c < 3; ++c)
    state.colour[c] = static_cast<std::uint8_t>(std::clamp(channels[c] * 128.0f, 0.0f, 255.0f));
  state.colourClass = colourClass;
  state.spawnPanicTime = static_cast<std::int16_t>(panicTime);

  state.waypointCount = static_cast<std::uint8_t>(waypoints.Count());
  state.homePoint = {homePoint.x, homePoint.y};
  state.spawnDirection = {spawnDirection.x, spawnDirection.y};
  const WaypointList::Node* node = waypoints.Head();
  // Fills every entry of the array, so entries past the end of the list get the invalid point and
  // no targets rather than old contents of the snapshot.
  for (std::size_t i = 0; i < kWaypoints; ++i) {
    const KaisenWaypoint* waypoint = node != nullptr ? &node->payload : nullptr;
    state.waypoints[i] = waypoint != nullptr ? KaisenPoint{waypoint->point.x, waypoint->point.y}
                                             : kKaisenInvalidPoint;
    state.waypointTargetUnits[i] = waypoint != nullptr && waypoint->targetUnit != nullptr
                                       ? static_cast<std::uint8_t>(waypoint->targetUnit->index)
                                       : KaisenUnitSnapshot::kNoTarget;
    state.waypointTargetCores[i] = waypoint != nullptr && waypoint->targetObject != nullptr
                                       ? static_cast<std::uint8_t>(waypoint->targetObjectId)
                                       : KaisenUnitSnapshot::kNoTarget;
    if (node != nullptr) node = node->next;
  }
  state.desiredHeading = {desiredHeading.x, desiredHeading.y};
  state.forcedDirection = {forcedDirection.x, forcedDirection.y};
  state.concealCountdown = static_cast<std::int16_t>(concealCountdown);
  state.panicTime = static_cast<std::int16_t>(panicTime);
  state.highestPanicTime = static_cast<std::int16_t>(highestPanicTime);
  // The flags a drawn frame sets (shown, marked by the selection) are the view's, not the
  // battle's: a snapshot of a drawn battle and of the same battle headless are alike.
  state.flags = flags & ~std::uint32_t{kUnitShowsCasualties | kUnitTacticMark};
  std::size_t written = 0;
  // Writes the effects bucket by bucket into one flat array and stops when it is full, so
  // effectCount counts what was written, not what the unit has.
  for (std::uint32_t b = 0; b < effects.BucketCount(); ++b) {
    for (const EffectList::Node* effect = effects.Head(b);
         effect != nullptr && written < state.effects.size(); effect = effect->next)
      state.effects[written++] = effect->payload;
  }
  state.effectCount = static_cast<std::uint8_t>(written);
}

void CKaisenButai::Deactivate() {
  GetSubUnitPool().DropAll(index);
  // The slots point at the sub-units just dropped and must not outlive them.
  for (CKaisenSubUnit*& slot : officerSlots) slot = nullptr;
  officerCount = 0;
  flags &= ~std::uint32_t{kUnitActive};
  // Zero means no marker, so a second Deactivate releases nothing.
  if (statusMarker != 0) GetSimBattleView().ReleaseEffect(statusMarker);
  statusMarker = 0;
}

// The sub-unit stays in the unit as an ordinary one; it loses its officer, its slot and the mark
// on its lead figure.
void CKaisenButai::RemoveOfficer(std::int32_t slot) {
  if (slot < 0 || slot >= kOfficerSlots || officerSlots[slot] == nullptr) return;
  CKaisenSubUnit* block = officerSlots[slot];
  block->officer = nullptr;
  if (block->IsActive())
    if (CKaisenFigure* lead = block->GetLeadFigure())
      lead->flags &= static_cast<std::uint16_t>(~kKaisenFigureOfficerMark);
  officerSlots[slot] = nullptr;
  // Moves the gap to the end in one pass: removing A from A, B, C gives B, -, C and then B, C, -.
  // The loop needs the old officerCount, so the count is lowered last.
  for (std::int32_t i = 0; i + 1 < officerCount; ++i) {
    if (officerSlots[i] == nullptr) std::swap(officerSlots[i], officerSlots[i + 1]);
  }
  // Another sub-unit may have moved into slot 0, so the leader mark is set again from the new
  // order.
  for (std::int32_t i = 0; i < kOfficerSlots; ++i) {
    if (officerSlots[i] == nullptr) continue;
    if (i == 0)
      officerSlots[i]->flags |= kSubUnitLeaderMark;
    else
      officerSlots[i]->flags &= static_cast<std::uint16_t>(~kSubUnitLeaderMark);
  }
  --officerCount;
}

void CKaisenButai::TransferOfficer(std::int32_t slot, CKaisenButai& toUnit) {
  if (slot < 0 || slot >= kOfficerSlots || officerSlots[slot] == nullptr) return;
  CKaisenSubUnit* old = officerSlots[slot];
  CKaisenSubUnit* taker = nullptr;
  // Takes the first sub-unit of the other unit that has no officer yet.
  for (CKaisenSubUnit* s = toUnit.FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    if (s->officer != nullptr) continue;
    taker = s;
    break;
  }
  if (taker != nullptr) {
    // Both steps must come before RemoveOfficer, which clears the officer pointer of the old
    // sub-unit and the mark on its lead figure.
    taker->officer = old->officer;
    old->GiveFigure(*taker, true);
  }
  RemoveOfficer(slot);
  if (taker != nullptr && toUnit.officerCount < kOfficerSlots)
    toUnit.officerSlots[toUnit.officerCount++] = taker;
}

// Returns the state before the call, so a caller can restore it later. Nothing is done when the
// state does not change.
bool CKaisenButai::SetOffField(bool on) {
  const bool was = (flags & kUnitOffField) != 0;
  if (was == on) return was;
  if (on) {
    // Only leaving the field touches the occupancy grid; coming back just clears the flag, and no
    // sub-unit is entered in the grid here.
    for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
      GetOccupancyGrid().Remove(s);
    flags |= kUnitOffField;
  } else {
    flags &= ~std::uint32_t{kUnitOffField};
  }
  return was;
}

bool CKaisenButai::IsPlayerUnitInPlay() const {
  return side == 0 && IsActive() && (flags & (kUnitOffField | kUnitOutOfPlay)) == 0;
}

bool CKaisenButai::IsPlayerControllable() const {
  // Asks more than IsPlayerUnitInPlay: a unit can be in play and still refuse orders while the
  // effect lasts.
  return IsPlayerUnitInPlay() && !IsEffectActive(kControlLockEffect);
}

bool CKaisenButai::IsLosingFast() const {
  if (IsOutOfPlay()) return false;
  // With a threshold of 100, a unit of 499 troops counts as losing fast whatever its history says.
  if (troops < 5 * routThreshold) return true;
  const std::int32_t newest = troopHistory[troopHistoryIndex % 8];
  // In a ring of eight the entry after the newest is the oldest; the remainder wraps index 7 back
  // to 0.
  const std::int32_t oldest = troopHistory[(troopHistoryIndex + 1) % 8];
  // With 1000 troops a drop of 320 gives 32000 / 32 = 1000 and counts, while 319 gives 996 and
  // does not.
  return std::int64_t{oldest - newest} * kLosingFastScale / 32 >= troops;
}

// Skips slots whose sub-unit is no longer active, so the result can be above 0 while slot 0 is
// still filled.
std::int32_t CKaisenButai::GetLeaderSlot() const {
  for (std::int32_t i = 0; i < kOfficerSlots; ++i)
    if (officerSlots[i] != nullptr && officerSlots[i]->IsActive()) return i;
  return kNoSlot;
}

std::int32_t CKaisenButai::SlotOfBlock(const CKaisenSubUnit* block) const {
  // The null test keeps a null block from matching an empty slot.
  for (std::int32_t i = 0; i < kOfficerSlots; ++i)
    if (block != nullptr && officerSlots[i] == block) return i;
  return kNoSlot;
}

std::int32_t CKaisenButai::SlotOfOfficer(const CBushou* officer) const {
  // Likewise a null officer must not match a sub-unit that has lost its own.
  for (std::int32_t i = 0; i < kOfficerSlots; ++i)
    if (officer != nullptr && officerSlots[i] != nullptr && officerSlots[i]->officer == officer)
      return i;
  return kNoSlot;
}

CKaisenFigure* CKaisenButai::SlotLeadFigure(std::int32_t slot) const {
  const CKaisenSubUnit* block = OfficerSlot(slot);
  return block != nullptr && block->IsActive() ? block->GetLeadFigure() : nullptr;
}

void CKaisenButai::CountSubUnits(std::int32_t* count, std::int32_t* flagged) const {
  std::int32_t all = 0;
  std::int32_t spread = 0;
  for (const CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) {
    ++all;
    // A sub-unit with an officer is left out of the spread count even if its slot has the spread
    // bit. Either output pointer may be null.
    if (s->officer == nullptr && (s->SlotFlags() & kKaisenAnchorSpread) != 0) ++spread;
  }
  if (count != nullptr) *count = all;
  if (flagged != nullptr) *flagged = spread;
}

std::int32_t CKaisenButai::CountFigures() const {
  std::int32_t figures = 0;
  // Figures that are falling still count until they leave that state.
  for (const CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
    figures += static_cast<std::int32_t>(s->StandingCount() + s->FallingCount());
  return figures;
}
