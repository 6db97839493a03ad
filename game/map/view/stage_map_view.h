// The strategy map as the simulation sees it in the running program: CStageMapView answers
// ISimMapView from the stage (world positions, visibility, the root game view's camera, map
// effects, placed sounds and voices), CMapPresentation answers the presentation's map
// requests (camera zooms and focus, road states, the refreshes of the view) and hands the
// rest on, CMapViewCamera is the camera-state stack's IMapCamera over the root game view's
// camera, and CStageDataEdit draws an edited road's new level. Each answers as the headless
// recorders do while no stage exists, so that what the simulation decides never depends on
// the drawing. CStageBattleView answers the field-battle scene's strategy camera from the
// root game view's camera and its marked unit from the army units' display.
#pragma once

#include <cstdint>
#include <span>

#include "game/command/edit/data_edit_stage.h"
#include "game/map/stage/renderer/stage_render_lod.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_services.h"

class CMapCameraController;
class CStageRender;

// The stage renderer while the stage is loaded, else null.
CStageRender* GetLoadedStageRender();
// The root game view's active camera, null while the root is no game view.
CMapCameraController* GetRootViewCamera();

class CStageMapView final : public ISimMapView {
 public:
  // `headless` answers while no stage exists.
  explicit CStageMapView(ISimMapView& headless) : headless_(headless) {}

  WorldPoint MapPointToWorld(MapPoint point) override;
  bool IsMapCellVisible(MapPoint cell) override;
  float GetCameraDistance(const WorldPoint& point) override;
  bool GetCameraTarget(WorldPoint& target) override;
  // The facility's or base's model of the display binding: its position and its local box's
  // half extents.
  bool GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) override;
  // The army units' display objects of the map's unit display (MapObjectDisplay) while it is
  // up: shown means visible and not culled; the camera distance of its last render pass; its
  // position while visible; flag 0x08 (in water). The headless answers while it is not.
  bool IsButaiDisplayed(const CMapObject* unit) override;
  bool HasButaiDisplayFlag3(const CMapObject* unit) override;
  float GetButaiCameraDistance(const CMapObject* unit) override;
  bool GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) override;
  // The unit's display object bound (none when the pool is full), released with its fade,
  // or placed anew from the unit with its visible bits cleared.
  void CreateButaiDisplay(const CMapObject* unit) override;
  void DestroyButaiDisplay(const CMapObject* unit) override;
  void ShowButaiSetOut(const CMapObject* unit, std::int32_t trait, std::int32_t tier) override;
  // The unit display's highlighted unit (the one a trespass question is about).
  void SetHighlightedButai(const CMapObject* unit) override;
  void PlaceButaiDisplayAnew(const CMapObject* unit) override;
  void PlayEffect(std::int32_t effect, const WorldPoint& at, const float* direction,
                  float scale) override;
  void PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) override;
  void PlayPositionalSound(std::int32_t sound, const WorldPoint& at) override;
  bool CanPlayAmbientSounds() override;
  void PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) override;
  void MoveCameraTarget(const WorldPoint& target, std::int32_t ms) override;
  // The program's map plate manager rebuilds its plates.
  void RebuildMapPlates() override;

 private:
  ISimMapView& headless_;
};

class CMapPresentation final : public CForwardingPresentation {
 public:
  using CForwardingPresentation::CForwardingPresentation;

  // The map-object effects play the effects and the event pictures the event scenes (each
  // handed on while its player does not exist).
  void PlayMapEffect(std::int32_t effectId, MapPoint finePoint) override;
  void PlayEventScene(std::int32_t scene) override;
  // The root view's camera stops and zooms to the level over `length` ms.
  void StartMapCameraZoom(std::int32_t level, std::int32_t length) override;
  // The camera moves to the object's cell over 500 ms.
  void FocusMapCamera(const CMapObject* object) override;
  void ShowMapObjectEffect(const CMapObject* object, std::int32_t kind) override;
  void PlayKyotenEffects(std::int32_t effect, std::span<CKyoten* const> bases) override;
  // The base's models and its node's strongpoint pieces shown again, the display mode, a
  // road's mark with the strongpoint pieces at its ends, a road's works marker on or off, a
  // map node's strongpoint pieces (held until the end of a field battle); every request also
  // goes on to the screens behind.
  void RequestView(ViewRequest kind, const void* record, std::int32_t value) override;
  // Closed roads are suppressed, open ones drawn; a grade other than -1 takes its width with
  // the road's blocks marked.
  void DrawRoadState(const CKaidou* road, bool closed, std::int32_t grade) override;
  // The next frame rebuilds the marked regions.
  void CommitRoadLayer() override;

  std::int32_t RoadCommits() const { return roadCommits_; }

 private:
  std::int32_t roadCommits_ = 0;
};

// The camera record: the target (x, y, z, w), then the distance, the yaw and the pitch as
// the bits of their single-precision values.
class CMapViewCamera final : public IMapCamera {
 public:
  CameraRecord Read() const override;
  void ResetMotion() override;
  // The first move keeps nothing of the current view; the second keeps its pitch.
  void MoveTo(const CameraRecord& record, std::int32_t transition, bool firstMove) override;
};

class CStageDataEdit final : public IDataEditStage {
 public:
  void SetRoadLevel(std::int32_t road, std::int32_t level) override;
};

// What the renderer asks of the game view: the root view's active camera (the level of detail
// and the zoom-dependent layers follow its distance). The map has no region lookup yet: no
// region is known under a point.
class CStageViewQuery final : public IStageViewQuery {
 public:
  const CMapCameraController* GameViewCamera() const override;
  std::int32_t RegionAt(float x, float z) const override;
};

// The world's whole-world passes as the map answers them: after a load the army units'
// display objects are bound and placed anew (RebuildAfterLoad); everything else goes on to
// the services that were installed before.
class CStageWorldServices final : public IWorldServices {
 public:
  void SetPrevious(IWorldServices* previous) { previous_ = previous; }
  void ResetGameUi() override {
    if (previous_ != nullptr) previous_->ResetGameUi();
  }
  void ClearMapObjectLists() override {
    if (previous_ != nullptr) previous_->ClearMapObjectLists();
  }
  void ResetPerGameState() override {
    if (previous_ != nullptr) previous_->ResetPerGameState();
  }
  void RegisterConstructionSite(CShisetsuObj* site) override {
    if (previous_ != nullptr) previous_->RegisterConstructionSite(site);
  }
  void EnsureKyotenAuxObject(CKyoten* base) override {
    if (previous_ != nullptr) previous_->EnsureKyotenAuxObject(base);
  }
  void RebuildMapDisplay() override;
  void RepairKyotenGundanLinks() override {
    if (previous_ != nullptr) previous_->RepairKyotenGundanLinks();
  }
  void WaitForFader() override {
    if (previous_ != nullptr) previous_->WaitForFader();
  }

 private:
  IWorldServices* previous_ = nullptr;
};

// The field-battle scene's view of the strategy map: the strategy camera is the root game
// view's (the recorder's own while the root is no game view), the marked unit the army
// units' display's highlighted unit. The battle camera, the stage's battle words, the HUD's
// switches, the banner and the question box keep the recorder's headless answers until the
// battle's own view and the HUD install theirs.
class CStageBattleView final : public CRecordingBattleView {
 public:
  bool GetSceneCamera(SceneCamera camera, WorldPoint& position, float& distance) override;
  void StopSceneCameraMove(SceneCamera camera) override;
  void MoveSceneCamera(SceneCamera camera, const WorldPoint& target, std::int32_t ms,
                       float distance) override;
  void ZoomSceneCamera(SceneCamera camera, float distance, std::int32_t ms) override;
  void SetSceneCameraDistance(SceneCamera camera, float distance) override;
  bool IsSceneCameraMoving(SceneCamera camera) override;
  float SceneCameraMoveProgress(SceneCamera camera) override;
  SceneCameraState CopySceneCameraState(SceneCamera camera) override;
  void RestoreSceneCameraState(SceneCamera camera, const SceneCameraState& state) override;
  float SceneCameraZoomLevelDistance(SceneCamera camera, std::int32_t level) override;
  void RestoreMapCameraModal(std::int32_t ms, float distance, const WorldPoint& position) override;
  void ClearMarkedUnit() override;
};

// The map's answers put over the simulation's seams at start-up (once) and taken away again;
// the previous answers come back.
// The renderer's view query is set on the stage root when it exists.
void InstallStageMapView();
void RemoveStageMapView();
bool IsStageMapViewInstalled();
