// The road markers and the road mark set. CKaidouMarkSet is the program's one set of roads the
// road-building command, the road edit dialog and the map's markers share, with the two
// optional overrides of the grade a road shows before its change is made: the road command
// panel's plan and the edit dialog's table. CKaidouMarker is a road's marker on the strategy
// map: a plate and an icon whose picture tells the road's grade and whose size shrinks as the
// camera zooms out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/screens/mapplate/map_plate.h"

class CKaidou;
class image_element;

namespace kaidou_marker {
inline constexpr std::int32_t kKind = 3;
// The icon pictures of grades 0..4; the state 0 (plain), 2 (selected) or 3 (highlighted or
// planned) is added.
inline constexpr std::array<std::int32_t, 5> kGradeIcons = {30218, 30222, 30226, 30230, 30234};
inline constexpr std::int32_t kNoIconGrade = 5;
inline constexpr std::int32_t kPlainState = 0;
inline constexpr std::int32_t kSelectedState = 2;
inline constexpr std::int32_t kMarkedState = 3;
// 32 pixels at the camera's first distance limit, 9 fewer at the second.
inline constexpr float kIconLargest = 32.0f;
inline constexpr float kIconShrink = 9.0f;
inline constexpr CSize kPlateSize{183, 24};
// The display modes that show road markers.
inline constexpr std::int32_t kFirstMode = 3;
inline constexpr std::int32_t kLastMode = 5;
// The edit dialog's table holds a road's grade at this index plus the road's.
inline constexpr std::int32_t kTableRoadBase = 29;
}  // namespace kaidou_marker

// The road command panel's plan: the grade it will give a road, or -1.
class IKaidouGradePlan {
 public:
  virtual std::int32_t PlannedGrade(const CKaidou& road) const = 0;

 protected:
  ~IKaidouGradePlan() = default;
};

class CKaidouMarkSet {
 public:
  // Made once at the program's start (nothing when it exists); gone at its end.
  static bool Create();
  static void Destroy();
  static CKaidouMarkSet* Get();

  // Nothing for null or a road already in the set.
  void AddUnique(CKaidou* road);
  bool Contains(const CKaidou* road) const;
  void Clear() { roads_.clear(); }
  const std::vector<CKaidou*>& Roads() const { return roads_; }

  void SetPanelOverride(const IKaidouGradePlan* plan) { panelOverride_ = plan; }
  const IKaidouGradePlan* PanelOverride() const { return panelOverride_; }
  // The edit dialog's grades (entry 29 + road index, -1 for none); null clears it.
  void SetTableOverride(const std::int32_t* table, std::size_t size);
  // -1 without a table or past it.
  std::int32_t TableGrade(std::int32_t roadIndex) const;

 private:
  std::vector<CKaidou*> roads_;
  const IKaidouGradePlan* panelOverride_ = nullptr;
  const std::int32_t* table_ = nullptr;
  std::size_t tableSize_ = 0;
};

// What an icon shows: its picture (-1: none, grade 5) and whether an override chose its grade.
struct KaidouIcon {
  std::int32_t image = -1;
  std::int32_t grade = 0;
  std::int32_t state = 0;
  bool forced = false;
};
// The icon of the road by its grade and the set's overrides (none without a set).
KaidouIcon ChooseKaidouIcon(const CKaidou& road, bool highlighted, bool selected);
// The icon's side at camera distance d between the zoom level's limits p1 and p2.
std::int32_t KaidouIconSize(float d, float p1, float p2);

class CKaidouMarker final : public CMapPlate {
 public:
  CKaidouMarker();
  ~CKaidouMarker() override;

  std::int32_t Kind() const override { return kaidou_marker::kKind; }
  // The road's point on the ground, the plate centred on it.
  bool ComputeScreenPosition(IMapMarkerView& view, CPoint* point) override;
  // The road modes' categories.
  bool AcceptsCategory(std::int32_t category) const override;
  // As a plate: the category is the display mode, and the icon is sized between the zoom
  // level's distance limits.
  void Refresh(CMapPlateManager& manager) override;

  // A different road: kept, and with a road the marker refreshes and is live; null: not live.
  void SetTarget(CKaidou* road);
  CKaidou* Target() const { return road_; }
  bool IsShownInMode() const;
  // With a valid road in a road mode: the icon's picture and size for the camera distance
  // (d between the limits p1 and p2) and the parts at their place; the plate shows while the
  // marker is open.
  void Update(IMapMarkerView& view, float d, float p1, float p2);
  // A road of the current selection: the icon's selected state.
  void SetSelected(bool selected) { selected_ = selected; }
  // What the last update chose: the icon and its side in pixels.
  const KaidouIcon& ShownIcon() const { return shown_; }
  std::int32_t IconSize() const { return iconSize_; }
  bool IsPlateShown() const { return plateShown_; }
  bool IsIconShown() const;

 protected:
  std::span<PlateElementSlot> SlotStorage() override { return slots_; }
  // A click meets the road at its icon.
  draw_element* HitElement() const override;

 private:
  std::unique_ptr<image_element> plate_;
  std::unique_ptr<image_element> icon_;
  CKaidou* road_ = nullptr;
  KaidouIcon shown_;
  std::int32_t iconSize_ = 0;
  bool plateShown_ = true;
  bool selected_ = false;
  std::array<PlateElementSlot, 2> slots_;
};
