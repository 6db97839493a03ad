// Where the event presentation's bars and corner ornament stand on a W x H screen, in its two
// modes: the cinematic mode (0, full screen between two letterbox bars; every mode but 1 lays
// out like it) and the windowed mode (1, design rectangles in a 966 x 506 window centred on
// the screen). The letterbox and the windows that imitate the event style place their parts
// with these.
#pragma once

#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "lib/owinsys/types/geometry.h"

inline constexpr std::int32_t kEventModeCinematic = 0;
inline constexpr std::int32_t kEventModeWindowed = 1;

// The windowed mode's design origin on the screen.
CPoint OffsetToEventWindow(CPoint point, CSize screen);
// The cinematic bars are 8.2 % of the screen height each.
std::int32_t EventBarHeight(CSize screen);
// In screen pixels: the bottom bar, the top bar and the corner ornament above the bottom bar's
// right end.
layout_rect GetEventBarRect(std::int32_t mode, CSize screen);
layout_rect GetEventTopBarRect(std::int32_t mode, CSize screen);
layout_rect GetEventOrnamentRect(std::int32_t mode, CSize screen);
