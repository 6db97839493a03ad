// What the field-battle scene asks of the strategy view, the 3D stage and the HUD while it
// moves between the strategy map and a battle: the stage's battle-transition word, the
// display's marked unit, the HUD parts and the strategy camera. The UI installs its answers;
// until it does, the headless view records every request and keeps a camera of its own that
// arrives at once.
#pragma once

#include "game/world/sim_presentation.h"

#include <cstdint>
#include <vector>

class IKaisenSceneView {
 public:
  virtual void SetBattleTransition(bool raised) = 0;
  // The strategy display's marked unit is cleared.
  virtual void ClearMarkedUnit() = 0;
  // Every HUD part of the mask refreshes; one part is enabled or disabled.
  virtual void RefreshHudParts(std::uint32_t mask) = 0;
  virtual void EnableHudPart(std::int32_t part, bool enabled) = 0;
  // The strategy camera's position and distance; false without a camera.
  virtual bool GetCamera(WorldPoint& position, float& distance) = 0;
  virtual void StopCameraMove() = 0;
  // A move to the point over `ms`; a distance below 0 keeps the present one.
  virtual void StartCameraMove(const WorldPoint& target, std::int32_t ms, float distance) = 0;

 protected:
  ~IKaisenSceneView() = default;
};

class CRecordingKaisenSceneView final : public IKaisenSceneView {
 public:
  void SetBattleTransition(bool raised) override { transitionRaised = raised; }
  void ClearMarkedUnit() override { ++markedUnitClears; }
  void RefreshHudParts(std::uint32_t mask) override { hudRefreshes.push_back(mask); }
  void EnableHudPart(std::int32_t part, bool enabled) override {
    hudParts.push_back({part, enabled});
  }
  bool GetCamera(WorldPoint& position, float& distance) override;
  void StopCameraMove() override { ++cameraStops; }
  void StartCameraMove(const WorldPoint& target, std::int32_t ms, float distance) override;
  // Back to the state at start: no transition, the camera at the origin at distance 24.
  void Clear();

  struct HudPart {
    std::int32_t part;
    bool enabled;
  };
  struct CameraMove {
    WorldPoint target;
    std::int32_t ms;
    float distance;
  };

  bool transitionRaised = false;
  std::int32_t markedUnitClears = 0;
  std::vector<std::uint32_t> hudRefreshes;
  std::vector<HudPart> hudParts;
  WorldPoint cameraPosition{0.0f, 0.0f, 0.0f, 1.0f};
  float cameraDistance = 24.0f;
  std::int32_t cameraStops = 0;
  std::vector<CameraMove> cameraMoves;
};

// The installed view; the process-wide recorder while none is installed.
IKaisenSceneView& GetKaisenSceneView();
// Installs a view (null restores the recorder); returns the previous one (null for it).
IKaisenSceneView* SetKaisenSceneView(IKaisenSceneView* view);
CRecordingKaisenSceneView& GetHeadlessKaisenSceneView();
