/*
 * Picks an ambient effect each frame from the battle state, the camera zoom and the season, and
 * keeps an instance of it placed relative to the camera. Update gets the kind from AmbientKind,
 * restarts an instance that is missing or has ended, moves the playing one to ComputeAnchor's
 * point and then updates the building effects. Start has to come first, because Update returns at
 * once while active_ is 0. The effect manager plays the instances, so ambient_ only remembers
 * pointers, which Update checks with IsPlaying before moving them.
 */
#include "game/map/view/map_ambient_effects.h"

#include <cmath>

#include "game/map/stage/map_effect_manager.h"

namespace {

constexpr std::int32_t kBattleAmbientZoom = 3;
constexpr std::int32_t kFarMapZoom = 4;
constexpr std::int32_t kFarAmbientKind = 2;
// The battle anchor's height wobbles by this much around its height.
constexpr float kBattleHeightJitter = 5.0f;

}  // namespace

CMapAmbientEffects::CMapAmbientEffects(IMapAmbientEffectsView* view, CMapEffectManager* effects)
    : view_(view), effects_(effects) {}

void CMapAmbientEffects::Start() {
  if (active_ != 0) return;
  active_ = 1;
  time_ = 0.0f;
  ambient_ = {};
}

void CMapAmbientEffects::Stop() {
  if (active_ == 0) return;
  active_ = 0;
  facilityEffects_.StopAllFacilityEffects();
  castleEffects_.StopAllCastleEffects();
  ambient_ = {};
}

void CMapAmbientEffects::SetBuildingEffects(bool on) {
  const std::int32_t value = on ? 1 : 0;
  // An unchanged value returns here, so the building effects are stopped only on the change from
  // on to off.
  if (value == buildingEffectsOn_) return;
  buildingEffectsOn_ = value;
  if (!on) {
    facilityEffects_.StopAllFacilityEffects();
    castleEffects_.StopAllCastleEffects();
  }
}

std::int32_t CMapAmbientEffects::AmbientKind() {
  // Without a game view both zoom levels are ignored and the season decides, even while a battle
  // runs.
  if (view_->HasGameView()) {
    if (view_->IsBattleRunning())
      return view_->BattleZoomLevel() == kBattleAmbientZoom ? kFarAmbientKind : kNoAmbientKind;
    if (view_->MapZoomLevel() == kFarMapZoom) return kFarAmbientKind;
  }
  const std::optional<std::int32_t> season = view_->EnvironmentSeason();
  return season && *season >= 2 ? 1 : 0;
}

Vector4 CMapAmbientEffects::ComputeAnchor() {
  const Vector4 eye = view_->CameraEye();
  const Vector4 target = view_->CameraTarget();
  const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Only z is shifted: with the eye 200 away from the target and a factor of 0.1, the anchor's z
  // is the target's minus 20.
  Vector4 anchor{target.x, target.y, target.z - anchorFactor_ * distance, 1.0f};
  if (view_->IsBattleRunning())
    anchor.y = view_->TerrainHeightAt(anchor.x, anchor.z) + battleHeight_ +
               (view_->RandomFraction() - 0.5f) * kBattleHeightJitter;
  else
    anchor.y = 0.0f;
  return anchor;
}

void CMapAmbientEffects::Update(float dt) {
  if (active_ == 0) return;
  time_ += dt;
  if (ambientOn_ != 0) {
    const std::int32_t kind = AmbientKind();
    for (std::int32_t i = 0; i < 3; ++i) {
      if (i == kind) continue;
      effects_->StopAllOfKind(kAmbientKindEffects[std::size_t(i)]);
      ambient_[std::size_t(i)] = nullptr;
    }
    if (kind < kNoAmbientKind) {
      CMapEffect*& instance = ambient_[std::size_t(kind)];
      // An effect that has run out is started again here, which keeps the ambient going.
      if (instance == nullptr || !effects_->IsPlaying(instance)) {
        const Vector4 anchor = ComputeAnchor();
        if (view_->IsBattleRunning() && kind == kFarAmbientKind)
          instance =
              effects_->PlayScaled(kAmbientKindEffects[2], anchor, kAmbientBattleScale, this, 0);
        else
          instance = effects_->PlayOriented(kAmbientKindEffects[std::size_t(kind)], anchor,
                                            {0.0f, 0.0f, 1.0f, 0.0f}, this, 0);
      }
    }
  }
  // This part does not depend on ambientOn_: an instance that is still playing follows the camera
  // even after new ones are switched off.
  const std::int32_t kind = AmbientKind();
  if (kind < kNoAmbientKind) {
    CMapEffect* instance = ambient_[std::size_t(kind)];
    if (instance != nullptr && effects_->IsPlaying(instance))
      instance->SetPosition(ComputeAnchor(), this);
  } else {
    effects_->StopAllOfKind(kAmbientKindEffects[0]);
    effects_->StopAllOfKind(kAmbientKindEffects[1]);
    ambient_[0] = ambient_[1] = nullptr;
  }
  if (buildingEffectsOn_ != 0) {
    facilityEffects_.UpdateFacilityEffects(effects_);
    castleEffects_.UpdateCastleEffects(effects_);
  }
}
