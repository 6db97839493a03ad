/*
 * Shows effects over bases, facilities and entities by taking a slot from the shared table,
 * starting an effect through the effect manager and tying the two together with a callback.
 * ShowCommand and ShowSelection both end in HoldFollowingEffect, after which FollowSubject
 * rewrites the effect's transform from the slot's subject and scale. Command effects have a short
 * life that repeated calls renew, while highlights have no expiry and are stopped by effect id.
 * Update does nothing while the group is inactive. The single instance sits behind
 * GetMapObjectEffects, which the static callback also uses to reach the view.
 */
#include "game/map/view/map_object_effects.h"

#include <cmath>
#include <memory>
#include <vector>

#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/models/stage_castle_model.h"
#include "game/map/stage/models/stage_facility_model.h"
#include "game/map/stage/render_options.h"

namespace {

// The selection highlights' effects: A by the flag (and for a map point), B by the flag.
constexpr std::int32_t kSelectionAFlagged = 103;
constexpr std::int32_t kSelectionAPlain = 105;
constexpr std::int32_t kSelectionAPoint = 20;
constexpr std::int32_t kSelectionBFlagged = 102;
constexpr std::int32_t kSelectionBPlain = 104;
// Highlights are stopped by effect id, so these two lists must hold every id that ShowSelection
// can choose; an id left out would stay on the map after StopSelectionA or StopSelectionB.
constexpr std::array<std::int32_t, 3> kSelectionAIds = {kSelectionAFlagged, kSelectionAPlain,
                                                        kSelectionAPoint};
constexpr std::array<std::int32_t, 2> kSelectionBIds = {kSelectionBFlagged, kSelectionBPlain};
// A following effect floats this share of its size above its subject.
constexpr float kFollowRise = 0.3f;
// A zoom level above this marks the record far.
constexpr std::int32_t kFarZoom = 2;
// The slots age while the game view's zoom level is below this.
constexpr std::int32_t kSlotNearZoom = 4;

// The holder is a function-local static, so it is constructed on first use and does not depend on
// the initialisation order of other source files.
std::unique_ptr<CMapObjectEffects>& Instance() {
  static std::unique_ptr<CMapObjectEffects> instance;
  return instance;
}

float Distance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

CMapObjectEffects::CMapObjectEffects(IMapObjectEffectsView* view, CMapEffectManager* effects,
                                     CMapEffectSlotTable* slots)
    : CMapAmbientEffects(view, effects), objectView_(view), slots_(slots) {}

// Slots still held from an earlier run are released here, so no old record goes on following its
// subject.
void CMapObjectEffects::Activate() {
  Start();
  pulse_ = 0.0f;
  slots_->ReleaseAllSlots();
}

void CMapObjectEffects::Deactivate() {
  if (IsActive()) {
    // Only the effect pointers are cleared. The map entries stay, so the same facilities are
    // counted again after the next Activate.
    for (auto& [facility, effect] : trackedFacilities_) {
      CMapEffect::Stop(effect, false);
      effect = nullptr;
    }
    shownCount_ = previousShownCount_ = 0;
    objectView_->StopLandmarkEffects();
  }
  Stop();
}

void CMapObjectEffects::Update(float dt) {
  if (!IsActive()) return;
  FacilityPass();
  CMapAmbientEffects::Update(dt);
  pulse_ += dt;
  // The pulse restarts from zero and drops the remainder instead of carrying it over: with steps
  // of 0.1 it goes 0.1, 0.2, then 0.3 exceeds 0.25 and becomes 0.
  if (pulse_ > kPulsePeriod) pulse_ = 0.0f;
  if (objectView_->HasGameView())
    slots_->UpdateEffectSlots(dt, objectView_->MapZoomLevel() < kSlotNearZoom);
}

// Recounts the shown facilities from scratch and keeps the last frame's total beside the new one,
// so a change can be seen by comparing the two. Each key is dereferenced here, so a facility must
// be untracked before it is destroyed.
void CMapObjectEffects::FacilityPass() {
  previousShownCount_ = shownCount_;
  shownCount_ = 0;
  for (auto& [facility, effect] : trackedFacilities_) {
    if (!objectView_->IsFacilityShown(*facility)) {
      CMapEffect::Stop(effect, false);
      effect = nullptr;
      continue;
    }
    ++shownCount_;
    if (effect != nullptr && effect->IsFinished()) effect = nullptr;
  }
}

// ---- the on-screen test and sizes

bool CMapObjectEffects::IsOnScreen(const Vector4& p) {
  // The point is multiplied as a row vector, with the translation in row 3, and tested in clip
  // space without dividing by w. A point with w of zero or less fails, because no x can satisfy
  // both -w <= x and x < w; this rejects points behind the camera.
  const Matrix44 m = objectView_->ViewProjection();
  float c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + m.m[3][i];
  const float w = c[3];
  return -w <= c[0] && c[0] < w && -w <= c[1] && c[1] < w && 0.0f <= c[2] && c[2] < w;
}

float CMapObjectEffects::CommandEffectScale(const void* subject, EffectSubjectKind kind) {
  return objectView_->IsMainCastle(subject, kind) ? 1.07f : 0.67f;
}

float CMapObjectEffects::SelectionScale(const void* subject, EffectSubjectKind kind,
                                        bool selectionA) {
  switch (kind) {
    case EffectSubjectKind::kEntityPoint:
      return 1.075f;
    case EffectSubjectKind::kEntityCell:
    case EffectSubjectKind::kEntityPointCell:
      return 0.275f;
    // For a main castle this gives 0.975 for A and 1.07 for B, otherwise 0.575 and 0.67. The B
    // sizes equal those of CommandEffectScale.
    default:
      return (objectView_->IsMainCastle(subject, kind) ? 0.9f : 0.5f) +
             (selectionA ? 0.075f : 0.17f);
  }
}

// Linear ramp between two flat ends, continuous at both: 24 gives 0.8, 193 gives 0.8 + 169 * 1.2 /
// 338 = 1.4, and 362 gives 2.0.
float CMapObjectEffects::DistanceFactor(float d) {
  if (d < 24.0f) return 0.8f;
  if (d < 362.0f) return 0.8f + (d - 24.0f) * 1.2f / 338.0f;
  return 2.0f;
}

// ---- showing

void CMapObjectEffects::Show(const CMapObject* subject, std::int32_t index) {
  ShowCommand(subject, EffectSubjectKind::kBase, index);
}

void CMapObjectEffects::ShowOnFacility(const CShisetsuObj* facility, std::int32_t index) {
  ShowCommand(facility, EffectSubjectKind::kFacility, index);
}

// Meant to be called repeatedly: the first call starts the effect, later ones only reset its
// remaining life. The zoom and range checks come before the renewal, so an effect that no longer
// meets them is not renewed.
void CMapObjectEffects::ShowCommand(const void* subject, EffectSubjectKind kind,
                                    std::int32_t index) {
  if (subject == nullptr || index < 0 || index >= std::int32_t(kCommandEffectIds.size())) return;
  if (!objectView_->HasGameView()) return;
  const std::int32_t zoom = objectView_->MapZoomLevel();
  if (zoom > kCommandEffectMaxZoom) return;
  const Vector4 p = objectView_->SubjectPoint(subject, kind);
  if (Distance(p, objectView_->CameraEye()) > kCommandEffectRange) return;
  // The lookup comes before the on-screen test, so an effect already playing is still renewed when
  // its subject scrolls off screen; only a new one needs a visible point.
  if (MapEffectSlot* slot = slots_->FindEffectSlot(subject, kind, index)) {
    slot->life = kCommandEffectLife;
    return;
  }
  if (!IsOnScreen(p)) return;
  MapEffectSlot* slot = slots_->AllocEffectSlot();
  if (slot == nullptr) return;
  const float scale = CommandEffectScale(subject, kind);
  CMapEffect* effect =
      Effects().PlayScaled(kCommandEffectIds[std::size_t(index)], p, scale, this, 0);
  if (effect == nullptr) return;
  HoldFollowingEffect(*slot, effect, zoom, kCommandEffectLife, scale, subject, kind, index);
}

// The effect id has to be checked as well as the kind, because the highlights use kinds 1 and 2,
// which are also valid command indices. Only records with the base subject kind match; effects
// shown through ShowOnFacility are left alone.
void CMapObjectEffects::EndCommandEffects(const CMapObject* subject) {
  if (subject == nullptr) return;
  for (std::int32_t i = 0; i < kMapEffectSlots; ++i) {
    MapEffectSlot& slot = slots_->Slot(i);
    // A command effect's record keeps no effect id; the selection highlights' carry theirs.
    if (!slot.InUse() || slot.subject != subject || slot.subjectKind != EffectSubjectKind::kBase ||
        slot.effectId != kFreeMapEffect || slot.effectKind < 0 ||
        slot.effectKind >= std::int32_t(kCommandEffectIds.size()))
      continue;
    CMapEffect::Stop(slot.effect, false);
    slot.Free();
  }
}

// Does not write the slot's effectId: ShowSelection sets it beforehand, and a command effect must
// leave it at kFreeMapEffect for EndCommandEffects to recognise it.
void CMapObjectEffects::HoldFollowingEffect(MapEffectSlot& slot, CMapEffect* effect,
                                            std::int32_t zoom, float life, float scale,
                                            const void* subject, EffectSubjectKind kind,
                                            std::int32_t effectKind) {
  slot.effect = effect;
  slot.far = zoom > kFarZoom ? 1 : 0;
  slot.life = life;
  slot.scale = scale;
  slot.subject = subject;
  slot.subjectKind = kind;
  slot.effectKind = effectKind;
  // The callback's context is the slot's own address, so the slot must stay in place while the
  // effect plays. The subject is kept as a raw pointer that the view is given on each callback, so
  // it must outlive the record.
  slot.callback = {0, 0, &CMapObjectEffects::FollowSubject, &slot};
  effect->SetCallback(&slot.callback);
}

void CMapObjectEffects::ShowSelectionA(const CMapObject* base) {
  ShowSelection(base, EffectSubjectKind::kBase, true);
}
void CMapObjectEffects::ShowSelectionA(const CShisetsuObj* facility) {
  ShowSelection(facility, EffectSubjectKind::kFacility, true);
}
// The untyped overload accepts just the three entity kinds; with another kind it does nothing,
// since bases and facilities have typed overloads of their own.
void CMapObjectEffects::ShowSelectionA(const void* entity, EffectSubjectKind kind) {
  if (kind == EffectSubjectKind::kEntityCell || kind == EffectSubjectKind::kEntityPoint ||
      kind == EffectSubjectKind::kEntityPointCell)
    ShowSelection(entity, kind, true);
}
void CMapObjectEffects::ShowSelectionB(const CMapObject* base) {
  ShowSelection(base, EffectSubjectKind::kBase, false);
}
void CMapObjectEffects::ShowSelectionB(const CShisetsuObj* facility) {
  ShowSelection(facility, EffectSubjectKind::kFacility, false);
}

void CMapObjectEffects::ShowSelection(const void* subject, EffectSubjectKind kind,
                                      bool selectionA) {
  if (subject == nullptr) return;
  const std::int32_t effectKind = selectionA ? kSelectionAKind : kSelectionBKind;
  // A highlight that is already held returns before the stop below; otherwise every repeated call
  // would end it and start it again.
  if (slots_->FindEffectSlot(subject, kind, effectKind) != nullptr) return;
  // Bases skip this step, so several of them can be highlighted at once. For other kinds the old
  // highlight ends here, before the zoom and screen tests, so it is gone even if the new one is
  // then not shown.
  if (kind != EffectSubjectKind::kBase) {
    if (selectionA)
      StopSelectionA();
    else
      StopSelectionB();
  }
  const Vector4 p = objectView_->SubjectPoint(subject, kind);
  // A map point has a single A effect with no flagged variant, so the flag is not asked for it.
  const bool flag =
      kind != EffectSubjectKind::kEntityPoint && objectView_->HighlightFlag(subject, kind);
  const float scale = SelectionScale(subject, kind, selectionA);
  if (!objectView_->HasGameView()) return;
  const std::int32_t zoom = objectView_->MapZoomLevel();
  if (zoom > kCommandEffectMaxZoom || !IsOnScreen(p)) return;
  MapEffectSlot* slot = slots_->AllocEffectSlot();
  if (slot == nullptr) return;
  std::int32_t id = 0;
  if (selectionA)
    id = kind == EffectSubjectKind::kEntityPoint ? kSelectionAPoint
         : flag                                  ? kSelectionAFlagged
                                                 : kSelectionAPlain;
  else
    id = flag ? kSelectionBFlagged : kSelectionBPlain;
  CMapEffect* effect = Effects().PlayScaled(id, p, scale, this, 0);
  if (effect == nullptr) return;
  // Recorded only once the effect has started; StopSelectionA and StopSelectionB find the
  // highlight through this id.
  slot->effectId = id;
  HoldFollowingEffect(*slot, effect, zoom, kNoEffectExpiry, scale, subject, kind, effectKind);
}

void CMapObjectEffects::StopSelectionA() {
  for (const std::int32_t id : kSelectionAIds) slots_->StopEffectsWithId(id);
}

void CMapObjectEffects::StopSelectionB() {
  for (const std::int32_t id : kSelectionBIds) slots_->StopEffectsWithId(id);
}

bool CMapObjectEffects::HasSelectionA(const CMapObject* base) {
  return slots_->FindEffectSlot(base, EffectSubjectKind::kBase, kSelectionAKind) != nullptr;
}

bool CMapObjectEffects::HasSelectionB(const CMapObject* base) {
  return slots_->FindEffectSlot(base, EffectSubjectKind::kBase, kSelectionBKind) != nullptr;
}

void CMapObjectEffects::PlayMarkerBurst(const void* entity, EffectSubjectKind kind) {
  if (entity == nullptr) return;
  Effects().PlayOriented(kMarkerBurstEffect, objectView_->SubjectPoint(entity, kind),
                         {0.0f, 0.0f, 1.0f, 0.0f}, nullptr, 0);
}

void CMapObjectEffects::PlayMapEffectToward(std::int32_t effect, const Vector4& from,
                                            const Vector4& to) {
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  // Height is left out of the direction. When both points share the same x and z, even at
  // different heights, the direction would be a zero vector, so the effect is played without one.
  if (dx == 0.0f && dz == 0.0f)
    Effects().PlayAt(effect, from, nullptr, 0);
  else
    Effects().PlayOriented(effect, from, {dx, 0.0f, dz, 0.0f}, nullptr, 0);
}

void CMapObjectEffects::PlayMapEffectAt(std::int32_t effect, FinePosition point) {
  if (!objectView_->IsFinePointVisible(point)) return;
  Effects().PlayAt(effect, objectView_->FinePointToWorld(point), nullptr, 0);
}

// Blocks its caller while running game frames itself, at most 3 * 600 = 1800 of them. The bases
// are read again in each round after frames have run, so the span and its bases must stay valid
// throughout. A round in which nothing starts runs no frames.
void CMapObjectEffects::PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) {
  objectView_->SetHudInputBlocked(true);
  std::vector<CMapEffect*> played;
  for (std::int32_t round = 0; round < kKyotenEffectRounds; ++round) {
    played.clear();
    for (const CKyoten* base : bases) {
      if (base == nullptr) continue;
      Vector4 p = objectView_->KyotenEffectPoint(*base);
      p.y += kKyotenEffectRise;
      if (CMapEffect* instance = Effects().PlayScaled(effect, p, 1.0f, this, 0))
        played.push_back(instance);
    }
    // Only the effect started last is waited for; the others may still be playing when the wait
    // ends.
    if (!played.empty())
      for (std::int32_t frame = 0;
           frame < kKyotenEffectMaxFrames && !Effects().IsFinished(played.back()); ++frame)
        objectView_->RunOneFrame(1.0f);
    // Instances may have been dropped by the manager during the frames above, so each pointer is
    // checked with Knows before it is used.
    for (CMapEffect* instance : played)
      if (Effects().Knows(instance)) CMapEffect::Stop(instance, true);
  }
  objectView_->SetHudInputBlocked(false);
}

// ---- following

void CMapObjectEffects::FollowSubject(CMapEffect& /*effect*/, Matrix44& m, void* context) {
  const MapEffectSlot& slot = *static_cast<const MapEffectSlot*>(context);
  CMapObjectEffects* self = GetMapObjectEffects();
  // An effect can outlast the player, since DestroyMapObjectEffects does not stop the slots; its
  // transform is then left as it is.
  if (self == nullptr) return;
  IMapObjectEffectsView& view = self->ObjectView();
  // The distance is from the camera's eye to its target, not to the subject, so all following
  // effects share one factor. With scale 1.07 and distance 193, s is 1.07 * 1.4 = 1.498 and the
  // rise below is about 0.45.
  const float s = slot.scale * DistanceFactor(Distance(view.CameraEye(), view.CameraTarget()));
  // Each axis row is normalised and then set to length s, which keeps the rotation but replaces
  // any scale already in the matrix, so sizes do not build up from call to call. A zero-length row
  // stays zero instead of dividing by zero.
  for (int row = 0; row < 3; ++row) {
    const float length = std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] +
                                   m.m[row][2] * m.m[row][2]);
    const float k = length > 0.0f ? s / length : 0.0f;
    for (int c = 0; c < 3; ++c) m.m[row][c] *= k;
    m.m[row][3] *= s;
  }
  const Vector4 current{m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
  const Vector4 at = view.SubjectPosition(slot.subject, slot.subjectKind, current);
  m.m[3][0] = at.x;
  m.m[3][1] = at.y + kFollowRise * s;
  m.m[3][2] = at.z;
}

// ---- tracked facilities and the renderer's models

void CMapObjectEffects::TrackFacility(CShisetsuObj& facility) {
  // Tracking a facility twice keeps the existing entry and its effect pointer.
  trackedFacilities_.try_emplace(&facility, nullptr);
}

void CMapObjectEffects::UntrackFacility(CShisetsuObj& facility) {
  const auto it = trackedFacilities_.find(&facility);
  if (it == trackedFacilities_.end()) return;
  CMapEffect::Stop(it->second, false);
  trackedFacilities_.erase(it);
}

void CMapObjectEffects::ClearTrackedFacilities() {
  for (auto& [facility, effect] : trackedFacilities_) CMapEffect::Stop(effect, false);
  trackedFacilities_.clear();
}

// The registry is chosen by the model's run-time class; a model that is neither a castle nor a
// facility is ignored. UnregisterModel must make the same choice so that a model leaves the
// registry it joined.
void CMapObjectEffects::RegisterModel(CStageObject& model) {
  if (auto* castle = dynamic_cast<CStageCastleModel*>(&model))
    CastleEffects().RegisterCastle(*castle);
  else if (auto* facility = dynamic_cast<CStageFacilityModel*>(&model))
    FacilityEffects().RegisterFacility(*facility);
}

void CMapObjectEffects::UnregisterModel(CStageObject& model) {
  if (auto* castle = dynamic_cast<CStageCastleModel*>(&model))
    CastleEffects().UnregisterCastle(*castle);
  else if (auto* facility = dynamic_cast<CStageFacilityModel*>(&model))
    FacilityEffects().UnregisterFacility(*facility);
}

void CMapObjectEffects::ClearModels() {
  FacilityEffects().ClearFacilities();
  CastleEffects().ClearCastles();
}

void CMapObjectEffects::ResetRegistrations() {
  ClearModels();
  ClearTrackedFacilities();
}

// ---- the one player

CMapObjectEffects* GetMapObjectEffects() { return Instance().get(); }

// A second call returns the existing player and ignores its arguments, and the slot table is not
// initialised again, which would disturb records in use. The shader option is read just once,
// here. A binding is connected only if it already exists at this point.
CMapObjectEffects* CreateMapObjectEffects(IMapObjectEffectsView* view, CMapEffectManager* effects,
                                          CMapEffectSlotTable* slots) {
  if (!Instance()) {
    slots->Initialize();
    Instance() = std::make_unique<CMapObjectEffects>(view, effects, slots);
    // Building effects exist only on the shader path.
    if (const CRenderOptions* options = GetRenderOptions())
      Instance()->SetBuildingEffects(options->useShaders != 0);
    if (CMapDisplayBinding* binding = GetMapDisplayBinding())
      binding->SetEffectModels(Instance().get());
  }
  return Instance().get();
}

void DestroyMapObjectEffects() {
  if (!Instance()) return;
  // The binding holds a plain pointer to the player, so it is cleared before the player is freed;
  // otherwise the next model change would call into a deleted object.
  if (CMapDisplayBinding* binding = GetMapDisplayBinding()) binding->SetEffectModels(nullptr);
  Instance().reset();
}
