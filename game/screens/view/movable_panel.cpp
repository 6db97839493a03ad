// The movable panel base.
#include "game/screens/view/movable_panel.h"

#include <algorithm>

#include "game/save/system_config.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "platform/win/window.h"

namespace mp = movable_panel;

namespace {

CRect MovableScreenRect() {
  const CSize screen = GetUiHost().GetScreenSize();
  return CRect(0, 0, screen.cx, screen.cy);
}

}  // namespace

CMovablePanel::CMovablePanel(std::int32_t windowId) : windowId_(windowId) {}

CMovablePanel::CMovablePanel(widget* parent, std::int32_t windowId, std::int32_t px,
                             std::int32_t py, std::int32_t w, std::int32_t h, std::uint32_t flags)
    : windowId_(windowId) {
  // The value -1 is the marker for centring, so a panel cannot be placed at exactly -1 on either
  // axis. On a screen 1920 wide, a panel 400 wide with px -1 gets left (1920 - 400) / 2 = 760.
  const CSize screen = GetUiHost().GetScreenSize();
  const std::int32_t left = px == -1 ? (screen.cx - w) / 2 : px;
  const std::int32_t top = py == -1 ? (screen.cy - h) / 2 : py;
  defaultRect_ = CRect(left, top, left + w, top + h);
  const CRect rect = IsMovable() ? LookUpStoredRect(defaultRect_) : defaultRect_;
  Setup(parent, rect.left, rect.top, rect.Width(), rect.Height(), flags);
}

// Saves the position and size at the time of destruction, so a move or a height change made by
// dragging is what goes to the store, together with the extra value.
CMovablePanel::~CMovablePanel() {
  if (!IsMovable()) return;
  const CPoint at = GetAbsolutePosition();
  const CRect rect(at.x, at.y, at.x + width, at.y + height);
  CSystemConfig::GetInstance().SetWindowRect(windowId_, &rect, extra_);
}

bool CMovablePanel::IsMovable() const {
  return windowId_ >= mp::kFirstMovableId && windowId_ <= mp::kLastMovableId;
}

std::int32_t CMovablePanel::GetMaxHeight() const { return GetUiHost().GetScreenSize().cy; }

// Besides finding the rectangle this sets extra_: the stored value when the stored rectangle is
// accepted, 0 on each fallback path.
CRect CMovablePanel::LookUpStoredRect(const CRect& fallback) {
  CSystemConfig& config = CSystemConfig::GetInstance();
  extra_ = 0;
  const CRect screen = MovableScreenRect();
  CRect stored(0, 0, 0, 0);
  std::int32_t extra = 0;
  // The stored rectangles count only if entry 0 equals the present screen; otherwise the whole
  // table is reset, for the other panels too.
  if (config.GetWindowRect(mp::kScreenEntry, &stored, &extra) && stored == screen) {
    // On a 1920 by 1080 screen the stored left must be below 1888, the top below 1048, and right
    // and bottom above 32. A panel outside these limits opens at the fallback, where the player
    // can reach it.
    if (config.GetWindowRect(windowId_, &stored, &extra) &&
        stored.left < screen.right - mp::kOnScreenMargin &&
        stored.top < screen.bottom - mp::kOnScreenMargin && stored.right > mp::kOnScreenMargin &&
        stored.bottom > mp::kOnScreenMargin) {
      extra_ = extra;
      return stored;
    }
    return fallback;
  }
  // Saved for another screen (or never): the table starts again for this one.
  config.ResetWindowRects();
  config.SetWindowRect(mp::kScreenEntry, &screen, 0);
  return fallback;
}

void CMovablePanel::OnLButtonDown(const input_event& event) {
  const CPoint p(event.x, event.y);
  const CPoint at = GetAbsolutePosition();
  const CRect strip(at.x + mp::kStripInset, at.y + mp::kStripInset, at.x + width - mp::kStripInset,
                    at.y + mp::kStripBottom);
  const bool grip = CanResize() && IsInResizeGrip(p);
  // A drag starts only while no widget holds the capture, so a press cannot take the mouse from
  // another widget's drag.
  if (IsMovable() && GetCaptureWidget() == nullptr && (strip.PtInRect(p) || grip)) {
    previousCapture_ = nullptr;
    SetCaptureWidget(this);
    if (CGameViewScreen* view = CGameViewScreen::Current()) {
      savedMapControl_ = view->IsMapMouseControl() ? 1 : 0;
      view->SetMapMouseControl(false);
    }
    // The grip wins where it overlaps the title strip. Its grab offset is measured from the bottom
    // right corner: with the bottom at 500 and a press at y 495 the offset is -5, and a move to
    // 515 gives a bottom of 520.
    if (grip) {
      grab_ = CPoint(p.x - (at.x + width), p.y - (at.y + height));
      resizing_ = 1;
    } else {
      grab_ = CPoint(p.x - at.x, p.y - at.y);
    }
  }
  widget::OnLButtonDown(event);
}

void CMovablePanel::OnMouseMove(const input_event& event) {
  if (IsMovable() && GetCaptureWidget() == this) {
    // If the button was released without this panel getting the event, the next mouse move ends
    // the drag here.
    if (IsKeyDown(plat::win::VK_LBUTTON)) {
      const CPoint q(event.x - grab_.x, event.y - grab_.y);
      if (resizing_ != 0) {
        const CPoint at = GetAbsolutePosition();
        // Only the height changes: q.y is the wanted bottom edge, so subtracting the panel's top
        // gives the height. The clamp needs the minimum to be no greater than the maximum.
        height = std::clamp(q.y - at.y, GetMinHeight(), GetMaxHeight());
        SetLayoutPending(true);
        OnResized();
      } else {
        CPoint target = q;
        if (freePlacement_ == 0 && target.x < mp::kTopStripRight)
          target.y = std::max(target.y, mp::kTopStripBottom);
        MoveToScreenPosition(target);
      }
    } else {
      // The capture goes back before EndDrag, which clears previousCapture_.
      SetCaptureWidget(previousCapture_);
      EndDrag();
    }
  }
  widget::OnMouseMove(event);
}

void CMovablePanel::OnLButtonUp(const input_event& event) {
  if (IsMovable() && GetCaptureWidget() == this) {
    SetCaptureWidget(previousCapture_);
    EndDrag();
  }
  widget::OnLButtonUp(event);
}

void CMovablePanel::EndDrag() {
  previousCapture_ = nullptr;
  grab_ = CPoint(-1, -1);
  resizing_ = 0;
  if (CGameViewScreen* view = CGameViewScreen::Current())
    view->SetMapMouseControl(savedMapControl_ != 0);
}
