// The program's battle view: what a field battle shows goes to the map's managers. Effects
// play through the effect handles over the map effect manager, positional sounds and cues
// through the sound emitters, numbers through the number popups, missiles through the
// projectile manager and the figures' bodies and pieces through the battle resources'
// instance tables; the veils go into the overlay set's geometry and the selection
// controller takes the battle's frame.
#include "game/battle/scene/kaisen_battle_view_answers.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/hud/kaisen_hud_panel.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/screen_base.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/units/presentation/banner_designs.h"
#include "game/units/presentation/effect_handle_list.h"
#include "game/units/presentation/figure_motion_tables.h"
#include "game/units/presentation/figure_table_set.h"
#include "game/units/presentation/popups/number_popup_overlay.h"
#include "game/units/presentation/projectiles/projectile_manager.h"
#include "game/units/presentation/resources/battle_resources.h"
#include "game/units/presentation/resources/effect_geometry.h"
#include "game/units/presentation/sound_emitter_manager.h"
#include "platform/os/clock.h"

namespace {

using Part = ISimBattleView::BattleFigurePart;

Vector4 DrawingVector(const WorldPoint& point) { return {point.x, point.y, point.z, point.w}; }

// The fall motions of the officer model and of the others.
constexpr int kOfficerFallMotion = 10;
constexpr int kSoldierFallMotion = 2;
constexpr std::uint32_t kDefaultFallMs = 1000;

// ---- the figures' batching
// An animated officer's body: two groups of four motions by the figure's animation offset;
// an animated soldier's: ten groups of eight, one a pose; any other body the soldier sprite
// of its pose. A piece: the detailed overlay of its model class, the second overlay in model
// 7, the weapon look as the banner of that design.
constexpr std::uint32_t kOfficerBodyFirst = 0;
// Officer bodies take the entries group * 4 + motion. The group is 0 or 1 and the motion 0 to 3,
// so they lie in 0 to 7.
constexpr std::uint32_t kOfficerMotions = 4;
constexpr std::uint32_t kOfficerGroups = 2;
constexpr std::uint32_t kOfficerGroupStep = 4;
// Soldier bodies take the entries 27 + group * 8 + pose, so ten groups of eight fill 27 to 106. If
// the counts here change, the highest entry must stay below kBattleFigureDrawables: that constant
// sizes the bitset in CountedFigures, whose set throws on an index past its end.
constexpr std::uint32_t kSoldierBodyFirst = 27;
constexpr std::uint32_t kSoldierPoses = 8;
constexpr std::uint32_t kSoldierGroups = 10;
constexpr std::uint32_t kSoldierGroupStep = 8;
// The officer's motion by pose: standing, walking, fighting (3 and 6), walking in place.
constexpr std::array<std::uint32_t, 8> kOfficerMotionOfPose = {0, 1, 0, 2, 2, 2, 2, 3};
constexpr std::uint32_t kSoldierSprites = 8;
constexpr std::uint32_t kDetailModels = 4;
constexpr std::uint32_t kDetailOverlayModel = 7;
// The body model that keeps the shared frame clock (the lying figures) and the time the
// others' phases lie apart.
constexpr std::uint32_t kFrameClockFigure = 9;
constexpr float kModelPhaseStep = 0.1f;
constexpr std::uint8_t kLyingPose = 2;
constexpr std::uint32_t kPoseHeap = 2;
// Thirty degrees: a model's twelve direction frames.
constexpr float kDirectionStep = 3.14159265f / 6.0f;

// Where an instance goes: a sprite pool, a model pool, or the records of a figure drawable. With
// kNone the figure is neither counted nor drawn.
enum class FigureSink { kNone, kSprite, kModel, kFigure };
// The sink and the entry within it. The entry is counted separately for each sink, so sprite 3 and
// figure 3 have nothing to do with each other.
struct FigureSlot {
  FigureSink sink = FigureSink::kNone;
  std::uint32_t entry = 0;
  // A banner's atlas offsets.
  float u = 0.0f;
  float v = 0.0f;
};

// Maps a draw request to its sink and entry. CountBattleFigure reserves by this answer and
// DrawBattleFigure pushes by it, so it must depend on the request alone: if the two passes got
// different slots for one figure, an instance would be pushed where no room had been reserved.
FigureSlot SlotOf(const ISimBattleView::BattleFigureDraw& draw) {
  // Flag 0x40 marks a figure animated on its own. Here it matters for bodies only;
  // DrawBattleFigure reads the same bit for the pieces' world matrix.
  const bool animated = (draw.flags & 0x40) != 0;
  switch (draw.part) {
    case Part::kBody:
      if (!animated) return {FigureSink::kSprite, draw.pose % kSoldierSprites};
      // With animation offset 5 and pose 4 an officer gets group 5 / 4 % 2 = 1 and motion 2, hence
      // entry 1 * 4 + 2 = 6. Several poses share a motion, so poses 4 and 5 give the same entry.
      if (draw.modelClass == kOfficerModelClass)
        return {FigureSink::kFigure,
                kOfficerBodyFirst +
                    (draw.animationOffset / kOfficerGroupStep) % kOfficerGroups * kOfficerMotions +
                    kOfficerMotionOfPose[draw.pose % kSoldierPoses]};
      // With animation offset 19 and pose 3 a soldier gets group 19 / 8 % 10 = 2, hence entry 27 +
      // 2 * 8 + 3 = 46. Both modulos keep large offsets and poses inside the range.
      return {FigureSink::kFigure,
              kSoldierBodyFirst +
                  (draw.animationOffset / kSoldierGroupStep) % kSoldierGroups * kSoldierPoses +
                  draw.pose % kSoldierPoses};
    case Part::kDetail:
      // Model classes above 3 share the last detail model, which keeps the entry clear of the
      // overlay's entry 7.
      return {FigureSink::kModel, std::min<std::uint32_t>(draw.modelClass, kDetailModels - 1)};
    case Part::kDetailOverlay:
      return {FigureSink::kModel, kDetailOverlayModel};
    case Part::kWeapon: {
      const std::int32_t entry = BannerDrawable(draw.weaponLook, (draw.flags & 0x80) != 0);
      // A weapon look without a usable drawable leaves an empty slot, and the piece is dropped
      // without a word in both passes. The upper bound also protects the bitset that is indexed
      // with this entry.
      if (entry < 0 || entry >= static_cast<std::int32_t>(kBattleFigureDrawables)) return {};
      return {FigureSink::kFigure, static_cast<std::uint32_t>(entry),
              BannerOffsetU(draw.weaponLook), BannerOffsetV(draw.weaponLook)};
    }
  }
  return {};
}

// The frame's figure drawables with instances, for their clocks.
std::bitset<kBattleFigureDrawables>& CountedFigures() {
  // One set for the whole program: ClearBattleFigures empties it, CountBattleFigure fills it and
  // SetBattleModelClock reads it, so the clock has to be set after the frame's counting.
  static std::bitset<kBattleFigureDrawables> counted;
  return counted;
}

// The remainder of a negative number is negative in C++, so 12 is added before the second modulo:
// -5 becomes 7 and 15 becomes 3.
std::int32_t WrapDirection(std::int32_t sector) { return ((sector % 12) + 12) % 12; }

// A piece not animated on its own stands in its model's direction frame (18 - facing index),
// at the battle's model scale.
Matrix44 DirectionFrame(const ISimBattleView::BattleFigureDraw& draw) {
  // Facing index 5 gives 18 - 5 = 13, wrapped to 1, a turn of thirty degrees. The order of the
  // product matters: scale and turn act in the piece's own space before draw.world places it; the
  // other way round they would also scale and swing its position about the origin.
  Matrix44 turn{};
  MatrixRotationY(&turn, static_cast<float>(WrapDirection(18 - draw.facingIndex)) * kDirectionStep);
  Matrix44 world = MatrixProduct(MatrixProduct(GetUnitManager().modelScale, turn), draw.world);
  return world;
}

}  // namespace

// ---- effects

BattleViewHandle CKaisenProgramBattleView::PlayEffect(std::int32_t effect,
                                                      const Matrix44& transform) {
  CMapEffect* played = GetEffectHandleList().PlayEffect(effect, transform, false, 0);
  const BattleViewHandle handle = effects_.Add(played);
  // Handle 0 means that no handle was given out. The caller could then never move or release the
  // effect, so it is stopped at once.
  if (handle == 0 && played != nullptr) GetEffectHandleList().StopEffect(played, false, false);
  return handle;
}

void CKaisenProgramBattleView::PlayEffectAtPoint(std::int32_t effect, const WorldPoint& at) {
  // No handle is kept here, so the caller can't move or stop this effect later.
  GetEffectHandleList().PlayEffectScaled(effect, DrawingVector(at), 1.0f, true, 0);
}

void CKaisenProgramBattleView::MoveEffect(BattleViewHandle effect, const Matrix44& transform) {
  CMapEffect* played = effects_.Get(effect);
  CEffectHandleList& list = GetEffectHandleList();
  // The handle table holds a bare pointer, so the effect list is asked whether it still contains
  // the effect before the pointer is used. The other effect calls below make the same check.
  if (played != nullptr && list.Contains(played) && list.Player() != nullptr)
    list.Player()->SetTransform(played, transform);
}

bool CKaisenProgramBattleView::IsEffectFinished(BattleViewHandle effect) {
  CMapEffect* played = effects_.Get(effect);
  CEffectHandleList& list = GetEffectHandleList();
  // An unknown handle, an effect gone from the list and a list without a player count as finished,
  // so a caller waiting for the end isn't held up.
  if (played == nullptr || !list.Contains(played) || list.Player() == nullptr) return true;
  return list.Player()->IsFinished(played);
}

std::int32_t CKaisenProgramBattleView::EffectId(BattleViewHandle effect) {
  CMapEffect* played = effects_.Get(effect);
  return played != nullptr && GetEffectHandleList().Contains(played) ? played->GetId() : 0;
}

void CKaisenProgramBattleView::ReleaseEffect(BattleViewHandle effect) {
  // The handle is given up first, whether or not the effect is still in the list; the stop follows
  // only if it is.
  CMapEffect* played = effects_.Remove(effect);
  CEffectHandleList& list = GetEffectHandleList();
  if (played != nullptr && list.Contains(played)) list.StopEffect(played, false, false);
}

// ---- sounds and cues

BattleViewHandle CKaisenProgramBattleView::StartSound(std::int32_t sound, const WorldPoint& at) {
  CSoundEmitter* emitter =
      GetSoundEmitterManager().PlaySoundAt(sound, DrawingVector(at), false, false);
  const BattleViewHandle handle = sounds_.Add(emitter);
  // As with effects, a sound that got no handle is finished here, since nothing could stop it
  // afterwards.
  if (handle == 0 && emitter != nullptr) GetSoundEmitterManager().Finish(emitter);
  return handle;
}

bool CKaisenProgramBattleView::IsSoundPlaying(BattleViewHandle sound) {
  return GetSoundEmitterManager().IsPlaying(sounds_.Get(sound));
}

void CKaisenProgramBattleView::MoveSound(BattleViewHandle sound, const WorldPoint& at) {
  if (CSoundEmitter* emitter = sounds_.Get(sound))
    GetSoundEmitterManager().MoveEmitter(emitter, DrawingVector(at));
}

void CKaisenProgramBattleView::StopSound(BattleViewHandle sound) {
  GetSoundEmitterManager().Finish(sounds_.Remove(sound));
}

void CKaisenProgramBattleView::StartEffectCue(std::int32_t cue) {
  CSoundEmitterManager& emitters = GetSoundEmitterManager();
  // A cue that is already sounding isn't started a second time. The walk compares sound ids over
  // the manager's emitters, so it also finds one started by another call.
  for (const auto* node = emitters.FirstEmitter(); node != nullptr; node = node->next)
    if (node->payload.soundId == cue && emitters.IsPlaying(&node->payload)) return;
  emitters.PlaySoundAtListener(cue, false, true);
}

BattleViewHandle CKaisenProgramBattleView::StartLoopingCue(std::int32_t cue) {
  // Looping cues share the sounds_ table with StartSound. That is why IsCuePlaying and StopCue can
  // simply pass their handle to the sound calls. The handle has to be kept, as StopCue needs it to
  // end the loop.
  CSoundEmitter* emitter = GetSoundEmitterManager().PlaySoundAtListener(cue, true, false);
  const BattleViewHandle handle = sounds_.Add(emitter);
  if (handle == 0 && emitter != nullptr) GetSoundEmitterManager().Finish(emitter);
  return handle;
}

bool CKaisenProgramBattleView::IsCuePlaying(BattleViewHandle cue) { return IsSoundPlaying(cue); }

std::int32_t CKaisenProgramBattleView::CueId(BattleViewHandle cue) {
  const CSoundEmitter* emitter = sounds_.Get(cue);
  return emitter != nullptr ? emitter->soundId : 0;
}

void CKaisenProgramBattleView::StopCue(BattleViewHandle cue) { StopSound(cue); }

void CKaisenProgramBattleView::PlaySoundAtListener(std::int32_t sound) {
  GetSoundEmitterManager().PlaySoundAtListener(sound, false, true);
}

void CKaisenProgramBattleView::PlaySoundAt(std::int32_t sound, const WorldPoint& at) {
  GetSoundEmitterManager().PlaySoundAt(sound, DrawingVector(at), false, true);
}

// Works out the fall's length from the motion tables: 45 frames at a rate of 30 last 45 * 1000 /
// 30 = 1500 ms, with fractions of a millisecond cut off.
std::uint32_t CKaisenProgramBattleView::FallLengthMs(bool officerModel) {
  const int motion = officerModel ? kOfficerFallMotion : kSoldierFallMotion;
  const std::uint32_t frames = GetFigureMotionTables().FrameCount(motion);
  const std::int32_t rate = FigureMotionDescriptorOf(motion).frameRate;
  // A motion without frames or with no positive rate falls back to 1000 ms. This also keeps zero
  // out of the division, and a negative rate from turning into a huge unsigned one.
  if (frames == 0 || rate <= 0) return kDefaultFallMs;
  return frames * 1000u / static_cast<std::uint32_t>(rate);
}

// ---- numbers, effects in range, display modes

void CKaisenProgramBattleView::ShowCasualtyNumber(std::int32_t number, const WorldPoint& at,
                                                  bool side0) {
  // The popup's last argument is the side turned round: side 0 passes false, the same value
  // ShowNumberPopup uses.
  GetNumberPopupOverlay().SpawnNumberPopup(number, DrawingVector(at), !side0);
}

namespace {

// Tells whether a point lies within range of the camera's eye, not of the point it looks at.
// Squared lengths are compared to spare the root, and a point exactly at the range counts as
// inside. Without a stage root the answer is no, so the effect or number is left out.
bool CameraWithin(const WorldPoint& at, float range) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr) return false;
  const Vector4& eye = root->GetCamera().eye;
  const float dx = at.x - eye.x;
  const float dy = at.y - eye.y;
  const float dz = at.z - eye.z;
  return dx * dx + dy * dy + dz * dz <= range * range;
}

}  // namespace

void CKaisenProgramBattleView::PlayMapEffectInRange(std::int32_t effect, const WorldPoint& at,
                                                    float range) {
  if (CameraWithin(at, range)) PlayEffectAtPoint(effect, at);
}

void CKaisenProgramBattleView::ShowNumberPopup(std::int32_t number, const WorldPoint& at,
                                               float range) {
  if (CameraWithin(at, range))
    GetNumberPopupOverlay().SpawnNumberPopup(number, DrawingVector(at), false);
}

void CKaisenProgramBattleView::ClearNumberPopups() { GetNumberPopupOverlay().DetachAll(); }

std::uint8_t CKaisenProgramBattleView::SetBlockDisplayMode(const CKaisenSubUnit* block,
                                                           std::uint8_t mode) {
  // Returns 0 without storing anything for a null or inactive block, or one whose id lies past the
  // table. A caller can't tell this from a former mode of 0.
  if (block == nullptr || !block->IsActive() || block->id >= blockModes_.size()) return 0;
  const std::uint8_t former = blockModes_[block->id];
  // The former mode is read before it is overwritten, so that the caller can put it back later.
  blockModes_[block->id] = mode;
  return former;
}

bool CKaisenProgramBattleView::IsModalWindowOpen() { return GetTopModalWindow() != nullptr; }

void CKaisenProgramBattleView::LaunchMissile(const WorldPoint& from, const WorldPoint& aim,
                                             std::int32_t groundOffset, float size, float speed) {
  Vector4 target = DrawingVector(aim);
  const FixedArray<Vector4>& offsets = GetFigureTableSet().Scatter();
  // A negative ground offset aims at the point itself, and so does an empty scatter table, which
  // would otherwise make the modulo divide by zero. Other values wrap round the table: offset 37
  // with 16 entries takes entry 5.
  if (groundOffset >= 0 && offsets.Size() > 0) {
    const Vector4 offset = offsets.At(static_cast<std::uint32_t>(groundOffset) % offsets.Size());
    // Only x and z are shifted; the aim keeps its own height.
    target.x += offset.x;
    target.z += offset.z;
  }
  GetProjectileManager().LaunchArrow(DrawingVector(from), target, size, speed);
}

// ---- the scene's veils and ambience

void CKaisenProgramBattleView::DrawSceneVeil(const SceneVeil& veil) {
  const MarkerBatches batches = MapMarkerBatches();
  // Only the low 24 bits decide, so the alpha has no say: 0x80000000 is black and goes to the
  // translucent batch, while 0x80000001 goes to the overlay batch.
  const bool black = (veil.colour & 0x00FFFFFFu) == 0;
  CMapGeometryBatch* batch = black ? batches.translucent : batches.overlay;
  if (batch == nullptr) return;
  MapGeometryVertex corners[4];
  for (std::size_t i = 0; i < 4; ++i) {
    const WorldPoint& p = veil.corners[i];
    corners[i] = {
        {p.x, p.y, p.z}, {veil.normal.x, veil.normal.y, veil.normal.z}, SwapRedBlue(veil.colour)};
  }
  // The same quad is added veil.submissions times, so a blended veil grows denser with the count.
  // Zero or less adds nothing.
  for (std::int32_t i = 0; i < veil.submissions; ++i)
    batch->AddQuad(corners[0], corners[1], corners[2], corners[3], false);
}

bool CKaisenProgramBattleView::IsGameSceneCurrent() { return GetRootScreenBase() != nullptr; }

std::int32_t CKaisenProgramBattleView::SceneCameraZoomLevel(SceneCamera camera) {
  // The battle's zoom comes from camera_, any other from the root screen's own camera. Either one
  // missing gives 0, the same number as a real level 0.
  if (camera == SceneCamera::kBattle) return camera_ != nullptr ? camera_->GetZoomLevel() : 0;
  CScreenBase* screen = GetRootScreenBase();
  return screen != nullptr ? screen->OwnCamera().GetZoomLevel() : 0;
}

// ---- the battle's view update

ISimBattleView::BattleCameraValues CKaisenProgramBattleView::ReadBattleCamera() {
  BattleCameraValues values;
  // Without a camera the values go back before valid is set, so callers have to look at valid
  // before using the rest.
  if (camera_ == nullptr) return values;
  values.valid = true;
  values.zoomLevel = camera_->GetZoomLevelFractionNow();
  values.distance = static_cast<float>(camera_->GetDistance());
  const MapCameraPoint& target = camera_->GetTarget();
  values.target = {static_cast<float>(target.x), static_cast<float>(target.y),
                   static_cast<float>(target.z), 1.0f};
  values.moving = camera_->IsMoving();
  values.effectCountdownMs = camera_->GetEffectCountdown();
  values.bandNear = camera_->GetFadeNear();
  values.bandFar = camera_->GetFadeFar();
  return values;
}

void CKaisenProgramBattleView::AnchorBattleCamera(const WorldPoint& target) {
  if (camera_ == nullptr) return;
  // The point is set before following is switched on, so that no step follows an older one. The
  // camera itself is moved on by StepBattleCamera.
  camera_->SetFollowPoint(DrawingVector(target));
  camera_->SetFollowActive(true);
}

void CKaisenProgramBattleView::StepBattleCamera() {
  if (camera_ != nullptr) camera_->UpdateFollow();
}

bool CKaisenProgramBattleView::BattleCursor(float& x, float& y) {
  CStageRoot* root = GetStageRoot();
  if (root == nullptr || root->GetDevice() == nullptr) return false;
  const obgl::S_DX9_GD_VIEWPORT port = root->GetDevice()->GetViewport();
  // A viewport without width or height would divide by zero below; x and y are then left
  // untouched.
  if (port.width == 0 || port.height == 0) return false;
  const CPoint mouse = GetMousePosition();
  // Turns the mouse position into clip coordinates from -1 to 1, with y pointing up. In an 800 by
  // 600 viewport at the origin, mouse (600, 150) gives x = 600 / 800 * 2 - 1 = 0.5 and y = 1 - 150
  // / 600 * 2 = 0.5. A mouse outside the viewport gives values beyond that range; they aren't
  // clamped.
  x = static_cast<float>(mouse.x - static_cast<std::int32_t>(port.x)) /
          static_cast<float>(port.width) * 2.0f -
      1.0f;
  y = 1.0f - static_cast<float>(mouse.y - static_cast<std::int32_t>(port.y)) /
                 static_cast<float>(port.height) * 2.0f;
  return true;
}

bool CKaisenProgramBattleView::BattleFiguresPending() {
  // A frame whose instances were pushed but never drawn (the resources begin each drawn
  // frame afresh) keeps them for its drawing.
  const CBattleResources& resources = GetBattleResources();
  for (std::uint32_t pool = 0; pool < kBattleSpritePools; ++pool)
    if (resources.SpritePool(pool).Used() > 0) return true;
  for (std::uint32_t pool = 0; pool < kBattleModelPools; ++pool)
    if (resources.ModelPool(pool).Used() > 0) return true;
  return false;
}

// Begins a frame's batching. The order is: clear, count the figures, lay out, then draw the same
// figures. The bitset is reset along with the resources, or drawables of an earlier frame would go
// on being animated.
void CKaisenProgramBattleView::ClearBattleFigures() {
  GetBattleResources().BeginFrame();
  CountedFigures().reset();
}

// The counting pass: reserves room for one instance and pushes nothing. It must see the same
// requests as DrawBattleFigure.
void CKaisenProgramBattleView::CountBattleFigure(const BattleFigureDraw& draw) {
  CBattleResources& resources = GetBattleResources();
  const FigureSlot slot = SlotOf(draw);
  switch (slot.sink) {
    case FigureSink::kSprite:
      resources.ReserveSprite(slot.entry, 1);
      break;
    case FigureSink::kModel:
      resources.Reserve(slot.entry, 1);
      break;
    case FigureSink::kFigure:
      resources.ReserveFigure(slot.entry, 1);
      // Marks the drawable for SetBattleModelClock, which skips unmarked ones. Sprites and plain
      // models need no mark, as that clock doesn't drive them.
      CountedFigures().set(slot.entry);
      break;
    case FigureSink::kNone:
      break;
  }
}

// Stands between the two passes: the reservations must be complete before it, and the pushes come
// after it.
void CKaisenProgramBattleView::LayOutBattleFigures() { GetBattleResources().PrepareAll(); }

void CKaisenProgramBattleView::DrawBattleFigure(const BattleFigureDraw& draw) {
  CBattleResources& resources = GetBattleResources();
  const FigureSlot slot = SlotOf(draw);
  const bool animated = (draw.flags & 0x40) != 0;
  // Bodies and pieces animated on their own keep their world matrix; other pieces are turned into
  // their model's direction frame.
  const Matrix44 world = draw.part != Part::kBody && !animated ? DirectionFrame(draw) : draw.world;
  // The per-instance values in the order the pushes take them: four colour parts, then the atlas
  // offsets, which stay zero except for banners.
  const float extra[6] = {draw.colour.x, draw.colour.y, draw.colour.z,
                          draw.colour.w, slot.u,        slot.v};
  switch (slot.sink) {
    case FigureSink::kSprite: {
      // The sprite's column is the side the camera sees, so it changes with the camera's heading
      // as well as the figure's facing. Heading 2 and facing 5 give 2 - 5 + 18 = 15, wrapped to
      // column 3.
      const std::int32_t column = WrapDirection(
          static_cast<std::int32_t>(GetUnitManager().CameraHeading()) - draw.facingIndex + 18);
      const auto timeMs = static_cast<std::int32_t>(draw.phase + GetUnitManager().Elapsed());
      const std::int32_t row = draw.pose;
      const std::int32_t index =
          resources.FindAnimFrame(row, column, timeMs, draw.pose != kLyingPose);
      // A negative index means that no animation frame was found; the entry's fixed sprite frame
      // is then shown, so the figure doesn't vanish.
      const BattleSpriteFrame frame =
          index >= 0 ? resources.AnimFrame(row, column, index) : resources.SpriteFrame(slot.entry);
      // Of the world matrix only the translation row is used. A sprite's turn shows through its
      // column, and any rotation or scale in the matrix has no effect here.
      resources.PushSprite(slot.entry, world(3, 0), world(3, 1), world(3, 2), frame.u, frame.v,
                           draw.colour.x, draw.colour.y, draw.colour.z, draw.colour.w);
      break;
    }
    case FigureSink::kModel:
      resources.PushModel(slot.entry, world, extra);
      break;
    case FigureSink::kFigure: {
      const BattleModelInstance record = MakeBattleModelInstance(world, extra);
      resources.PushFigureRecord(slot.entry, &record);
      break;
    }
    case FigureSink::kNone:
      break;
  }
}

void CKaisenProgramBattleView::SetBattleModelClock(float seconds) {
  CBattleResources& resources = GetBattleResources();
  resources.ScratchHeap(kPoseHeap).Empty();
  const std::bitset<kBattleFigureDrawables>& counted = CountedFigures();
  for (std::uint32_t entry = 0; entry < kBattleFigureDrawables; ++entry) {
    if (!counted.test(entry)) continue;
    // The tenth of a second per entry keeps the drawables from moving in step: at 2 seconds, entry
    // 30 is animated at 2 + 30 * 0.1 = 5 seconds. Entry 9 ignores the seconds passed in and reads
    // the timer that StepBattleFrameTimers adds up, so 1500 ms give 1.5.
    const float at = entry == kFrameClockFigure
                         ? static_cast<float>(frameTimerMs_) / 1000.0f
                         : seconds + static_cast<float>(entry) * kModelPhaseStep;
    resources.AnimateFigure(entry, at);
  }
}

void CKaisenProgramBattleView::StepBattleFrameTimers(std::uint32_t ms) { frameTimerMs_ += ms; }

void CKaisenProgramBattleView::UpdateBattleMissiles(bool nearZoom, bool farZoom,
                                                    float cameraDistance) {
  CProjectileManager& projectiles = GetProjectileManager();
  if (!projectiles.IsInitialized()) return;
  // The camera values go in before the update, and room for instances is reserved after it, when
  // the missiles have moved. Without a stage root the update is skipped but the reservation still
  // runs.
  projectiles.SetCameraValues(nearZoom, farZoom, cameraDistance);
  if (CStageRoot* root = GetStageRoot())
    projectiles.Update(root->GetCamera(), static_cast<std::uint32_t>(plat::os::GetTickCount64()));
  projectiles.ReserveInstances();
}

void CKaisenProgramBattleView::DrawBattleMissiles() {
  if (GetProjectileManager().IsInitialized()) GetProjectileManager().DrawTrails();
}

// ---- the selection controller

void CKaisenProgramBattleView::UpdateBattleSelection() {
  // The controller is updated before the panel, so the panel is refreshed after the frame's
  // selection has been worked out.
  GetSelectionController().Update();
  UpdateKaisenHudPanel();
}

void CKaisenProgramBattleView::DrawBattleSelection() { GetSelectionController().Draw(); }

ISimBattleView::BattleSelectionView CKaisenProgramBattleView::ReadBattleSelection() {
  const SelectionController& controller = GetSelectionController();
  const CBattleRangeSelect& range = GetBattleRangeSelect();
  // Gathers two sources: hovered and selected come from the controller, the mode and both masks
  // from the range selection.
  return {controller.Hovered(), controller.Selected(), range.Mode(), range.DraggedMask(),
          range.GroupMask()};
}

bool CKaisenProgramBattleView::StartBattleSelection(const WorldPoint& aim) {
  static_cast<void>(aim);
  // Init answers with a number; anything but 0 is reported as started.
  return GetSelectionController().Init(GetUnitManager().Allocator()) != 0;
}

void CKaisenProgramBattleView::ClearBattleSelection() { GetSelectionController().Reset(); }

void CKaisenProgramBattleView::StopBattleSelection() { GetSelectionController().Release(); }
