// A battle unit leaving the fight, changing sides, and showing how it fares: defeat with its
// credit, announcement and retreat toward the safest edge of the field, the side switch,
// the casualty numbers, the status code behind its officers' remarks and the status marker.
#include "game/battle/commands/kaisen_command_queue.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_record_log.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <limits>

using battle_math::IntVec;

namespace {

constexpr std::int32_t kDefeatMsg = 16586;
constexpr std::int32_t kDefeatSpeechFrames = 180;
constexpr std::int32_t kDefeatMarkerBase = 6;
constexpr std::uint32_t kTurnEffect = 27;
constexpr std::uint8_t kRetreatImpassable = 0x20;
constexpr std::uint8_t kRetreatExitCell = 0x40;
// Added to a path's danger for each step that overlaps an enemy in the unit's EnemiesNearList; an
// enemy outside that list adds 1.
constexpr std::int32_t kRetreatEnemyNear = 8;
// The eight directions a defeated unit looks along, in the order they are tried.
constexpr IntVec kRetreatDirections[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                          {1, 1},   {1, 0},  {0, -1}, {1, -1}};
constexpr std::int32_t kCasualtyPeriod = 4;
// Counted in calls of UpdateStatusCode.
constexpr std::uint16_t kStatusPeriod = 30;
constexpr std::int32_t kMarkerEffect = 70;
constexpr std::int32_t kMarkerEffectPeriod = 9;
constexpr float kMarkerEffectScale = 1.8f;
constexpr float kMarkerNear = 10.0f;
constexpr float kMarkerFar = 80.0f;
// Icons of the status marker.
constexpr std::int32_t kIconPanic = 100;
constexpr std::int32_t kIconLocked = 101;
constexpr std::int32_t kIconWeakened = 97;
constexpr std::int32_t kIconStrengthened = 94;
constexpr std::int32_t kNoIcon = -1;
// Effects that weaken a unit (besides stats under their bases) and that strengthen it.
constexpr std::uint32_t kWeakeningEffects[] = {13, 27};
constexpr std::uint32_t kStrengtheningEffects[] = {21, 22, 11, 29, 30};

// Terrain points, sub-unit positions and bounds arrive as Vector4. Their w is dropped and replaced
// by 1.
WorldPoint DefeatWorldPoint(const Vector4& v) { return {v.x, v.y, v.z, 1.0f}; }

bool DefeatListed(const CKaisenButai::ContactList& list, const CKaisenButai* unit) {
  for (const auto* node = list.Head(); node != nullptr; node = node->next)
    if (node->payload.unit == unit) return true;
  return false;
}

// Some of the five current values fall below (sign -1) or rise above (+1) their bases.
bool DefeatStatBeyondBase(const CKaisenButai& u, int sign) {
  // Both arrays are compared index by index, so they must list the stats in the same order. A
  // value equal to its base counts neither as below nor as above.
  const std::int32_t values[5] = {u.attack, u.defence, u.mobility, u.speedPercent, u.areaPercent};
  const std::int32_t bases[5] = {u.combatBase, u.defenceBase, u.mobilityBase, u.speedBase,
                                 u.areaBase};
  for (int i = 0; i < 5; ++i)
    if (sign < 0 ? values[i] < bases[i] : values[i] > bases[i]) return true;
  return false;
}

template <std::size_t N>
bool DefeatAnyEffect(const CKaisenButai& u, const std::uint32_t (&kinds)[N]) {
  return std::any_of(std::begin(kinds), std::end(kinds),
                     [&](std::uint32_t k) { return u.IsEffectActive(k); });
}

// A unit can be weakened and strengthened at once, for example with attack over its base and
// defence under it. The status code and the icon both ask this test first, so such a unit shows as
// weakened.
bool DefeatWeakened(const CKaisenButai& u) {
  return DefeatStatBeyondBase(u, -1) || DefeatAnyEffect(u, kWeakeningEffects);
}

bool DefeatStrengthened(const CKaisenButai& u) {
  return DefeatStatBeyondBase(u, 1) || DefeatAnyEffect(u, kStrengtheningEffects);
}

// The status code behind the officers' remarks: the first condition that holds.
std::uint8_t DefeatStatusCode(const CKaisenButai& u) {
  // The order is the priority: a panicking unit in melee reports 0, not 6. Effect 8 is tested
  // before the weakened and strengthened states, so a unit under it gets 9 even when its stats are
  // off their bases.
  if (u.panicTime > 0) return 0;
  if (u.IsEffectActive(15)) return 1;
  if (u.IsEffectActive(14)) return 2;
  if (u.moraleSwing < 0) return 3;
  if ((u.flags & kUnitCollisionOnly) != 0) return 5;
  if ((u.flags & kUnitInMelee) != 0) return 6;
  if (u.IsEffectActive(8)) return 9;
  if (DefeatWeakened(u)) return 7;
  if (DefeatStrengthened(u)) return 8;
  return 9;
}

// The icon of the status marker (none for a unit out of play) and how far it is raised.
std::int32_t DefeatStatusIcon(const CKaisenButai& u, float* raise) {
  *raise = 0.0f;
  if (!u.IsActive() || u.IsOutOfPlay()) return kNoIcon;
  if (u.panicTime > 0) {
    *raise = 1.0f;
    return kIconPanic;
  }
  if (u.IsEffectActive(8)) {
    *raise = -1.0f;
    return kIconLocked;
  }
  if (DefeatWeakened(u)) return kIconWeakened;
  if (DefeatStrengthened(u)) return kIconStrengthened;
  return kNoIcon;
}

// The looping smoke (effect 70) over a unit under effect 14, facing its heading, a little
// off its centre.
void DefeatPlaySmoke(const CKaisenButai& u, const Vector4& at) {
  // The shift is drawn from the manager's view stream, while PickOfficerBlock draws through
  // RandomInt.
  CRandomStream& draws = GetUnitManager().ViewRandom();
  const float shiftX = static_cast<float>(draws.Int(2) * 2) / 1024.0f;
  const float shiftZ = static_cast<float>(draws.Int(2) * 2) / 1024.0f;
  // The heading is 32768 long, so the division gives a unit vector: (32768, 0) becomes hx = 1, hz
  // = 0, and the matrix below is then a plain scale by 1.8. Other headings turn it about the
  // vertical axis.
  const float hx = static_cast<float>(u.heading.x) / 32768.0f;
  const float hz = static_cast<float>(u.heading.y) / 32768.0f;
  Matrix44 transform = IdentityMatrix44();
  transform(0, 0) = hx * kMarkerEffectScale;
  transform(0, 2) = hz * kMarkerEffectScale;
  transform(1, 1) = kMarkerEffectScale;
  transform(2, 0) = -hz * kMarkerEffectScale;
  transform(2, 2) = hx * kMarkerEffectScale;
  transform(3, 0) = at.x + shiftX;
  transform(3, 1) = at.y;
  transform(3, 2) = at.z + shiftZ;
  GetSimBattleView().PlayEffect(kMarkerEffect, transform);
}

// Another unit of the side still holds it: active, on the field, in play and formed from
// an army unit on the map that is still engaged.
bool DefeatSideStillHeld(const CKaisenButai& unit) {
  // The unit itself is skipped whatever its state. A unit without an active army object does not
  // hold the side, even if it is still fighting on the field.
  for (const auto* node = GetUnitManager().LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& other = *node->payload;
    if (&other == &unit || other.side != unit.side || !other.IsActive() || other.IsOutOfPlay() ||
        (other.flags & kUnitOffField) != 0)
      continue;
    if (IsActiveMapObject(other.armyObject) && IsInKaisen(other.armyObject)) return true;
  }
  return false;
}

}  // namespace

// ---- defeat

void CKaisenButai::Defeat(bool creditAttackers, bool announce) {
  // A second call for the same unit stops here, so a defeat is not logged, announced or followed
  // by a rout command twice.
  if (IsOutOfPlay()) return;
  flags |= kUnitOutOfPlay;

  CKaisenRecordLog& log = GetRecordLog();
  // With credit, each engaging unit gets its own log record: three attackers give three calls.
  // Without credit, or with nobody engaged, one record is written with a null victor.
  if (creditAttackers && EngagedByList().Count() > 0) {
    for (const auto* node = EngagedByList().Head(); node != nullptr; node = node->next)
      log.RecordDefeat(*this, node->payload.unit);
  } else {
    log.RecordDefeat(*this, nullptr);
  }
  CKaisenOccupancyGrid& grid = GetOccupancyGrid();
  // The next sub-unit is read after Remove has run on the current one, so Remove must leave the
  // unit's own chain intact.
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) grid.Remove(s);

  // The rout of the whole side goes through the command queue and is not carried out here. It is
  // posted when no other unit of the side passes the test above, whether or not this defeat is
  // announced.
  if (!DefeatSideStillHeld(*this)) GetKaisenCommandQueue().PostSideRout(side, false, true);

  CKaisenButaiManager& manager = GetUnitManager();
  CKaisenSubUnit* leader = officerSlots[0];
  if (announce && leader != nullptr && leader->HasFigures()) {
    CBushou* officer = leader->officer;
    CBushou* lord = officer != nullptr ? officer->GetDaimyou() : nullptr;
    // The message names a lord. An officer without one borrows the commander's lord of the side,
    // with side & 1 keeping the index at 0 or 1. If that is null too, the announcement is skipped
    // and lastDefeatedUnit stays as it was.
    if (lord == nullptr) lord = manager.sideRecord[std::size_t(side & 1)].commanderLord;
    if (officer != nullptr && lord != nullptr) {
      ISimBattleView& view = GetSimBattleView();
      // The alert and the map marker need a position from the lead figure. Without an active
      // leader block or a lead figure they are skipped, but the message below still goes out.
      if (const CKaisenFigure* lead = leader->IsActive() ? leader->GetLeadFigure() : nullptr) {
        const WorldPoint at = DefeatWorldPoint(manager.TerrainPoint(lead->position));
        view.RaiseDefeatAlert(at, officer->GetIndex());
        // The marker follows the colour class: 0 gives 6, 1 gives 7, and 2 or more gives 8.
        view.SetMiniMapMarker(at, kDefeatMarkerBase + std::min<std::int32_t>(colourClass, 2));
      }
      if (side == 1) {
        leader->Speak(kDefeatMsg, kDefeatSpeechFrames, lord);
      } else {
        const MsgArg args[2] = {MsgArg::Of(officer), MsgArg::Of(lord)};
        view.PostOfficerMessage(DefeatWorldPoint(leader->GetWorldPosition()), officer,
                                GetSimPresentation().GetMsg(kDefeatMsg, args, 2));
      }
      // A credited defeat replaces the remembered unit; an uncredited one only fills an empty
      // slot.
      if (manager.lastDefeatedUnit == nullptr || creditAttackers) manager.lastDefeatedUnit = this;
    }
  }

  // The direction is computed before either field is written, so its fallback still sees the old
  // heading and can reverse it.
  heading = forcedDirection = RetreatDirection();
  ClearEffects();
}

// Walks from the unit along eight directions, one step at a time, adding up danger until an exit
// cell is met. The exit with the best key wins, low danger first and short distance second. A walk
// that ends without an exit cell offers no candidate.
IntVec CKaisenButai::RetreatDirection() const {
  const CKaisenButaiManager& manager = GetUnitManager();
  const CKaisenTerrainGrid& terrain = manager.Terrain();
  bool found = false;
  std::uint64_t bestKey = 0;
  IntVec bestCell{};
  for (const IntVec& d : kRetreatDirections) {
    const std::int32_t length = battle_math::IntVecLength(d);
    // step moves the probe point by 1024 and probe is the same direction as a 32768-long heading
    // for the box test. For d = (1, 0) they are (1024, 0) and (32768, 0).
    const IntVec step = battle_math::ScaledIntVec(d, 1024, length);
    const IntVec probe = battle_math::ScaledIntVec(d, battle_math::kQ15One, length);
    std::int32_t danger = 0;
    // Starts one step out, so the unit's present position adds no danger.
    IntVec p{position.x + step.x, position.y + step.y};
    for (;;) {
      // Negative coordinates are caught before the division, because it truncates toward zero: -5
      // / 1024 is 0 and would read the edge cell instead of ending the walk.
      const KaisenTerrainCell* cell =
          p.x < 0 || p.y < 0 ? nullptr : terrain.CellAt(p.x / 1024, p.y / 1024);
      if (cell == nullptr) break;
      // Impassable ground makes the path worse by 1 but does not end the walk.
      if ((cell->flags & kRetreatImpassable) != 0) ++danger;
      for (const auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
        const CKaisenButai& j = *node->payload;
        if (&j == this || !j.IsActive()) continue;
        // Tests this unit's box as if it stood at p facing along the path. A unit that overlaps at
        // several steps is counted at each of them.
        if (BoxesOverlap(*this, p, probe, j, j.position, j.heading, 0, 0) == 0) continue;
        if (j.side != side)
          danger += DefeatListed(EnemiesNearList(), &j) ? kRetreatEnemyNear : 1;
        else
          --danger;
      }
      // Tested after the danger of this cell has been added, so what stands on the exit itself
      // counts too.
      if ((cell->flags & kRetreatExitCell) != 0) {
        // The aim point lies 256 of 1024 units into the cell on both axes, the same point that
        // bestCell stores. The 64-bit type is needed for the squares: 100 cells are 102400 units,
        // whose square exceeds 32 bits.
        const std::int64_t dx = std::int64_t{cell->x} * 1024 + 256 - position.x;
        const std::int64_t dy = std::int64_t{cell->z} * 1024 + 256 - position.y;
        // Subtracting from the maximum turns a shorter distance into a larger number, so one
        // greater-than test serves for the whole key.
        const auto closeness = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() -
                                                          (dx * dx + dy * dy));
        // More friends than dangers on the way is as safe as none: the rank keeps to 7 bits.
        const std::int32_t clamped = std::max(danger, 0);
        // Halving puts dangers in pairs: 0 and 1 both give 127, 2 and 3 give 126, and 8 gives 123.
        // From 254 upward the rank is 0.
        const std::uint64_t rank = clamped < 255 ? std::uint64_t(255 - clamped) / 2 : 0;
        // closeness / 256 stays below 2^55, so it cannot carry into the rank at bit 56, and
        // distance decides only between equal ranks. On equal keys the direction tried earlier
        // stays.
        const std::uint64_t key = (rank << 56) + closeness / 256;
        if (!found || key > bestKey) {
          found = true;
          bestKey = key;
          bestCell = {cell->x * 1024 + 256, cell->z * 1024 + 256};
        }
        break;
      }
      if (CKaisenTerrainGrid::ClampToInset(p, 0, nullptr) != 0) break;
      p = {p.x + step.x, p.y + step.y};
    }
  }
  // With no exit on any of the eight paths, the unit turns straight back.
  if (!found) return {-heading.x, -heading.y};
  IntVec out = heading;
  // The result points from the unit to the chosen exit point, which need not match the probed
  // direction exactly.
  battle_math::NormalizeIntVec(&out, {bestCell.x - position.x, bestCell.y - position.y});
  return out;
}

void CKaisenButai::ClearEffects() {
  // Has to be read before Clear empties the effects. The turned flag is dropped only if effect 27
  // was held; otherwise it stays as it is.
  const bool heldTurn = !effects.IsEmpty(kTurnEffect);
  effects.Clear();
  if (heldTurn) flags &= ~std::uint32_t{kUnitTurned};
}

// ---- side switch

bool CKaisenButai::SwitchSide() {
  // The turned flag absorbs one switch: it is spent, the refusal is counted, and side, colour and
  // grid stay untouched. Unless the flag is set again, the next call goes through.
  if ((flags & kUnitTurned) != 0) {
    flags &= ~std::uint32_t{kUnitTurned};
    ++GetUnitManager().refusedSideSwitches;
    return false;
  }
  CKaisenOccupancyGrid& grid = GetOccupancyGrid();
  // The blocks leave the grid while side still has its old value, and are entered again below once
  // side and concealment flags are final.
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s)) grid.Remove(s);
  const std::int32_t oldSide = side;
  side = oldSide == 0 ? 1 : 0;

  CBushou* leader = officerSlots[0] != nullptr ? officerSlots[0]->officer : nullptr;
  // A unit leaving side 0 becomes hostile. One joining side 0 takes the player's colour if there
  // is no player clan or its leader serves in the player lord's corps, and the allied colour
  // otherwise.
  if (oldSide == 0)
    colourClass = 2;
  else
    colourClass =
        GetPlayerSeiryoku() == nullptr || (leader != nullptr && leader->IsInPlayerLordCorps()) ? 0
                                                                                               : 1;
  // Only a prepared battle names its sides' commanders on the officer faces; none runs
  // before the battle setup block exists, so the note stays clear.
  constexpr bool kCommanderNote = false;
  ISimBattleView& view = GetSimBattleView();
  for (std::int32_t i = 0; i < kOfficerSlots; ++i)
    if (officerSlots[i] != nullptr && officerSlots[i]->officer != nullptr)
      view.RefreshOfficerFace(officerSlots[i]->officer, colourClass, i == 0, kCommanderNote);

  flags &= ~std::uint32_t{kUnitConcealed | kUnitWasConcealed};
  flags |= kUnitRevealed;
  for (CKaisenSubUnit* s = FirstSubUnit(); s != nullptr; s = NextSubUnit(s))
    grid.MoveTo(s, CKaisenOccupancyGrid::CellOf(s->position));

  if (IsActiveMapObject(armyObject)) {
    CKaisenButaiManager::Ledger& ledger = GetUnitManager().ParticipantLedger();
    // Each side's ledger list sits at side * 3: 0 for side 0 and 3 for side 1.
    const auto from = static_cast<std::uint32_t>(oldSide * 3);
    for (auto* node = ledger.Head(from); node != nullptr; node = node->next) {
      if (node->payload.object != armyObject) continue;
      // The entry is copied before Remove takes its node out of the list. The loop must then stop,
      // since it would otherwise go on from the removed node.
      const KaisenLedgerEntry entry = node->payload;
      ledger.Remove(from, node);
      ledger.Append(static_cast<std::uint32_t>(side * 3), entry);
      break;
    }
  }
  if (battleLogEntry != nullptr) battleLogEntry->side = side;
  return true;
}

// ---- casualties, morale and status

void CKaisenButai::AddLoss(std::int32_t n) {
  // The losses go into the current slot of an eight-slot ring, which MoraleTrend sums as a whole.
  inflictedLosses[troopHistoryIndex % 8] += n;
  if (battleLogEntry != nullptr) battleLogEntry->inflictedLosses += n;
}

void CKaisenButai::ShowCasualties() {
  // From 4 the countdown takes three calls to reach 1, so the display step runs on every fourth
  // call.
  if (casualtyCountdown > 1) {
    --casualtyCountdown;
    return;
  }
  casualtyCountdown = kCasualtyPeriod;
  // Shown in whole hundreds: a sum of 250 shows 2, and 99 shows nothing. The sum is cleared either
  // way, so the remainder is not carried over.
  const std::int32_t hundreds = casualtySum / 100;
  if (hundreds >= 1 && (flags & kUnitShowsCasualties) != 0)
    GetSimBattleView().ShowCasualtyNumber(hundreds, DefeatWorldPoint(GetBounds()), side == 0);
  casualtySum = 0;
  troopsAtDisplay = troops;
}

std::int32_t CKaisenButai::MoraleTrend(bool refresh) {
  if (IsOutOfPlay()) return 0;
  // A swing that is already set is kept; a refresh computes a new one only from 0.
  if (refresh && moraleSwing == 0) {
    std::int64_t a = 0;
    for (std::int32_t loss : inflictedLosses) a += loss;
    // Adds the change in own troops across the ring, as the slot after the current one is the
    // oldest. With 900 inflicted and troops down from 10000 to 9400, a is 900 - 600 = 300. For a
    // routThreshold of 640 the limit is 200, so the swing becomes 15.
    a += std::int64_t{troopHistory[troopHistoryIndex % 8]} -
         troopHistory[(troopHistoryIndex + 1) % 8];
    const std::int64_t magnitude = a < 0 ? -a : a;
    if (magnitude < std::int64_t{routThreshold} * 10 / 32)
      moraleSwing = 0;
    else
      moraleSwing = a <= 0 ? -15 : 15;
  }
  return moraleSwing;
}

// Gathers the blocks that qualify and draws one of them. Null when none does, which also keeps
// RandomInt from being called with 0.
CKaisenSubUnit* CKaisenButai::PickOfficerBlock(bool adjutantsOnly, bool idleOnly) const {
  CKaisenSubUnit* candidates[kOfficerSlots]{};
  std::int32_t count = 0;
  for (std::int32_t i = adjutantsOnly ? 1 : 0; i < kOfficerSlots; ++i) {
    CKaisenSubUnit* block = officerSlots[i];
    if (block == nullptr || !block->HasFigures()) continue;
    if (idleOnly && block->speechCountdown != 0) continue;
    candidates[count++] = block;
  }
  return count > 0 ? candidates[RandomInt(count)] : nullptr;
}

void CKaisenButai::UpdateStatusCode() {
  if (IsOutOfPlay()) return;
  if (statusCountdown > 0) --statusCountdown;
  if (statusCountdown == 0) {
    // An adjutant who is not speaking is preferred, then any adjutant with figures. The leader in
    // slot 0 is not asked here. The countdown restarts even if nobody was found.
    CKaisenSubUnit* block = PickOfficerBlock(true, true);
    if (block == nullptr) block = PickOfficerBlock(true, false);
    if (block != nullptr) {
      block->OfferSpeech(DefeatStatusCode(*this));
    }
    statusCountdown = kStatusPeriod;
  }
  for (CKaisenSubUnit* officer : officerSlots)
    if (officer != nullptr && officer->HasFigures()) officer->UpdateSpeech();
}

BattleViewHandle CKaisenButai::UpdateStatusMarker(bool full) {
  ISimBattleView& view = GetSimBattleView();
  const CKaisenSubUnit* leader = officerSlots[0];
  // A concealed unit of side 1 gets no marker, since that would give it away; side 0 still sees
  // its own concealed units.
  const bool mayShow = leader != nullptr && leader->IsVisible() && !view.IsModalWindowOpen() &&
                       (side == 0 || (flags & kUnitConcealed) == 0);
  const Vector4 at = GetBounds();
  if (mayShow) {
    // An effect that cannot be shown now stays pending until the marker may show, then plays once.
    if (pendingMarkerEffect != -1) {
      view.PlayEffectAtPoint(pendingMarkerEffect, DefeatWorldPoint(at));
      pendingMarkerEffect = -1;
    }
    if (full && IsEffectActive(14) && !IsEffectActive(16) &&
        effectElapsed[14] % kMarkerEffectPeriod == 0)
      DefeatPlaySmoke(*this, at);
  }

  float raise = 0.0f;
  const std::int32_t icon = DefeatStatusIcon(*this, &raise);
  // A marker showing a different icon is released rather than changed. Zeroing the handle makes
  // the code below start a new one.
  if (statusMarker != 0 && (!mayShow || icon == kNoIcon || view.IsEffectFinished(statusMarker) ||
                            view.EffectId(statusMarker) != icon)) {
    view.ReleaseEffect(statusMarker);
    statusMarker = 0;
  }
  if (!mayShow || icon == kNoIcon) return statusMarker;
  std::int32_t count = 0;
  CountSubUnits(&count, nullptr);
  // The size grows with the sub-unit count: 0 gives 1.5, 48 gives 2.75 and 96 gives 4.
  const float g = 1.5f + static_cast<float>(count) * 2.5f / 96.0f;
  const float near =
      std::clamp((view.CameraDistance() - kMarkerNear) / (kMarkerFar - kMarkerNear), 0.0f, 1.0f);
  // Scales from a tenth of g at camera distance 10 or less to all of g at 80 or more. At 45 the
  // factor is 0.55, so g = 2.75 gives about 1.51.
  const float s = g * 0.1f + (g - g * 0.1f) * near;
  Matrix44 transform = IdentityMatrix44();
  transform(0, 0) = transform(1, 1) = transform(2, 2) = s;
  transform(3, 0) = at.x;
  // The offset grows with the marker: the panic icon sits one scale above the bounds point, the
  // locked icon one below, the others on it.
  transform(3, 1) = at.y + s * raise;
  transform(3, 2) = at.z;
  if (statusMarker == 0)
    statusMarker = view.PlayEffect(icon, transform);
  else
    view.MoveEffect(statusMarker, transform);
  return statusMarker;
}
