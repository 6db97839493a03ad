// The headless answer of the strategy map's view: a recorder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/world/presentation/map_view.h"

// The headless map view: world points are (x, 0, y, 1) of the map point, the camera stands
// at `camera` and sees the cells in `visibleCells` (every cell with `allVisible`), building
// models and unit displays are those listed, and every effect, sound and voice is recorded.
class CRecordingMapView final : public ISimMapView {
 public:
  WorldPoint MapPointToWorld(MapPoint point) override;
  bool IsMapCellVisible(MapPoint cell) override;
  float GetCameraDistance(const WorldPoint& point) override;
  bool GetCameraTarget(WorldPoint& target) override;
  bool GetBuildingModel(const CShisetsuObj* building, BuildingModelInfo& out) override;
  bool IsButaiDisplayed(const CMapObject* unit) override;
  bool HasButaiDisplayFlag3(const CMapObject* unit) override {
    return std::find(flag3Displays.begin(), flag3Displays.end(), unit) != flag3Displays.end();
  }
  float GetButaiCameraDistance(const CMapObject* unit) override;
  bool GetButaiDisplayPosition(const CMapObject* unit, WorldPoint& out) override;
  void PlayEffect(std::int32_t effect, const WorldPoint& at, const float* direction,
                  float scale) override;
  void PlaySound(std::int32_t sound, const WorldPoint& at, bool friendly) override;
  void PlayPositionalSound(std::int32_t sound, const WorldPoint& at) override;
  void PlayVoice(const CBushou* officer, std::int32_t line, const WorldPoint* at) override;
  bool CanPlayAmbientSounds() override { return ambientSoundsOn; }
  // The camera target becomes the point at once; the move is recorded.
  void MoveCameraTarget(const WorldPoint& target, std::int32_t ms) override {
    cameraMoves.push_back({target, ms});
    cameraTarget = target;
    hasCameraTarget = true;
  }
  void SetHighlightedButai(const CMapObject* unit) override { highlights.push_back(unit); }
  void ShowButaiSetOut(const CMapObject* unit, std::int32_t trait, std::int32_t tier) override {
    setOuts.push_back({unit, trait, tier});
  }
  void RebuildMapPlates() override { ++plateRebuilds; }
  // Back to the state at start: nothing visible, no camera target, nothing recorded.
  void Clear();

  struct UnitDisplay {
    const CMapObject* unit;
    bool shown;
    float cameraDistance;
    WorldPoint position;
  };
  struct Played {
    std::int32_t id;
    WorldPoint at;
    bool hasDirection;
    float direction[2];
    bool friendly;
    float scale = 1.0f;  // effects only
  };
  struct Voice {
    const CBushou* officer;
    std::int32_t line;
    bool hasPoint;
    WorldPoint at;
  };

  WorldPoint camera{0.0f, 0.0f, 0.0f, 1.0f};
  bool allVisible = false;
  bool ambientSoundsOn = false;
  std::vector<MapPoint> visibleCells;
  bool hasCameraTarget = false;
  WorldPoint cameraTarget;
  std::vector<std::pair<const CShisetsuObj*, BuildingModelInfo>> buildingModels;
  std::vector<UnitDisplay> unitDisplays;
  // The units whose display object carries flag bit 3.
  std::vector<const CMapObject*> flag3Displays;
  std::vector<Played> effects;
  std::vector<Played> sounds;
  std::vector<Played> positionalSounds;
  std::vector<Voice> voices;
  struct CameraMove {
    WorldPoint target;
    std::int32_t ms;
  };
  std::vector<CameraMove> cameraMoves;
  std::vector<const CMapObject*> highlights;
  struct SetOut {
    const CMapObject* unit;
    std::int32_t trait;
    std::int32_t tier;
  };
  std::vector<SetOut> setOuts;
  std::int32_t plateRebuilds = 0;
};

// The process-wide headless map view.
CRecordingMapView& GetHeadlessMapView();
