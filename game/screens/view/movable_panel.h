// CMovablePanel (toolkit type 391): the base of the game's floating panels over the map (the
// command panels). A panel with a window id of 34..479 can be dragged by its title strip with
// the left button, the game view's mouse control of the map switched off meanwhile; its
// rectangle goes to the configuration's window-rectangle store when it is destroyed and is
// asked back when it is built. The store of this system keeps none, so a panel always opens
// at its default rectangle. A panel may resize in height by a grip when it says it can.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"

namespace movable_panel {
inline constexpr std::int32_t kTypeId = 391;
inline constexpr std::int32_t kFirstMovableId = 34;
inline constexpr std::int32_t kLastMovableId = 479;
// The title strip: (14, 14) to (width - 14, 38) inside the panel.
inline constexpr std::int32_t kStripInset = 14;
inline constexpr std::int32_t kStripBottom = 38;
// Without free placement a panel dropped left of x 430 stays at y 62 or below.
inline constexpr std::int32_t kTopStripRight = 430;
inline constexpr std::int32_t kTopStripBottom = 62;
// A stored rectangle lies on screen when it keeps this much of itself inside it.
inline constexpr std::int32_t kOnScreenMargin = 32;
// The store's entry 0 is the screen rectangle it was saved for.
inline constexpr std::int32_t kScreenEntry = 0;
}  // namespace movable_panel

class CMovablePanel : public widget {
 public:
  // A panel without parent and geometry; the derived class sets them.
  explicit CMovablePanel(std::int32_t windowId);
  // The default rectangle (x = -1 centres the panel horizontally, y = -1 vertically), unless
  // the store gives one back that lies on this screen; set up under the parent with it.
  CMovablePanel(widget* parent, std::int32_t windowId, std::int32_t x, std::int32_t y,
                std::int32_t width, std::int32_t height, std::uint32_t flags);
  // A movable panel hands its rectangle and extra value to the store.
  ~CMovablePanel() override;

  int32_t GetTypeId() const override { return movable_panel::kTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == movable_panel::kTypeId || widget::IsKindOf(id);
  }
  void OnMouseMove(const input_event& event) override;
  void OnLButtonDown(const input_event& event) override;
  void OnLButtonUp(const input_event& event) override;

  virtual bool CanResize() const { return false; }
  virtual bool IsInResizeGrip(CPoint point) const {
    static_cast<void>(point);
    return false;
  }
  virtual std::int32_t GetMinHeight() const { return 0; }
  // The screen height.
  virtual std::int32_t GetMaxHeight() const;
  virtual void OnResized() {}

  std::int32_t GetWindowId() const { return windowId_; }
  bool IsMovable() const;
  bool IsDragging() const { return grab_.x != -1 || grab_.y != -1; }
  void SetFreePlacement(bool on) { freePlacement_ = on ? 1 : 0; }
  std::int32_t GetExtra() const { return extra_; }
  void SetExtra(std::int32_t extra) { extra_ = extra; }
  const CRect& GetDefaultRect() const { return defaultRect_; }

 private:
  CRect LookUpStoredRect(const CRect& fallback);
  void EndDrag();

  std::int32_t windowId_;
  std::int32_t extra_ = 0;
  CRect defaultRect_{0, 0, 0, 0};
  widget* previousCapture_ = nullptr;
  CPoint grab_{-1, -1};
  std::uint8_t savedMapControl_ = 0;
  std::uint8_t resizing_ = 0;
  std::uint8_t freePlacement_ = 1;
};
