// What the map-object effects read in the running game: the stage root's camera, renderer and
// random stream, the stage's environment key, the world's bases and facilities, and the game
// view, whose camera, frame runner and HUD lock the screens install as they come.
#pragma once

#include <functional>
#include <optional>

#include "game/map/view/map_object_effects.h"

class CStageMapObjectEffectsView final : public IMapObjectEffectsView {
 public:
  // The game view's own camera's zoom level; none while no game view exists (until set,
  // none does).
  void SetGameViewZoomQuery(std::function<std::optional<std::int32_t>()> query) {
    gameViewZoom_ = std::move(query);
  }
  // The field battle camera's zoom level (until set, 0).
  void SetBattleZoomQuery(std::function<std::int32_t()> query) { battleZoom_ = std::move(query); }
  // One frame of the game loop; the HUD's input lock; the landmark effects' stop (until set,
  // nothing).
  void SetFrameRunner(std::function<void(float)> runner) { runFrame_ = std::move(runner); }
  void SetHudInputLock(std::function<void(bool)> lock) { hudLock_ = std::move(lock); }
  void SetLandmarkStop(std::function<void()> stop) { landmarkStop_ = std::move(stop); }

  bool HasGameView() override;
  std::int32_t MapZoomLevel() override;
  bool IsBattleRunning() override;
  std::int32_t BattleZoomLevel() override;
  std::optional<std::int32_t> EnvironmentSeason() override;
  Vector4 CameraEye() override;
  Vector4 CameraTarget() override;
  float TerrainHeightAt(float x, float z) override;
  float RandomFraction() override;
  Matrix44 ViewProjection() override;
  Vector4 SubjectPoint(const void* subject, EffectSubjectKind kind) override;
  Vector4 SubjectPosition(const void* subject, EffectSubjectKind kind,
                          const Vector4& current) override;
  bool IsMainCastle(const void* subject, EffectSubjectKind kind) override;
  bool HighlightFlag(const void* subject, EffectSubjectKind kind) override;
  bool IsFacilityShown(const CShisetsuObj& facility) override;
  Vector4 KyotenEffectPoint(const CKyoten& base) override;
  Vector4 FinePointToWorld(FinePosition point) override;
  bool IsFinePointVisible(FinePosition point) override;
  void StopLandmarkEffects() override;
  void SetHudInputBlocked(bool blocked) override;
  void RunOneFrame(float seconds) override;

 private:
  std::function<std::optional<std::int32_t>()> gameViewZoom_;
  std::function<std::int32_t()> battleZoom_;
  std::function<void(float)> runFrame_;
  std::function<void(bool)> hudLock_;
  std::function<void()> landmarkStop_;
};

// The program's one view, which the start-up hands to CreateMapObjectEffects.
CStageMapObjectEffectsView& StageMapObjectEffectsView();
