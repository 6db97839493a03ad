// The road markers and the road mark set.
#include "game/screens/hud/map/kaidou_marker.h"

#include <algorithm>

#include "game/map/view/map_camera.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/elements/image_element.h"
#include "game/world/map/kaidou.h"

namespace road_rows = kaidou_marker;

namespace {

// Null before Create and after Destroy, so users of Get have to test it.
CKaidouMarkSet* gKaidouMarkSet = nullptr;

}  // namespace

// ---- the set --------------------------------------------------------------------------------

bool CKaidouMarkSet::Create() {
  // A repeated Create keeps the existing set with its roads and still reports success.
  if (gKaidouMarkSet == nullptr) gKaidouMarkSet = new CKaidouMarkSet();
  return true;
}

void CKaidouMarkSet::Destroy() {
  delete gKaidouMarkSet;
  // Resetting the pointer makes a second Destroy harmless and lets Create build a fresh set.
  gKaidouMarkSet = nullptr;
}

CKaidouMarkSet* CKaidouMarkSet::Get() { return gKaidouMarkSet; }

void CKaidouMarkSet::AddUnique(CKaidou* road) {
  if (road != nullptr && !Contains(road)) roads_.push_back(road);
}

bool CKaidouMarkSet::Contains(const CKaidou* road) const {
  return road != nullptr && std::find(roads_.begin(), roads_.end(), road) != roads_.end();
}

void CKaidouMarkSet::SetTableOverride(const std::int32_t* table, std::size_t size) {
  // Only the pointer is kept, so the table must stay alive until it is replaced. A null table
  // forces the size to 0, whatever was passed.
  table_ = table;
  tableSize_ = table != nullptr ? size : 0;
}

std::int32_t CKaidouMarkSet::TableGrade(std::int32_t roadIndex) const {
  // Road entries start at kTableRoadBase. The sum is 64 bits wide, so a huge index cannot overflow
  // and slip past the range check.
  const std::int64_t entry = std::int64_t(road_rows::kTableRoadBase) + roadIndex;
  // -1 means that the table has nothing to say, and ChooseKaidouIcon then keeps the grade it has.
  if (table_ == nullptr || roadIndex < 0 || entry >= std::int64_t(tableSize_)) return -1;
  return table_[std::size_t(entry)];
}

// ---- the icon -------------------------------------------------------------------------------

KaidouIcon ChooseKaidouIcon(const CKaidou& road, bool highlighted, bool selected) {
  KaidouIcon icon;
  icon.grade = road.GetGrade();
  // Decided on the road's own grade before any override, so neither a plan nor the table can give
  // such a road an icon.
  if (icon.grade == road_rows::kNoIconGrade) return icon;
  if (const CKaidouMarkSet* set = CKaidouMarkSet::Get()) {
    if (const IKaidouGradePlan* plan = set->PanelOverride()) {
      const std::int32_t planned = plan->PlannedGrade(road);
      if (planned != -1 && planned != icon.grade) {
        icon.grade = planned;
        icon.forced = true;
      }
    }
    // The table comes after the plan and wins: plan 2 and table 3 end at 3. It is compared with
    // the grade as planned, so a table entry that restores the road's own grade still leaves the
    // icon forced.
    const std::int32_t table = set->TableGrade(road.GetIndex());
    if (table != -1 && table != icon.grade) {
      icon.grade = table;
      icon.forced = true;
    }
  }
  // A plan or table can supply a grade outside the icon list; the default icon then drops the
  // forced mark as well.
  if (icon.grade < 0 || icon.grade >= std::int32_t(road_rows::kGradeIcons.size())) return {};
  // Highlight and a forced grade share one state, which takes precedence over selection.
  icon.state = highlighted || icon.forced ? road_rows::kMarkedState
               : selected                 ? road_rows::kSelectedState
                                          : road_rows::kPlainState;
  icon.image = road_rows::kGradeIcons[std::size_t(icon.grade)] + icon.state;
  return icon;
}

std::int32_t KaidouIconSize(float d, float p1, float p2) {
  // Equal bounds would divide by zero below.
  if (p1 == p2) return std::int32_t(road_rows::kIconLargest);
  // Taking min and max allows the bounds in either order. With p1 100 and p2 300, a distance of
  // 200 takes off half of kIconShrink, and anything beyond 300 takes off all of it.
  const float clamped = std::clamp(d, std::min(p1, p2), std::max(p1, p2));
  return std::int32_t(road_rows::kIconLargest -
                      road_rows::kIconShrink * (clamped - p1) / (p2 - p1));
}

// ---- the marker -----------------------------------------------------------------------------

CKaidouMarker::CKaidouMarker()
    : plate_(std::make_unique<image_element>(-1)),
      icon_(std::make_unique<image_element>(road_rows::kGradeIcons[0])) {
  plate_->SetSize(road_rows::kPlateSize.cx, road_rows::kPlateSize.cy);
  // The slots point at elements that plate_ and icon_ own, so those two must not be replaced while
  // the slots are in use.
  slots_[0] = PlateElementSlot{plate_.get(), -1, CPoint(0, 0), CPoint(0, 0), true};
  slots_[1] =
      PlateElementSlot{icon_.get(), road_rows::kGradeIcons[0], CPoint(0, 0), CPoint(0, 0), true};
}

CKaidouMarker::~CKaidouMarker() = default;

// Only the icon answers hits, not the larger plate area around it.
draw_element* CKaidouMarker::HitElement() const { return icon_.get(); }

bool CKaidouMarker::AcceptsCategory(std::int32_t category) const {
  return category >= road_rows::kFirstMode && category <= road_rows::kLastMode;
}

void CKaidouMarker::Refresh(CMapPlateManager& manager) {
  IMapPlateHost& host = manager.Host();
  // Has to be set first: IsShownInMode below and in Update reads it.
  displayMode = Category();
  // The null test matters when no road is selected: two null pointers would compare equal and mark
  // an empty marker as selected.
  SetSelected(road_ != nullptr && host.SelectedRoad() == road_);
  // A pooled plate may have shown another road: an icon Update does not refresh stays hidden.
  if (road_ == nullptr || !road_->IsValid() || !IsShownInMode()) icon_->SetHidden(true);
  // The zoom level's distance and the next one's bound the icon's shrinking.
  const std::int32_t level = std::clamp(host.ZoomLevel(), 0, kZoomLevelsPerRow - 1);
  const float p1 = GetZoomTableEntry(level + 1);
  // Level 0 uses entries 1 and 2. At the last level the cap makes both bounds the same entry, and
  // KaidouIconSize answers that with the largest size.
  const float p2 = GetZoomTableEntry(std::min(level + 2, kZoomLevelsPerRow));
  Update(host, host.CameraDistance(), p1, p2);
  // Update set the icon's picture, size and place itself: both get their quads again.
  for (PlateElementSlot& slot : slots_) slot.changed = true;
}

bool CKaidouMarker::IsShownInMode() const {
  return displayMode >= road_rows::kFirstMode && displayMode <= road_rows::kLastMode;
}

bool CKaidouMarker::IsIconShown() const { return !icon_->IsHidden(); }

bool CKaidouMarker::ComputeScreenPosition(IMapMarkerView& view, CPoint* point) {
  // The point is not written in this case; the caller has to go by the result.
  if (road_ == nullptr) return false;
  const Vector4 world = view.MapPointToWorld(road_->GetPoint());
  const CPoint screen = view.WorldToScreen(world);
  MeasureDistance(view, world);
  *point = CPoint(screen.x - road_rows::kPlateSize.cx / 2, screen.y - road_rows::kPlateSize.cy / 2);
  return true;
}

void CKaidouMarker::SetTarget(CKaidou* road) {
  // Setting the same road again changes nothing, not even the live flag. A new road gets its icon
  // only at the next Refresh or Update.
  if (road == road_) return;
  road_ = road;
  live = road != nullptr;
}

void CKaidouMarker::Update(IMapMarkerView& view, float d, float p1, float p2) {
  // When this fails the icon is left exactly as it was, hidden or not.
  if (road_ != nullptr && road_->IsValid() && IsShownInMode()) {
    shown_ = ChooseKaidouIcon(*road_, highlight, selected_);
    icon_->SetHidden(shown_.image < 0);
    if (shown_.image >= 0) {
      // The picture is set again only when the image really changes, since this may run often with
      // the same result.
      if (icon_->GetImageId() != shown_.image) icon_->SetImage(shown_.image);
      iconSize_ = KaidouIconSize(d, p1, p2);
      icon_->SetSize(iconSize_, iconSize_);
      PlaceParts(view);
    }
  }
  plate_->SetHidden(!open);
  plateShown_ = !open;
}
