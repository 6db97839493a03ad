// What the photo mode draws over the map, beside its buttons and panels: the Creation Map's
// territory of each period as coloured outlines (the latest period first, the earliest on
// top) and the Advance Map's labels (sns_map_label.h). It runs with the game view's frame
// while the photo mode is open in one of the two map kinds: the post-update feeds it, the
// stage's overlay pass draws the territories and the 2D pass the labels.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/map/region_border.h"
#include "game/screens/photo/sns_map_label.h"
#include "game/screens/view/game_view_companions.h"
#include "game/world/turn/photo_map_history.h"

class COutlineRibbonBatch;
class CSnsLegendPanel;
class IMapPlateHost;

namespace sns_overlay {
// The province border file.
inline constexpr std::uint32_t kBorderResource = 2423;
// The outlines show only with the camera farther out than this.
inline constexpr double kTerritoryMinDistance = 1186.0;
// The camera's moves into and out of the Creation Map.
inline constexpr std::int32_t kCameraMoveMs = 500;
inline constexpr std::int32_t kOverviewZoomLevel = 5;
inline constexpr std::int32_t kLabelCapacity = 100;
}  // namespace sns_overlay

// The overlay colour of a ring: the first period whose end index exceeds it (0 when none).
std::int32_t CreationRingColour(std::int32_t ring, const std::array<std::int32_t, 5>& periodEnds);

class CSnsMapOverlay final : public IPhotoControl {
 public:
  enum class Kind : std::uint8_t { kNone, kAdvance, kCreation };

  CSnsMapOverlay();
  ~CSnsMapOverlay();
  CSnsMapOverlay(const CSnsMapOverlay&) = delete;
  CSnsMapOverlay& operator=(const CSnsMapOverlay&) = delete;

  // The Creation Map: the camera pulls back to the overview, the border file is read and the
  // periods and their rings are built; the legend shows the periods. False when the border
  // file cannot be read (the camera is restored then).
  bool OpenCreation(CSnsLegendPanel* legend);
  // The Advance Map: the zoom-out limit and the label pool of 100.
  void OpenAdvance();
  // Restores the camera, frees the rings, the border data and the pool.
  void Close();
  Kind GetKind() const { return kind_; }

  // IPhotoControl: the per-frame map work, the territories in the stage's overlay pass and
  // the labels in the 2D pass.
  void Update() override;
  void PreDraw() override;
  void Draw() override;

  // ---- what tests read
  const std::vector<CreationPeriod>& Periods() const { return periods_; }
  const std::vector<OutlineRing>& Rings() const { return rings_; }
  const std::array<std::int32_t, 5>& PeriodEnds() const { return periodEnds_; }
  // The territories would draw now (Creation Map, rings, camera beyond 1,186).
  bool ShowsTerritories() const;
  // The labels the last Draw drew.
  std::int32_t DrawnLabels() const { return drawnLabels_; }
  // The (ring, colour) pairs of the last overlay feed, in the order fed.
  const std::vector<std::pair<std::int32_t, std::int32_t>>& LastFeed() const { return lastFeed_; }
  const CSnsMapLabelPool& Labels() const { return labels_; }
  CSnsMapLabelPool& Labels() { return labels_; }
  // The label pass's map answers (the game view's by default).
  void SetMapHost(IMapPlateHost* host) { host_ = host; }
  // The camera distance the territories compare with (the game view's by default); tests
  // set one.
  void SetCameraDistanceForTest(double distance) { testDistance_ = distance; }

 private:
  void BuildPeriods(CSnsLegendPanel* legend);
  void FeedTerritories();
  void PlaceLabels();
  double CameraDistance() const;
  bool RegisterBatch();
  void ReleaseBatch();

  Kind kind_ = Kind::kNone;
  bool cameraPushed_ = false;
  std::vector<std::uint8_t> borderBytes_;
  CBorderData borders_;
  std::vector<CreationPeriod> periods_;
  std::vector<OutlineRing> rings_;
  std::array<std::int32_t, 5> periodEnds_{};
  std::vector<std::pair<std::int32_t, std::int32_t>> lastFeed_;
  std::unique_ptr<COutlineRibbonBatch> batch_;
  bool batchRegistered_ = false;
  CSnsMapLabelPool labels_;
  IMapPlateHost* host_ = nullptr;
  double testDistance_ = -1.0;
  std::int32_t drawnLabels_ = 0;
};
