// MapObjectDisplay: shows every active army unit of the strategy map as a 3D object: far away
// a marker with banners (level 0), close to the camera blocks of soldier figures (level 1).
// It owns the 700 display objects, decides each frame which units are visible and at which
// level of detail (the 16 nearest units within 50 units of the camera get figures; nothing
// beyond 600 units is drawn except at zoom level 4, where every unit is culled), moves them
// in game steps with the step clock of CMapManagerBase, and pushes their instances into the
// battle resource tables. While a field battle runs every unit display is hidden.
//
// One function-local singleton (GetObjectDisplay); every pool is taken at Init from the
// allocator handed in (tag 43), nothing is allocated per frame.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/battle/map_manager_base.h"
#include "game/units/presentation/display/butai_display.h"
#include "game/units/presentation/display/butai_display_services.h"

#include <cstdint>
#include <vector>

class CButai;
class CMapObject;

// What the display publishes for other parts each drawn frame: the zoom flags and how long
// each has held (ms, saturating at 200), the camera's distance value and eye.
struct MapDisplayZoomState {
  float zoomValue = 0.0f;
  bool zoomedOut = false;
  bool zoomedIn = false;
  std::uint32_t zoomedOutMs = 0;
  std::uint32_t notZoomedOutMs = 0;
  std::uint32_t zoomedInMs = 0;
  std::uint32_t notZoomedInMs = 0;
  float cameraDistance = 0.0f;
  Vector4 eye{};
};

class MapObjectDisplay final : public CMapManagerBase {
 public:
  static constexpr std::int32_t kCapacity = 700;
  static constexpr std::int32_t kFigureCount = 2048;
  static constexpr std::int32_t kFigureBuckets = 512;
  static constexpr std::int32_t kGroupCount = 256;
  static constexpr std::int32_t kGroupBuckets = 16;
  static constexpr float kDistanceLimit = 600.0f;
  static constexpr float kFigureDistance = 50.0f;
  static constexpr std::int32_t kCulledZoomLevel = 4;
  static constexpr std::int32_t kMaxBounds = 100;
  static constexpr std::int16_t kBlinkPeriod = 250;

  MapObjectDisplay();
  ~MapObjectDisplay() override;

  // Creates the figure pools, the 700 display objects and the visible-list nodes; false when
  // an allocation failed (what was created stays until Term).
  bool Init(obgl::IMemoryAllocator* allocator) override;
  void Term() override;
  bool IsInitialised() const { return objects_ != nullptr; }

  // Binds a free display object to the unit (one already bound to it is released first);
  // null when none is free. The process log tells each unit that comes on the map and
  // each that leaves it.
  CButaiDisplay* AttachButai(CButai* unit);
  // The unit's object fades out as an orphan for 500 ms when it is visible and fading is
  // asked (at the unit it merged into, when it merged), else it goes at once.
  void DetachButai(CButai* unit, bool fade);
  // After a load: objects of units no longer active go, the others are placed anew from
  // their units with flags 0x01 and 0x02 cleared, and the instance tables are reset.
  void RebuildAfterLoad();

  std::uint32_t Update(std::uint32_t deltaMs, CStageRender* stage, std::int32_t mode) override;
  std::uint32_t UpdateSeconds(float seconds, CStageRender* stage, std::int32_t mode) override {
    return Update(static_cast<std::uint32_t>(seconds * 1000.0f), stage, mode);
  }
  void Render(const obgl::S_CAMERA& camera) override;
  // A step request and an update with the mean frame delta.
  void Tick() override;
  void DrawHook() override {}
  void CollectBounds(std::vector<ManagerBoundsBox>& boxes) override;
  // The unit under the cursor (set with SetCursor) becomes the highlighted unit; with several,
  // the one nearest the camera eye.
  CMapObject* PickFocus() override;

  // The units whose visible display objects the cursor ray hits, appended to `list` until it
  // holds `maximum` entries (-1: no limit).
  void CollectUnderCursor(std::vector<CButai*>& list, bool (*filter)(const CButai*),
                          std::int32_t maximum) const;
  void SetCursor(float x, float y, const obgl::S_CAMERA& camera);

  // The unit's display object; null when it has none.
  CButaiDisplay* Find(const CMapObject* unit) const;
  // The object of the unit when it is visible and not culled.
  CButaiDisplay* FindShown(const CMapObject* unit) const;

  // Services of the 3D map (the stage's in the program; tests install their own).
  void SetServices(IButaiDisplayServices* services) { services_ = services; }
  IButaiDisplayServices& Services() const { return *services_; }
  bool HasServices() const { return services_ != nullptr; }

  CButai* HighlightedUnit() const { return highlightedUnit_; }
  void SetHighlightedUnit(CButai* unit) { highlightedUnit_ = unit; }
  std::int16_t BlinkPhase() const { return blinkPhase_; }
  std::uint32_t BlinkRising() const { return blinkRising_; }
  // The pulses of the last render pass.
  float SoftPulse() const { return softPulse_; }
  float FullPulse() const { return fullPulse_; }
  const MapDisplayZoomState& ZoomState() const { return zoom_; }
  // The step clock as the figures read it.
  FigureClock Clock() const;

  std::int32_t ActiveCount() const { return activeCount_; }
  CButaiDisplay* FirstActive() const { return activeHead_; }
  // The visible list of the last render pass, nearest first.
  std::int32_t VisibleCount() const { return visibleCount_; }
  CButaiDisplay* VisibleAt(std::int32_t i) const;

 private:
  struct VisibleNode {
    CButaiDisplay* object = nullptr;
    std::int32_t next = -1;
    std::int32_t prev = -1;
  };

  CButaiDisplay* TakeFree();
  void ReturnToFree(CButaiDisplay* object);
  void Destroy(CButaiDisplay* object);
  void OrphanSweep();
  void ClearVisible();
  void AppendVisible(CButaiDisplay* object);
  void SortVisible();
  void VisibilityPass(const obgl::S_CAMERA& camera);
  void LevelOfDetail(const obgl::S_CAMERA& camera);
  std::uint8_t ChooseLevel(const CButaiDisplay& object, const obgl::S_CAMERA& camera) const;
  void UpdateZoomState(const obgl::S_CAMERA& camera);
  void AdvanceBlink();
  void CountAndDraw(const obgl::S_CAMERA& camera);
  void SpawnClashEffects();
  void SpawnClashEffect(const Vector4& at, std::int32_t a, const Vector4* opponents,
                        std::int32_t n);
  bool PassesRoadTest(const CButai& unit) const;
  FigureDrawContext DrawContext(const Vector4& colour) const;

  obgl::IMemoryAllocator* allocator_ = nullptr;
  CButaiDisplay* objects_ = nullptr;
  CButaiDisplay* activeHead_ = nullptr;
  CButaiDisplay* activeTail_ = nullptr;
  CButaiDisplay* freeHead_ = nullptr;
  std::int32_t activeCount_ = 0;
  std::int32_t capacity_ = 0;

  VisibleNode* visible_ = nullptr;
  std::int32_t visibleHead_ = -1;
  std::int32_t visibleTail_ = -1;
  std::int32_t visibleFree_ = -1;
  std::int32_t visibleCount_ = 0;
  std::int32_t visibleCapacity_ = 0;

  CButai* highlightedUnit_ = nullptr;
  std::int16_t blinkPhase_ = 0;
  std::int16_t blinkPeriod_ = kBlinkPeriod;
  std::uint32_t blinkRising_ = 1;
  float softPulse_ = 0.5f;
  float fullPulse_ = 0.0f;

  MapDisplayZoomState zoom_{};
  float cursorX_ = 0.0f;
  float cursorY_ = 0.0f;
  bool hasCursor_ = false;
  const obgl::S_CAMERA* cursorCamera_ = nullptr;
  IButaiDisplayServices* services_ = nullptr;
  // The display object of each unit id.
  CButaiDisplay** byUnit_ = nullptr;
};

MapObjectDisplay& GetObjectDisplay();
