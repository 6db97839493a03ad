// The event presentation's layout.
#include "game/screens/event/event_layout.h"

namespace {

constexpr double kEventBarShare = 0.082;
constexpr CSize kEventWindowSize{966, 506};
// The windowed mode's design rectangles.
constexpr layout_rect kWindowedBar{123, 306, 720, 24};
constexpr layout_rect kWindowedTopBar{123, -70, 720, 24};
constexpr layout_rect kWindowedOrnament{683, 218, 160, 88};
// The cinematic ornament: its size, from the screen's right edge, above the bottom bar.
constexpr CSize kCinematicOrnamentSize{360, 160};

layout_rect InEventWindow(const layout_rect& design, CSize screen) {
  const CPoint at = OffsetToEventWindow(CPoint(design.x, design.y), screen);
  return {at.x, at.y, design.width, design.height};
}

}  // namespace

CPoint OffsetToEventWindow(CPoint point, CSize screen) {
  return CPoint(point.x + screen.cx / 2 - kEventWindowSize.cx / 2,
                point.y + screen.cy / 2 - kEventWindowSize.cy / 2);
}

std::int32_t EventBarHeight(CSize screen) {
  return static_cast<std::int32_t>(screen.cy * kEventBarShare);
}

layout_rect GetEventBarRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowedBar, screen);
  const std::int32_t bar = EventBarHeight(screen);
  return {0, screen.cy - bar, screen.cx, bar};
}

layout_rect GetEventTopBarRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowedTopBar, screen);
  return {0, 0, screen.cx, EventBarHeight(screen)};
}

layout_rect GetEventOrnamentRect(std::int32_t mode, CSize screen) {
  if (mode == kEventModeWindowed) return InEventWindow(kWindowedOrnament, screen);
  const layout_rect bar = GetEventBarRect(mode, screen);
  return {screen.cx - kCinematicOrnamentSize.cx, bar.y - kCinematicOrnamentSize.cy,
          kCinematicOrnamentSize.cx, kCinematicOrnamentSize.cy};
}
