// Sub-units: creation, placement, movement, trail, figures and removal.
#include "game/battle/units/kaisen_sub_unit.h"

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/units/formation_arranger.h"
#include "game/battle/units/kaisen_butai.h"
#include "lib/owinsys/system/random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

using battle_math::IntVec;

namespace {

// Squared lengths, so they compare directly with SquaredDistance and no root is taken.
constexpr std::int64_t kAwayFromSlot = 2048LL * 2048;
constexpr std::int64_t kSlotKeepNear = 512LL * 512;
constexpr std::int64_t kSlotKeepBusy = 1024LL * 1024;
constexpr std::int32_t kSubUnitApproachDistance = 256;
constexpr std::int32_t kFollowSpacing = 256;
constexpr std::int32_t kCasualtyEffect = 112;
constexpr std::uint8_t kCasualtyEffectPause = 64;
constexpr std::uint8_t kReportPause = 4;

IntVec Difference(IntVec a, IntVec b) { return {a.x - b.x, a.y - b.y}; }
IntVec Sum(IntVec a, IntVec b) { return {a.x + b.x, a.y + b.y}; }

// The three movement modes.
class CKaisenHoldMode final : public IKaisenMovementMode {
 public:
  // Sets no goal, so a block on hold still walks to the goal it was given last.
  int Step(CKaisenSubUnit&) const override { return 1; }
};

class CKaisenSlotMode final : public IKaisenMovementMode {
 public:
  // Renews the goal while the block is off its slot, so it follows a formation point that moves
  // with the unit.
  int Step(CKaisenSubUnit& subUnit) const override {
    if (subUnit.position != subUnit.formationPoint)
      subUnit.SetGoal(subUnit.formationPoint, &subUnit.unit->heading);
    return 1;
  }
};

class CKaisenFollowMode final : public IKaisenMovementMode {
 public:
  // Keeps the block within (slotNumber + 1) x 256 of an officer's block, chosen by slot number
  // modulo the officer count. Slot 2 allows 768: a block 1000 away heads for the point 768 from
  // the leader on the line between them, and one 500 away stays put.
  int Step(CKaisenSubUnit& subUnit) const override {
    const CKaisenButai& unit = *subUnit.unit;
    const CKaisenSubUnit* leader = unit.officerCount > 0
                                       ? unit.officerSlots[subUnit.slotNumber % unit.officerCount]
                                       : unit.FirstSubUnit();
    // Stands when the unit has neither an officer block nor a first sub-unit.
    IntVec target = unit.position;
    if (leader == &subUnit) {
      target = subUnit.formationPoint;
    } else if (leader != nullptr) {
      // At least 256, so the scaling branch below runs only when the two blocks are apart and the
      // length it divides by is not zero. The 64-bit square keeps high slot numbers from
      // overflowing.
      const std::int32_t d = (subUnit.slotNumber + 1) * kFollowSpacing;
      const IntVec away = Difference(subUnit.position, leader->position);
      if (battle_math::SquaredDistance(leader->position, subUnit.position) >= std::int64_t{d} * d)
        target = Sum(leader->position,
                     battle_math::ScaledIntVec(away, d, battle_math::IntVecLength(away)));
      else
        target = subUnit.position;
    }
    if (target != subUnit.position) subUnit.SetGoal(target, &unit.heading);
    return 1;
  }
};

// The modes hold no state, so one constant object of each serves the whole battle.
constexpr CKaisenHoldMode kHoldMode;
constexpr CKaisenSlotMode kSlotMode;
constexpr CKaisenFollowMode kFollowMode;
// Indexed by a block's mode number, so the order here is part of that numbering; StepMode checks
// the range.
constexpr const IKaisenMovementMode* kMovementModes[] = {&kHoldMode, &kSlotMode, &kFollowMode};

// Footstep sounds by model class m (0..2), ground class b and step: F[4 x (b + 3m) + step].
constexpr std::int16_t kFootstepSounds[36] = {
    151, 152, 153, 154, 157, 158, 159, 160, 161, 162, 163, 164,  // m = 0
    165, 166, 167, 168, 171, 172, 173, 174, 175, 176, 177, 178,  // m = 1
    179, 180, 181, 182, 185, 186, 187, 188, 189, 190, 191, 192,  // m = 2
};
// Weapon sounds by model class and step: W[6m + step], -1 for none.
constexpr std::int16_t kWeaponSounds[18] = {
    193, -1,  194, -1,  195, -1,   // m = 0
    196, 132, 197, 133, 198, 134,  // m = 1
    199, 135, 200, 136, 201, 137,  // m = 2
};
// UpdateSounds counts soundCountdown up, not down, and acts once the old value exceeds this. After
// a restart at 10, the 22nd call acts.
constexpr std::int32_t kSoundPause = 30;
constexpr std::uint8_t kWetWeather = 3;

}  // namespace

void CKaisenSubUnit::SetId(std::uint16_t newId) {
  // An id already given stays until Release resets it, because it names the block's buckets in the
  // figure and candidate pools.
  if (id == kNoSubUnitId) id = newId;
}

// Tables 0 to 2 serve ordinary blocks and 3 to 5 guard blocks or flagged slots. Id 7 gives 1 as an
// ordinary block and 4 as a guard.
std::uint32_t CKaisenSubUnit::ScatterTable() const {
  const bool guard = kind == kGuardBlockKind || (SlotFlags() & kKaisenAnchorFlag20) != 0;
  return (guard ? 3u : 0u) + id % 3u;
}

IntVec CKaisenSubUnit::ScatterOffset(std::uint32_t i) const {
  const KaisenFixedArray<IntVec>& table = GetArranger().ScatterTable(std::int32_t(ScatterTable()));
  // Also keeps count - 1 below from wrapping round at zero. Figures past the end of the table
  // share its last offset.
  if (table.count == 0 || table.items == nullptr) return {0, 0};
  return table.items[std::min(i, table.count - 1)];
}

// Refreshes the cached pointer as well as returning it, so it has to run again whenever unit or
// slotNumber changes; Init and SetSlotNumber do so.
const KaisenAnchor* CKaisenSubUnit::GetSlotTemplate() {
  slotTemplate = unit != nullptr ? GetArranger().SlotTemplate(unit->index, slotNumber) : nullptr;
  return slotTemplate;
}

void CKaisenSubUnit::SetSlotNumber(std::uint16_t slot) {
  slotNumber = slot;
  GetSlotTemplate();
}

// Needs a record that already has its id, and does nothing without one. The slot number should be
// set before the call too, since the template looked up here depends on it.
void CKaisenSubUnit::Init(CKaisenButai* owner, std::uint8_t colour, std::uint8_t blockKind,
                          std::int32_t figureBudget, IntVec at, IntVec facing) {
  if (id == kNoSubUnitId) return;
  unit = owner;
  gridUnit = owner;
  officer = nullptr;
  flags = pendingDamage = pendingDamage2 = shownDamage = 0;
  GetSlotTemplate();
  Place(at, facing);
  colourIndex = colour;
  kind = blockKind;
  // Zero differs from both possible periods, so ResetThinkPeriod cannot return early and draws a
  // fresh phase even for a reused kind.
  thinkPeriod = thinkPhase = 0;
  ResetThinkPeriod();
  const std::uint16_t slotFlags = SlotFlags();
  CKaisenFigurePools::FigurePool& standing = GetFigurePools().Standing();
  // The budget counts strength, not heads: class 0 costs 1 and the others 2. The last figure may
  // overdraw it, so a budget of 5 makes three figures of class 1 (5, 3, 1, then -1). A full pool
  // ends the loop early.
  for (std::uint32_t i = 0; figureBudget > 0; ++i) {
    FigureNode* node = standing.Append(id, CKaisenFigure{});
    if (node == nullptr) break;
    std::uint8_t figureKind = kind;
    // The officer model can only be the first figure, which GetLeadFigure returns and RemoveFigure
    // takes last.
    if (i == 0 && (slotFlags & kKaisenAnchorFlag20) != 0) figureKind = kOfficerModelClass;
    if (i > 0 && (slotFlags & kKaisenAnchorFlag10) != 0) figureKind = 2;
    node->payload.Init(Sum(at, ScatterOffset(i)), facing, figureKind, colourIndex);
    figureBudget -= figureKind == 0 ? 1 : 2;
  }
  // Random starting values keep blocks created together from sounding and reporting in the same
  // update.
  soundStep = static_cast<std::uint8_t>(RandomInt(3));
  soundCountdown = static_cast<std::uint8_t>(RandomInt(32));
  speechState = kSilentSpeech;
  speechCountdown = static_cast<std::uint8_t>(RandomInt(255));
  footstepSound = weaponSound = 0;
  lossesToReport = 0;
  reportCountdown = static_cast<std::uint8_t>(RandomInt(79));
  casualtyCountdown = static_cast<std::uint8_t>(RandomInt(79));
  depthKey = FLT_MAX;
  detailLevel = 0;
  lookByte = static_cast<std::uint8_t>(RandomInt(255));
  // The two tests are independent, so a look byte of 10 sets both flags. UpdateCasualtyEffect
  // plays its effect only for blocks with the second.
  if (lookByte % 2 == 0) flags |= kSubUnitLookEven;
  if (lookByte % 5 == 0) flags |= kSubUnitLookFifth;
  mode = previousMode = kModeHold;
  gridCell = kKaisenNoCell;
  // Forced, because the tests that may keep an old formation point would compare against one not
  // yet worked out for this slot.
  UpdateFormationPoint(true);
}

// Moves the block at once. Position history and trail collapse onto the new point, so neither
// interpolation nor the trail draws a path from the old place, and targets chosen there are
// dropped. The formation point is left as it was.
void CKaisenSubUnit::Place(IntVec at, IntVec facing) {
  displayPosition = previousPosition = position = at;
  for (IntVec& point : trail) point = at;
  heading = goalHeading = facing;
  velocity = {0, 0};
  goal = at;
  nearestEnemy = nullptr;
  comradeBlock = nullptr;
  engagedTarget = approachTarget = approachTarget2 = nullptr;
  std::uint32_t i = 0;
  for (FigureNode* node = GetFigurePools().Standing().Head(id); node != nullptr;
       node = node->next, ++i) {
    // The mark lasts until UpdateTrail next runs a full update with the block visible.
    node->payload.flags |= kKaisenFigureSnap;
    node->payload.targetPoint = Sum(at, ScatterOffset(i));
    node->payload.formationFacing = facing;
  }
}

void CKaisenSubUnit::SetKind(std::uint8_t newKind) {
  kind = newKind;
  ResetThinkPeriod();
}

void CKaisenSubUnit::ResetThinkPeriod() {
  const std::uint8_t period = kind == 0 ? 32 : 48;
  // An unchanged period keeps its phase, so going from kind 1 to kind 2 does not disturb the
  // block's rhythm.
  if (period == thinkPeriod) return;
  thinkPeriod = period;
  thinkPhase = static_cast<std::uint8_t>(RandomInt(period));
}

// The lead is the head of the bucket. Losses are taken from the tail, so it stays the same figure
// until the block is down to its last one, unless GiveFigure changes the head.
CKaisenFigure* CKaisenSubUnit::GetLeadFigure() const {
  FigureNode* node = GetFigurePools().Standing().Head(id);
  return node != nullptr ? &node->payload : nullptr;
}

std::uint32_t CKaisenSubUnit::StandingCount() const {
  return GetFigurePools().Standing().Count(id);
}
std::uint32_t CKaisenSubUnit::FallingCount() const { return GetFigurePools().Falling().Count(id); }

bool CKaisenSubUnit::IsAtFormationPoint(std::int32_t r) const {
  // Zero asks for the exact point; the strict comparison below could not be true for it.
  if (r == 0) return formationPoint == position;
  return battle_math::SquaredDistance(formationPoint, position) < std::int64_t{r} * r;
}

bool CKaisenSubUnit::IsStationary() const {
  return position == previousPosition || IsAtFormationPoint(0);
}

bool CKaisenSubUnit::IsBusy() const {
  return (IsMoving() && !IsAtFormationPoint(0)) || engagedTarget != nullptr ||
         approachTarget != nullptr || approachTarget2 != nullptr;
}

// Without a facing the block will face along the way to the point, as a vector of length kQ15One.
// If it already stands there, no direction exists and goalHeading is kept.
void CKaisenSubUnit::SetGoal(IntVec point, const IntVec* goalFacing) {
  goal = point;
  if (goalFacing != nullptr) {
    goalHeading = *goalFacing;
  } else if (point != position) {
    const IntVec d = Difference(point, position);
    goalHeading =
        battle_math::ScaledIntVec(d, battle_math::kQ15One, battle_math::IntVecFloatLength(d));
  }
}

void CKaisenSubUnit::StepMode() {
  // A mode number outside the table, or a step that returns 0, puts the block on hold and
  // remembers the mode it left.
  if (mode < std::size(kMovementModes) && kMovementModes[mode]->Step(*this) != 0) return;
  previousMode = mode;
  mode = kModeHold;
}

void CKaisenSubUnit::SetMode(std::uint8_t newMode) {
  previousMode = mode;
  mode = newMode;
}

// Works out where the block's slot lies now and adopts it, unless a reason to keep the old point
// applies. The point and the grid cell change together, so the grid records blocks by their slot
// and not by where they stand.
void CKaisenSubUnit::UpdateFormationPoint(bool force) {
  const IntVec shift = unit->panicTime > 0 ? unit->reachOrigin : IntVec{0, 0};
  IntVec candidate{};
  GetArranger().SlotPoint(&candidate, unit->position, unit->heading, unit->index, unit->formation,
                          slotNumber, shift);
  const std::uint16_t cell = CKaisenOccupancyGrid::CellOf(candidate);
  CKaisenOccupancyGrid& grid = GetOccupancyGrid();
  if (!force) {
    // A slot whose cell holds an enemy is not taken; the old point stays. Sides are 0 and 1, so 1
    // - side is the other one.
    if (grid.SidePool(1 - unit->side).Count(cell) > 0) return;
    const bool targeted = engagedTarget != nullptr || approachTarget != nullptr;
    // In formation 1 small shifts are ignored while the unit stands or the block has a target. A
    // shift of 600 is adopted by an idle block, whose limit is 512, but ignored by one with a
    // target, whose limit is 1024.
    if (unit->appliedFormation == 1 && (unit->position == unit->previousPosition || targeted) &&
        battle_math::SquaredDistance(candidate, formationPoint) <
            (targeted ? kSlotKeepBusy : kSlotKeepNear)) {
      return;
    }
  }
  if (!unit->IsOutOfPlay()) grid.MoveTo(this, cell);
  formationPoint = candidate;
}

// A full update moves the block one step, and the frames between draw it on the way from
// previousPosition to position. The drawn place therefore trails the simulated one by up to a
// step.
void CKaisenSubUnit::FrameStep(bool full) {
  if ((flags & kSubUnitSoundMark) != 0) UpdateSounds();
  if (full) {
    UpdateCasualtyEffect();
    if (battle_math::SquaredDistance(position, formationPoint) >= kAwayFromSlot)
      flags |= kSubUnitAway;
    else
      flags &= static_cast<std::uint16_t>(~kSubUnitAway);
    MoveStep();
    // Must follow MoveStep, which has just stored the step's starting point in previousPosition.
    displayPosition = previousPosition;
  } else {
    const CKaisenButaiManager& manager = GetUnitManager();
    displayPosition = {manager.Interpolate(previousPosition.x, position.x),
                       manager.Interpolate(previousPosition.y, position.y)};
  }
  UpdateTrail(full);
  UpdateFallingFigures(full);
}

// Takes one step by one of four ways: an engaged block only turns to its target; a block of a
// standing unit walks up to its goal and slows down; one of a moving unit, or a pushed one, steers
// by velocity while far off; close to the goal it goes straight there.
void CKaisenSubUnit::MoveStep() {
  previousPosition = position;
  if (engagedTarget != nullptr) {
    velocity = {0, 0};
    const IntVec d = Difference(*engagedTarget->GetPosition(), position);
    heading = battle_math::ScaledIntVec(d, battle_math::kQ15One, battle_math::IntVecFloatLength(d));
    return;
  }
  // The results of SubUnitStep count in 1024ths. With moveSpeed 64 and e = 1024, the step v is 64,
  // the steering push a is 16, and m, the least speed that moves the block, is 8.
  const std::int32_t d = std::max(unit->moveSpeed, 8);
  const std::int32_t e = unit->SubUnitStep(this, nullptr);
  const std::int32_t v = d * e / 1024;
  const std::int32_t a = (d / 4) * e / 1024;
  const std::int32_t b = (d / 2) * e / 1024;
  const std::int32_t m = d / 8;
  IntVec g = goal;
  // An approach target overrides the goal, and the first of the two wins. The block aims for the
  // point 256 short of the target, on its own side.
  const CKaisenObject* approach = approachTarget != nullptr ? approachTarget : approachTarget2;
  if (approach != nullptr) {
    const IntVec at = *approach->GetPosition();
    const IntVec away = Difference(position, at);
    g = Sum(at, battle_math::ScaledIntVec(away, kSubUnitApproachDistance,
                                          battle_math::IntVecLength(away)));
  }
  const IntVec toGoal = Difference(g, position);
  const std::int32_t o = battle_math::IntVecFloatLength(toGoal);
  // Scales the step with distance between about a tenth and one and a half. For v = 64, w is 6 at
  // distance 50, 32 at 512 and 96 from 1536 on.
  const std::int32_t c = std::clamp(o, 102, 1536);
  const std::int32_t w = v * c / 1024;
  if (unit->position == unit->previousPosition && (flags & kSubUnitPushed) == 0) {
    // Taking the smaller keeps the slowing near the goal but not the extra speed far from it; that
    // is left to blocks catching up with a moving unit.
    const std::int32_t step = std::min(v, w);
    if (step < o) {
      velocity = battle_math::ScaledIntVec(toGoal, step, o);
      battle_math::NormalizeIntVec(&heading, velocity);
      position = Sum(position, velocity);
    } else {
      // A last step longer than 3 keeps the facing of the walk. The next update then finds the
      // distance 0 and turns the block to goalHeading.
      heading = o > 3 ? battle_math::ScaledIntVec(toGoal, battle_math::kQ15One, o) : goalHeading;
      velocity = {0, 0};
      position = g;
    }
  } else if (2 * d * e / 1024 < o) {
    IntVec push{};
    if (b < o) {
      // Adds only about a quarter step toward the goal to the velocity, so the block bends its
      // course over several updates. This branch does not touch heading.
      push = battle_math::ScaledIntVec(toGoal, a, o);
    } else {
      const std::int32_t speed = battle_math::IntVecLength(velocity);
      if (speed >= a) push = battle_math::ScaledIntVec(velocity, -a, speed);
    }
    flags &= static_cast<std::uint16_t>(~kSubUnitPushed);
    const std::int32_t pushLength = battle_math::IntVecLength(push);
    if (pushLength > v) push = battle_math::ScaledIntVec(push, v, pushLength);
    velocity = Sum(velocity, push);
    const bool hasCandidates = GetFigurePools().Candidates().Count(id) > 0;
    // Without target candidates a block far behind may use w, up to one and a half steps, to catch
    // up. With candidates it keeps to the plain step.
    const std::int32_t limit = hasCandidates ? v : w;
    const std::int32_t speed = battle_math::IntVecLength(velocity);
    if (speed > limit) velocity = battle_math::ScaledIntVec(velocity, limit, speed);
    // A slower velocity is kept and can build up over later updates, but does not move the block
    // yet.
    if (battle_math::IntVecLength(velocity) > m) position = Sum(position, velocity);
  } else if (v < o) {
    position = Sum(position, battle_math::ScaledIntVec(toGoal, v, o));
  } else {
    position = g;
    heading = goalHeading;
  }
  // The ground flags depend on position alone, so a block that has not moved keeps them without a
  // new lookup.
  if (position != previousPosition) {
    const KaisenGround ground = GetUnitManager().GroundAt(position);
    flags = static_cast<std::uint16_t>((flags & ~(kSubUnitInWater | kSubUnitOnRough)) |
                                       (ground.water ? kSubUnitInWater : 0) |
                                       (ground.rough ? kSubUnitOnRough : 0));
  }
}

// On a full update the trail is drawn along and the figures get new target points; the figures
// then step on every frame, so the targets have to be set first.
void CKaisenSubUnit::UpdateTrail(bool full) {
  CKaisenFigurePools::FigurePool& standing = GetFigurePools().Standing();
  if (full) {
    // Runs from the oldest point to the newest, so each point moves toward where its successor was
    // before this update.
    for (std::int32_t i = 0; i < 4; ++i) {
      const IntVec successor = i < 3 ? trail[i + 1] : position;
      const IntVec old = trail[i];
      const IntVec next{(successor.x + 2 * old.x) / 3, (successor.y + 2 * old.y) / 3};
      // Moves a third of the way: from 0 toward 300 gives 100. Integer division would stall on
      // small gaps, as from 0 toward 2, so a point that did not move jumps to its successor.
      trail[i] = next == old ? successor : next;
    }
    std::uint32_t i = 0;
    for (FigureNode* node = standing.Head(id); node != nullptr; node = node->next, ++i) {
      CKaisenFigure& figure = node->payload;
      // Figures 0, 4, 8 follow the newest trail point and 3, 7, 11 the oldest, which makes the
      // block string out while it moves.
      figure.targetPoint = Sum(trail[3 - i % 4], ScatterOffset(i));
      figure.formationFacing = heading;
      if (IsVisible())
        figure.flags &= static_cast<std::uint16_t>(~kKaisenFigureSnap);
      else
        figure.flags |= kKaisenFigureSnap;
    }
  }
  for (FigureNode* node = standing.Head(id); node != nullptr; node = node->next)
    node->payload.Step(full, *unit, *this);
}

void CKaisenSubUnit::UpdateFallingFigures(bool full) {
  CKaisenFigurePools& pools = GetFigurePools();
  CKaisenFigurePools::FigurePool& falling = pools.Falling();
  for (FigureNode* node = falling.Head(id); node != nullptr;) {
    // Read before the step, because ReturnFigure unlinks the node.
    FigureNode* next = node->next;
    node->payload.StepFalling(full, *unit, *this);
    if ((node->payload.flags & kKaisenFigureFellDown) != 0) ReturnFigure(node, true);
    node = next;
  }
}

// A falling figure leaves its marker; both kinds give their effect and node back.
void CKaisenSubUnit::ReturnFigure(FigureNode* node, bool falling) {
  CKaisenFigurePools& pools = GetFigurePools();
  // The marker and the effect both need the payload, so unlinking comes last. The falling argument
  // must match the pool that holds the node.
  if (falling) pools.AddFallenMarker(node->payload);
  node->payload.ReleaseEffect();
  (falling ? pools.Falling() : pools.Standing()).Unlink(node, id);
}

void CKaisenSubUnit::UpdateCasualtyEffect() {
  // This part has to run before the report below, which clears lossesToReport. The countdown moves
  // only while the condition holds.
  if (IsVisible() && lossesToReport > 0 && (flags & kSubUnitLookFifth) != 0) {
    const std::uint8_t old = casualtyCountdown;
    if (casualtyCountdown > 0) --casualtyCountdown;
    // Testing the old value covers a countdown that starts at 0 as well as one reaching 1. Reset
    // to 64, it fires again on the 64th counted update.
    if (old < 2) {
      casualtyCountdown = kCasualtyEffectPause;
      Vector4 at = GetUnitManager().TerrainPoint(position);
      GetSimBattleView().PlayEffectAtPoint(kCasualtyEffect, {at.x, at.y + 1.0f, at.z, 1.0f});
    }
  }
  const std::uint8_t old = reportCountdown;
  if (reportCountdown > 0) --reportCountdown;
  // Losses gather here and go to the unit in one sum every fourth full update.
  if (old < 2) {
    reportCountdown = kReportPause;
    if (lossesToReport != 0) unit->AddCasualtiesForDisplay(lossesToReport);
    lossesToReport = 0;
  }
}

void CKaisenSubUnit::UpdateSounds() {
  ISimBattleView& view = GetSimBattleView();
  const CKaisenFigure* lead = GetLeadFigure();
  // Clearing the mark stops FrameStep from calling again until the mark is set anew.
  if (!IsActive() || lead == nullptr) {
    StopSounds();
    flags &= static_cast<std::uint16_t>(~kSubUnitSoundMark);
    return;
  }
  const Vector4 bounds = lead->GetBounds();
  const WorldPoint at{bounds.x, bounds.y, bounds.z, 1.0f};
  const std::uint8_t old = soundCountdown++;
  if (old > kSoundPause) {
    CKaisenButaiManager& manager = GetUnitManager();
    soundCountdown = static_cast<std::uint8_t>(manager.ViewRandom().Int(16));
    const std::int32_t m = lead->modelClass;
    // Water under the lead figure takes precedence over wet weather.
    const std::int32_t ground = (lead->flags & kKaisenFigureInWater) != 0 ? 1
                                : manager.weather3Flag == kWetWeather     ? 2
                                                                          : 0;
    const bool moving = position != previousPosition && position != formationPoint;
    // Minus one means no sound. Class 1 on ground 2 at step 3 reads entry 4 x (2 + 3) + 3 = 23,
    // which is sound 178.
    std::int32_t footstep = -1;
    if (IsVisible() && moving && m < 3)
      footstep = kFootstepSounds[soundStep % 4 + 4 * (ground + 3 * m)];
    std::int32_t weapon = -1;
    // Only poses 3 to 5 make weapon sounds. Both sounds are picked before soundStep changes, so
    // they belong to the same step.
    if (kind <= 2 && IsVisible() && lead->pose >= 3 && lead->pose <= 5 && m < 3)
      weapon = kWeaponSounds[6 * m + soundStep % 6];
    for (auto [sound, handle] :
         {std::pair{footstep, &footstepSound}, std::pair{weapon, &weaponSound}}) {
      // A sound still playing is not cut off by a new one, but when none is wanted the old one is
      // stopped below.
      if (sound >= 0 && *handle != 0 && view.IsSoundPlaying(*handle)) continue;
      if (*handle != 0) view.StopSound(*handle);
      *handle = 0;
      if (sound < 0) continue;
      *handle = view.StartSound(sound, at);
      // Advances for each sound that really started, so a start that fails repeats the same entry
      // next time.
      if (*handle != 0) ++soundStep;
    }
  }
  // Runs on every call, not just when sounds are chosen, so running sounds follow the lead figure.
  for (BattleViewHandle handle : {footstepSound, weaponSound})
    if (handle != 0) view.MoveSound(handle, at);
}

// Takes the last standing figure and returns 0 if there is none. It becomes a falling figure, or a
// marker at once when no fall is wanted or the falling pool gives no node, so the loss is carried
// out either way.
int CKaisenSubUnit::RemoveFigure(bool toFalling) {
  CKaisenFigurePools& pools = GetFigurePools();
  FigureNode* removed = pools.Standing().Tail(id);
  if (removed == nullptr) return 0;
  FigureNode* fall = toFalling ? pools.Falling().Append(id, CKaisenFigure{}) : nullptr;
  if (fall != nullptr) {
    fall->payload.InitFrom(removed->payload);
    fall->payload.flags |= kKaisenFigureFalling;
    fall->payload.phase = 0;
  } else {
    pools.AddFallenMarker(removed->payload);
  }
  // Passes false even for a falling figure: this is the standing node, and its marker is either
  // laid already or comes when the fall ends.
  ReturnFigure(removed, false);
  return 1;
}

// The copy is made before the source goes back, so a failed insertion leaves the figure with its
// old block. This needs one spare node in the standing pool for a moment.
void CKaisenSubUnit::GiveFigure(CKaisenSubUnit& receiver, bool fromTail) {
  CKaisenFigurePools::FigurePool& standing = GetFigurePools().Standing();
  FigureNode* source = fromTail ? standing.Tail(id) : standing.Head(id);
  if (source == nullptr) return;
  FigureNode* node = fromTail ? standing.Append(receiver.id, CKaisenFigure{})
                              : standing.InsertAfter(receiver.id, nullptr, CKaisenFigure{});
  if (node == nullptr) return;
  node->payload.InitFrom(source->payload);
  ReturnFigure(source, false);
}

Vector4 CKaisenSubUnit::GetWorldPosition() const {
  // The count check guarantees a lead figure for the call. Figures walk by themselves, so its
  // place may differ from displayPosition.
  if (IsActive() && StandingCount() > 0) return GetLeadFigure()->GetBounds();
  return GetUnitManager().TerrainPoint(displayPosition);
}

void CKaisenSubUnit::StopSounds() {
  ISimBattleView& view = GetSimBattleView();
  for (BattleViewHandle* handle : {&footstepSound, &weaponSound}) {
    if (*handle != 0) view.StopSound(*handle);
    *handle = 0;
  }
}

int CKaisenSubUnit::HitTest(const Matrix44& viewProjection, float screenX, float screenY) const {
  const CKaisenFigure* lead = GetLeadFigure();
  if (!IsVisible() || !IsActive() || lead == nullptr) return 0;
  // Uses the drawn position, so the pick agrees with what is on screen between full updates.
  const Vector4 at = GetUnitManager().TerrainPoint(lead->drawnPosition);
  // A square of two units about the lead figure's ground point.
  const Vector4 corners[4] = {{at.x - 1.0f, at.y, at.z - 1.0f, 1.0f},
                              {at.x - 1.0f, at.y, at.z + 1.0f, 1.0f},
                              {at.x + 1.0f, at.y, at.z - 1.0f, 1.0f},
                              {at.x + 1.0f, at.y, at.z + 1.0f, 1.0f}};
  return KaisenScreenRectHolds(viewProjection, corners, screenX, screenY);
}

// Takes the block off the field: out of the grid and the candidate lists, with its sounds stopped
// and its figures returned. Standing figures vanish without a trace, while falling ones still
// leave their markers.
void CKaisenSubUnit::Detach() {
  if (!IsActive()) return;
  GetOccupancyGrid().Remove(this);
  StopSounds();
  CKaisenFigurePools& pools = GetFigurePools();
  CKaisenFigurePools::CandidatePool& candidates = pools.Candidates();
  candidates.Clear(id);
  nearestEnemy = nullptr;
  comradeBlock = nullptr;
  // Nobody keeps a block that left the field as a candidate.
  for (std::uint32_t b = 0; b < candidates.BucketCount(); ++b) {
    // Candidates hold plain pointers to blocks, so the lists of the other sub-units are searched
    // as well. The next node is read first because Remove takes the current one out.
    for (CKaisenFigurePools::CandidatePool::Node* node = candidates.Head(b); node != nullptr;) {
      CKaisenFigurePools::CandidatePool::Node* next = node->next;
      if (node->payload.object == this) candidates.Remove(b, node);
      node = next;
    }
  }
  while (FigureNode* node = pools.Standing().Head(id)) ReturnFigure(node, false);
  while (FigureNode* node = pools.Falling().Head(id)) ReturnFigure(node, true);
}

void CKaisenSubUnit::Release() {
  // Must come before the id is reset, since Detach finds the block's figures and candidates by
  // that id.
  Detach();
  id = kNoSubUnitId;
}

// ---- the pool

int CKaisenSubUnitPool::Init(obgl::IMemoryAllocator* allocator) {
  // Gives back an earlier set of records first, so Init can be called again.
  Release();
  allocator_ = allocator;
  void* block =
      allocator->Allocate(sizeof(CKaisenSubUnit) * kKaisenSubUnitCapacity, kManagerPoolTag);
  if (block == nullptr) return 0;
  records_ = static_cast<CKaisenSubUnit*>(block);
  // The allocator returns raw memory, so each record is constructed in place and Release has to
  // run the destructors by hand.
  for (std::uint32_t i = 0; i < kKaisenSubUnitCapacity; ++i) new (&records_[i]) CKaisenSubUnit();
  return pool_.Init(kKaisenSubUnitCapacity, std::uint32_t(kKaisenUnits), allocator, false);
}

void CKaisenSubUnitPool::Release() {
  if (records_ != nullptr) {
    // Active blocks hand figures and candidates back here, so the figure pools must still exist
    // when this pool is released.
    for (std::int32_t u = 0; u < kKaisenUnits; ++u) DropAll(u);
    for (std::uint32_t i = 0; i < kKaisenSubUnitCapacity; ++i) records_[i].~CKaisenSubUnit();
    allocator_->Free(records_);
  }
  records_ = nullptr;
  pool_.Release();
  allocator_ = nullptr;
}

// Gives out the first free record, whose index becomes its id. Returns null when the records or
// the nodes have run out.
CKaisenSubUnit* CKaisenSubUnitPool::Take(std::int32_t unitIndex) {
  if (records_ == nullptr || pool_.IsFull()) return nullptr;
  for (std::uint32_t i = 0; i < kKaisenSubUnitCapacity; ++i) {
    CKaisenSubUnit& record = records_[i];
    if (record.IsActive()) continue;
    // Taken before the record is reset, so a failure leaves it untouched. The reset also wipes
    // poolNode, which is why the node is stored last.
    Pool::Node* node = pool_.Append(static_cast<std::uint32_t>(unitIndex), &record);
    if (node == nullptr) return nullptr;
    record = CKaisenSubUnit{};
    record.SetId(static_cast<std::uint16_t>(i));
    record.poolNode = node;
    return &record;
  }
  return nullptr;
}

// Takes one particular record, for callers that need a fixed id, and refuses an id that is out of
// range or in use.
CKaisenSubUnit* CKaisenSubUnitPool::TakeId(std::int32_t unitIndex, std::uint16_t subUnitId) {
  if (records_ == nullptr || subUnitId >= kKaisenSubUnitCapacity) return nullptr;
  CKaisenSubUnit& record = records_[subUnitId];
  if (record.IsActive()) return nullptr;
  Pool::Node* node = pool_.Append(static_cast<std::uint32_t>(unitIndex), &record);
  if (node == nullptr) return nullptr;
  record = CKaisenSubUnit{};
  record.SetId(subUnitId);
  record.poolNode = node;
  return &record;
}

// The unit index must be the one the block was taken with, because its node is removed from that
// bucket.
void CKaisenSubUnitPool::Drop(std::int32_t unitIndex, CKaisenSubUnit* subUnit) {
  if (subUnit == nullptr) return;
  subUnit->Release();
  pool_.Remove(static_cast<std::uint32_t>(unitIndex), subUnit->poolNode);
  subUnit->poolNode = nullptr;
}

void CKaisenSubUnitPool::DropAll(std::int32_t unitIndex) {
  const auto bucket = static_cast<std::uint32_t>(unitIndex);
  // The walk still needs the links between nodes, so the bucket is cleared in one go afterwards.
  for (Pool::Node* node = pool_.Head(bucket); node != nullptr; node = node->next) {
    node->payload->Release();
    node->payload->poolNode = nullptr;
  }
  pool_.Clear(bucket);
}

CKaisenSubUnitPool& GetSubUnitPool() {
  static CKaisenSubUnitPool pool;
  return pool;
}
