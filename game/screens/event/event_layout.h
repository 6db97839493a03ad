// Where the event presentation's parts stand on a W x H screen, in its two modes: the
// cinematic mode (0, full screen between two letterbox bars; every mode but 1 lays out like
// it) and the windowed mode (1, design rectangles in a 966 x 506 window centred on the
// screen). The event window, the letterbox and the windows that imitate the event style place
// their parts with these.
#pragma once

#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "lib/owinsys/types/geometry.h"

inline constexpr std::int32_t kEventModeCinematic = 0;
inline constexpr std::int32_t kEventModeWindowed = 1;

// Portrait sides: left, right and one centred portrait.
inline constexpr std::int32_t kEventSideLeft = 0;
inline constexpr std::int32_t kEventSideRight = 1;
inline constexpr std::int32_t kEventSideCentre = 2;

// The windowed mode's design origin on the screen.
CPoint OffsetToEventWindow(CPoint point, CSize screen);
// The cinematic bars are 8.2 % of the screen height each.
std::int32_t EventBarHeight(CSize screen);
// In screen pixels: the bottom bar, the top bar and the corner ornament above the bottom bar's
// right end.
layout_rect GetEventBarRect(std::int32_t mode, CSize screen);
layout_rect GetEventTopBarRect(std::int32_t mode, CSize screen);
layout_rect GetEventOrnamentRect(std::int32_t mode, CSize screen);
// The stage: cinematic, the largest 16:9 area that fills the space between the bars in one
// direction (it may pass under the bars or beyond the screen's sides); windowed, the
// 720 x 400 picture window.
layout_rect GetEventStageRect(std::int32_t mode, CSize screen);
// The text box's frame, its text and the blinking advance cursor at the text's corner.
layout_rect GetEventTextFrameRect(std::int32_t mode, CSize screen);
layout_rect GetEventTextRect(std::int32_t mode, CSize screen);
layout_rect GetEventCursorRect(std::int32_t mode, CSize screen);
// A portrait, its name plate and its name for a side. The windowed layout knows the left and
// the right side; any other side lays out there as the left one.
layout_rect GetEventPortraitRect(std::int32_t mode, CSize screen, std::int32_t side);
layout_rect GetEventNamePlateRect(std::int32_t mode, CSize screen, std::int32_t side);
layout_rect GetEventNameRect(std::int32_t mode, CSize screen, std::int32_t side);
// The small ornament at the screen's bottom right corner (the same in both modes).
layout_rect GetEventFrameOrnamentRect(std::int32_t mode, CSize screen);
// Button i (0 "Skip", 1 "Log") at the bottom right.
layout_rect GetEventButtonRect(std::int32_t mode, CSize screen, std::int32_t index);
