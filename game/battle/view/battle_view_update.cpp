// The battle's view update of a drawn frame and the figures' drawing: detail levels, poses,
// tints, the camera's anchor, the figure instances in two passes (counted, then drawn), the
// missiles and the castle cores' markers; and the tick's shots of the firing figures. What
// is written here is display (flags 0x1, 0x2, 0x10, 0x40 and 0x800, model classes, poses,
// depth keys, detail levels, tints, the view state); every effect, shot and instance goes to
// the battle view.
#include "engine/scene/camera.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_gather_points.h"
#include "game/battle/kaisen_stage.h"
#include "game/battle/siege/kaisen_siege_structures.h"
#include "game/battle/units/kaisen_figure.h"
#include "game/save/system_config.h"
#include "game/world/sim_presentation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Part = ISimBattleView::BattleFigurePart;
using Draw = ISimBattleView::BattleFigureDraw;

// The detail level of a sub-unit is the first whose distance its lead figure is within.
constexpr std::array<float, 5> kDetailDistances = {20.0f, 40.0f, 60.0f, 100.0f, 3.4028235e38f};
// The last index of kDetailDistances. At this level ForEachDrawnFigure leaves out the even looks,
// which thins the far blocks.
constexpr std::uint8_t kFarDetail = 4;
// Pieces stand a little lower than the bodies.
constexpr float kPieceDrop = 0.03f;
// The clan-default weapon looks take the unit's ring colour.
constexpr std::uint8_t kFirstRingLook = 43;
constexpr std::uint8_t kLastRingLook = 46;
// Gunners fire every 24 ticks (phase-shifted), cannons every 200.
constexpr std::uint32_t kGunnerPeriod = 24;
constexpr std::uint32_t kCannonPeriod = 200;
// Added to both the start and the aim of a shot, so both ends are raised equally above their
// points.
constexpr float kShotRise = 1.0f;
constexpr float kCannonRise = 0.6f;
constexpr float kShotGravity = 2.2f;
// Effect kind 15 makes the shots heavier and the cannon smoke darker.
constexpr std::uint32_t kHeavyShotEffect = 15;
constexpr std::int32_t kCannonSmoke = 114;
constexpr std::int32_t kHeavyCannonSmoke = 69;
// Poses: 0 standing, 1 walking, 2 falling, 3 and 6 fighting, 4 aiming, 5 serving a gun, 7
// walking in place.
enum FigurePose : std::uint8_t {
  kPoseStand = 0,
  kPoseWalk = 1,
  kPoseFall = 2,
  kPoseStrike = 3,
  kPoseAim = 4,
  kPoseGun = 5,
  kPoseFight = 6,
  kPoseTread = 7,
};
// FigureFiring tests these two classes together with the pose, so they must match what
// ChooseFigurePose writes for kPoseAim and kPoseGun.
constexpr std::uint8_t kGunnerClass = 1;
constexpr std::uint8_t kCannonClass = 2;
// The bit of a sub-unit's SlotFlags that separates serving a gun from aiming.
constexpr std::uint16_t kSlotCollisionFlag = 0x10;
// What a drawn figure keeps of its flags.
constexpr std::uint16_t kDrawnFigureFlags = kKaisenFigureFellDown | kKaisenFigureOfficerMark |
                                            kKaisenFigureDrawOption | kKaisenFigureLookEven |
                                            kKaisenFigureDetailed;

// The integer facing lies on the ground plane: its y becomes the world's z, and the height part
// stays 0 so that the figure remains upright. The position is added after the turn.
Matrix44 FacingTransform(battle_math::IntVec facing, const Vector4& at) {
  Matrix44 turn{};
  LookAtBasis(&turn, {static_cast<float>(facing.x), 0.0f, static_cast<float>(facing.y), 0.0f},
              {0.0f, 1.0f, 0.0f, 0.0f});
  MatrixPostTranslate(&turn, turn, {at.x, at.y, at.z, 0.0f});
  return turn;
}

// A move without a turn, for the pieces of figures that do not animate.
Matrix44 PointTransform(const Vector4& at) {
  Matrix44 move{};
  MatrixTranslation(&move, {at.x, at.y, at.z, 1.0f});
  return move;
}

bool FiguresAnimated() {
  return CSystemConfig::GetInstance().GetOptions().GetFlag(option_flag::kFigures);
}

}  // namespace

void CKaisenButaiManager::Render(const obgl::S_CAMERA& camera) {
  BeginRender(camera);
  UpdateView(camera);
}

// ---- detail and poses

void CKaisenButaiManager::UpdateFigureDetail(const obgl::S_CAMERA& view) {
  // A sub-unit that is not visible keeps its old depth key and detail level.
  // UpdateSubUnitVisibility must therefore have run for this frame first.
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next)
    for (CKaisenSubUnit* s = node->payload->FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      if ((s->flags & kSubUnitVisible) != 0) SetSubUnitDetail(*s, view.eye);
}

void CKaisenButaiManager::SetSubUnitDetail(CKaisenSubUnit& subUnit, const Vector4& eye) {
  // Without an active sub-unit and a lead figure there is no point to measure from, so the earlier
  // values stay.
  const CKaisenFigure* lead = subUnit.IsActive() ? subUnit.GetLeadFigure() : nullptr;
  if (lead == nullptr) return;
  const float dx = lead->world.x - eye.x;
  const float dy = lead->world.y - eye.y;
  const float dz = lead->world.z - eye.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A NaN would fail every comparison below and land in the far level, and it would spoil the
  // depth key, so the previous values are kept instead.
  if (!std::isfinite(d)) return;
  // CollectInstances compares this key with the camera's near and far band.
  subUnit.depthKey = d;
  std::uint8_t level = kFarDetail;
  for (std::uint8_t i = 0; i < kDetailDistances.size(); ++i) {
    // The bounds are inclusive: a distance of 35 is past 20 but within 40 and gives level 1, and
    // so does exactly 40. The last bound is the largest float, so a finite distance finds a level.
    if (d <= kDetailDistances[i]) {
      level = i;
      break;
    }
  }
  subUnit.detailLevel = level;
  // Level 0 details every figure, 1 the even looks, 2 the fifths, 3 and 4 none.
  const std::uint16_t keep = level == 0   ? 0xFFFF
                             : level == 1 ? kKaisenFigureLookEven
                             : level == 2 ? kKaisenFigureLookFifth
                                          : 0;
  // Just the standing pool is updated here. A falling figure keeps the detailed flag it last had.
  for (CKaisenFigurePools::Node* node = GetFigurePools().Standing().Head(subUnit.id);
       node != nullptr; node = node->next) {
    CKaisenFigure& figure = node->payload;
    const bool detailed = (figure.flags & keep) != 0;
    figure.flags = static_cast<std::uint16_t>(detailed ? figure.flags | kKaisenFigureDetailed
                                                       : figure.flags & ~kKaisenFigureDetailed);
  }
}

// Visibility is not tested, so sub-units out of view get poses too. The tick's FigureFiring reads
// the pose and model class left here.
void CKaisenButaiManager::RefreshFigurePoses() {
  CKaisenFigurePools& pools = GetFigurePools();
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr; s = CKaisenButai::NextSubUnit(s))
      for (CKaisenFigurePools::FigurePool* pool : {&pools.Standing(), &pools.Falling()})
        for (CKaisenFigurePools::Node* f = pool->Head(s->id); f != nullptr; f = f->next)
          ChooseFigurePose(unit, *s, f->payload);
  }
}

// The first matching state wins: falling, walking, panic, collision, then engagement. Officers
// leave early with their own model class, and they show panic with the fighting pose where other
// figures tread in place.
void CKaisenButaiManager::ChooseFigurePose(const CKaisenButai& unit, CKaisenSubUnit& subUnit,
                                           CKaisenFigure& figure) {
  const std::uint16_t f = figure.flags;
  const bool falling = (f & kKaisenFigureFalling) != 0;
  const bool walking = (f & kKaisenFigureWalking) != 0;
  const bool treading = (f & kKaisenFigureStanding) != 0;
  const bool engaged = subUnit.engagedTarget != nullptr;
  if ((f & kKaisenFigureOfficerModel) != 0) {
    figure.modelClass = kOfficerModelClass;
    figure.pose = falling                          ? kPoseFall
                  : walking                        ? (treading ? kPoseTread : kPoseWalk)
                  : unit.panicTime != 0 || engaged ? kPoseFight
                                                   : kPoseStand;
    return;
  }
  std::uint8_t pose = kPoseStand;
  const std::uint16_t slotFlags = subUnit.SlotFlags();
  if (falling) {
    pose = kPoseFall;
  } else if (walking) {
    pose = treading ? kPoseTread : kPoseWalk;
  } else if (unit.panicTime != 0) {
    pose = kPoseTread;
  } else if ((subUnit.flags & kSubUnitCollision) != 0 ||
             ((unit.flags & kUnitCollisionOnly) != 0 && (slotFlags & kSlotCollisionFlag) != 0)) {
    // When the unit's collision-only flag brought the figure here, the slot bit is already known
    // to be set, so the result is the gun pose. A sub-unit with its own collision flag can get
    // either pose.
    pose = (slotFlags & kSlotCollisionFlag) != 0 ? kPoseGun : kPoseAim;
  } else if (engaged) {
    // The even looks strike and the others fight, so an engaged block shows a mix of two poses.
    pose = (f & kKaisenFigureLookEven) != 0 ? kPoseStrike : kPoseFight;
  }
  figure.pose = pose;
  // The model class follows the pose. A sub-unit of kind 2 uses class 0 while it fights hand to
  // hand, and returns to class 2 when it stands, walks or falls.
  figure.modelClass = pose == kPoseStrike || pose == kPoseFight ? 0
                      : pose == kPoseAim                        ? kGunnerClass
                      : pose == kPoseGun                        ? kCannonClass
                                                                : subUnit.kind;
}

// ---- tints and the camera's anchor

void CKaisenButaiManager::UpdateTints(const obgl::S_CAMERA& view) {
  // The pulse moves by the frame's delta before the tints are computed, so the pulsing tints
  // belong to this frame.
  AdvanceKaisenPulse(pulseTimer, LastDelta());
  const IKaisenStage& stage = GetKaisenStage();
  // The direction from the eye to the target with its height dropped. It is passed on without
  // being normalised.
  const Vector4 ground{view.target.x - view.eye.x, 0.0f, view.target.z - view.eye.z, 0.0f};
  ComputeKaisenTints(tints, pulseTimer, stage.AmbientColour(), stage.LightDirection(), ground);
}

// The tactic mark wins over everything, then the highlight, then the plain tint; panic selects the
// pulsing variant of the last two. With `pieces` set the range selection is left out, so a unit
// highlighted by range alone has highlighted bodies but plain pieces.
Vector4 CKaisenButaiManager::UnitTint(const CKaisenButai& unit, bool pieces) const {
  if ((unit.flags & kUnitTacticMark) != 0) return tints.mark;
  // The match is on the owning unit, so pointing at one sub-unit highlights all blocks of that
  // unit. The kind must be tested before the cast, since the selection can also hold a castle
  // core.
  const auto isBlockOf = [&unit](const CKaisenObject* object) {
    return object != nullptr && object->GetKind() == KaisenObjectKind::kSubUnit &&
           static_cast<const CKaisenSubUnit*>(object)->unit == &unit;
  };
  bool highlighted = isBlockOf(selection_.hovered) || isBlockOf(selection_.chosen);
  // The selection masks have 32 bits. A negative index or one above 31 would make the shift below
  // undefined, so such a unit is not highlighted by range.
  if (!pieces && !highlighted && unit.index >= 0 && unit.index < 32) {
    const std::uint32_t bit = 1u << unit.index;
    const std::int32_t mode = selection_.rangeMode;
    // Modes 1 to 3 look in the dragged units and mode 4 in the group. A unit with index 5 is
    // tested against bit 0x20.
    highlighted = ((mode == 1 || mode == 2 || mode == 3) && (selection_.draggedUnits & bit) != 0) ||
                  (mode == 4 && (selection_.groupUnits & bit) != 0);
  }
  if (highlighted) return unit.panicTime != 0 ? tints.hoverPulse : tints.hover;
  return unit.panicTime != 0 ? tints.pulse : tints.base;
}

void CKaisenButaiManager::UpdateCameraAnchor() {
  ISimBattleView& view = GetSimBattleView();
  const ISimBattleView::BattleCameraValues camera = view.ReadBattleCamera();
  if (!camera.valid) return;
  // The countdown becomes a strength that falls with it: 300 ms gives 1.0 and 150 ms gives 0.5.
  // This is set even when the anchor below is not.
  GetKaisenStage().SetPostEffect(static_cast<float>(camera.effectCountdownMs) / 300.0f);
  // A moving camera keeps its old anchor, unless a modal window is open; then the target is
  // anchored at once.
  if (!view.IsModalWindowOpen() && camera.moving) return;
  savedCameraTarget = {camera.target.x, camera.target.y, camera.target.z, camera.target.w};
  view.AnchorBattleCamera(camera.target);
}

// ---- the figure passes

namespace {

// The figures the passes draw, in their order: the visible sub-units of the live units
// (unless zoomed out), standing figures before falling ones, then the gathering points'
// members. A figure that fell down is skipped, and at detail level 4 the even looks.
template <class Visit>
void ForEachDrawnFigure(const CKaisenButaiManager& manager, Visit&& visit) {
  // Both passes of UpdateView come through this walk, so they meet the same figures in the same
  // order as long as no pool, visibility flag or detail level changes between them. The draw
  // option flag that UnitBody writes is not tested here, so writing it does not disturb the order.
  CKaisenFigurePools& pools = GetFigurePools();
  // Zooming out drops the units' figures alone. The gathering points' members below are still
  // visited.
  if (manager.viewState.zoomedOut == 0) {
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai& unit = *node->payload;
      for (CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s)) {
        if ((s->flags & kSubUnitVisible) == 0) continue;
        for (CKaisenFigurePools::FigurePool* pool : {&pools.Standing(), &pools.Falling()}) {
          for (CKaisenFigurePools::Node* f = pool->Head(s->id); f != nullptr; f = f->next) {
            CKaisenFigure& figure = f->payload;
            if ((figure.flags & kKaisenFigureFellDown) != 0) continue;
            if (s->detailLevel == kFarDetail && (figure.flags & kKaisenFigureLookEven) != 0)
              continue;
            // The unit and sub-unit are given for a unit's figure and are null for a gathering
            // point's member. Visitors tell the two apart by the null unit.
            visit(&unit, s, figure);
          }
        }
      }
    }
  }
  const CKaisenGatherPoints& gather = GetGatherPoints();
  for (auto* node = gather.Points().Head(); node != nullptr; node = node->next)
    for (auto* member = gather.MemberPool().Head(static_cast<std::uint32_t>(node->payload.id));
         member != nullptr; member = member->next)
      visit(nullptr, nullptr, *member->payload);
}

// A colour index at or past kKaisenColourRing gives opaque white and is not looked up in the ring.
Vector4 RingOrWhite(const CKaisenButaiManager& manager, std::uint8_t colourIndex) {
  return colourIndex < kKaisenColourRing ? manager.RingColour(colourIndex)
                                         : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
}

// A unit figure's body: whether it animates on its own (flag 0x40), then its instance.
Draw UnitBody(const CKaisenButaiManager& manager, const CKaisenButai& unit,
              const CKaisenSubUnit& subUnit, CKaisenFigure& figure, bool animateAll) {
  // An officer animates in any pose but falling, whatever the distance or the option. Other
  // figures also need detail level 0 to 2 and the figures option.
  const bool animated = figure.modelClass == kOfficerModelClass
                            ? figure.pose != kPoseFall
                            : figure.pose != kPoseFall && subUnit.detailLevel <= 2 && animateAll;
  // The result is stored in the figure before draw.flags is copied from it below. FigurePieces
  // reads the copied flag to place the pieces the same way.
  figure.flags = static_cast<std::uint16_t>(animated ? figure.flags | kKaisenFigureDrawOption
                                                     : figure.flags & ~kKaisenFigureDrawOption);
  Draw draw;
  draw.part = Part::kBody;
  draw.modelClass = figure.modelClass;
  draw.pose = figure.pose;
  draw.weaponLook = figure.weaponLook;
  draw.facingIndex = figure.facingIndex;
  draw.animationOffset = figure.animationOffset;
  draw.variant = figure.variant;
  draw.flags = static_cast<std::uint16_t>(figure.flags & kDrawnFigureFlags);
  draw.phase = figure.phase;
  // The offset raises the drawn body alone; the figure's own world position is not changed.
  const Vector4 at{figure.world.x, figure.world.y + figure.heightOffset, figure.world.z, 1.0f};
  draw.world = FacingTransform(figure.facing, at);
  // The model scale belongs to animated bodies only. Others are drawn with the plain facing
  // transform.
  if (animated) draw.world = MatrixProduct(manager.modelScale, draw.world);
  draw.colour = manager.UnitTint(unit, false);
  return draw;
}

// A fallen figure's marker at a gathering point: its body lies (pose 2) animated to its end.
Draw MemberBody(const CKaisenButaiManager& manager, const CKaisenFigure& member) {
  Draw draw;
  draw.part = Part::kBody;
  draw.modelClass = member.modelClass;
  draw.pose = kPoseFall;
  draw.weaponLook = member.weaponLook;
  draw.facingIndex = member.facingIndex;
  draw.animationOffset = member.animationOffset;
  draw.variant = member.variant;
  draw.flags = kKaisenFigureDrawOption | kKaisenFigureFellDown;
  draw.world = MatrixProduct(
      manager.modelScale,
      FacingTransform(member.facing, {member.world.x, member.world.y, member.world.z, 1.0f}));
  draw.colour = manager.tints.base;
  return draw;
}

// The pieces of a figure whose body is `body`: its detailed overlays and its weapon.
template <class Emit>
void FigurePieces(const CKaisenButaiManager& manager, const CKaisenButai* unit, const Draw& body,
                  const CKaisenFigure& figure, Emit&& emit) {
  const bool detailed = (body.flags & kKaisenFigureDetailed) != 0;
  // A gathering point's member shows its pieces only with a weapon look.
  if (figure.weaponLook == 0 && (!detailed || unit == nullptr)) return;
  // Everything not overwritten below, such as pose, variant and animation offset, stays equal to
  // the body's, which keeps the pieces in step with it.
  Draw piece = body;
  const bool animated = (body.flags & kKaisenFigureDrawOption) != 0;
  // The height must follow the body's: unit figures add heightOffset, members do not. Both then go
  // down by the piece drop.
  const Vector4 at{figure.world.x,
                   figure.world.y + (unit != nullptr ? figure.heightOffset : 0.0f) - kPieceDrop,
                   figure.world.z, 1.0f};
  // An animated piece is scaled and turned like its body. Otherwise it is only moved into place,
  // without a turn.
  piece.world = animated ? MatrixProduct(manager.modelScale, FacingTransform(figure.facing, at))
                         : PointTransform(at);
  const Vector4 tint = unit != nullptr ? manager.UnitTint(*unit, true) : manager.tints.base;
  piece.colour = tint;
  if (detailed) {
    piece.part = Part::kDetail;
    emit(piece);
    // The overlay is for the even looks and not for officers. A detailed even figure with a weapon
    // thus emits three pieces: detail, overlay and weapon.
    if ((body.flags & kKaisenFigureLookEven) != 0 && body.modelClass != kOfficerModelClass) {
      piece.part = Part::kDetailOverlay;
      emit(piece);
    }
  }
  if (figure.weaponLook == 0) return;
  piece.part = Part::kWeapon;
  piece.colour = tint;
  // A member's weapon takes the ring colour whatever its look, while a unit's figure does so for
  // looks 43 to 46. The alpha still comes from the tint.
  if (unit == nullptr ||
      (figure.weaponLook >= kFirstRingLook && figure.weaponLook <= kLastRingLook)) {
    const Vector4 ring = RingOrWhite(manager, figure.colourIndex);
    piece.colour = {ring.x, ring.y, ring.z, unit != nullptr ? tint.w : manager.tints.base.w};
  }
  emit(piece);
}

// A gathering point member's pieces: lying, detailed, its look's lowest bit as flag 0x80.
Draw MemberPieceBase(const CKaisenFigure& member, const Draw& body) {
  // The body's flags are replaced, not extended, since MemberBody does not mark the body as
  // detailed. A look byte of 3 sets the even look and so brings the overlay; a look byte of 4 does
  // not.
  Draw base = body;
  base.flags = static_cast<std::uint16_t>(kKaisenFigureDrawOption | kKaisenFigureFellDown |
                                          kKaisenFigureDetailed |
                                          ((member.lookByte & 1) != 0 ? kKaisenFigureLookEven : 0));
  return base;
}

}  // namespace

void CKaisenButaiManager::UpdateView(const obgl::S_CAMERA& view) {
  ISimBattleView& out = GetSimBattleView();
  // Stored before the early return below, so PickAtCursor works with the newest camera even in a
  // frame whose figures are not rebuilt.
  lastViewProjection_ = view.viewProjectionMatrix;
  hasView_ = true;
  // While the earlier figures are still pending, the whole update is skipped, and visibility,
  // poses, tints and view state keep their last values.
  if (out.BattleFiguresPending()) return;
  out.ClearBattleFigures();
  const ISimBattleView::BattleCameraValues camera = out.ReadBattleCamera();
  if (camera.valid) {
    // An invalid camera leaves the view state as it was in the last frame that had a valid one.
    RewriteBattleViewState(viewState, camera.zoomLevel, camera.distance, view.eye, LastDelta());
    // The ambient sound hears the units around the camera's target.
    viewTarget = {camera.target.x, camera.target.y, camera.target.z, 1.0f};
    // The class is limited to 0 to 3 in 64 bits before it is narrowed, so a class of 5 becomes 3.
    viewZoomClass = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(KaisenZoomClass(camera.zoomLevel), 0, 3));
    speechViewFlag = viewState.zoomedIn != 0;
  }
  // The order matters from here on: the detail step works on sub-units just found visible, and the
  // figure passes need the visibility, the detail levels and the poses of this frame.
  UpdateGatheringVisibility(view);
  UpdateSubUnitVisibility(view);
  UpdateFigureDetail(view);
  RefreshFigurePoses();
  out.StepBattleFrameTimers(LastDelta());
  UpdateTints(view);
  UpdateCameraAnchor();
  out.StepBattleCamera();
  out.UpdateBattleSelection();
  // Read after the selection's update and held for the rest of the frame, so UnitTint gives the
  // same answer in both passes.
  selection_ = out.ReadBattleSelection();

  // Read once for both passes. If the option changed between them, a figure could be counted as
  // animated and drawn as not animated.
  const bool animateAll = FiguresAnimated();
  // The counting pass. It builds the very same bodies and pieces as the drawing pass below,
  // because the layout made in between rests on these counts.
  ForEachDrawnFigure(*this, [&](const CKaisenButai* unit, CKaisenSubUnit* s, CKaisenFigure& f) {
    const Draw body =
        unit != nullptr ? UnitBody(*this, *unit, *s, f, animateAll) : MemberBody(*this, f);
    out.CountBattleFigure(body);
    const Draw base = unit != nullptr ? body : MemberPieceBase(f, body);
    FigurePieces(*this, unit, base, f, [&out](const Draw& piece) { out.CountBattleFigure(piece); });
  });
  out.LayOutBattleFigures();
  out.UpdateBattleMissiles(viewState.zoomedIn != 0, viewState.zoomedOut != 0,
                           viewState.cameraDistance);
  // The model clock is in seconds, so 1500 ms becomes 1.5. It is not set while zoomed out.
  if (viewState.zoomedOut == 0) out.SetBattleModelClock(static_cast<float>(Elapsed()) / 1000.0f);
  out.DrawBattleSelection();
  // Any change to what this pass emits must be made in the counting pass as well, or the instances
  // no longer fit their layout.
  ForEachDrawnFigure(*this, [&](const CKaisenButai* unit, CKaisenSubUnit* s, CKaisenFigure& f) {
    const Draw body =
        unit != nullptr ? UnitBody(*this, *unit, *s, f, animateAll) : MemberBody(*this, f);
    out.DrawBattleFigure(body);
    const Draw base = unit != nullptr ? body : MemberPieceBase(f, body);
    FigurePieces(*this, unit, base, f, [&out](const Draw& piece) { out.DrawBattleFigure(piece); });
  });
  out.DrawBattleMissiles();

  CKaisenSiegeStructures& siege = GetSiegeStructures();
  siege.UpdateCoreDisplays();
  IKaisenStage& stage = GetKaisenStage();
  // Hovering highlights that one core. A core without a placed object has nothing to tint and is
  // passed over.
  for (CKaisenCastleCore* core = siege.Cores().Head(); core != nullptr; core = core->next)
    if (core->placedObject != kNoPlacedObject)
      stage.SetPlacedObjectTint(core->placedObject,
                                selection_.hovered == core ? &tints.hover : &tints.base);
  // Changes to the scenery are gathered in this flag, so however many there were, the stage is
  // refreshed once.
  if (sceneryDirty != 0) {
    sceneryDirty = 0;
    stage.RaiseRefresh();
  }
}

// ---- the tick's shots

void CKaisenButaiManager::UpdateFiringEffects() {
  // Only the standing pool is walked, so a falling figure no longer fires.
  CKaisenFigurePools& pools = GetFigurePools();
  for (UnitList::Node* node = unitNodes_.Head(); node != nullptr; node = node->next) {
    const CKaisenButai& unit = *node->payload;
    for (const CKaisenSubUnit* s = unit.FirstSubUnit(); s != nullptr;
         s = CKaisenButai::NextSubUnit(s))
      for (CKaisenFigurePools::Node* f = pools.Standing().Head(s->id); f != nullptr; f = f->next)
        FigureFiring(unit, *s, f->payload);
  }
}

// The pose and class were chosen by the last view update, so the shots follow what the figures
// were last shown doing.
void CKaisenButaiManager::FigureFiring(const CKaisenButai& unit, const CKaisenSubUnit& subUnit,
                                       const CKaisenFigure& figure) {
  const bool gunner = figure.modelClass == kGunnerClass && figure.pose == kPoseAim;
  // A cannon must belong to a visible sub-unit, as its shot is just smoke. A gunner has no such
  // test and launches its missile out of view too.
  const bool cannon =
      subUnit.IsVisible() && figure.modelClass == kCannonClass && figure.pose == kPoseGun;
  if (!gunner && !cannon) return;
  const std::uint32_t period = gunner ? kGunnerPeriod : kCannonPeriod;
  // The figure's phase spreads the shots over the period. A gunner with phase 5 fires at steps 19,
  // 43 and 67, where the sum is a multiple of 24.
  if ((figure.phase + StepCount()) % period != 0) return;
  ISimBattleView& view = GetSimBattleView();
  const bool heavy = unit.IsEffectActive(kHeavyShotEffect);
  if (cannon) {
    view.PlayEffectAtPoint(heavy ? kHeavyCannonSmoke : kCannonSmoke,
                           {figure.world.x, figure.world.y + kCannonRise, figure.world.z, 1.0f});
    return;
  }
  const WorldPoint start{figure.world.x, figure.world.y + kShotRise, figure.world.z, 1.0f};
  // A cheap source of variety for the offset, reach and speed. It depends on the sub-unit and the
  // time, not on the single figure.
  const std::uint32_t e = subUnit.id + Elapsed();
  Vector4 aim{};
  std::int32_t offset = -1;
  if (subUnit.engagedTarget != nullptr) {
    aim = TerrainPoint(*subUnit.engagedTarget->GetPosition());
    // With a target the offset is 0 to 31. Without one it stays -1.
    offset = static_cast<std::int32_t>(e % 32);
  } else {
    // With no target the shot goes 4 to 7 cells ahead. For e = 10 the remainder is 2, which gives
    // 6 cells.
    const std::int32_t reach = static_cast<std::int32_t>((e % 4) + 4) * kKaisenCellUnits;
    // The heading is a fixed-point fraction of kQ15One: half of it with a reach of 6 cells moves
    // the aim 3 cells. The product is taken in 64 bits so that it cannot overflow before the
    // division.
    const battle_math::IntVec ahead{
        figure.drawnPosition.x +
            static_cast<std::int32_t>(std::int64_t{unit.heading.x} * reach / battle_math::kQ15One),
        figure.drawnPosition.y +
            static_cast<std::int32_t>(std::int64_t{unit.heading.y} * reach / battle_math::kQ15One)};
    aim = TerrainPoint(ahead);
  }
  // The first part runs from 0 to just under 2. For a remainder of 512 it is 1.0, so the speed is
  // 13, or 19 for a heavy shot.
  const float speed = static_cast<float>((e % 1024) * 2) / 1024.0f + (heavy ? 18.0f : 12.0f);
  view.LaunchMissile(start, {aim.x, aim.y + kShotRise, aim.z, 1.0f}, offset, speed, kShotGravity);
}
