// The mini maps' shared widget and the strategy map's mini map.
#include "game/screens/hud/map/mini_map.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "engine/scene/camera.h"
#include "game/map/view/map_camera.h"
#include "game/map/view/minimap_projector.h"
#include "game/map/view/screen_base.h"
#include "game/resource/get_msg.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/draw_element.h"

namespace ml = mini_map_layout;

namespace {

// The outline's white takes the widget's alpha (0..128) over the byte's whole range.
std::uint32_t ViewOutlineColour(std::int32_t alpha) {
  // Alpha 64 gives 64 * 255 / 128 = 127 and 128 gives 255; anything above 128 is clamped first, so
  // the result fits its byte.
  const auto a = std::uint32_t(std::clamp(alpha, 0, 128) * 255 / 128);
  return a << 24 | 0x00FFFFFFu;
}

}  // namespace

mini_map_ctrl_base_widget::mini_map_ctrl_base_widget(widget* parent, CSize size)
    : transition_widget(parent, 0, 0, size.cx, size.cy, 1) {}

// A widget that is not yet initialized, or is already finalized, counts as not shown even when its
// hidden flag is clear.
bool mini_map_ctrl_base_widget::IsShownNow() const {
  return HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized) &&
         !HasState(widget_state::kHidden);
}

// A second call would add a second set of children, so the caller must check that the north button
// does not exist yet.
void mini_map_ctrl_base_widget::BuildChildren(std::span<const ml::PictureRow> pictures) {
  for (const ml::PictureRow& row : pictures) {
    auto* picture =
        new picture_widget(this, row.image, row.at.x, row.at.y, row.size.cx, row.size.cy, nullptr);
    // The pictures lie over the map, so a press on one has to reach this widget for the camera
    // jump and drag to work.
    picture->SetPassEventsToParent(true);
  }
  const ml::ButtonRow& row = ml::kNorthButton;
  north_ =
      new image_button(this, "", row.at.x, row.at.y, row.size.cx, row.size.cy, row.images, 0, 0);
  // The whole square takes the press, transparent corners of its picture too.
  north_->state |= widget_state::kRectangleHit;
  north_->click_sound = row.clickSound;
  north_->SetTooltips(GetMsg(row.tooltip), "");
  north_->sig_click.Connect([this](widget*) { OnNorthClicked(); });
  north_->sig_enter.Connect([this](widget* w) {
    const char* tip = north_->GetTooltip();
    if (tip != nullptr && *tip != '\0') ShowWidgetHint(this, w, tip, 0);
  });
  north_->sig_leave.Connect([](widget*) { HideWidgetHint(); });
}

void mini_map_ctrl_base_widget::Finalize() {
  SetDisabled(true);
  transition_widget::Finalize();
}

void mini_map_ctrl_base_widget::Update() {
  if (!IsShownNow()) return;
  transition_widget::Update();
  // A projector made after the HUD bound its mini map goes to the first one shown.
  const CMiniMapProjector* projector = GetMiniMapProjector();
  if (projector == nullptr) return;
  // Only a projector without an owner is claimed; one that another mini map holds is left alone.
  if (projector->Owner() == nullptr) BindProjector();
  // The empty rectangle differs from that of a widget with any size, so the current one is passed
  // on at every update and the projector keeps up while the map slides.
  if (projector->Owner() == this) FollowScreenRect(gfx9::RECT{0, 0, 0, 0});
}

void mini_map_ctrl_base_widget::SetHidden(bool hidden) {
  // Does nothing when the state already matches. Since an uninitialized widget counts as not
  // shown, hiding it is skipped while showing it is passed on.
  if (hidden == !IsShownNow()) return;
  transition_widget::SetHidden(hidden);
}

gfx9::RECT mini_map_ctrl_base_widget::GetScreenRect() const {
  const CPoint at = GetAbsolutePosition();
  return {at.x, at.y, at.x + width, at.y + height};
}

// The argument is the rectangle the caller last knew; the projector is told only when the widget's
// present one differs in some edge.
void mini_map_ctrl_base_widget::FollowScreenRect(const gfx9::RECT& rect) {
  const gfx9::RECT own = GetScreenRect();
  CMiniMapProjector* projector = GetMiniMapProjector();
  if (projector == nullptr) return;
  if (own.left != rect.left || own.top != rect.top || own.right != rect.right ||
      own.bottom != rect.bottom)
    projector->SetWidgetRect(own);
}

void mini_map_ctrl_base_widget::BindProjector() {
  CMiniMapProjector* projector = GetMiniMapProjector();
  if (projector == nullptr) return;
  projector->Register(this, nullptr);
  projector->SetWidgetRect(GetScreenRect());
  // Starts from the projector's present region, so a GetMapBounds that writes nothing would leave
  // that region in force.
  gfx9::RECT bounds = projector->Region();
  GetMapBounds(&bounds);
  projector->SetRegion(bounds);
}

void mini_map_ctrl_base_widget::SlideIn() {
  // Keeps a map that is already in view from starting its slide again.
  if (IsShownNow()) return;
  StartTransition(transition_kind::kSlideInFromRight, ml::kSlideMs, ml::kSlideInDistance);
}

void mini_map_ctrl_base_widget::SlideOut() {
  if (!IsShownNow()) return;
  StartTransition(transition_kind::kSlideOutRight, ml::kSlideMs, ml::kSlideOutDistance);
}

// ---- the camera jump ------------------------------------------------------------------------

bool mini_map_ctrl_base_widget::AcceptsInput() {
  return CGameViewScreen::Current() != nullptr && GetMapInputLockCount() == 0;
}

// Uses the current view without a null check, so AcceptsInput must have returned true first; the
// mouse handlers test the two in that order.
bool mini_map_ctrl_base_widget::IsCameraBusy() {
  return CGameViewScreen::Current()->IsCameraBusy();
}

void mini_map_ctrl_base_widget::JumpTo(CPoint point) {
  const CMiniMapProjector* projector = GetMiniMapProjector();
  FineCell cell;
  // A point that hits no cell leaves the camera where it is, which also covers a drag that runs
  // off the map.
  if (projector == nullptr || !projector->HitTest(float(point.x), float(point.y), &cell)) return;
  // The half aims at the middle of the cell: cell 10 gives 10.5 cell sizes, not the edge at 10.
  // The target's height is 0.
  const Vector4 centre{(float(cell.x) + 0.5f) * kFineCellSize, 0.0f,
                       (float(cell.y) + 0.5f) * kFineCellSize, 1.0f};
  CGameViewScreen::Current()->GetActiveCamera().SetTarget(centre);
}

void mini_map_ctrl_base_widget::OnLButtonDown(const input_event& event) {
  if (!AcceptsInput() || IsCameraBusy()) return;
  const CPoint at = GetAbsolutePosition();
  const CPoint point(event.x, event.y);
  // The right and bottom edges are outside: at x 100 and width 200 the last pixel is 299. A press
  // outside goes to the base class and starts no drag, while one inside is used up here.
  if (point.x < at.x || point.y < at.y || point.x >= at.x + width || point.y >= at.y + height) {
    transition_widget::OnLButtonDown(event);
    return;
  }
  dragging_ = 1;
  JumpTo(point);
}

void mini_map_ctrl_base_widget::OnMouseMove(const input_event& event) {
  if (!AcceptsInput() || IsCameraBusy()) return;
  if (dragging_ != 0) JumpTo(CPoint(event.x, event.y));
  transition_widget::OnMouseMove(event);
}

void mini_map_ctrl_base_widget::OnLButtonUp(const input_event& event) {
  if (!AcceptsInput()) return;
  // A camera that is already moving ends the drag without a last jump, and the release is not
  // passed on.
  if (IsCameraBusy()) {
    dragging_ = 0;
    return;
  }
  if (dragging_ != 0) JumpTo(CPoint(event.x, event.y));
  dragging_ = 0;
  transition_widget::OnLButtonUp(event);
}

void mini_map_ctrl_base_widget::OnMouseEnter() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    // A drag left over from before is dropped, so moving over the map without a new press does not
    // move the camera.
    dragging_ = 0;
    view->Host().SetPointerOverMiniMap(true);
  }
  transition_widget::OnMouseEnter();
}

void mini_map_ctrl_base_widget::OnMouseLeave() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) {
    dragging_ = 0;
    // Undoes what OnMouseEnter told the host, so the two must stay a pair.
    view->Host().SetPointerOverMiniMap(false);
  }
  transition_widget::OnMouseLeave();
}

void mini_map_ctrl_base_widget::OnNorthClicked() {
  CGameViewScreen* view = CGameViewScreen::Current();
  // A nonzero user_value on the button turns its click off, as a held input lock does.
  if (view == nullptr || GetMapInputLockCount() != 0 || north_->user_value != 0) return;
  view->GetActiveCamera().StartResetYaw(ml::kNorthTurnMs);
}

// ---- drawing --------------------------------------------------------------------------------

void mini_map_ctrl_base_widget::Draw() {
  if (!IsShownNow()) return;
  // The widget's own drawing comes first, so the outline lies on top of it and only the outline
  // gets the clip set below.
  transition_widget::Draw();
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (device == nullptr) return;
  const obgl::S_DX9_GD_RECT saved = device->GetScissorRect();
  if (!device->GetScissorTestEnable()) {
    // What is already queued was meant to be drawn without this clip, so it is sent before the
    // scissor test goes on.
    device->Flush2DBatch();
    device->SetScissorTestEnable(true);
  }
  const CSize screen = GetUiHost().GetScreenSize();
  const CPoint at = GetAbsolutePosition();
  // The clip is cut to the screen while the map slides past its edge: on a screen 1920 wide, a map
  // at 1800 with width 200 gets left 1800, right 1920 and so a clip 120 wide. Wholly off the
  // screen it becomes 0 wide, not negative.
  const std::int32_t left = std::clamp(at.x, 0, screen.cx);
  const std::int32_t top = std::clamp(at.y, 0, screen.cy);
  const std::int32_t right = std::clamp(at.x + width, 0, screen.cx);
  const std::int32_t bottom = std::clamp(at.y + height, 0, screen.cy);
  device->SetScissorRect(left, top, right - left, bottom - top);
  DrawClipped(*device);
  device->SetScissorRect(saved.x, saved.y, saved.width, saved.height);
  device->Flush2DBatch();
  device->SetScissorTestEnable(false);
}

void mini_map_ctrl_base_widget::DrawClipped(obgl::CDX9GraphicsDevice&) { DrawViewOutline(); }

void mini_map_ctrl_base_widget::DrawViewOutline() const {
  const CMiniMapProjector* projector = GetMiniMapProjector();
  const obgl::CCamera* camera = GetScreenStageHost().StageCamera();
  obgl::CDX9GraphicsDevice* device = GetUiDevice();
  if (projector == nullptr || camera == nullptr || device == nullptr) return;
  device->Set2DPixelMode(kUiDrawModeUntextured, nullptr);
  projector->DrawViewArea(*camera, ViewOutlineColour(alpha));
  // Put back to textured, or the 2D drawing that follows would go on in the untextured mode.
  device->Set2DPixelMode(kUiDrawModeTextured, nullptr);
}

// ---- the strategy mini map ------------------------------------------------------------------

mini_map_ctrl_widget::mini_map_ctrl_widget(widget* parent)
    : mini_map_ctrl_base_widget(parent, ml::kStrategySize) {
  ResetPosition();
}

void mini_map_ctrl_widget::Initialize() {
  // The north button's presence tells that the children exist, so initializing again does not
  // double them.
  if (NorthButton() == nullptr) BuildChildren(ml::kStrategyPictures);
  transition_widget::Initialize();
}

void mini_map_ctrl_widget::ResetPosition() {
  const CSize screen = GetUiHost().GetScreenSize();
  // The left edge is counted back from the screen's width, so the place has to be worked out again
  // when the screen size changes. Position and home are set together.
  SetPositionAndHome(CPoint(screen.cx - ml::kStrategyRightInset, ml::kStrategyTop));
  state |= widget_state::kLayoutPending;
}

// Overwrites the region BindProjector passes in, so this map's bounds are fixed and do not depend
// on what the projector held before.
void mini_map_ctrl_widget::GetMapBounds(gfx9::RECT* bounds) {
  *bounds = {ml::kStrategyBounds[0], ml::kStrategyBounds[1], ml::kStrategyBounds[2],
             ml::kStrategyBounds[3]};
}
