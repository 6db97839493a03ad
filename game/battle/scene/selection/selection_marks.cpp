// The selection and command marks of a running battle's frame: the state's order marks and
// previews, the focus unit's footprint and fire preview, every unit's formation marker and
// aim fan, the tactic's ranges and the battlefield's border near the camera.
#include "game/battle/scene/selection/selection_controller.h"

#include <algorithm>
#include <cmath>

#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_occupancy_grid.h"
#include "game/battle/kaisen_unit_bucket.h"
#include "game/battle/scene/selection/ground_marks.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/battle/units/tactic_conditions.h"
#include "game/battle/units/trait_tactics.h"
#include "game/world/tactics/senpou.h"

using battle_math::IntVec;

namespace {

// The view's fade counters are divided by this to give a 0..1 factor, so a counter of 50 stands
// for 0.25.
constexpr std::int32_t kFadeMs = 200;

// Colours (RGB; the alpha comes with the mark) and sizes of the marks.
constexpr std::uint32_t kOwnFocusColour = 0x00FFFF;
constexpr std::uint32_t kOtherFocusColour = 0xA0A0A0;
constexpr std::uint32_t kFireColour = 0x10FF78;
// Passed to DrawFirePreview as it stands, so its top byte carries the alpha, while kFireColour
// gets its alpha from WithAlpha.
constexpr std::uint32_t kPreviewFireColour = 0xE010FF78;
constexpr std::uint32_t kPaleColour = 0xE0E0E0;
constexpr std::uint32_t kPreviewOutlineColour = 0x00FFFF;
// Zero alpha at the tail: a preview arrow grows out of nothing and reaches the pulsing outline
// colour at its head.
constexpr std::uint32_t kPreviewArrowStart = 0x000080FF;
constexpr std::uint32_t kRingColour = 0xA00080FF;
constexpr std::uint32_t kLaneStart = 0x000060C0;
constexpr std::uint32_t kLaneEnd = 0xA00080FF;
constexpr std::uint32_t kBorderColour = 0x00FFFFFF;

// Footprint line widths, heights above the ground and full alphas of the marks. Those alphas that
// go through AlphaOf are scaled down by the current fade before use.
struct MarkSizes {
  float footprintNear;
  float footprintFar;
  float lift;
  float orderLift;
  float fanStep;
  std::int32_t structureMarkerAlpha;
  std::int32_t markerAlpha;
  std::int32_t fanAlpha;
  std::int32_t orderAlpha;
  std::int32_t fireAlpha;
};
// The values are matched to the fields by position only, so a field added in the middle of
// MarkSizes needs its value at the same place here.
constexpr MarkSizes kMark{0.05f, 0.12f, 0.1f, 0.2f, 0.05f, 79, 191, 0x3F, 191, 224};

// Map-unit lengths (divided by szSQUARE into world units).
constexpr float kOrderDash = 5120.0f;
constexpr float kOrderGap = 2560.0f;
constexpr float kArrowWidth = 2560.0f;
constexpr float kSmallRing = 5120.0f;
constexpr float kLargeRing = 20480.0f;
constexpr float kAheadRing = 12800.0f;
// Shorter than kAheadRing, so the ring ahead still takes in the unit's own position: 12800 - 6144
// leaves 6656 map units behind it.
constexpr std::int32_t kAheadRingShift = 6144;
constexpr float kLaneBodyWidth = 7680.0f;
constexpr float kLaneHeadWidth = 5120.0f;
constexpr std::int32_t kLaneFrom = 2048;
constexpr std::int32_t kLaneTo = 20480;
constexpr float kBorderReach = 51200.0f;
constexpr float kBorderDash = 10240.0f;
constexpr float kBorderGap = 5120.0f;
constexpr std::int32_t kGridExtent = 107 * kKaisenCellUnits;
// A marker of a stop point, a preview's marker.
constexpr float kPointMarkerSize = 2.0f;
constexpr std::int32_t kOrderMarkerSet = 7;
constexpr std::int32_t kSelectedSet = 5;
constexpr std::int32_t kOutOfPlaySet = 6;
constexpr std::int32_t kTacticSet = 8;
constexpr std::int32_t kEngagedSet = 3;
// The order preview: an order this near the unit previews a stay (squared grid units), the
// approach to an enemy stops at two thirds of the unit's reach.
constexpr std::int64_t kPreviewStaySquared = 262143;

// The ring kinds of a tactic's range kind 0..14: 0 small about the unit, 1 none, 2 large
// about it, 3 ahead of it.
enum class RingKind : std::uint8_t { kSmall, kNone, kLarge, kAhead };
// Indexed by the kind that DrawTacticPreview clamps to 0..14; a new kind needs both a new entry
// and a wider clamp.
constexpr std::array<RingKind, 15> kRingOfRange = {
    RingKind::kSmall, RingKind::kNone,  RingKind::kLarge, RingKind::kAhead, RingKind::kNone,
    RingKind::kLarge, RingKind::kLarge, RingKind::kLarge, RingKind::kAhead, RingKind::kAhead,
    RingKind::kAhead, RingKind::kNone,  RingKind::kNone,  RingKind::kNone,  RingKind::kNone};

// Scales a full alpha by a fade and truncates: 0.5 of 255 gives 127. The clamp also keeps a
// negative fade from reaching the unsigned cast, where the result would be undefined.
std::uint32_t AlphaOf(float t, std::int32_t full) {
  return static_cast<std::uint32_t>(std::clamp(t, 0.0f, 1.0f) * float(full));
}

// Holds only for units of a nonzero side; a concealed unit of side 0 gives false and is marked at
// its displayed position. Callers use homePoint for a unit that passes.
bool InStructure(const CKaisenButai& unit) {
  return unit.side != 0 && (unit.flags & kUnitConcealed) != 0;
}

// The kind test is what makes the downcast valid. Null and objects of other kinds give null, so
// callers must test the result.
CKaisenButai* UnitOfObject(const CKaisenObject* object) {
  return object != nullptr && object->GetKind() == KaisenObjectKind::kSubUnit
             ? static_cast<const CKaisenSubUnit*>(object)->unit
             : nullptr;
}

// A zero vector has no direction to normalise, so the caller's fallback comes back unchanged. One
// that passes {} can therefore get a zero direction.
IntVec DirectionOf(IntVec v, IntVec fallback) {
  if (v.x == 0 && v.y == 0) return fallback;
  IntVec out{};
  battle_math::NormalizeIntVec(&out, v);
  return out;
}

// The unit's displayed position: its leading block's figure while shown, else its own.
IntVec DisplayedPoint(const CKaisenButai& unit) {
  const CKaisenSubUnit* leader = unit.officerSlots[0];
  // A visible leader without a lead figure falls through to the unit's own position.
  if (leader != nullptr && leader->IsVisible())
    if (const CKaisenFigure* lead = leader->GetLeadFigure()) return lead->drawnPosition;
  return unit.position;
}

// The marker colour set: selected, out of play, in tactic range, engaged, else its own (6
// while its leading block is hidden).
std::int32_t UnitMarkKind(const CKaisenButai& unit, const CKaisenButai* selected) {
  // The order of the tests is the priority: a selected unit that is out of play still gets set 5,
  // and a tactic mark hides the engaged colour.
  if (&unit == selected) return kSelectedSet;
  if (unit.IsOutOfPlay()) return kOutOfPlaySet;
  // DrawTacticPreview sets this flag after the markers of the same frame are drawn, so the colour
  // follows the flag one frame late.
  if ((unit.flags & kUnitTacticMark) != 0) return kTacticSet;
  if (unit.EngagedList().Count() != 0) return kEngagedSet;
  const CKaisenSubUnit* leader = unit.officerSlots[0];
  if (leader == nullptr || !leader->HasFigures()) return kOutOfPlaySet;
  return unit.colourClass;
}

// A target unit wins over a target object, and both over the stored point. The position is read
// anew at each call, so an order's line follows a moving target. The point can be kKaisenNoPoint,
// which callers check for.
IntVec TargetPositionOf(const KaisenWaypoint& waypoint) {
  if (waypoint.targetUnit != nullptr) return waypoint.targetUnit->position;
  if (waypoint.targetObject != nullptr) return *waypoint.targetObject->GetPosition();
  return waypoint.point;
}

}  // namespace

// Joins two parabolas into one smooth wave between 0 and 1 that lasts two periods. With a period
// of 1000, q is 500000: rising, phases 0, 500 and 1000 give 0.5, 1 and 0.5; falling back from 1000
// through 500 to 0 gives 0.5, 0 and 0.5.
float SelectionController::PulseTerm() const {
  const std::int32_t period = pulsePeriod_;
  // The lower bound of 1 keeps the division defined for a period of 0 or 1.
  const std::int32_t q = std::max(period * period / 2, 1);
  const std::int32_t m = pulsePhase_ - period / 2;
  const std::int32_t v = pulseRising_ != 0 ? q - m * m : m * m;
  return float(v) / float(q);
}

// Claims a segment for drawing and returns false if it is already claimed. Direction does not
// count, so A to B and B to A are one segment, and a route shared by several units is drawn once.
bool SelectionController::TakeSegment(IntVec a, IntVec b) {
  for (auto* node = outlineSegments_.Head(); node != nullptr; node = node->next) {
    const KaisenMarkSegment& s = node->payload;
    if ((s.a == a && s.b == b) || (s.a == b && s.b == a)) return false;
  }
  // If no node can be had, the segment goes unrecorded but still counts as new: it is drawn, and
  // may be drawn again by another unit.
  if (auto* node = outlineSegments_.Take(true)) node->payload = {a, b};
  return true;
}

// The same claim for end points: units whose routes stop at the same point share a single marker.
bool SelectionController::TakePoint(IntVec p) {
  for (auto* node = outlinePoints_.Head(); node != nullptr; node = node->next)
    if (node->payload == p) return false;
  if (auto* node = outlinePoints_.Take(true)) node->payload = p;
  return true;
}

// Must run before a state draws its marks, or the claims of the previous frame would suppress
// them. It must not run between the members of a group, who share the claims.
void SelectionController::ClearOutlines() {
  outlinePoints_.Clear();
  outlineSegments_.Clear();
}

void SelectionController::Draw() { DrawMarks(MapMarkerBatches()); }

void SelectionController::DrawMarks(const MarkerBatches& batches) {
  CKaisenButaiManager& manager = GetUnitManager();
  // Without built terrain there is no ground to lay marks on; the pulse stands still as well.
  if (manager.BuiltTerrain() == nullptr) return;
  // The pulse runs on with the frame.
  const std::int32_t period = pulsePeriod_;
  std::int32_t phase = pulsePhase_;
  // The cap keeps a very long frame within the positive range of a 16-bit value before the signed
  // arithmetic below.
  const auto step = static_cast<std::int32_t>(std::min<std::uint32_t>(manager.LastDelta(), 0x7FFF));
  if (pulseRising_ != 0) {
    phase += step;
    if (phase >= period) {
      pulseRising_ = 0;
      // Overshoot is mirrored at the end instead of lost: with a period of 1000, phase 990 and a
      // step of 20 reach 1010, which becomes 990 falling.
      phase = 2 * period - phase;
    }
  } else {
    phase -= step;
    if (phase <= 0) {
      pulseRising_ = 1;
      phase = -phase;
    }
  }
  // A step longer than the period can still land outside after mirroring, so the phase is clamped
  // before it is narrowed to 16 bits.
  pulsePhase_ = static_cast<std::int16_t>(std::clamp(phase, 0, period));

  const BattleViewState& view = manager.viewState;
  const CGroundMarks marks(
      MakeGroundMarkView(batches, &manager.Terrain(), view.eye, view.cameraDistance));
  switch (state_) {
    case kIdle:
      DrawHoverMarks(marks);
      break;
    case kTarget:
      DrawOrderPreview(marks);
      break;
    case kAttackTarget:
      DrawAttackPreview(marks);
      break;
    default:
      break;
  }
  // Maps the pulse to 0.5..1, so pulsing marks dim to half strength but do not vanish.
  const float brightness = 0.5f + 0.5f * PulseTerm();
  // The far view (zoom class above 1) fades the marks of the near out; the near view (class
  // below 3) fades the markers in.
  const bool nearView = view.zoomedOut == 0;
  const bool farView = view.zoomedIn == 0;
  // nearFade scales the unit markers and aim fans, nonFar the footprints and the focus unit's fire
  // preview. For example, with zoomedOut set and farFadeIn at 50, nearFade is 0.75.
  const float nearFade = nearView ? float(view.farFadeOut) / float(kFadeMs)
                                  : 1.0f - float(view.farFadeIn) / float(kFadeMs);
  const float nonFar = farView ? 1.0f - float(view.nearFadeOut) / float(kFadeMs)
                               : float(view.nearFadeIn) / float(kFadeMs);
  // Runs before the markers because it returns the unit whose fire preview it drew, and
  // DrawUnitMarkers leaves out that unit's aim fan.
  const CKaisenButai* previewed = DrawFocusMarks(marks, brightness, nonFar);
  if (!farView) DrawUnitMarkers(marks, brightness, nearFade, previewed);
  // Called every frame, even with no tactic up, since it also takes the old tactic marks off the
  // units.
  DrawTacticPreview(marks);
  DrawBorder(marks);
}

// ---- the states' marks

void SelectionController::DrawHoverMarks(const CGroundMarks& marks) {
  ClearOutlines();
  CKaisenButaiManager& manager = GetUnitManager();
  // With zoomedOut clear, each live unit is offered, though DrawUnitOrders drops those that are
  // not the player's or not in play. Otherwise only the hovered unit's orders show.
  if (manager.viewState.zoomedOut == 0) {
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
      DrawUnitOrders(marks, *node->payload, true, 1.0f);
  } else if (const CKaisenButai* unit = UnitOfObject(hovered_)) {
    DrawUnitOrders(marks, *unit, true, 1.0f);
  }
}

void SelectionController::DrawOrderPreview(const CGroundMarks& marks) {
  // Leaving before ClearOutlines is harmless to the claims, since nothing is drawn here and the
  // next drawing state clears them first.
  if (!PointerActive()) return;
  ClearOutlines();
  if (const CKaisenButai* selected = GetSelectedUnit())
    DrawGroupOrderPreview(marks, *selected, targetPoint_, forcedHover_);
}

void SelectionController::DrawAttackPreview(const CGroundMarks& marks) {
  ClearOutlines();
  const CKaisenButai* selected = GetSelectedUnit();
  if (selected == nullptr || commandTarget_ == nullptr) return;
  // The target's position is read each frame, so the preview keeps up with a target that moves.
  DrawGroupOrderPreview(marks, *selected, *commandTarget_->GetPosition(), commandTarget_);
}

void SelectionController::DrawGroupOrderPreview(const CGroundMarks& marks,
                                                const CKaisenButai& selected, IntVec targetPoint,
                                                const CKaisenObject* targetObject) {
  // The selected unit goes first and claims its segments and stop point; members that share them
  // add only what differs.
  DrawUnitOrderPreview(marks, selected, targetPoint, targetObject);
  const CBattleRangeSelect& range = GetBattleRangeSelect();
  if (!range.HasGroup()) return;
  for (std::int32_t i = 0; i < 32; ++i) {
    const CKaisenButai* member =
        (range.GroupMask() >> i & 1u) != 0 ? GetUnitManager().GetUnit(i) : nullptr;
    // A set bit may have no unit behind it, and the selected unit has already been drawn above.
    if (member != nullptr && member != &selected)
      DrawUnitOrderPreview(marks, *member, targetPoint, targetObject);
  }
}

// ---- the focus, the markers and the aim fans

const CKaisenButai* SelectionController::DrawFocusMarks(const CGroundMarks& marks, float brightness,
                                                        float nonFar) {
  const CBattleRangeSelect& range = GetBattleRangeSelect();
  const CKaisenButai* selected = GetSelectedUnit();
  // The selection takes precedence over the hovered unit, which is the focus only while nothing is
  // selected.
  const CKaisenButai* focus = selected != nullptr ? selected : UnitOfObject(hovered_);
  CKaisenButaiManager& manager = GetUnitManager();
  // While a range is dragged, only the footprints of the units caught are drawn, and null is
  // returned, as no fire preview is shown. If nonFar is 0 the drag is passed over and the usual
  // focus marks apply.
  if (range.IsDragging() && nonFar != 0.0f) {
    for (std::int32_t i = 0; i < 32; ++i) {
      const CKaisenButai* unit =
          (range.DraggedMask() >> i & 1u) != 0 ? manager.GetUnit(i) : nullptr;
      if (unit != nullptr && unit != selected)
        marks.DrawUnitFootprint(
            *unit, WithAlpha(kOwnFocusColour, AlphaOf(std::min(nonFar, brightness), 255)),
            marks.View().LineWidth(), kMark.lift, 0);
    }
    return nullptr;
  }
  if (focus == nullptr || focus->IsOutOfPlay()) return nullptr;
  // Only a hovered focus gets a footprint here; the selected unit is told apart by its marker set
  // instead.
  if (nonFar != 0.0f && focus != selected) {
    const bool own = focus->IsPlayerUnitInPlay();
    const float width = marks.ScaleByCameraDistance(marks.Ground(focus->position),
                                                    kMark.footprintNear, kMark.footprintFar);
    marks.DrawUnitFootprint(*focus,
                            WithAlpha(own ? kOwnFocusColour : kOtherFocusColour,
                                      AlphaOf(std::min(nonFar, brightness), 255)),
                            width, kMark.lift, 0);
  }
  // Outside the idle state the order previews draw their own fire ranges. Null tells
  // DrawUnitMarkers that no aim fan is replaced.
  if (state_ != kIdle || !MouseOverView()) return nullptr;
  marks.DrawFirePreview(*focus, focus->position, focus->heading,
                        WithAlpha(kFireColour, AlphaOf(nonFar, kMark.fireAlpha)));
  return focus;
}

void SelectionController::DrawUnitMarkers(const CGroundMarks& marks, float brightness,
                                          float nearFade, const CKaisenButai* firePreviewed) {
  CKaisenButaiManager& manager = GetUnitManager();
  const BattleViewState& view = manager.viewState;
  const CBattleRangeSelect& range = GetBattleRangeSelect();
  const CKaisenButai* selected = GetSelectedUnit();
  const CKaisenButai* hoveredUnit = UnitOfObject(hovered_);
  const CKaisenButai* focus = selected != nullptr ? selected : hoveredUnit;
  const CKaisenButai* highlightedUnit = highlighted_ != nullptr ? highlighted_->unit : nullptr;
  // A group of one counts as no group; from two members on, the aim fans of all units are held
  // back.
  const bool groupShown = range.HasGroup() && range.GroupSize() >= 2;
  // Once farFadeIn reaches 200 the ordinary markers stop, leaving the markers of units in
  // structures and, at most, the focus unit's fan.
  const bool nearMarkers = view.farFadeIn < kFadeMs;
  std::int32_t fans = 0;
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    // The masks hold 32 bits, and shifting by a negative index or by 32 or more is undefined, so
    // this is tested before each shift below.
    const bool inRange = unit.index >= 0 && unit.index < 32;
    const bool highlighted =
        &unit == hoveredUnit ||
        (inRange && range.IsDragging() && (range.DraggedMask() >> unit.index & 1u) != 0) ||
        (inRange && range.HasGroup() && range.InGroup(unit));
    const std::int32_t set = UnitMarkKind(unit, selected);
    // A concealed unit is marked at its home point with a fixed alpha, whatever the fade, so its
    // real position is not shown.
    if (InStructure(unit)) {
      marks.DrawUnitMarker(unit, unit.homePoint, unit.spawnDirection, set,
                           kMark.structureMarkerAlpha, highlighted, 0.0f, 0.0f);
    } else if (nearMarkers) {
      const bool engaged = (unit.flags & kUnitInMelee) != 0 || unit.EngagedList().Count() != 0;
      marks.DrawUnitMarker(unit, DisplayedPoint(unit), unit.heading, set,
                           static_cast<std::int32_t>(AlphaOf(nearFade, kMark.markerAlpha)),
                           highlighted, 0.0f, engaged ? brightness : 0.0f);
    }
    if (!nearMarkers && &unit != focus) continue;
    // In modes 2 and 3 DrawTacticPreview draws the lane or the fire range of this unit, which
    // takes the place of its fan.
    const bool tacticLane = &unit == highlightedUnit && (tacticMode_ == 2 || tacticMode_ == 3);
    if (groupShown || &unit == firePreviewed || unit.side != 0 || unit.IsOutOfPlay() || tacticLane)
      continue;
    // Each fan lies 0.05 higher than the one before, so overlapping fans do not share a plane: the
    // third is at 0.1 + 2 * 0.05 = 0.2.
    marks.DrawUnitAimFan(unit, WithAlpha(kPaleColour, AlphaOf(nearFade, kMark.fanAlpha)),
                         kMark.lift + kMark.fanStep * float(fans));
    ++fans;
  }
}

// ---- the tactic's ranges

void SelectionController::DrawTacticPreview(const CGroundMarks& marks) {
  CKaisenButaiManager& manager = GetUnitManager();
  // Cleared before any of the early returns, so that marks go away as soon as the tactic is no
  // longer previewed.
  for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
    node->payload->flags &= ~std::uint32_t{kUnitTacticMark};
  CKaisenButai* unit =
      highlighted_ != nullptr && highlighted_->IsActive() ? highlighted_->unit : nullptr;
  if (unit == nullptr || !unit->IsActive() || tacticMode_ == 0) return;
  const bool nearView = manager.viewState.zoomedOut == 0;
  // In the near view the ring follows the unit's display size with a floor of 6: a displaySize of
  // 192 gives 8, while 96 would give 4 and is raised to 6.
  const float smallRing =
      nearView ? std::max(float(UnitDimensionsOf(*unit).displaySize) * 4.0f / 96.0f, 6.0f)
               : marks.View().Units(kSmallRing);
  const auto ring = [&](IntVec centre, IntVec facing, float r) {
    marks.DrawRangeRing(centre, facing, r - 2.0f, r, 0, kRingColour, 0.0f, 2.0f * kGroundMarkPi,
                        kGroundMarkPi / 4.0f, kMark.lift);
  };
  // Rings each active unit in the mask and flags it for the marker colours. Only bits 0..30 are
  // read, and the masks built below leave bit 31 out to match.
  const auto markUnits = [&](std::uint32_t mask) {
    for (std::int32_t i = 0; i < 31; ++i) {
      if ((mask >> i & 1u) == 0) continue;
      CKaisenButai* other = manager.GetUnit(i);
      if (other == nullptr || !other->IsActive()) continue;
      ring(other->position, other->heading, smallRing);
      other->flags |= kUnitTacticMark;
    }
  };
  const IntVec forward = DirectionOf(unit->heading, {battle_math::kQ15One, 0});
  // The point a given length in front of the unit. forward is in Q15, so half of kQ15One along x
  // turns a length of 2048 into 1024; the product is taken in 64 bits before the division.
  const auto ahead = [&](std::int32_t length) {
    return IntVec{unit->position.x + static_cast<std::int32_t>(std::int64_t{forward.x} * length /
                                                               battle_math::kQ15One),
                  unit->position.y + static_cast<std::int32_t>(std::int64_t{forward.y} * length /
                                                               battle_math::kQ15One)};
  };
  if (tacticMode_ == 1) {
    if (tactic_ == nullptr || !tactic_->IsValid()) return;
    // The clamp keeps the table lookup in bounds: a kind of -1 is read as 0, and 20 as 14.
    const std::int32_t kind = std::clamp<std::int32_t>(TacticTargetKind(*tactic_), 0, 14);
    switch (kRingOfRange[static_cast<std::size_t>(kind)]) {
      case RingKind::kSmall:
        ring(unit->position, unit->heading, smallRing);
        break;
      case RingKind::kLarge:
        ring(unit->position, unit->heading, marks.View().Units(kLargeRing));
        break;
      case RingKind::kAhead:
        ring(ahead(kAheadRingShift), unit->heading, marks.View().Units(kAheadRing));
        break;
      case RingKind::kNone:
        break;
    }
    // Kind 0 concerns the unit alone: its ring is already drawn and no targets are looked up.
    if (kind == 0) return;
    KaisenUnitBucket affected;
    if (!SelectTacticTargets(manager, kind, *unit, affected)) return;
    // Going through a mask means that a unit listed twice in the bucket is ringed once.
    std::uint32_t mask = 0;
    for (auto* node = affected.Head(); node != nullptr; node = node->next)
      if (node->payload != nullptr && node->payload->index >= 0 && node->payload->index < 31)
        mask |= 1u << node->payload->index;
    markUnits(mask);
    return;
  }
  if (tacticMode_ == 2) {
    marks.DrawGroundArrow(ahead(kLaneFrom), ahead(kLaneTo), marks.View().Units(kLaneBodyWidth),
                          marks.View().Units(kLaneHeadWidth), kLaneStart, kLaneEnd, kMark.lift);
    const KaisenUnitDimensions d = UnitDimensionsOf(*unit);
    // forward turned by a quarter: {1, 0} becomes {0, 1}. It carries the side offsets of the
    // lane's probe lines.
    const IntVec right{-forward.y, forward.x};
    std::uint32_t mask = 0;
    const std::int32_t enemySide = unit->side == 0 ? 1 : 0;
    // Three parallel lines, through the centre and both ends of the front, are tested for enemies
    // and share one mask. With a frontage of 4000 the shifts are 0, -2000 and 2000. Each line
    // starts half the depth behind the centre and ends level with the arrow's head.
    for (const std::int32_t shift : {0, -d.frontage / 2, d.frontage / 2}) {
      const IntVec offset = battle_math::ScaledIntVec(right, shift, battle_math::kQ15One);
      const IntVec back = battle_math::ScaledIntVec(forward, -d.depth / 2, battle_math::kQ15One);
      const IntVec from{unit->position.x + offset.x + back.x, unit->position.y + offset.y + back.y};
      const IntVec to{ahead(kLaneTo).x + offset.x, ahead(kLaneTo).y + offset.y};
      GetOccupancyGrid().UnitMaskOnLine(&mask, from, to, enemySide, false, false, nullptr, unit);
    }
    markUnits(mask);
    return;
  }
  // DrawFirePreview both draws the range and returns the mask of units that get marked; bit 31 is
  // cut off as markUnits does not read it.
  if (tacticMode_ == 3)
    markUnits(marks.DrawFirePreview(*unit, unit->position, unit->heading, kRingColour) &
              0x7FFFFFFFu);
}

void SelectionController::DrawBorder(const CGroundMarks& marks) {
  const GroundMarkView& view = marks.View();
  const IntVec corners[4] = {
      {0, 0}, {kGridExtent, 0}, {kGridExtent, kGridExtent}, {0, kGridExtent}};
  const float reach = view.Units(kBorderReach);
  // Widens with the zoom value: 0.1 at 0, 0.25 at 0.5.
  const float width = 0.1f + 0.3f * view.zoom;
  for (int i = 0; i < 4; ++i) {
    const IntVec a = corners[i];
    const IntVec b = corners[(i + 1) % 4];
    const Vector4 pa = marks.Ground(a);
    const Vector4 pb = marks.Ground(b);
    // The eye's distance from the edge's line.
    const float ex = pb.x - pa.x, ey = pb.y - pa.y, ez = pb.z - pa.z;
    const float vx = view.eye.x - pa.x, vy = view.eye.y - pa.y, vz = view.eye.z - pa.z;
    // The length of the cross product divided by the edge's length is the distance to the endless
    // line, so the eye can be past a corner and still count as near. An edge of (10, 0, 0) and an
    // eye offset of (3, 4, 0) give 40 / 10 = 4.
    const float cx = vy * ez - vz * ey, cy = vz * ex - vx * ez, cz = vx * ey - vy * ex;
    const float edge = std::sqrt(ex * ex + ey * ey + ez * ez);
    // Written as a negated comparison so that a zero length and a NaN both skip the edge before
    // the division.
    if (!(edge > 0.0f) || std::sqrt(cx * cx + cy * cy + cz * cz) / edge >= reach) continue;
    marks.DrawDashedLine(a, b, width, width, kBorderColour, kBorderColour, kMark.orderLift,
                         view.Units(kBorderDash), view.Units(kBorderGap));
  }
}

// ---- orders and their previews

void SelectionController::DrawUnitOrders(const CGroundMarks& marks, const CKaisenButai& unit,
                                         bool endMarker, float alpha) {
  if (!unit.IsPlayerUnitInPlay()) return;
  const GroundMarkView& view = marks.View();
  const std::uint32_t colour = WithAlpha(kPaleColour, AlphaOf(alpha, kMark.orderAlpha));
  IntVec from = unit.position;
  IntVec last = unit.position;
  bool any = false;
  const KaisenWaypoint* lastWaypoint = nullptr;
  // Draws the route as legs from the unit through its waypoints. A waypoint without a point is
  // skipped, and the next leg starts from the last valid one.
  for (auto* node = unit.waypoints.Head(); node != nullptr; node = node->next) {
    const IntVec to = TargetPositionOf(node->payload);
    if (to == kKaisenNoPoint) continue;
    // The length test comes first, so a leg of no length is not claimed. A leg another unit has
    // drawn is left out, yet the route still moves on.
    if (to != from && TakeSegment(from, to))
      marks.DrawDashedLine(from, to, view.LineWidth(), view.LineWidth(), colour, colour,
                           kMark.orderLift, view.Units(kOrderDash), view.Units(kOrderGap));
    // Keeps the start of the final leg for the facing below. If the last two points coincide, the
    // leg has no direction and the unit's heading is used.
    last = from;
    from = to;
    any = true;
    lastWaypoint = &node->payload;
  }
  if (!endMarker || !any || lastWaypoint == nullptr || from == unit.position) return;
  IntVec facing{};
  // The end marker faces a target near the end point first, then the forced direction, then along
  // the last leg. A target exactly on the end point is passed over, as it gives no direction.
  const CKaisenObject* near = unit.TargetNear(from);
  if (near != nullptr && *near->GetPosition() != from)
    facing = DirectionOf({near->GetPosition()->x - from.x, near->GetPosition()->y - from.y}, {});
  else if (unit.forcedDirection != kKaisenNoPoint)
    facing = unit.forcedDirection;
  else
    facing = DirectionOf({from.x - last.x, from.y - last.y}, unit.heading);
  if (!TakePoint(from)) return;
  // At full alpha this pulses between 31 and 78; at the 0.5 used beside an order preview, between
  // 15 and 62.
  const auto markerAlpha =
      static_cast<std::int32_t>(47.0f * PulseTerm() + 31.0f * std::clamp(alpha, 0.0f, 1.0f));
  marks.DrawUnitMarker(unit, from, facing, kOrderMarkerSet, markerAlpha, false, kPointMarkerSize,
                       0.0f);
}

void SelectionController::DrawUnitOrderPreview(const CGroundMarks& marks, const CKaisenButai& unit,
                                               IntVec targetPoint,
                                               const CKaisenObject* targetObject) {
  CKaisenButaiManager& manager = GetUnitManager();
  const GroundMarkView& view = marks.View();
  const CBattleRangeSelect& range = GetBattleRangeSelect();
  const bool groupShown = range.HasGroup() && range.GroupSize() >= 2;
  // The other units' orders appear at half strength as a backdrop. They claim their segments
  // first, so a preview leg on the same segment gets no arrow. With a group shown this is left
  // out, as the method runs once per member.
  if (manager.viewState.zoomedOut == 0 && !groupShown)
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next)
      if (node->payload != &unit) DrawUnitOrders(marks, *node->payload, true, 0.5f);
  const float v = PulseTerm();
  const auto markerAlpha = static_cast<std::int32_t>(127.0f + 127.0f * v);
  const std::uint32_t outline =
      WithAlpha(kPreviewOutlineColour, static_cast<std::uint32_t>(63.0f + 191.0f * v));
  const float width = view.LineWidth();
  const KaisenUnitDimensions d = UnitDimensionsOf(unit);

  IntVec destination = targetPoint;
  const CKaisenButai* targetUnit = UnitOfObject(targetObject);
  // Uses the home point of a concealed target. This comes before the out-of-play test, which drops
  // the unit as a target but keeps this destination.
  if (targetUnit != nullptr && InStructure(*targetUnit)) destination = targetUnit->homePoint;
  if (targetUnit != nullptr && targetUnit->IsOutOfPlay()) targetUnit = nullptr;
  const bool attacking = targetUnit != nullptr && targetUnit->side != unit.side;
  if (orderMode_ == 0 && attacking) {
    const auto* tail = unit.waypoints.Tail();
    const IntVec from = tail != nullptr && TargetPositionOf(tail->payload) != kKaisenNoPoint
                            ? TargetPositionOf(tail->payload)
                            : unit.position;
    // Two thirds of the unit's share of the attack reach, in integer steps: an areaPercent of 50
    // gives about a third of kKaisenAttackReach.
    const std::int32_t back = unit.areaPercent * kKaisenAttackReach / 100 * 2 / 3;
    const IntVec toward{from.x - destination.x, from.y - destination.y};
    // With the start on the target itself the length would be 0 and could not serve as the
    // divisor; the destination then stays as it is.
    if (toward.x != 0 || toward.y != 0) {
      const IntVec shift =
          battle_math::ScaledIntVec(toward, back, battle_math::IntVecLength(toward));
      destination = {destination.x + shift.x, destination.y + shift.y};
    }
  }
  const IntVec shown = DisplayedPoint(unit);
  // The limit is one below 512 squared, so 511 units away is a stay and 512 is a move. A stay
  // shows the formation where it stands, with no arrows or contact search. A destination of {0, 0}
  // does not count as a stay.
  if (destination != IntVec{} &&
      battle_math::SquaredDistance(destination, shown) <= kPreviewStaySquared) {
    marks.DrawRectOutline(d.frontage, d.depth, shown, unit.heading, outline, width, kMark.lift);
    marks.DrawUnitMarker(unit, shown, unit.heading, kSelectedSet, markerAlpha, false,
                         kPointMarkerSize, 0.0f);
    marks.DrawFirePreview(unit, shown, unit.heading, kPreviewFireColour);
    return;
  }
  // The legs: every waypoint, then the destination.
  IntVec from = unit.position;
  IntVec facing = unit.heading;
  // Starts out at the unit itself, so if no leg is travelled the outline and marker below still
  // have a valid place.
  CGroundMarks::Sweep sweep{from, facing, nullptr};
  bool contact = false;
  // Moves the previewed formation along one leg and leaves its stop and facing as the start of the
  // next. After a contact the remaining legs are ignored.
  const auto leg = [&](IntVec to) {
    if (contact || to == from) return;
    // The claim decides only whether the arrow is drawn; the sweep below must run regardless,
    // since the stop point depends on it.
    if (TakeSegment(from, to))
      marks.DrawGroundArrow(from, to, view.Units(kArrowWidth), view.Units(kArrowWidth),
                            kPreviewArrowStart, outline, kMark.lift);
    const IntVec travel = DirectionOf({to.x - from.x, to.y - from.y}, facing);
    contact = marks.SweepToContact(unit, true, from, facing, to, travel, sweep);
    // The stop can fall short of the leg's end, so the result of the sweep is carried on, not the
    // point aimed at.
    from = sweep.stop;
    facing = sweep.stopFacing;
  };
  // The controller's own waypoints_, used for each unit previewed, so the members of a group are
  // led through the same points.
  for (auto* node = waypoints_.Head(); node != nullptr; node = node->next) {
    const KaisenOrderTarget& w = node->payload;
    leg(w.unit != nullptr     ? w.unit->position
        : w.object != nullptr ? *w.object->GetPosition()
                              : w.point);
  }
  leg(destination);
  // The final facing: toward the object attacked, the enemy hovered, the target near the
  // destination, else along the last leg.
  IntVec finalFacing = facing;
  const CKaisenButai* hoveredEnemy = UnitOfObject(hovered_);
  // A hovered unit of the same side does not turn the formation.
  if (hoveredEnemy != nullptr && hoveredEnemy->side == unit.side) hoveredEnemy = nullptr;
  const CKaisenObject* nearTarget = unit.TargetNear(destination);
  IntVec toward{};
  // The attack direction is taken from the unit's present position, the other two from where the
  // sweep stopped.
  if (targetObject != nullptr && attacking)
    toward = {targetObject->GetPosition()->x - unit.position.x,
              targetObject->GetPosition()->y - unit.position.y};
  else if (hoveredEnemy != nullptr)
    toward = {hoveredEnemy->position.x - sweep.stop.x, hoveredEnemy->position.y - sweep.stop.y};
  else if (nearTarget != nullptr)
    toward = {nearTarget->GetPosition()->x - sweep.stop.x,
              nearTarget->GetPosition()->y - sweep.stop.y};
  // If no case applied, or the target lies on the stop point, toward is zero and the facing from
  // the last leg stays.
  finalFacing = DirectionOf(toward, facing);
  marks.DrawRectOutline(d.frontage, d.depth, sweep.stop, finalFacing, outline, width, kMark.lift);
  // Outlines the unit that ends the advance, so that the stop short of the destination can be
  // understood.
  if (sweep.contact != nullptr) {
    const KaisenUnitDimensions c = UnitDimensionsOf(*sweep.contact);
    marks.DrawRectOutline(c.frontage, c.depth, sweep.contact->position, sweep.contact->heading,
                          WithAlpha(kPaleColour, static_cast<std::uint32_t>(63.0f + 191.0f * v)),
                          width, kMark.lift);
  }
  // Members of a group that stop at the same point share one marker, though each has its own
  // outline.
  if (TakePoint(sweep.stop))
    marks.DrawUnitMarker(unit, sweep.stop, finalFacing, kSelectedSet, markerAlpha, false,
                         kPointMarkerSize, 0.0f);
  if (!groupShown) marks.DrawFirePreview(unit, sweep.stop, finalFacing, kPreviewFireColour);
}
