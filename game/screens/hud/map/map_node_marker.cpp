// The map node marker.
#include "game/screens/hud/map/map_node_marker.h"

#include <algorithm>

#include "game/screens/mapplate/map_plate_manager.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/shared/screen_effect_task_manager.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object.h"

namespace node_rows = map_node_marker;

namespace {

// A world's point snapped to the map square that holds it.
MapPoint SquareOf(MapPoint point) {
  // Integer division drops the remainder, so 2500, 1030 becomes 2048, 1024: the square's low
  // corner, not its middle.
  constexpr std::int32_t kSquare = 1024;
  return {point.x / kSquare * kSquare, point.y / kSquare * kSquare};
}

bool MapFocusedByScreenEffects() {
  const screen_effect_task_manager* effects = GetScreenEffectTaskManager();
  return effects != nullptr && effects->GetMapInputFlag();
}

}  // namespace

CMapNodeMarker::CMapNodeMarker()
    : sprite_(std::make_unique<image_element>(-1)),
      icon_(std::make_unique<image_element>(node_rows::kIcon)) {
  sprite_->SetSize(node_rows::kSpriteSize.cx, node_rows::kSpriteSize.cy);
  // The slots borrow the elements that the unique_ptrs own. Slot 0 is the sprite and slot 1 the
  // icon.
  slots_[0] = PlateElementSlot{sprite_.get(), -1, CPoint(0, 0), CPoint(0, 0), true};
  slots_[1] = PlateElementSlot{icon_.get(), node_rows::kIcon, CPoint(0, 0), CPoint(0, 0), true};
}

CMapNodeMarker::~CMapNodeMarker() = default;

draw_element* CMapNodeMarker::HitElement() const { return icon_.get(); }

void CMapNodeMarker::Refresh(CMapPlateManager& manager) {
  // Set before the inner refresh, which returns early unless the type value is kShownType.
  typeValue = Category();
  Refresh(static_cast<IMapMarkerView&>(manager.Host()));
  // Without an occupied node nothing shows.
  icon_->SetHidden(!HasOccupiedNode());
  // The inner refresh returns before it touches the sprite when the node is not occupied, so a
  // sprite left showing has to be hidden here.
  if (!HasOccupiedNode()) sprite_->SetHidden(true);
  for (PlateElementSlot& slot : slots_) slot.changed = true;
}

bool CMapNodeMarker::HasOccupiedNode() const {
  return node_ != nullptr && !node_->GetOccupant().IsEmpty();
}

bool CMapNodeMarker::ComputeScreenPosition(IMapMarkerView& view, CPoint* point) {
  if (node_ == nullptr) return false;
  MapPoint at = node_->GetPoint();
  // The occupant's own position wins over the node's point; when the occupant gives no map object,
  // the node's point stays.
  if (const CMapObject* occupant = node_->GetOccupant().GetMapObject())
    at = occupant->GetPosition();
  Vector4 world = view.MapPointToWorld(SquareOf(at));
  // The tables have six entries, so the level is clamped before it is used as an index: a level of
  // 7 reads entry 5, where both lifts are 0.
  const auto level = std::size_t(std::clamp(view.ZoomLevel(), 0, 5));
  // The world lift must go in before the projection and the screen lift after it. At level 0 the
  // point rises 3 world units, is projected, and then has 26 taken from its screen y whatever the
  // camera distance.
  world.y += node_rows::kWorldLift[level];
  CPoint screen = view.WorldToScreen(world);
  MeasureDistance(view, world);
  screen.x += anchorOffset.x;
  screen.y += anchorOffset.y + node_rows::kScreenLift[level];
  *point = screen;
  return true;
}

void CMapNodeMarker::SetNode(CMapNode* node) {
  // Setting the same node again does not refresh, so a change of its occupant is not picked up
  // through this call.
  if (node == node_) return;
  node_ = node;
  live = node != nullptr;
  if (node != nullptr) Refresh(GetGameMapMarkerView());
}

void CMapNodeMarker::Refresh(IMapMarkerView& view) {
  visible = true;
  // The visible flag is already true by now, even for a marker that stops here.
  if (!HasOccupiedNode() || typeValue != node_rows::kShownType) return;
  if (icon_->GetImageId() != node_rows::kIcon) icon_->SetImage(node_rows::kIcon);
  PlaceParts(view);
  sprite_->SetHidden(!highlight);
  sprite_->SetSize(node_rows::kSpriteSize.cx, node_rows::kSpriteSize.cy);
  partShown_[0] = sprite_->IsHidden() ? 0 : 1;
}

void CMapNodeMarker::Update(IMapMarkerView& view) {
  // Either flag being false is enough to stop the marker, unless the screen effects hold the map's
  // input flag.
  if ((!placed || !visible) && !MapFocusedByScreenEffects()) return;
  if (!HasOccupiedNode() || typeValue != node_rows::kShownType) return;
  // The place is computed again for every draw, so the parts follow the camera and an occupant
  // that moves.
  if (PlaceParts(view)) DrawParts();
}

bool CMapNodeMarker::IsOnSelectedBase() const {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (node_ == nullptr || view == nullptr) return false;
  const CMapObject* shown = view->Host().Current().GetMapObjectDirect();
  return shown != nullptr && shown->IsKyoten() &&
         shown == node_->GetOccupant().GetMapObjectDirect();
}
