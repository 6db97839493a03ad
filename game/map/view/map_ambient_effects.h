// CMapAmbientEffects: while the strategy map or a field battle is shown, one ambient map
// effect floats in front of the camera's target, chosen by the season or by the camera's
// zoom (effects 51, 53 and 65), and the buildings' looping effects are updated. It is the
// stage's effect group, the base of the map-object effect player; the map view starts,
// stops and updates it every frame. (Not the scenery's CAmbientMapEffects.)
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/math/matrix_builders.h"
#include "game/map/view/building_effects.h"

class CMapEffect;
class CMapEffectManager;

inline constexpr std::array<std::int32_t, 3> kAmbientKindEffects = {51, 53, 65};
// Kind 3 plays nothing.
inline constexpr std::int32_t kNoAmbientKind = 3;
inline constexpr float kAmbientBattleScale = 0.25f;

// What the ambient effects read of the map view, the camera and the stage.
class IMapAmbientEffectsView {
 public:
  virtual ~IMapAmbientEffectsView() = default;
  virtual bool HasGameView() = 0;
  // The game view's own map camera's zoom level 0..5.
  virtual std::int32_t MapZoomLevel() = 0;
  virtual bool IsBattleRunning() = 0;
  virtual std::int32_t BattleZoomLevel() = 0;
  // The season 0..3 of the stage's environment key; none without one.
  virtual std::optional<std::int32_t> EnvironmentSeason() = 0;
  // The stage camera's eye and look-at point.
  virtual Vector4 CameraEye() = 0;
  virtual Vector4 CameraTarget() = 0;
  virtual float TerrainHeightAt(float x, float z) = 0;
  // The renderer's random fraction (a constant; see CStageRender::RandomFraction).
  virtual float RandomFraction() = 0;
};

class CMapAmbientEffects {
 public:
  // Neither may be null; both outlive this object.
  CMapAmbientEffects(IMapAmbientEffectsView* view, CMapEffectManager* effects);
  CMapAmbientEffects(const CMapAmbientEffects&) = delete;
  CMapAmbientEffects& operator=(const CMapAmbientEffects&) = delete;
  virtual ~CMapAmbientEffects() = default;

  // Active, with the time and the three ambient instances cleared; nothing when active.
  void Start();
  // Stops the buildings' effects and forgets the ambient instances (they end by themselves).
  void Stop();
  bool IsActive() const { return active_ != 0; }
  // The frame: the ambient effect of the current kind (the other kinds stop), its anchor
  // followed, then the buildings' effects. Nothing while not active.
  void Update(float dt);
  // Switching off stops every building effect.
  void SetBuildingEffects(bool on);
  bool BuildingEffectsOn() const { return buildingEffectsOn_ != 0; }
  void SetAmbientOn(bool on) { ambientOn_ = on ? 1 : 0; }
  void SetCursorFlag() { cursorFlag_ = 1; }
  void ClearCursorFlag() { cursorFlag_ = 0; }
  bool CursorFlag() const { return cursorFlag_ != 0; }
  void NotifyHook(std::int32_t) {}

  // 2 in a battle at battle zoom 3 or on the map at zoom 4, 3 (none) in a battle otherwise,
  // else the season's: 0 for spring and summer (and without an environment key), 1 for autumn
  // and winter.
  std::int32_t AmbientKind();
  // The camera target moved toward the viewer by a tenth of the camera distance; in a battle
  // 50 (give or take 2.5) above the ground, on the map at height 0.
  Vector4 ComputeAnchor();

  CFacilityEffectMap& FacilityEffects() { return facilityEffects_; }
  CCastleEffectMap& CastleEffects() { return castleEffects_; }
  CMapEffect* AmbientInstance(std::int32_t kind) const { return ambient_[std::size_t(kind)]; }
  float Time() const { return time_; }

 protected:
  IMapAmbientEffectsView& View() { return *view_; }
  CMapEffectManager& Effects() { return *effects_; }

 private:
  IMapAmbientEffectsView* view_;
  CMapEffectManager* effects_;
  std::int32_t active_ = 0;
  float time_ = 0.0f;
  std::array<CMapEffect*, 3> ambient_{};
  float battleHeight_ = 50.0f;
  float anchorFactor_ = 0.1f;
  std::int32_t ambientOn_ = 1;
  CFacilityEffectMap facilityEffects_{this};
  std::int32_t buildingEffectsOn_ = 1;
  CCastleEffectMap castleEffects_{this};
  std::int32_t cursorFlag_ = 1;
};
