// A camera and HUD double for the map plates: a map point at (x, 0, y) in the world as the
// headless map view has it, every world position on the screen at its (x, z), the frustum open
// unless told otherwise, the zoom, the camera's distance and eye, the HUD's values and the hovered
// object as the test sets them, a manual clock.
#pragma once

#include <cstdint>
#include <set>

#include "game/screens/mapplate/map_plate_host.h"

namespace mapplate_test {

class PlateHostDouble final : public IMapPlateHost {
 public:
  Vector4 MapPointToWorld(MapPoint point) override {
    return {float(point.x), 0.0f, float(point.y), 1.0f};
  }
  CPoint WorldToScreen(const Vector4& world) override {
    return CPoint(std::int32_t(world.x) + screenShift.x, std::int32_t(world.z) + screenShift.y);
  }
  std::int32_t ZoomLevel() override { return zoom; }
  Vector4 CameraEye() override { return eye; }
  float CameraDistance() override { return distance; }
  bool InFrustum(const Vector4& world) override { return world.x >= frustumLeft; }
  CSize ScreenSize() override { return screen; }
  bool IsViewSettled() override { return settled; }
  bool IsFieldBattleRunning() override { return battle; }
  std::int32_t BattleSceneState() override { return battleScene; }
  bool IsCommandPanelActive() override { return commandPanel; }
  bool IsTargetSelection() override { return targetSelection; }
  bool IsStrategyScene() override { return strategyScene; }
  std::int32_t InformationValue() override { return info; }
  CSeiryoku* ClanFilter() override { return clanFilter; }
  CGundan* CorpsFilter() override { return nullptr; }
  const CMapObject* HoveredObject() override { return hovered; }
  const CMapObject* SelectedObject() override { return selected; }
  bool IsUnitShown(const CButai& unit) override { return hiddenUnits.count(&unit) == 0; }
  std::uint32_t NowMs() override { return now; }
  std::int32_t OpenStrategyCommand() override { return openCommand; }
  const CKaidou* SelectedRoad() override { return selectedRoad; }
  PlateClanChoice ClanChoice() override { return clanChoice; }

  std::int32_t zoom = 4;
  Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
  float distance = 1000.0f;
  float frustumLeft = -1.0e9f;
  CPoint screenShift{0, 0};
  CSize screen{1280, 720};
  bool settled = true;
  bool battle = false;
  std::int32_t battleScene = 0;
  bool commandPanel = false;
  bool targetSelection = false;
  bool strategyScene = true;
  std::int32_t info = 1;
  CSeiryoku* clanFilter = nullptr;
  const CMapObject* hovered = nullptr;
  const CMapObject* selected = nullptr;
  std::set<const CButai*> hiddenUnits;
  std::uint32_t now = 1000;
  std::int32_t openCommand = kNoCommandContext;
  const CKaidou* selectedRoad = nullptr;
  PlateClanChoice clanChoice;
};

}  // namespace mapplate_test
