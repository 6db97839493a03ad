// Where a command's settings page opens beside the point the player clicked on the map:
// centred horizontally on the click, above it, and kept inside the screen with a margin
// of 5 pixels and below a band under the top bar. A screen too small for the page keeps
// it between the reversed bounds instead (each interval runs from the smaller to the
// larger of its two ends), so the position is defined for every screen size.
#pragma once

#include <cstdint>

struct MapPagePlacement {
  std::int32_t left = 0;          // how far left of the click the page starts
  std::int32_t above = 0;         // how far above the click the page starts
  std::int32_t rightMargin = 0;   // the least room left at the right edge
  std::int32_t bottomMargin = 0;  // the least room left at the bottom edge
  std::int32_t topBand = 0;       // the least room below the top bar
};

struct MapPagePosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The page's top left for a click at (clickX, clickY) on a screen of the size whose top
// bar is topBarHeight high.
MapPagePosition PlaceMapPage(const MapPagePlacement& page, std::int32_t clickX, std::int32_t clickY,
                             std::int32_t screenWidth, std::int32_t screenHeight,
                             std::int32_t topBarHeight);

// The conquest-directive page (504 x 516) and the corps transport page (504 x 383).
inline constexpr MapPagePlacement kKouryakuPagePlacement{252, 516, 509, 521, 85};
inline constexpr MapPagePlacement kYusouPagePlacement{252, 383, 509, 388, 85};
