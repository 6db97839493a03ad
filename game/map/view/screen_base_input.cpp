// The game view's camera input: left drags pan and glide on release, right drags rotate, the
// wheel zooms, keys scroll, rotate and zoom, and the cursor at the window's edge scrolls.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/camera.h"
#include "game/map/view/battle_camera.h"
#include "game/map/view/map_box_select.h"
#include "game/map/view/map_view_hooks.h"
#include "game/map/view/screen_base.h"
#include "game/save/system_config.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "platform/gfx9/d3dx_math.h"
#include "platform/win/window.h"

namespace {

namespace win = plat::win;

// Scales a right drag: a drag over the full width turns the yaw by pi, one over the full height
// turns the pitch by half of that.
constexpr double kViewPi = 3.14159265358979323846;
// The numeric keypad's plus and minus (virtual-key codes).
constexpr std::int32_t kViewKeyNumpadAdd = 0x6B;
constexpr std::int32_t kViewKeyNumpadSubtract = 0x6D;
// The pan glide's speed limit at the level-2 distance, and its share of the drag step.
constexpr double kViewGlideLimitAtLevel2 = 23.0;
// At a share of 0.9, a last step of 10 pixels that stays under the limit glides at 9.
constexpr double kViewGlideSpeedShare = 0.9;
// Divides the wheel delta for the fine zoom under Shift: a delta of 120 gives a step of -4, which
// brings the camera nearer.
constexpr double kViewWheelUnitsPerZoom = 30.0;

// A press is cleared by setting both coordinates to -1, so a press with just one coordinate at -1
// still counts as set.
bool IsViewPressSet(CPoint p) { return p.x != -1 || p.y != -1; }
// Sums the two axis distances instead of taking the straight line: a move of 3 right and 4 down
// counts as 7 against the drag threshold.
std::int32_t ViewDragDistance(CPoint from, const input_event& e) {
  return std::abs(e.x - from.x) + std::abs(e.y - from.y);
}
bool IsViewKeyDown(std::int32_t key) { return IsKeyDown(key); }
bool IsViewFieldBattleActive() { return GetFieldBattleCamera() != nullptr; }
void SetViewCursor(std::int32_t kind) { GetUiHost().SetCursorKind(kind); }

}  // namespace

// The zero start time is what stops ApplyPanGlide. The zeroed last step matters too: StartPanGlide
// caps its speed by that step, so a press that never panned gives a glide of speed 0.
void CScreenBase::ClearPanGlide() {
  panGlide_[0] = panGlide_[1] = 0.0;
  lastPanDelta_[0] = lastPanDelta_[1] = 0.0;
  panGlideStart_ = 0;
}

// The check leaves the capture alone when another widget holds it.
void CScreenBase::ReleaseCaptureIfHeld() {
  if (GetCaptureWidget() == this) SetCaptureWidget(nullptr);
}

void CScreenBase::OnLButtonDown(const input_event& event) {
  widget::OnLButtonDown(event);
  // The press is only remembered here. No drag starts until UpdateLeftDrag sees the cursor move
  // beyond the threshold, so a plain click does not move the map.
  if (cameraInputEnabled_ != 0 && !GetActiveCamera().IsOverviewActive())
    leftPress_ = {event.x, event.y};
  ClearPanGlide();
}

void CScreenBase::OnRButtonDown(const input_event& event) {
  widget::OnRButtonDown(event);
  CMapCameraController& camera = GetActiveCamera();
  // With rotation locked the press is not stored, and UpdateRightDrag then has no starting point
  // from which to begin a rotation.
  if (cameraInputEnabled_ != 0 && !camera.IsOverviewActive() && !camera.IsRotationLocked())
    rightPress_ = {event.x, event.y};
  ClearPanGlide();
}

// The ground under the cursor follows it: the cursor's step in device coordinates mapped back
// through an orthographic projection of the view's extent at the target.
void CScreenBase::PanByDrag(CPoint cursor) {
  const obgl::CCamera* stage = GetScreenStageHost().StageCamera();
  // The sizes are divisors below, so an empty view has to leave before the mapping.
  if (stage == nullptr || width <= 0 || height <= 0) return;
  // Pixels become the range -1 to 1: in a view 800 wide, pixel 400 gives 0 and pixel 600 gives
  // 0.5. The vertical mapping is flipped because pixel rows grow downwards.
  const auto ndcX = [&](std::int32_t px) { return 2.0 * px / width - 1.0; };
  const auto ndcY = [&](std::int32_t py) { return 1.0 - 2.0 * py / height; };
  const double dx = ndcX(cursor.x) - ndcX(lastCursor_.x);
  const double dy = ndcY(cursor.y) - ndcY(lastCursor_.y);
  const double ex = stage->eye.x - stage->target.x;
  const double ey = stage->eye.y - stage->target.y;
  const double ez = stage->eye.z - stage->target.z;
  // The height visible at the target's distance is twice the distance times the tangent of half
  // the field of view: at distance 100 and 90 degrees it is 200. This keeps the drag in step with
  // the ground at different zooms.
  const double viewHeight =
      2.0 * std::sqrt(ex * ex + ey * ey + ez * ez) * std::tan(stage->fovY / 2.0);
  const Matrix44 ortho =
      BuildOrthoProjection(float(viewHeight * stage->aspect), float(viewHeight), stage->nearZ,
                           stage->farZ, obgl::GetProjectionConvention(), 1.0f);
  Matrix44 inverse{};
  // Without an inverse nothing pans, and the last pan step keeps its earlier value.
  if (gfx9::D3DXMatrixInverse(&inverse, nullptr, &ortho) == nullptr) return;
  const Vector4 step{float(dx), float(dy), 0.0f, 1.0f};
  // The step is multiplied as a row vector. With a view height of 100 and an aspect of 1.6, a
  // cursor step of half the width is 1 in device units and 80 in the view.
  const float px = step.x * inverse(0, 0) + step.y * inverse(1, 0) + step.w * inverse(3, 0);
  const float py = step.x * inverse(0, 1) + step.y * inverse(1, 1) + step.w * inverse(3, 1);
  const float pw = step.x * inverse(0, 3) + step.y * inverse(1, 3) + step.w * inverse(3, 3);
  const double x = pw != 0.0f ? px / pw : px;
  const double y = pw != 0.0f ? py / pw : py;
  // PanRelative takes forward first and right second. Both are negated because the camera has to
  // move against the cursor for the ground to follow it.
  GetActiveCamera().PanRelative(-y, -x);
  // StartPanGlide reads this step on release as an upper limit for the glide's speed.
  lastPanDelta_[0] = x;
  lastPanDelta_[1] = y;
}

void CScreenBase::OnMouseMove(const input_event& event) {
  bool moved = false;
  const CPoint cursor{event.x, event.y};
  if (cameraInputEnabled_ != 0 && objectDragging_ == 0 &&
      GetScreenStageHost().StageCamera() != nullptr) {
    const std::uint32_t now = GetUiHost().NowMs();
    // The unsigned subtraction stays correct when the millisecond clock wraps. A glide still in
    // its time blocks panning; a new left press clears it, so a fresh drag is not held up.
    const bool glideRecent = panGlideStart_ != 0 && now - panGlideStart_ < screen_base::kPanGlideMs;
    // A box selection in progress holds the map still.
    if (panDragging_ != 0 && !IsBoxSelecting() && IsViewKeyDown(win::VK_LBUTTON) && !glideRecent) {
      moved = true;
      PanByDrag(cursor);
    }
    // In a view 1000 wide, 250 pixels to the right turn the yaw by -pi/4. The size checks guard
    // the divisions.
    if (rotating_ != 0 && width > 0 && height > 0) {
      const double dx = cursor.x - lastCursor_.x;
      const double dy = cursor.y - lastCursor_.y;
      GetActiveCamera().AddYaw(-(dx / width * kViewPi));
      GetActiveCamera().AddPitch(dy / height * kViewPi * 0.5);
      moved = true;
    }
  }
  // Several moves may come between two frames: each step starts where the last one ended.
  if (moved) lastCursor_ = cursor;
  // The hook is told on each move, so a move that neither pans nor rotates reports false. While a
  // field battle camera exists it stays false even when the map moves.
  GetMapViewHooks().SetSceneMapDrag(moved && !IsViewFieldBattleActive());
  // An object is carried from the map only while the HUD's map jump list can take it.
  UpdateLeftDrag(event, GetMapViewHooks().IsJumpListShown());
  UpdateRightDrag(event);
  widget::OnMouseMove(event);
}

// Runs as a small state machine. With a stored press and no drag, it waits for the threshold and
// then picks panning or carrying; otherwise it works out both flags again from the button's state
// and ends the drag when they drop.
void CScreenBase::UpdateLeftDrag(const input_event& event, bool jumpListActive) {
  if (panDragging_ == 0 && objectDragging_ == 0 && IsViewPressSet(leftPress_)) {
    if (ViewDragDistance(leftPress_, event) <= screen_base::kDragThreshold) return;
    // An object under the cursor decides the kind of drag. If it may not be carried, neither drag
    // starts and the press stays stored, so a later move tests again and can still begin a pan
    // once no object is hovered.
    if (hoverObject_ == nullptr) {
      panDragging_ = 1;
      SetViewCursor(IsBoxSelecting() ? screen_base::kCursorNormal : screen_base::kCursorPan);
      SetCaptureWidget(this);
    } else if (objectDragAllowed_ != 0 && jumpListActive) {
      objectDragging_ = 1;
      SetViewCursor(screen_base::kCursorCarry);
      SetCaptureWidget(this);
    }
    return;
  }
  // The old states are saved before the flags are overwritten, since the end of a drag is found by
  // comparing the two.
  const bool wasCarrying = objectDragging_ != 0;
  const bool wasPanning = panDragging_ != 0;
  const bool leftDown = IsViewKeyDown(win::VK_LBUTTON);
  // A carry lasts only while its conditions hold: hiding the jump list or losing the hovered
  // object ends it even with the button down.
  objectDragging_ =
      (objectDragAllowed_ != 0 && jumpListActive && leftDown && hoverObject_ != nullptr) ? 1 : 0;
  // This is set during a carry as well. OnMouseMove does not pan then, because it tests
  // objectDragging_ first.
  panDragging_ = leftDown ? 1 : 0;
  // Reading the key state also ends a drag whose button release did not reach OnLButtonUp. The
  // cursor, the capture and the stored press are reset together.
  if ((wasCarrying && objectDragging_ == 0) || (wasPanning && !leftDown)) {
    SetViewCursor(screen_base::kCursorNormal);
    ReleaseCaptureIfHeld();
    leftPress_ = {-1, -1};
  }
}

void CScreenBase::UpdateRightDrag(const input_event& event) {
  CMapCameraController& camera = GetActiveCamera();
  // The move that crosses the threshold only switches rotation on; the camera turns from the
  // following move.
  if (rotating_ == 0 && IsViewPressSet(rightPress_)) {
    if (ViewDragDistance(rightPress_, event) <= screen_base::kDragThreshold) return;
    rotating_ = 1;
    if (cameraInputEnabled_ != 0 && !camera.IsRotationLocked())
      SetViewCursor(IsViewFieldBattleActive() ? screen_base::kCursorRotateBattle
                                              : screen_base::kCursorRotate);
    else
      SetViewCursor(screen_base::kCursorNormal);
    SetCaptureWidget(this);
    return;
  }
  const bool rightDown = IsViewKeyDown(win::VK_RBUTTON);
  if (!rightDown) {
    if (rotating_ != 0) {
      SetViewCursor(screen_base::kCursorNormal);
      ReleaseCaptureIfHeld();
    }
    rightPress_ = {-1, -1};
  }
  // Worked out afresh on each later move, so disabling camera input, locking rotation or entering
  // the overview stops a rotation with the button still held.
  rotating_ = (rightDown && cameraInputEnabled_ != 0 && !camera.IsRotationLocked() &&
               !camera.IsOverviewActive())
                  ? 1
                  : 0;
}

// The flags are read before they are cleared: the glide needs panDragging_ and the drop needs
// objectDragging_. The glide's step is the cursor's distance from the last handled move.
void CScreenBase::OnLButtonUp(const input_event& event) {
  SetViewCursor(screen_base::kCursorNormal);
  // A drag that drew a selection box moved no map: nothing glides.
  if (panDragging_ != 0 && !IsBoxSelecting())
    StartPanGlide({event.x - lastCursor_.x, event.y - lastCursor_.y});
  // A carried object let go over the HUD's map jump list goes into it.
  if (objectDragging_ != 0 && hoverObject_ != nullptr)
    GetMapViewHooks().DropOnJumpList(CPoint(event.x, event.y), hoverObject_);
  panDragging_ = 0;
  objectDragging_ = 0;
  ReleaseCaptureIfHeld();
  leftPress_ = {-1, -1};
  // The map drag stays reported while the other button is held, since its rotation may go on.
  if (!IsViewKeyDown(win::VK_RBUTTON)) GetMapViewHooks().SetSceneMapDrag(false);
  widget::OnLButtonUp(event);
}

void CScreenBase::OnRButtonUp(const input_event& event) {
  if (rotating_ != 0) SetViewCursor(screen_base::kCursorNormal);
  rotating_ = 0;
  ReleaseCaptureIfHeld();
  rightPress_ = {-1, -1};
  if (!IsViewKeyDown(win::VK_LBUTTON)) GetMapViewHooks().SetSceneMapDrag(false);
  widget::OnRButtonUp(event);
}

void CScreenBase::OnMouseWheel(const input_event& event) {
  if (cameraInputEnabled_ != 0 && objectDragging_ == 0) {
    CMapCameraController& camera = GetActiveCamera();
    const double w = GetEventHighWord(event);
    const double step = -w / kViewWheelUnitsPerZoom;
    // Shift zooms by the exact step as long as the result stays nearer than the level 3 distance.
    // Beyond that, or without Shift, the camera goes by whole zoom steps.
    if (IsViewKeyDown(win::VK_SHIFT) &&
        camera.GetZoomLevelDistance(3) > camera.GetDistance() + step)
      camera.ZoomBy(step);
    else
      camera.ZoomStep(w > 0);
  }
  // A glide left running would keep shifting the view while the wheel zooms it.
  ClearPanGlide();
  widget::OnMouseWheel(event);
}

void CScreenBase::StartPanGlide(CPoint step) {
  // A cursor at rest on release starts no glide.
  if ((step.x == 0 && step.y == 0) || cameraInputEnabled_ == 0) return;
  const CMapCameraController& camera = GetActiveCamera();
  const double ratio = camera.GetDistance() / camera.GetZoomLevelDistance(2);
  const double last = std::hypot(lastPanDelta_[0], lastPanDelta_[1]);
  // The limit grows with distance: 23 at the level 2 distance, 46 at twice that. The last pan step
  // caps it further.
  const double limit = std::min(last, ratio * kViewGlideLimitAtLevel2);
  // With a last pan of 30 at the level 2 distance, a release step of (3, 4) has length 5, under
  // the limit of 23. The speed is 4.5 and the glide (2.7, 3.6).
  const double speed =
      std::min(limit, std::hypot(double(step.x), double(step.y))) * kViewGlideSpeedShare;
  const double angle = std::atan2(double(step.y), double(step.x));
  panGlide_[0] = std::cos(angle) * speed;
  panGlide_[1] = std::sin(angle) * speed;
  // 0 means no glide: a start at clock 0 is taken as 1.
  panGlideStart_ = std::max<std::uint32_t>(GetUiHost().NowMs(), 1);
}

void CScreenBase::ApplyPanGlide() {
  if (panGlideStart_ == 0) return;
  const std::uint32_t elapsed = GetUiHost().NowMs() - panGlideStart_;
  if (elapsed >= screen_base::kPanGlideMs) return;
  // The strength falls in a straight line from 1 at the release to 0 at the end, so halfway
  // through the glide moves at half speed.
  const double t = 1.0 - double(elapsed) / screen_base::kPanGlideMs;
  // The glide is kept in pixel directions with y downwards, so its signs differ from those in
  // PanByDrag, where y points up.
  GetActiveCamera().PanRelative(panGlide_[1] * t, -panGlide_[0] * t);
}

// The caller passes its own three counters, which keeps the edge scroll and the key scroll timed
// apart. Clearing `running` makes the next call begin a new hold at time 0.
double CScreenBase::ScaleByHoldTime(double speed, std::int32_t& time, std::int32_t& last,
                                    std::int32_t& running) {
  const std::int32_t now = std::int32_t(GetUiHost().NowMs());
  if (running == 0) {
    running = 1;
    time = 0;
  } else {
    time += now - last + 1;
  }
  last = now;
  if (time < screen_base::kScrollTapMs) return speed * 0.5;
  // The longer limit is tested first, as a time above it would also pass the next test and get the
  // smaller factor.
  if (time > screen_base::kScrollVeryLongMs) return speed * 2.0;
  if (time > screen_base::kScrollLongMs) return speed * 1.5;
  return speed;
}

void CScreenBase::UpdateKeyCamera(double seconds) {
  CScreenStageHost& host = GetScreenStageHost();
  if (!host.IsWindowActive()) return;
  CMapCameraController& camera = GetActiveCamera();
  // The clamp keeps a stored option within the four indexes 0 to 3 before it selects a scroll
  // speed.
  const std::int32_t option = std::clamp(
      CSystemConfig::GetInstance().GetOptions().Get(screen_base::kScrollSpeedOption), 0, 3);
  double distance = camera.GetDistance();
  if (const obgl::CCamera* stage = host.StageCamera()) {
    const double ex = stage->eye.x - stage->target.x;
    const double ey = stage->eye.y - stage->target.y;
    const double ez = stage->eye.z - stage->target.z;
    distance = std::sqrt(ex * ex + ey * ey + ez * ez);
  }
  const double d =
      std::clamp(distance, screen_base::kScrollNearDistance, screen_base::kScrollFarDistance);
  // The distance factor is 1 at the near limit and rises by 9 for each 500 units, so 250 units
  // beyond it scrolling is 5.5 times as fast. Multiplying by the seconds makes it independent of
  // the frame rate.
  const double speed = screen_base::kScrollSpeeds[option] * seconds *
                       ((d - screen_base::kScrollNearDistance) * 9.0 / 500.0 + 1.0) *
                       GetScrollFactor();
  const double rot = seconds * screen_base::kRotateKeySpeed;

  // The edge scroll, for a pointer a mouse move placed: before any (and headless, where none
  // comes) the position is the corner's, not the pointer's.
  const CPoint cursor = GetMousePosition();
  const std::int32_t band = screen_base::kEdgeBand;
  // The band's own border counts as inside: with a band of 4 in a view 800 wide, x from 4 to 796
  // does not scroll.
  const bool inside = !IsMousePositionKnown() || (cursor.x >= band && cursor.x <= width - band &&
                                                  cursor.y >= band && cursor.y <= height - band);
  if (option == screen_base::kNoEdgeScrollOption || inside) {
    edgeScrolling_ = 0;
  } else {
    const double s = ScaleByHoldTime(speed, edgeScrollTime_, edgeScrollLast_, edgeScrolling_);
    // The two axes are tested separately, so a cursor in a corner scrolls diagonally.
    if (cursor.x < band)
      camera.PanRelative(0.0, -s);
    else if (cursor.x > width - band)
      camera.PanRelative(0.0, s);
    if (cursor.y < band)
      camera.PanRelative(s, 0.0);
    else if (cursor.y > height - band)
      camera.PanRelative(-s, 0.0);
  }
  // The edge scroll above runs even with camera input disabled; the keys below do not.
  if (cameraInputEnabled_ == 0) return;

  const bool shift = IsViewKeyDown(win::VK_SHIFT);
  if (shift && (IsViewKeyDown('W') || IsViewKeyDown(win::VK_UP)))
    camera.AddPitch(rot);
  else if (shift && (IsViewKeyDown('S') || IsViewKeyDown(win::VK_DOWN)))
    camera.AddPitch(-rot);
  if ((shift && IsViewKeyDown('D')) || IsViewKeyDown('E') || (shift && IsViewKeyDown(win::VK_LEFT)))
    camera.AddYaw(rot);
  else if ((shift && IsViewKeyDown('A')) || IsViewKeyDown('Q') ||
           (shift && IsViewKeyDown(win::VK_RIGHT)))
    camera.AddYaw(-rot);

  // Shift turns the direction keys over to rotation, so they scroll only without it. Of two
  // opposite keys, forward wins over back and right over left.
  keyForward_ = !shift && (IsViewKeyDown('W') || IsViewKeyDown(win::VK_UP)) ? 1 : 0;
  keyBack_ =
      keyForward_ == 0 && !shift && (IsViewKeyDown('S') || IsViewKeyDown(win::VK_DOWN)) ? 1 : 0;
  keyRight_ = !shift && (IsViewKeyDown('D') || IsViewKeyDown(win::VK_RIGHT)) ? 1 : 0;
  keyLeft_ =
      keyRight_ == 0 && !shift && (IsViewKeyDown('A') || IsViewKeyDown(win::VK_LEFT)) ? 1 : 0;
  if (keyForward_ + keyBack_ + keyRight_ + keyLeft_ != 0) {
    const double s = ScaleByHoldTime(speed, keyScrollTime_, keyScrollLast_, keyScrolling_);
    if (keyLeft_ != 0)
      camera.PanRelative(0.0, -s);
    else if (keyRight_ != 0)
      camera.PanRelative(0.0, s);
    if (keyForward_ != 0)
      camera.PanRelative(s, 0.0);
    else if (keyBack_ != 0)
      camera.PanRelative(-s, 0.0);
  } else {
    // Ends the hold, so the next key press starts again from the slow tap speed.
    keyScrolling_ = 0;
  }

  if (IsViewKeyDown(kViewKeyNumpadSubtract))
    camera.ZoomStep(false);
  else if (IsViewKeyDown(kViewKeyNumpadAdd))
    camera.ZoomStep(true);
}
